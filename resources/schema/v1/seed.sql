-- Company template, schema version 1: the rows every new company file starts with.
-- tblComInfo stays empty (the first run fills it). The program fills meta.
-- Every statement ends with a semicolon at the end of its last line. Comments are whole lines.

-- ---------------------------------------------------------------------------------------------
-- Heads of accounts (nLevel 0, nParCode = own code). Codes not greater than "007" are built in:
-- the heads window neither changes nor deletes them, and the first head it makes is "08".
-- Accounts take their head's class (tType) and status (tStatus): 5 transaction, 6 cash,
-- 7 own bank, 8 card. The cash and bank head names begin with "CASH".
INSERT INTO tblChartOfAccount
    (tCustcode, tName, tType, nParCode, tAddress, tTel, tEmail, tStatus, tActive, nLevel, nCustType, nBuiltIn)
VALUES
    ('001', 'ASSETS',        'ASSETS',      '001', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1),
    ('002', 'EXPENSES',      'EXPENSES',    '002', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1),
    ('003', 'LIABILITIES',   'LIABILITIES', '003', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1),
    ('004', 'CARD ACCOUNTS', 'ASSETS',      '004', 'N/A', 'N/A', 'N/A', 8, 0, 0, 0, 1),
    ('005', 'REVENUE',       'REVENUE',     '005', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1),
    ('006', 'CASH ACCOUNTS', 'ASSETS',      '006', 'N/A', 'N/A', 'N/A', 6, 0, 0, 0, 1),
    ('007', 'CASH AT BANK',  'ASSETS',      '007', 'N/A', 'N/A', 'N/A', 7, 0, 0, 0, 1);

-- Party heads: the party windows file customers under "C", suppliers under "S", customers who
-- are also suppliers under "B" and employees under "E". Like every head they carry party class
-- (nCustType) 0: the memo windows pick parties by nCustType without asking for nLevel 1.
INSERT INTO tblChartOfAccount
    (tCustcode, tName, tType, nParCode, tAddress, tTel, tEmail, tStatus, tActive, nLevel, nCustType, nBuiltIn)
VALUES
    ('C', 'CUSTOMERS',           'ASSETS',      'C', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1),
    ('S', 'SUPPLIERS',           'LIABILITIES', 'S', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1),
    ('B', 'CUSTOMER & SUPPLIER', 'ASSETS',      'B', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1),
    ('E', 'EMPLOYEES',           'LIABILITIES', 'E', 'N/A', 'N/A', 'N/A', 5, 0, 0, 0, 1);

-- ---------------------------------------------------------------------------------------------
-- Reserved accounts: codes the program names directly. Each is built in (nBuiltIn 1) and filed
-- under a head of its class. Its code is what the program expects, whatever the head's code.
--   006-001  cash in hand. Left out of the voucher party lists and of the statements' account
--            passes except the trial balance's cash pass
--   020001   purchases: the trial balance's net purchases
--   020014   discount: contra account of the discount rows of the ledger details
--   020015   VAT: contra account of the VAT rows of the ledger details
--   050001   sales: net sales of the trial balance, gross profit of the income statement
--   005-001  a revenue account the income statement names when it closes
--   060001   closing stock value of the balance sheet. Class REVENUE and status 5 keep it out of
--            the balance sheet's cash and asset passes, which would overwrite the value, and out
--            of the payment-account lists. Inactive, so no voucher list offers it.
--   002-016  profit given back on sale returns (income statement)
--   C-0001   the walk-in cash customer of the sale window
INSERT INTO tblChartOfAccount
    (tCustcode, tName, tType, nParCode, tAddress, tTel, tEmail, tStatus, tActive, nLevel, nCustType, nBuiltIn)
VALUES
    ('006-001', 'CASH IN HAND',                'ASSETS',      '006', '-', '-', '-', 6, 0, 1, 0, 1),
    ('020001',  'PURCHASE',                    'EXPENSES',    '002', '-', '-', '-', 5, 0, 1, 0, 1),
    ('020014',  'DISCOUNT',                    'EXPENSES',    '002', '-', '-', '-', 5, 0, 1, 0, 1),
    ('020015',  'VAT',                         'LIABILITIES', '003', '-', '-', '-', 5, 0, 1, 0, 1),
    ('050001',  'SALES',                       'REVENUE',     '005', '-', '-', '-', 5, 0, 1, 0, 1),
    ('005-001', 'OTHER INCOME',                'REVENUE',     '005', '-', '-', '-', 5, 0, 1, 0, 1),
    ('060001',  'CLOSING STOCK',               'REVENUE',     '005', '-', '-', '-', 5, 1, 1, 0, 1),
    ('002-016', 'PROFIT LOST ON SALE RETURNS', 'EXPENSES',    '002', '-', '-', '-', 5, 0, 1, 0, 1),
    ('C-0001',  'CASH CUSTOMER',               'ASSETS',      'C',   '-', '-', '-', 5, 0, 1, 7, 1);

-- ---------------------------------------------------------------------------------------------
-- The one project new vouchers and memos carry ("00000" means "no project" in report rows).
INSERT INTO tblProDes (tProID, tProName) VALUES ('00001', 'GENERAL');

-- The privileged user: no usable password (empty) until an administrator sets one.
INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('QWTELS', '', 'Admin');
