-- qrPurRate gains LineProfit: a sale line's gross profit, its quantity times the selling rate
-- less the cost per unit (the line's own cost N1, else the item's purchase price nPP; no cost
-- known gives 0), rounded to four places so that every sum of it (the gross profit report's
-- total, the income statement's figure) adds the same numbers.
DROP VIEW qrPurRate;

CREATE VIEW qrPurRate AS
SELECT s.dDate,
       s.tMemo,
       s.tCustcode,
       s.tItemCode,
       s.tItemName,
       s.tQuantity,
       s.tPRate,
       s.nAmount,
       s.n1 AS N1,
       COALESCE(item.npp, 0) AS nPP,
       CASE WHEN s.n1 <> 0 THEN ROUND(s.tQuantity * (s.tPRate - s.n1), 4)
            WHEN COALESCE(item.npp, 0) <> 0 THEN ROUND(s.tQuantity * (s.tPRate - item.npp), 4)
            ELSE 0
       END AS LineProfit
FROM "7tblSale" AS s
LEFT JOIN "2tblItem" AS item
       ON item.tItemCode = s.tItemCode;
