-- The memo views take the party's name, address, telephone and e-mail by a look-up of the
-- memo's party (one row at most: the code is unique) instead of a join. The rows are the same;
-- a report that sorts a period's lines and shows a page looks up the party of the page's rows
-- only, instead of every row of the period before the sort.
DROP VIEW "5qrSaleMemo";

CREATE VIEW "5qrSaleMemo" AS
SELECT m.tMemo,
       m.dDate,
       m.tCustcode,
       COALESCE((SELECT party.tName FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tName,
       COALESCE((SELECT party.tAddress FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tAddress,
       COALESCE((SELECT party.tTel FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tTel,
       COALESCE((SELECT party.tEmail FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tEmail,
       m.nBillTotal,
       m.nDisPer,
       m.nDiscount,
       m.nVatPer,
       m.nVat,
       m.nAtp,
       m.tf1,
       m.tAccCode,
       m.nBankPost,
       m.nPaidAmount,
       m.nDueAdv,
       m.tProID,
       m.tPgNo,
       m.tNote,
       m.nPreDue,
       m.tuser,
       m.tComCustName,
       m.PostFlag,
       line.tItemCode,
       line.tItemName,
       line.tQuantity,
       line.tuNit,
       line.tDesc,
       line.tPRate,
       line.nAmount,
       line.n1,
       line.tProID AS tWarranty
FROM "8Salemst" AS m
LEFT JOIN "7tblSale" AS line
       ON line.tMemo = m.tMemo;

DROP VIEW "3qrpurchaseMemo";

CREATE VIEW "3qrpurchaseMemo" AS
SELECT m.tMemo,
       m.dDate,
       m.tCustcode,
       COALESCE((SELECT party.tName FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tName,
       COALESCE((SELECT party.tAddress FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tAddress,
       COALESCE((SELECT party.tTel FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tTel,
       COALESCE((SELECT party.tEmail FROM tblChartOfAccount AS party WHERE party.tCustcode = m.tCustcode), '') AS tEmail,
       m.nBillTotal,
       m.nDisPer,
       m.nDiscount,
       m.nVatPer,
       m.nVat,
       m.nAtp,
       m.tf1,
       m.tAccCode,
       m.nBankPost,
       m.nPaidAmount,
       m.nDueAdv,
       m.tProID,
       m.tPgNo,
       m.tNote,
       m.nPreDue,
       m.tuser,
       m.tComCustName,
       m.PostFlag,
       line.tItemCode,
       line.tItemName,
       line.tQuantity,
       line.tuNit,
       line.tDesc,
       line.tPRate,
       line.nAmount,
       line.t1,
       line.tProID AS tWarranty
FROM "5Purchasemst" AS m
LEFT JOIN "4tblPurchase" AS line
       ON line.tMemo = m.tMemo;
