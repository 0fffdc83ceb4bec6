#pragma once

// The value sets of the company file's columns and the codes of template rows the program names
// directly. Every layer uses these names instead of bare numbers and texts. In SQL a value is
// never written into the text: the statement names its parameter below (`tStatus <> :stTransaction`,
// built from db::param), and db::Connection binds every such parameter a statement holds.
namespace db {

// Class of a head or account (tType), in the order the type lists show them.
namespace AccountType {
inline constexpr const char* Assets = "ASSETS";
inline constexpr const char* Liabilities = "LIABILITIES";
inline constexpr const char* Expenses = "EXPENSES";
inline constexpr const char* Revenue = "REVENUE";
}  // namespace AccountType

// tStatus.
namespace Status {
inline constexpr int Transaction = 5;
inline constexpr int Cash = 6;
inline constexpr int OwnBank = 7;
inline constexpr int Card = 8;
}  // namespace Status

// nCustType: the party class of an account.
namespace CustType {
inline constexpr int General = 0;
inline constexpr int Employee = 6;
inline constexpr int Customer = 7;
inline constexpr int Supplier = 8;
inline constexpr int Both = 9;
}  // namespace CustType

// tActive and nLevel.
inline constexpr int ActiveRow = 0;
inline constexpr int InactiveRow = 1;
inline constexpr int HeadLevel = 0;
inline constexpr int AccountLevel = 1;

// Codes the rest of the program names directly (rows of the company template).
namespace Reserved {
inline constexpr const char* ExpenseHead = "002";
inline constexpr const char* ExcludedAccount = "006-001";
inline constexpr const char* PurchaseAccount = "020001";
inline constexpr const char* SalesAccount = "050001";
inline constexpr const char* OtherIncomeAccount = "005-001";
inline constexpr const char* ClosingStockAccount = "060001";
inline constexpr const char* SaleReturnProfitAccount = "002-016";
inline constexpr const char* DiscountAccount = "020014";
inline constexpr const char* VatAccount = "020015";
inline constexpr const char* CashCustomer = "C-0001";
}  // namespace Reserved

// The SQL parameters of the values above; db::Connection binds each one a statement names
// (valueSetBinds in Connection.h), so a statement writes `nLevel = :lvAccount`, not `nLevel = 1`.
namespace param {
inline constexpr const char* StatusTransaction = ":stTransaction";
inline constexpr const char* StatusCash = ":stCash";
inline constexpr const char* StatusOwnBank = ":stOwnBank";
inline constexpr const char* StatusCard = ":stCard";
inline constexpr const char* CustGeneral = ":ctGeneral";
inline constexpr const char* CustEmployee = ":ctEmployee";
inline constexpr const char* CustCustomer = ":ctCustomer";
inline constexpr const char* CustSupplier = ":ctSupplier";
inline constexpr const char* CustBoth = ":ctBoth";
inline constexpr const char* ActiveRow = ":rowActive";
inline constexpr const char* InactiveRow = ":rowInactive";
inline constexpr const char* HeadLevel = ":lvHead";
inline constexpr const char* AccountLevel = ":lvAccount";
inline constexpr const char* Assets = ":atAssets";
inline constexpr const char* Liabilities = ":atLiabilities";
inline constexpr const char* Expenses = ":atExpenses";
inline constexpr const char* Revenue = ":atRevenue";
inline constexpr const char* ExpenseHead = ":rsExpenseHead";
inline constexpr const char* ExcludedAccount = ":rsExcludedAccount";
inline constexpr const char* PurchaseAccount = ":rsPurchaseAccount";
inline constexpr const char* SalesAccount = ":rsSalesAccount";
inline constexpr const char* OtherIncomeAccount = ":rsOtherIncomeAccount";
inline constexpr const char* ClosingStockAccount = ":rsClosingStockAccount";
inline constexpr const char* SaleReturnProfitAccount = ":rsSaleReturnProfitAccount";
inline constexpr const char* DiscountAccount = ":rsDiscountAccount";
inline constexpr const char* VatAccount = ":rsVatAccount";
inline constexpr const char* CashCustomer = ":rsCashCustomer";
}  // namespace param

}  // namespace db
