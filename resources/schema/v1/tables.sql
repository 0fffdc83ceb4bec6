-- Company template, schema version 1: every table of a company file.
--
-- Conventions (see resources/schema/README):
--   * codes, keys and every t.../nParCode text key are TEXT, so "007" stays "007",
--   * money and quantities are NUMERIC(19,4), state and flag columns INTEGER NOT NULL DEFAULT 0,
--   * dates are six-character "yymmdd" texts, compared as text,
--   * names that start with a digit, and reserved words, are always double-quoted,
--   * standard SQL that runs on SQLite and PostgreSQL alike: no AUTOINCREMENT, no triggers.
-- Every statement ends with a semicolon at the end of its last line. Comments are whole lines.
-- Tables come first, then their indexes.

-- ---------------------------------------------------------------------------------------------
-- Program data: schema version and the hash of the company database password, filled by the
-- program when it makes a company file.
CREATE TABLE meta (
    "key"   TEXT NOT NULL PRIMARY KEY,
    "value" TEXT NOT NULL
);

-- ---------------------------------------------------------------------------------------------
-- Company settings: at most one row (nSingleRow can only hold 1 and is unique).
CREATE TABLE tblComInfo (
    nSingleRow INTEGER NOT NULL DEFAULT 1 UNIQUE CHECK (nSingleRow = 1),
    tName      TEXT NOT NULL DEFAULT '',
    Address1   TEXT NOT NULL DEFAULT '-',
    Address2   TEXT NOT NULL DEFAULT '-',
    tcomm      TEXT NOT NULL DEFAULT '-',
    tref       TEXT NOT NULL DEFAULT '-',
    tTel       TEXT NOT NULL DEFAULT '-',
    tFax       TEXT NOT NULL DEFAULT '-',
    tEmail     TEXT NOT NULL DEFAULT '-',
    nFys       INTEGER NOT NULL DEFAULT 0,
    nVat       NUMERIC(19,4) NOT NULL DEFAULT 0,
    tVatReg    TEXT NOT NULL DEFAULT '-',
    tPOSft     TEXT NOT NULL DEFAULT '-',
    CodeITEM   TEXT NOT NULL DEFAULT 'Auto',
    CodeACC    TEXT NOT NULL DEFAULT 'Auto'
);

-- Users: ID, password hash (empty = no usable password), role.
CREATE TABLE tblPassword (
    tName TEXT NOT NULL PRIMARY KEY,
    tpass TEXT NOT NULL DEFAULT '',
    tStat TEXT NOT NULL
        CHECK (tStat IN ('Admin', 'Operator', 'Sale', 'Purchase', 'Accounts'))
);

-- ---------------------------------------------------------------------------------------------
-- Chart of accounts: heads (nLevel 0, nParCode = own code) and accounts (nLevel 1, nParCode =
-- head code). Debit, Credit and nBalance are the statements' work columns.
CREATE TABLE tblChartOfAccount (
    tCustcode    TEXT NOT NULL PRIMARY KEY,
    tName        TEXT NOT NULL,
    tType        TEXT NOT NULL
        CHECK (tType IN ('ASSETS', 'LIABILITIES', 'EXPENSES', 'REVENUE')),
    nParCode     TEXT NOT NULL,
    tAddress     TEXT NOT NULL DEFAULT '-',
    nOpnBal      NUMERIC(19,4) NOT NULL DEFAULT 0,
    nBalance     NUMERIC(19,4) NOT NULL DEFAULT 0,
    tTel         TEXT NOT NULL DEFAULT '-',
    tEmail       TEXT NOT NULL DEFAULT '-',
    tStatus      INTEGER NOT NULL DEFAULT 5 CHECK (tStatus IN (5, 6, 7, 8)),
    FixedMBudjet NUMERIC(19,4) NOT NULL DEFAULT 0,
    tActive      INTEGER NOT NULL DEFAULT 0 CHECK (tActive IN (0, 1)),
    nLevel       INTEGER NOT NULL DEFAULT 0 CHECK (nLevel IN (0, 1)),
    nDisPer      NUMERIC(19,4) NOT NULL DEFAULT 0,
    nCustType    INTEGER NOT NULL DEFAULT 0 CHECK (nCustType IN (0, 6, 7, 8, 9)),
    nEmp         INTEGER NOT NULL DEFAULT 0,
    nBuiltIn     INTEGER NOT NULL DEFAULT 0 CHECK (nBuiltIn IN (0, 1)),
    Debit        NUMERIC(19,4) NOT NULL DEFAULT 0,
    Credit       NUMERIC(19,4) NOT NULL DEFAULT 0
);

