#pragma once

#include <QString>

#include <array>

// Names of the tables and views of a company file (resources/schema/v1), ready to put into SQL:
// names that start with a digit carry their double quotes. SQL uses only these constants.
namespace db::tables {

// A name below as a QString, for building a statement.
inline QString table(const char* name) { return QString::fromLatin1(name); }

// Program data: schema version and the hash of the company database password.
inline constexpr const char* Meta = "meta";

// Master data.
inline constexpr const char* ComInfo = "tblComInfo";                // company settings, one row
inline constexpr const char* Password = "tblPassword";              // users and roles
inline constexpr const char* ChartOfAccount = "tblChartOfAccount";  // heads and accounts
inline constexpr const char* Project = "tblProDes";                 // projects
inline constexpr const char* Unit = "tblUnit";                      // units of measure
inline constexpr const char* ItemGroup = "\"1tblGroup\"";           // item categories
inline constexpr const char* Item = "\"2tblItem\"";                 // items

// The journal: one row per voucher.
inline constexpr const char* Journal = "JournalMisc";
// Its user column: a reserved word on other SQL engines, so always written quoted.
inline constexpr const char* JournalUser = "\"User\"";

// Sale and purchase memos: lines, headers, per-user staging lines.
inline constexpr const char* Sale = "\"7tblSale\"";                  // sale memo lines
inline constexpr const char* SaleMst = "\"8Salemst\"";               // sale memo headers
inline constexpr const char* SaleTemp = "\"6tblSaleTemp\"";          // sale staging lines
inline constexpr const char* Purchase = "\"4tblPurchase\"";          // purchase memo lines
inline constexpr const char* PurchaseMst = "\"5Purchasemst\"";       // purchase memo headers
inline constexpr const char* PurchaseTemp = "\"3tblPurchaseTEMP\"";  // purchase staging lines

// Returns, stored under the returned memo's number.
inline constexpr const char* SaleRet = "\"7tblSaleRet\"";         // sale return lines
inline constexpr const char* SaleRetMst = "\"8SaleRetMST\"";      // sale return headers
inline constexpr const char* SaleRetTemp = "\"6tblsaleRetTMP\"";  // sale return staging
inline constexpr const char* PurRet = "\"4tblPurRet\"";           // purchase return lines
inline constexpr const char* PurRetMst = "\"5tblPurRetMST\"";     // purchase return headers
inline constexpr const char* PurRetTemp = "\"3tblPurRetTmp\"";    // purchase return staging

// Report work tables.
inline constexpr const char* CashBankFlow = "tblCashBankFlow";        // bank reconciliation
inline constexpr const char* TransactionReport = "tbl01Transaction";  // transaction report
inline constexpr const char* CashBankStatement = "tbl02Statement";    // cash and bank statement
inline constexpr const char* LedgerSummary = "tbl03LedgerS";          // ledger book summary
inline constexpr const char* LedgerDetails = "tbl04LedgerD";          // ledger book details
inline constexpr const char* TopSheet = "tblBalSheet";                // top sheet, one row per day
inline constexpr const char* ItemHistory = "tbl00ItemLedger";         // item history

// Views (the saved queries).
inline constexpr const char* JournalFlow = "qrJournalFlow";               // journal rows with both accounts
inline constexpr const char* VoucherList = "QrVOUCHER";                   // vouchers with names
inline constexpr const char* JournalPost = "QrJorPost";                   // one row per voucher number
inline constexpr const char* SaleMemo = "\"5qrSaleMemo\"";                // sale memo lines with header
inline constexpr const char* PurchaseMemo = "\"3qrpurchaseMemo\"";        // purchase memo lines with header
inline constexpr const char* SaleParties = "QrSaleCust";                  // parties of sale memos by date
inline constexpr const char* PurchaseParties = "QrPurshaseSupp";          // parties of purchase memos by date
inline constexpr const char* SaleMemoRet = "\"5qrSaleMemoRet\"";          // sale return report source
inline constexpr const char* PurchaseMemoRet = "\"3qrpurchaseMemoRet\"";  // purchase return report source
inline constexpr const char* SaleCost = "qrPurRate";                      // sale lines with cost
inline constexpr const char* SalarySheet = "qrSalSheet";                  // employees with a fixed salary

// Raw names, without quotes, of every table and view a new company file holds.
inline constexpr std::array<const char*, 28> allTableNames{
    "meta",         "tblComInfo",    "tblPassword",      "tblChartOfAccount", "tblProDes",        "JournalMisc",
    "tblUnit",      "1tblGroup",     "2tblItem",         "7tblSale",          "8Salemst",         "6tblSaleTemp",
    "4tblPurchase", "5Purchasemst",  "3tblPurchaseTEMP", "7tblSaleRet",       "8SaleRetMST",      "6tblsaleRetTMP",
    "4tblPurRet",   "5tblPurRetMST", "3tblPurRetTmp",    "tblCashBankFlow",   "tbl01Transaction", "tbl02Statement",
    "tbl03LedgerS", "tbl04LedgerD",  "tblBalSheet",      "tbl00ItemLedger",
};

// Raw names of the report work tables: a report fills them in its temporary storage
// (db::standIn), never in the company file.
inline constexpr std::array<const char*, 7> workTableNames{
    "tblCashBankFlow", "tbl01Transaction", "tbl02Statement", "tbl03LedgerS", "tbl04LedgerD", "tblBalSheet", "tbl00ItemLedger",
};

inline constexpr std::array<const char*, 11> allViewNames{
    "qrJournalFlow",  "QrVOUCHER",      "QrJorPost",          "5qrSaleMemo", "3qrpurchaseMemo", "QrSaleCust",
    "QrPurshaseSupp", "5qrSaleMemoRet", "3qrpurchaseMemoRet", "qrPurRate",   "qrSalSheet",
};

}  // namespace db::tables
