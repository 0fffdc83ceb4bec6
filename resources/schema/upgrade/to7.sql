-- Version 7: every name that is compared (serial numbers, category names, units) has its key in a
-- column beside it, named after it with "Key" (src/db/NameKeys.h): the name without white space of
-- any kind or invisible format characters around it, without format characters inside, case folded
-- and composed as the program computes it (core::nameKey). The program writes each key with its
-- name and compares keys only; the database never computes one. The upgrade fills the keys of the
-- stored rows after this script (db/Schema.cpp). A column's default is the key of its default name.
ALTER TABLE tblUnit ADD COLUMN tuNitKey TEXT NOT NULL DEFAULT '';
ALTER TABLE "1tblGroup" ADD COLUMN tGroupNameKey TEXT NOT NULL DEFAULT '';
ALTER TABLE "2tblItem" ADD COLUMN tGroupNameKey TEXT NOT NULL DEFAULT '';
ALTER TABLE "2tblItem" ADD COLUMN tuNitKey TEXT NOT NULL DEFAULT '';
ALTER TABLE "7tblSale" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT '-';
ALTER TABLE "4tblPurchase" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT '-';
ALTER TABLE "6tblSaleTemp" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT '-';
ALTER TABLE "3tblPurchaseTEMP" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT '-';
ALTER TABLE "7tblSaleRet" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT 'n/a';
ALTER TABLE "4tblPurRet" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT 'n/a';
ALTER TABLE "6tblsaleRetTMP" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT 'n/a';
ALTER TABLE "3tblPurRetTmp" ADD COLUMN tDescKey TEXT NOT NULL DEFAULT 'n/a';

-- The indexes of version 6 on the database's own LOWER(TRIM(...)) give way to the same indexes
-- on the keys. A piece's purchase lines (the first of them by memo number) and its sale lines:
-- one seek each.
DROP INDEX ix_Purchase_serial;
CREATE INDEX ix_Purchase_serial ON "4tblPurchase" (tItemCode, tDescKey, tMemo, t1);
DROP INDEX ix_Sale_serial;
CREATE INDEX ix_Sale_serial ON "7tblSale" (tItemCode, tDescKey, dDate);
-- The serial search: a serial of any item.
DROP INDEX ix_Purchase_desc;
CREATE INDEX ix_Purchase_desc ON "4tblPurchase" (tDescKey);
DROP INDEX ix_Sale_desc;
CREATE INDEX ix_Sale_desc ON "7tblSale" (tDescKey);
-- A category, its items and the items of a unit, found by name.
DROP INDEX ix_Item_group_key;
CREATE INDEX ix_Item_group_key ON "2tblItem" (tGroupNameKey);
CREATE INDEX ix_Group_key ON "1tblGroup" (tGroupNameKey);
CREATE INDEX ix_Item_unit_key ON "2tblItem" (tuNitKey);
CREATE INDEX ix_Unit_key ON tblUnit (tuNitKey);