-- Projects: they come with the template and no window writes them.
CREATE TABLE tblProDes (
    tProID   TEXT NOT NULL PRIMARY KEY,
    tProName TEXT NOT NULL
);

-- The journal: one row per voucher, found by its number. CtrlAccount is debited, TrnAccount
-- credited. nBankPost is the cheque state (0 counted, 1 withheld, 2 dishonoured), PostFlag the
-- posting lock.
CREATE TABLE JournalMisc (
    TrnDate     TEXT NOT NULL,
    TrnAccount  TEXT NOT NULL,
    CtrlAccount TEXT NOT NULL,
    tProID      TEXT NOT NULL DEFAULT '',
    VoucherNo   TEXT NOT NULL PRIMARY KEY,
    Payee       TEXT NOT NULL DEFAULT '-',
    ChequeNo    TEXT NOT NULL DEFAULT '-',
    TrnDesc     TEXT NOT NULL DEFAULT '-',
    Amount      NUMERIC(19,4) NOT NULL DEFAULT 0,
    PostFlag    INTEGER NOT NULL DEFAULT 0 CHECK (PostFlag IN (0, 1)),
    vouflag     INTEGER NOT NULL DEFAULT 0,
    nBankPost   INTEGER NOT NULL DEFAULT 0 CHECK (nBankPost IN (0, 1, 2)),
    cRefNo      TEXT NOT NULL DEFAULT '',
    "User"      TEXT NOT NULL DEFAULT ''
);

-- ---------------------------------------------------------------------------------------------
-- Item catalogue. Items name their unit and their category by text.
CREATE TABLE tblUnit (
    tuNit TEXT NOT NULL PRIMARY KEY
);

CREATE TABLE "1tblGroup" (
    tGroupCode TEXT NOT NULL PRIMARY KEY,
    tGroupName TEXT NOT NULL,
    tuNit      TEXT NOT NULL DEFAULT 'pp'
);

