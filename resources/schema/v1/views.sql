-- Company template, schema version 1: the saved queries, as views over the tables of tables.sql.
-- A joined column that the program reads by a qualified name gets an alias that joins the
-- qualifier and the column with "_" (tblChartOfAccount_1.nParCode becomes
-- tblChartOfAccount_1_nParCode). resources/schema/README lists every alias.
-- Every statement ends with a semicolon at the end of its last line. Comments are whole lines.

-- The journal with the chart rows of both accounts: tblChartOfAccount is the credited account
-- (TrnAccount), tblChartOfAccount_1 the debited one (CtrlAccount). One row per journal row, also
-- when an account code names no chart row.
CREATE VIEW qrJournalFlow AS
SELECT JournalMisc.TrnDate,
       JournalMisc.TrnAccount,
       JournalMisc.CtrlAccount,
       JournalMisc.Amount,
       JournalMisc.VoucherNo,
       JournalMisc.TrnDesc,
       JournalMisc.tProID,
       JournalMisc.ChequeNo,
       JournalMisc."User",
       JournalMisc.nBankPost,
       tblChartOfAccount.tStatus AS tblChartOfAccount_tStatus,
       tblChartOfAccount.nCustType AS nCustType,
       tblChartOfAccount_1.tStatus AS tblChartOfAccount_1_tStatus,
       tblChartOfAccount_1.nParCode AS tblChartOfAccount_1_nParCode
FROM JournalMisc
LEFT JOIN tblChartOfAccount
       ON tblChartOfAccount.tCustcode = JournalMisc.TrnAccount
LEFT JOIN tblChartOfAccount AS tblChartOfAccount_1
       ON tblChartOfAccount_1.tCustcode = JournalMisc.CtrlAccount;

-- Vouchers with account and project names, one row per journal row. Here the names go the
-- other way round: tblChartOfAccount_dr_tName is the credited account's name (TrnAccount),
-- tblChartOfAccount_tName the debited account's (CtrlAccount).
CREATE VIEW QrVOUCHER AS
SELECT JournalMisc.VoucherNo,
       JournalMisc.TrnDate,
       JournalMisc.PostFlag,
       JournalMisc."User",
       JournalMisc.TrnAccount,
       JournalMisc.CtrlAccount,
       JournalMisc.Amount,
       JournalMisc.ChequeNo,
       JournalMisc.Payee,
       JournalMisc.TrnDesc,
       JournalMisc.tProID,
       COALESCE(tblChartOfAccount_dr.tName, '') AS tblChartOfAccount_dr_tName,
       COALESCE(tblChartOfAccount.tName, '') AS tblChartOfAccount_tName,
       COALESCE(tblProDes.tProName, '') AS tProName
FROM JournalMisc
LEFT JOIN tblChartOfAccount AS tblChartOfAccount_dr
       ON tblChartOfAccount_dr.tCustcode = JournalMisc.TrnAccount
LEFT JOIN tblChartOfAccount
       ON tblChartOfAccount.tCustcode = JournalMisc.CtrlAccount
LEFT JOIN tblProDes
       ON tblProDes.tProID = JournalMisc.tProID;

-- One row per voucher number for cheque clearing and posting. tName is the voucher's party:
-- the credited account of receipts (R) and payables (Z), the debited account of every other
-- kind.
CREATE VIEW QrJorPost AS
SELECT JournalMisc.VoucherNo,
       JournalMisc.TrnDate,
       JournalMisc.PostFlag,
       JournalMisc.nBankPost,
       JournalMisc.cRefNo,
       COALESCE(CASE WHEN SUBSTR(JournalMisc.VoucherNo, 1, 1) IN ('R', 'Z')
                     THEN credited.tName
                     ELSE debited.tName
                END, '') AS tName,
       SUM(JournalMisc.Amount) AS sumofAmount
FROM JournalMisc
LEFT JOIN tblChartOfAccount AS credited
       ON credited.tCustcode = JournalMisc.TrnAccount
LEFT JOIN tblChartOfAccount AS debited
       ON debited.tCustcode = JournalMisc.CtrlAccount
GROUP BY JournalMisc.VoucherNo,
         JournalMisc.TrnDate,
         JournalMisc.PostFlag,
         JournalMisc.nBankPost,
         JournalMisc.cRefNo,
         credited.tName,
         debited.tName;

