-- Version 5: staging rows belong to the window session that staged them. tSession is the key a
-- window draws when it opens; every read, write and delete of staging rows names the user and
-- the session, so two windows or program copies of one user keep their own lines. Rows staged
-- before this version carry the empty key, which no window holds: they are removed when their
-- user next opens the window.
ALTER TABLE "6tblSaleTemp" ADD COLUMN tSession TEXT NOT NULL DEFAULT '';
ALTER TABLE "3tblPurchaseTEMP" ADD COLUMN tSession TEXT NOT NULL DEFAULT '';
ALTER TABLE "6tblsaleRetTMP" ADD COLUMN tSession TEXT NOT NULL DEFAULT '';
ALTER TABLE "3tblPurRetTmp" ADD COLUMN tSession TEXT NOT NULL DEFAULT '';

-- A session's lines in grid order; a serial once per session and item (rows staged before this
-- version were unique per user, so they are unique per user and session as well).
DROP INDEX ix_SaleTemp_user;
CREATE INDEX ix_SaleTemp_user ON "6tblSaleTemp" (tuser, tSession, extNUM1);
DROP INDEX ux_SaleTemp_line;
CREATE UNIQUE INDEX ux_SaleTemp_line ON "6tblSaleTemp" (tuser, tSession, tItemCode, tDesc) WHERE tDesc <> '-';
DROP INDEX ix_PurchaseTemp_user;
CREATE INDEX ix_PurchaseTemp_user ON "3tblPurchaseTEMP" (tuser, tSession, extNUM1);
DROP INDEX ux_PurchaseTemp_line;
CREATE UNIQUE INDEX ux_PurchaseTemp_line ON "3tblPurchaseTEMP" (tuser, tSession, tItemCode, tDesc) WHERE tDesc <> '-';
DROP INDEX ix_SaleRetTmp_user;
CREATE INDEX ix_SaleRetTmp_user ON "6tblsaleRetTMP" (tuser, tSession);
DROP INDEX ix_PurRetTmp_user;
CREATE INDEX ix_PurRetTmp_user ON "3tblPurRetTmp" (tuser, tSession);
