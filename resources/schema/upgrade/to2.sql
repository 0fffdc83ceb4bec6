-- Version 2: indexes for the sold-serial marks of the sale memo.
-- The first purchase line of an item and serial is the one of the lowest memo number: with the
-- memo number in the key it is one seek, not a read of every purchase line of the item.
DROP INDEX ix_Purchase_serial;
CREATE INDEX ix_Purchase_serial ON "4tblPurchase" (tItemCode, tDesc, tMemo, t1);
-- Whether a serial of an item was sold: one seek on the sale lines.
CREATE INDEX ix_Sale_serial ON "7tblSale" (tItemCode, tDesc);
