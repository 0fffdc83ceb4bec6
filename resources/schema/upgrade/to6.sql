-- Version 6: serial numbers and category names are compared as a person reads them, without the
-- blanks around them and without regard to letter case (db/SqlText.h, nameKey). The indexes
-- that serve those comparisons are built on the same expression, LOWER(TRIM(...)).
-- A piece's purchase lines (the first of them by memo number) and its sale lines: one seek each.
DROP INDEX ix_Purchase_serial;
CREATE INDEX ix_Purchase_serial ON "4tblPurchase" (tItemCode, LOWER(TRIM(tDesc)), tMemo, t1);
DROP INDEX ix_Sale_serial;
CREATE INDEX ix_Sale_serial ON "7tblSale" (tItemCode, LOWER(TRIM(tDesc)), dDate);
-- The serial search: a serial of any item.
DROP INDEX ix_Purchase_desc;
CREATE INDEX ix_Purchase_desc ON "4tblPurchase" (LOWER(TRIM(tDesc)));
CREATE INDEX ix_Sale_desc ON "7tblSale" (LOWER(TRIM(tDesc)));
-- The items of a category, found by its name.
CREATE INDEX ix_Item_group_key ON "2tblItem" (LOWER(TRIM(tGroupName)));