-- Sale memos at line level: the header's columns, the party's name and contact, and the line's
-- columns (the line's tProID, its warranty text, as tWarranty). A memo without lines still
-- yields one row, with empty line columns.
CREATE VIEW "5qrSaleMemo" AS
SELECT m.tMemo,
       m.dDate,
       m.tCustcode,
       COALESCE(party.tName, '') AS tName,
       COALESCE(party.tAddress, '') AS tAddress,
       COALESCE(party.tTel, '') AS tTel,
       COALESCE(party.tEmail, '') AS tEmail,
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
       ON line.tMemo = m.tMemo
LEFT JOIN tblChartOfAccount AS party
       ON party.tCustcode = m.tCustcode;

-- Purchase memos at line level, as "5qrSaleMemo". t1 is the serial state of the line.
CREATE VIEW "3qrpurchaseMemo" AS
SELECT m.tMemo,
       m.dDate,
       m.tCustcode,
       COALESCE(party.tName, '') AS tName,
       COALESCE(party.tAddress, '') AS tAddress,
       COALESCE(party.tTel, '') AS tTel,
       COALESCE(party.tEmail, '') AS tEmail,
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
       ON line.tMemo = m.tMemo
LEFT JOIN tblChartOfAccount AS party
       ON party.tCustcode = m.tCustcode;

-- Parties of stored sale memos, once per memo date.
CREATE VIEW QrSaleCust AS
SELECT DISTINCT m.tCustcode,
       party.tName,
       m.dDate
FROM "8Salemst" AS m
JOIN tblChartOfAccount AS party
  ON party.tCustcode = m.tCustcode;

-- Parties of stored purchase memos, once per memo date.
CREATE VIEW QrPurshaseSupp AS
SELECT DISTINCT m.tCustcode,
       party.tName,
       m.dDate
FROM "5Purchasemst" AS m
JOIN tblChartOfAccount AS party
  ON party.tCustcode = m.tCustcode;

-- Sale returns at line level for the return report: header, party and line columns. tMemo is
-- the number of the returned memo.
CREATE VIEW "5qrSaleMemoRet" AS
SELECT r.tMemo,
       r.dDate,
       r.tCustcode,
       COALESCE(party.tName, '') AS tName,
       COALESCE(party.tAddress, '') AS tAddress,
       COALESCE(party.tTel, '') AS tTel,
       r.nBillTotal,
       r.nDiscount,
       r.nAtp,
       r.tAccCode,
       r.nBankPost,
       r.nPaidAmount,
       r.nDueAdv,
       r.tProID,
       r.tPgNo,
       r.tNote,
       r.tuser,
       r.tComCustName,
       line.tItemCode,
       line.tItemName,
       line.tQuantity,
       line.tuNit,
       line.tDesc,
       line.tPRate,
       line.nAmount,
       line.extNUM1
FROM "8SaleRetMST" AS r
LEFT JOIN "7tblSaleRet" AS line
       ON line.tMemo = r.tMemo
LEFT JOIN tblChartOfAccount AS party
       ON party.tCustcode = r.tCustcode;

-- Purchase returns at line level for the return report.
CREATE VIEW "3qrpurchaseMemoRet" AS
SELECT r.tMemo,
       r.dDate,
       r.tCustcode,
       COALESCE(party.tName, '') AS tName,
       COALESCE(party.tAddress, '') AS tAddress,
       COALESCE(party.tTel, '') AS tTel,
       r.nBillTotal,
       r.nDiscount,
       r.nAtp,
       r.tAccCode,
       r.nBankPost,
       r.nPaidAmount,
       r.nDueAdv,
       r.tProID,
       r.tPgNo,
       r.tNote,
       r.tuser,
       r.tComCustName,
       line.tItemCode,
       line.tItemName,
       line.tQuantity,
       line.tuNit,
       line.tDesc,
       line.tPRate,
       line.nAmount
FROM "5tblPurRetMST" AS r
LEFT JOIN "4tblPurRet" AS line
       ON line.tMemo = r.tMemo
LEFT JOIN tblChartOfAccount AS party
       ON party.tCustcode = r.tCustcode;

-- Sale lines with their cost for the gross profit: N1 is the cost per unit recorded on the line,
-- nPP the item's current purchase price (0 when the item is gone).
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
       COALESCE(item.npp, 0) AS nPP
FROM "7tblSale" AS s
LEFT JOIN "2tblItem" AS item
       ON item.tItemCode = s.tItemCode;

-- Active employees with a fixed monthly salary (FixedMBudjet).
CREATE VIEW qrSalSheet AS
SELECT tCustcode,
       tName,
       FixedMBudjet
FROM tblChartOfAccount
WHERE nLevel = 1
  AND nCustType = 6
  AND tActive = 0
  AND FixedMBudjet <> 0;