-- tStock, nsQny, nsTot, npQny and npTot are work columns of the stock and sale reports.
CREATE TABLE "2tblItem" (
    tItemCode   TEXT NOT NULL PRIMARY KEY,
    tItemName   TEXT NOT NULL,
    tGroupName  TEXT NOT NULL,
    tuNit       TEXT NOT NULL DEFAULT '',
    npp         NUMERIC(19,4) NOT NULL DEFAULT 0,
    nSalePrice  NUMERIC(19,4) NOT NULL DEFAULT 0,
    nStockPrice NUMERIC(19,4) NOT NULL DEFAULT 0,
    tStock      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tOpnStock   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nReOrSize   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nReOrLabel  NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDiscount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nsQny       NUMERIC(19,4) NOT NULL DEFAULT 0,
    nsTot       NUMERIC(19,4) NOT NULL DEFAULT 0,
    npQny       NUMERIC(19,4) NOT NULL DEFAULT 0,
    npTot       NUMERIC(19,4) NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------------------------
-- Sale memos: header "8Salemst" (one row per memo number) and lines "7tblSale". On sale lines
-- tProID carries the warranty text, tDesc the serial number ("-" = none), n1 the cost per unit.
CREATE TABLE "8Salemst" (
    dDate        TEXT NOT NULL,
    tMemo        TEXT NOT NULL PRIMARY KEY,
    tCustcode    TEXT NOT NULL,
    nBillTotal   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDisPer      NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDiscount    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVatPer      NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVat         NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAtp         NUMERIC(19,4) NOT NULL DEFAULT 0,
    tf1          TEXT NOT NULL DEFAULT '-',
    tAccCode     TEXT NOT NULL DEFAULT '',
    nBankPost    INTEGER NOT NULL DEFAULT 0,
    nPaidAmount  NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDueAdv      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID       TEXT NOT NULL DEFAULT '',
    tPgNo        TEXT NOT NULL DEFAULT '',
    tNote        TEXT NOT NULL DEFAULT '',
    nPreDue      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tuser        TEXT NOT NULL DEFAULT '',
    tComCustName TEXT NOT NULL DEFAULT '',
    PostFlag     INTEGER NOT NULL DEFAULT 0 CHECK (PostFlag IN (0, 1))
);

CREATE TABLE "7tblSale" (
    dDate     TEXT NOT NULL,
    tMemo     TEXT NOT NULL,
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tCustcode TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '-',
    tuNit     TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT '-',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    n1        NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVouPost  INTEGER NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL DEFAULT ''
);

-- Purchase memos: header "5Purchasemst" and lines "4tblPurchase". t1 is the serial state of a
-- purchased piece: "-" in stock, "X" sold.
CREATE TABLE "5Purchasemst" (
    dDate        TEXT NOT NULL,
    tMemo        TEXT NOT NULL PRIMARY KEY,
    tCustcode    TEXT NOT NULL,
    nBillTotal   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDisPer      NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDiscount    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVatPer      NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVat         NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAtp         NUMERIC(19,4) NOT NULL DEFAULT 0,
    tf1          TEXT NOT NULL DEFAULT '-',
    tAccCode     TEXT NOT NULL DEFAULT '',
    nBankPost    INTEGER NOT NULL DEFAULT 0,
    nPaidAmount  NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDueAdv      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID       TEXT NOT NULL DEFAULT '',
    tPgNo        TEXT NOT NULL DEFAULT '',
    tNote        TEXT NOT NULL DEFAULT '',
    nPreDue      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tuser        TEXT NOT NULL DEFAULT '',
    tComCustName TEXT NOT NULL DEFAULT '',
    PostFlag     INTEGER NOT NULL DEFAULT 0 CHECK (PostFlag IN (0, 1))
);

CREATE TABLE "4tblPurchase" (
    dDate     TEXT NOT NULL,
    tMemo     TEXT NOT NULL,
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tCustcode TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '-',
    tuNit     TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT '-',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVouPost  INTEGER NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL DEFAULT '',
    t1        TEXT NOT NULL DEFAULT '-' CHECK (t1 IN ('-', 'X'))
);

-- Staging lines of the memo windows, per user (tuser). extNUM1 numbers the rows in the order
-- they were added (SQLite fills it when an insert leaves it out). The line grid lists a
-- user's rows by it, newest first.
CREATE TABLE "6tblSaleTemp" (
    extNUM1   INTEGER NOT NULL PRIMARY KEY,
    tMemo     TEXT NOT NULL DEFAULT 'NIL',
    tCustcode TEXT NOT NULL DEFAULT '',
    dDate     TEXT NOT NULL DEFAULT '',
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT '-',
    tuNit     TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '-',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    n1        NUMERIC(19,4) NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL,
    nVouPost  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE "3tblPurchaseTEMP" (
    extNUM1   INTEGER NOT NULL PRIMARY KEY,
    dDate     TEXT NOT NULL DEFAULT '',
    tMemo     TEXT NOT NULL DEFAULT 'NIL',
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tCustcode TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '-',
    tuNit     TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT '-',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVouPost  INTEGER NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL
);

-- ---------------------------------------------------------------------------------------------
-- Returns, stored under the number of the returned memo: at most one header per memo. A return
-- line table has no key. tDesc is a description ("N/A" = none), tProID the return's project.
-- extNUM1 of a sale-return line is the profit per unit given back.
CREATE TABLE "8SaleRetMST" (
    dDate        TEXT NOT NULL,
    tMemo        TEXT NOT NULL PRIMARY KEY,
    tCustcode    TEXT NOT NULL,
    nBillTotal   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDiscount    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAtp         NUMERIC(19,4) NOT NULL DEFAULT 0,
    tAccCode     TEXT NOT NULL DEFAULT '',
    nBankPost    INTEGER NOT NULL DEFAULT 0,
    nPaidAmount  NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDueAdv      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID       TEXT NOT NULL DEFAULT '',
    tPgNo        TEXT NOT NULL DEFAULT '',
    tNote        TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT '',
    tComCustName TEXT NOT NULL DEFAULT ''
);

CREATE TABLE "7tblSaleRet" (
    dDate     TEXT NOT NULL,
    tMemo     TEXT NOT NULL,
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tCustcode TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '',
    tuNit     TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT 'N/A',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    extNUM1   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVouPost  INTEGER NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL DEFAULT ''
);

CREATE TABLE "5tblPurRetMST" (
    dDate        TEXT NOT NULL,
    tMemo        TEXT NOT NULL PRIMARY KEY,
    tCustcode    TEXT NOT NULL,
    nBillTotal   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDiscount    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAtp         NUMERIC(19,4) NOT NULL DEFAULT 0,
    tAccCode     TEXT NOT NULL DEFAULT '',
    nBankPost    INTEGER NOT NULL DEFAULT 0,
    nPaidAmount  NUMERIC(19,4) NOT NULL DEFAULT 0,
    nDueAdv      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID       TEXT NOT NULL DEFAULT '',
    tPgNo        TEXT NOT NULL DEFAULT '',
    tNote        TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT '',
    tComCustName TEXT NOT NULL DEFAULT ''
);

CREATE TABLE "4tblPurRet" (
    dDate     TEXT NOT NULL,
    tMemo     TEXT NOT NULL,
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tCustcode TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '',
    tuNit     TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT 'N/A',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    nVouPost  INTEGER NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL DEFAULT ''
);

-- Staging lines of the return windows, per user: one row per accepted line, no key.
CREATE TABLE "6tblsaleRetTMP" (
    tMemo     TEXT NOT NULL,
    tCustcode TEXT NOT NULL DEFAULT '',
    dDate     TEXT NOT NULL DEFAULT '',
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT 'N/A',
    tuNit     TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    extNUM1   NUMERIC(19,4) NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL,
    nVouPost  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE "3tblPurRetTmp" (
    tMemo     TEXT NOT NULL,
    tCustcode TEXT NOT NULL DEFAULT '',
    dDate     TEXT NOT NULL DEFAULT '',
    tItemCode TEXT NOT NULL,
    tItemName TEXT NOT NULL DEFAULT '',
    tDesc     TEXT NOT NULL DEFAULT 'N/A',
    tuNit     TEXT NOT NULL DEFAULT '',
    tQuantity NUMERIC(19,4) NOT NULL DEFAULT 0,
    tProID    TEXT NOT NULL DEFAULT '',
    tPRate    NUMERIC(19,4) NOT NULL DEFAULT 0,
    nAmount   NUMERIC(19,4) NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL,
    nVouPost  INTEGER NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------------------------
-- Report work tables of movement rows: one layout, rows of each previewing user apart.
-- tdate is "010101" on an opening row. Amount is signed, debit positive.

-- Bank reconciliation: tuser is the previewing user.
CREATE TABLE tblCashBankFlow (
    tdate        TEXT NOT NULL DEFAULT '',
    AcctId       TEXT NOT NULL DEFAULT '',
    nOpenningBal NUMERIC(19,4) NOT NULL DEFAULT 0,
    Status       TEXT NOT NULL DEFAULT '',
    tProID       TEXT NOT NULL DEFAULT '',
    Amount       NUMERIC(19,4) NOT NULL DEFAULT 0,
    Description  TEXT NOT NULL DEFAULT '',
    CtrtID       TEXT NOT NULL DEFAULT '',
    TrnDesc      TEXT NOT NULL DEFAULT '',
    VoucherNo    TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT ''
);

-- Transaction report. Here tuser is the user who saved the voucher or memo (the report shows
-- it). tRptUser is the previewing user, whose rows a preview replaces and the report selects.
CREATE TABLE tbl01Transaction (
    tdate        TEXT NOT NULL DEFAULT '',
    AcctId       TEXT NOT NULL DEFAULT '',
    nOpenningBal NUMERIC(19,4) NOT NULL DEFAULT 0,
    Status       TEXT NOT NULL DEFAULT '',
    tProID       TEXT NOT NULL DEFAULT '',
    Amount       NUMERIC(19,4) NOT NULL DEFAULT 0,
    Description  TEXT NOT NULL DEFAULT '',
    CtrtID       TEXT NOT NULL DEFAULT '',
    TrnDesc      TEXT NOT NULL DEFAULT '',
    VoucherNo    TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT '',
    tRptUser     TEXT NOT NULL DEFAULT ''
);

-- Cash and bank statement: tuser is the previewing user.
CREATE TABLE tbl02Statement (
    tdate        TEXT NOT NULL DEFAULT '',
    AcctId       TEXT NOT NULL DEFAULT '',
    nOpenningBal NUMERIC(19,4) NOT NULL DEFAULT 0,
    Status       TEXT NOT NULL DEFAULT '',
    tProID       TEXT NOT NULL DEFAULT '',
    Amount       NUMERIC(19,4) NOT NULL DEFAULT 0,
    Description  TEXT NOT NULL DEFAULT '',
    CtrtID       TEXT NOT NULL DEFAULT '',
    TrnDesc      TEXT NOT NULL DEFAULT '',
    VoucherNo    TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT ''
);

-- Ledger book summary: AcctId is the ledger's account, CtrtID the other side or a label.
CREATE TABLE tbl03LedgerS (
    tdate        TEXT NOT NULL DEFAULT '',
    AcctId       TEXT NOT NULL DEFAULT '',
    nOpenningBal NUMERIC(19,4) NOT NULL DEFAULT 0,
    Status       TEXT NOT NULL DEFAULT '',
    tProID       TEXT NOT NULL DEFAULT '',
    Amount       NUMERIC(19,4) NOT NULL DEFAULT 0,
    Description  TEXT NOT NULL DEFAULT '',
    CtrtID       TEXT NOT NULL DEFAULT '',
    TrnDesc      TEXT NOT NULL DEFAULT '',
    VoucherNo    TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT ''
);

-- Ledger book details (item-line level).
CREATE TABLE tbl04LedgerD (
    tdate        TEXT NOT NULL DEFAULT '',
    AcctId       TEXT NOT NULL DEFAULT '',
    nOpenningBal NUMERIC(19,4) NOT NULL DEFAULT 0,
    Status       TEXT NOT NULL DEFAULT '',
    tProID       TEXT NOT NULL DEFAULT '',
    Amount       NUMERIC(19,4) NOT NULL DEFAULT 0,
    Description  TEXT NOT NULL DEFAULT '',
    CtrtID       TEXT NOT NULL DEFAULT '',
    TrnDesc      TEXT NOT NULL DEFAULT '',
    VoucherNo    TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT ''
);

-- Item history: AcctId is the item code, CtrtID the party, Amount the signed quantity.
CREATE TABLE tbl00ItemLedger (
    tdate        TEXT NOT NULL DEFAULT '',
    AcctId       TEXT NOT NULL DEFAULT '',
    nOpenningBal NUMERIC(19,4) NOT NULL DEFAULT 0,
    Status       TEXT NOT NULL DEFAULT '',
    tProID       TEXT NOT NULL DEFAULT '',
    Amount       NUMERIC(19,4) NOT NULL DEFAULT 0,
    Description  TEXT NOT NULL DEFAULT '',
    CtrtID       TEXT NOT NULL DEFAULT '',
    TrnDesc      TEXT NOT NULL DEFAULT '',
    VoucherNo    TEXT NOT NULL DEFAULT '',
    tuser        TEXT NOT NULL DEFAULT ''
);

-- Top sheet: one row per day of the period and previewing user (tuser). The "t" columns but
-- tdate are amounts.
CREATE TABLE tblBalSheet (
    tdate     TEXT NOT NULL,
    tSale     NUMERIC(19,4) NOT NULL DEFAULT 0,
    tPur      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tSaleCom  NUMERIC(19,4) NOT NULL DEFAULT 0,
    tCustCol  NUMERIC(19,4) NOT NULL DEFAULT 0,
    tExp      NUMERIC(19,4) NOT NULL DEFAULT 0,
    tPartyPay NUMERIC(19,4) NOT NULL DEFAULT 0,
    tCB       NUMERIC(19,4) NOT NULL DEFAULT 0,
    tuser     TEXT NOT NULL DEFAULT ''
);

-- =============================================================================================
-- Indexes.

-- Users are found by ID without regard to letter case: one row per ID in any case.
CREATE UNIQUE INDEX ux_Password_name_nocase ON tblPassword (LOWER(tName));

-- Units are compared without regard to letter case as well.
CREATE UNIQUE INDEX ux_Unit_nocase ON tblUnit (LOWER(tuNit));

-- Chart: accounts of a head (and the code generator's range seek), pick lists by kind, status
-- and party class, name order.
CREATE INDEX ix_ChartOfAccount_parent ON tblChartOfAccount (nParCode, nLevel, tCustcode);
CREATE INDEX ix_ChartOfAccount_level_active ON tblChartOfAccount (nLevel, tActive, tName);
CREATE INDEX ix_ChartOfAccount_status ON tblChartOfAccount (tStatus, nLevel, tActive);
CREATE INDEX ix_ChartOfAccount_type ON tblChartOfAccount (tType, nLevel, tStatus);
CREATE INDEX ix_ChartOfAccount_custtype ON tblChartOfAccount (nCustType, nLevel, tActive);

-- Journal: balances per account side (covering), day lists, per-user lists.
CREATE INDEX ix_Journal_credit ON JournalMisc (TrnAccount, nBankPost, TrnDate, Amount);
CREATE INDEX ix_Journal_debit ON JournalMisc (CtrlAccount, nBankPost, TrnDate, Amount);
CREATE INDEX ix_Journal_date ON JournalMisc (TrnDate, PostFlag);
CREATE INDEX ix_Journal_user ON JournalMisc ("User", TrnDate);

CREATE INDEX ix_Group_name ON "1tblGroup" (tGroupName);
CREATE INDEX ix_Item_group ON "2tblItem" (tGroupName, tItemName);
CREATE INDEX ix_Item_name ON "2tblItem" (tItemName);
CREATE INDEX ix_Item_unit ON "2tblItem" (tuNit);

-- Memo headers: party and paying-account balances (covering), day lists, users.
CREATE INDEX ix_Salemst_party ON "8Salemst" (tCustcode, dDate, nAtp, nPaidAmount);
CREATE INDEX ix_Salemst_account ON "8Salemst" (tAccCode, dDate, nPaidAmount);
CREATE INDEX ix_Salemst_date ON "8Salemst" (dDate, PostFlag);
CREATE INDEX ix_Salemst_user ON "8Salemst" (tuser, dDate);
CREATE INDEX ix_Purchasemst_party ON "5Purchasemst" (tCustcode, dDate, nAtp, nPaidAmount);
CREATE INDEX ix_Purchasemst_account ON "5Purchasemst" (tAccCode, dDate, nPaidAmount);
CREATE INDEX ix_Purchasemst_date ON "5Purchasemst" (dDate, PostFlag);
CREATE INDEX ix_Purchasemst_user ON "5Purchasemst" (tuser, dDate);

-- Memo lines: the lines of a memo, stock per item up to a day, a party's lines. A serial number
-- appears once per memo and item. Lines without one ("-") may repeat.
CREATE INDEX ix_Sale_memo ON "7tblSale" (tMemo);
CREATE INDEX ix_Sale_item ON "7tblSale" (tItemCode, dDate, tQuantity);
CREATE INDEX ix_Sale_party ON "7tblSale" (tCustcode, dDate);
CREATE INDEX ix_Sale_date ON "7tblSale" (dDate);
CREATE UNIQUE INDEX ux_Sale_serial ON "7tblSale" (tMemo, tItemCode, tDesc) WHERE tDesc <> '-';
CREATE INDEX ix_Purchase_memo ON "4tblPurchase" (tMemo);
CREATE INDEX ix_Purchase_item ON "4tblPurchase" (tItemCode, dDate, tQuantity);
CREATE INDEX ix_Purchase_serial ON "4tblPurchase" (tItemCode, tDesc, t1);
CREATE INDEX ix_Purchase_desc ON "4tblPurchase" (tDesc);
CREATE INDEX ix_Purchase_party ON "4tblPurchase" (tCustcode, dDate);
CREATE INDEX ix_Purchase_date ON "4tblPurchase" (dDate);
CREATE UNIQUE INDEX ux_Purchase_serial ON "4tblPurchase" (tMemo, tItemCode, tDesc) WHERE tDesc <> '-';

-- Memo staging: a user's lines. One staged line per user, item and serial number (lines
-- without a serial may repeat). The memo a line belongs to.
CREATE INDEX ix_SaleTemp_user ON "6tblSaleTemp" (tuser, extNUM1);
CREATE INDEX ix_SaleTemp_memo ON "6tblSaleTemp" (tMemo);
CREATE UNIQUE INDEX ux_SaleTemp_line ON "6tblSaleTemp" (tuser, tItemCode, tDesc) WHERE tDesc <> '-';
CREATE INDEX ix_PurchaseTemp_user ON "3tblPurchaseTEMP" (tuser, extNUM1);
CREATE INDEX ix_PurchaseTemp_memo ON "3tblPurchaseTEMP" (tMemo);
CREATE UNIQUE INDEX ux_PurchaseTemp_line ON "3tblPurchaseTEMP" (tuser, tItemCode, tDesc) WHERE tDesc <> '-';

-- Returns: party balances (covering), periods, the lines of a return, stock per item.
CREATE INDEX ix_SaleRetMST_party ON "8SaleRetMST" (tCustcode, dDate, nAtp);
CREATE INDEX ix_SaleRetMST_date ON "8SaleRetMST" (dDate);
CREATE INDEX ix_PurRetMST_party ON "5tblPurRetMST" (tCustcode, dDate, nAtp);
CREATE INDEX ix_PurRetMST_date ON "5tblPurRetMST" (dDate);
CREATE INDEX ix_SaleRet_memo ON "7tblSaleRet" (tMemo, tItemCode);
CREATE INDEX ix_SaleRet_item ON "7tblSaleRet" (tItemCode, dDate, tQuantity);
CREATE INDEX ix_SaleRet_party ON "7tblSaleRet" (tCustcode, dDate);
CREATE INDEX ix_SaleRet_date ON "7tblSaleRet" (dDate);
CREATE INDEX ix_PurRet_memo ON "4tblPurRet" (tMemo, tItemCode);
CREATE INDEX ix_PurRet_item ON "4tblPurRet" (tItemCode, dDate, tQuantity);
CREATE INDEX ix_PurRet_party ON "4tblPurRet" (tCustcode, dDate);
CREATE INDEX ix_PurRet_date ON "4tblPurRet" (dDate);

-- Return staging: a user's lines, the staged quantity of a memo and item over all users.
CREATE INDEX ix_SaleRetTmp_user ON "6tblsaleRetTMP" (tuser);
CREATE INDEX ix_SaleRetTmp_memo ON "6tblsaleRetTMP" (tMemo, tItemCode);
CREATE INDEX ix_PurRetTmp_user ON "3tblPurRetTmp" (tuser);
CREATE INDEX ix_PurRetTmp_memo ON "3tblPurRetTmp" (tMemo, tItemCode);

-- Report work tables: a previewing user's rows.
CREATE INDEX ix_CashBankFlow_user ON tblCashBankFlow (tuser);
CREATE INDEX ix_Transaction_user ON tbl01Transaction (tRptUser);
CREATE INDEX ix_Statement_user ON tbl02Statement (tuser);
CREATE INDEX ix_LedgerS_user ON tbl03LedgerS (tuser);
CREATE INDEX ix_LedgerD_user ON tbl04LedgerD (tuser);
CREATE INDEX ix_ItemLedger_user ON tbl00ItemLedger (tuser);
CREATE UNIQUE INDEX ux_BalSheet_day ON tblBalSheet (tuser, tdate);
