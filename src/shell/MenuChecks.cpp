/*
 * Keeps one table of the menu items that open only when the open company already has certain data,
 * and runs their checks. The table is built on first use and maps a menu control name to a message
 * style and an ordered list of checks. Each check is a "SELECT 1 FROM table" query with an
 * optional WHERE condition, named binds and a message. firstMissing finds the item, runs its
 * checks in order through the connection's exists, and stops at the first one that finds no row.
 * It returns that check's message together with the item's style.
 */
#include "shell/MenuChecks.h"

#include "core/MessageService.h"
#include "db/Tables.h"
#include "db/ValueSets.h"

namespace shell {

namespace {

using Check = MenuChecks::Check;
namespace t = db::tables;

// Turns a Latin-1 constant, such as an account type name, into a QString bind value.
QString text(const char* value) { return QString::fromLatin1(value); }

// Selects a constant 1, so only whether a row exists matters, never its columns.
QString from(const char* table) { return QStringLiteral("SELECT 1 FROM %1").arg(QString::fromLatin1(table)); }
QString fromWhere(const char* table, const char* where)
{
    // The condition is added word for word after " WHERE "; every value in it comes in through a
    // named placeholder filled from the binds.
    return from(table) + QStringLiteral(" WHERE ") + QString::fromLatin1(where);
}

// Any row in the project table passes; there are no binds.
Check project(const char* message) { return {from(t::Project), {}, QString::fromLatin1(message)}; }

// An active transaction account of class ASSETS or LIABILITIES that is not a cash account.
Check transactionAccountAssetsOrLiabilities()
{
    // The parentheses matter: without them AND would bind first, and any ASSETS row would pass
    // whatever its level, activity or status.
    return {fromWhere(t::ChartOfAccount,
                      "(tType = :assets OR tType = :liabilities) AND nLevel <> :head AND tActive = :active AND tStatus <> :cash"),
            {{QStringLiteral(":assets"), text(db::AccountType::Assets)},
             {QStringLiteral(":liabilities"), text(db::AccountType::Liabilities)},
             {QStringLiteral(":head"), db::HeadLevel},
             {QStringLiteral(":active"), db::ActiveRow},
             {QStringLiteral(":cash"), db::Status::Cash}},
            QStringLiteral("Access denied. No TRANSACTION Account Found")};
}

// An active transaction account (status 5) of a class other than REVENUE and EXPENSES.
Check transactionAccountNotRevenueExpenses()
{
    // Every test is joined by AND, so no grouping is needed; a REVENUE or EXPENSES row never
    // passes, whatever its status.
    return {fromWhere(
                t::ChartOfAccount,
                "tType <> :revenue AND tType <> :expenses AND nLevel <> :head AND tActive = :active AND tStatus = :transaction"),
            {{QStringLiteral(":revenue"), text(db::AccountType::Revenue)},
             {QStringLiteral(":expenses"), text(db::AccountType::Expenses)},
             {QStringLiteral(":head"), db::HeadLevel},
             {QStringLiteral(":active"), db::ActiveRow},
             {QStringLiteral(":transaction"), db::Status::Transaction}},
            QStringLiteral("Access denied. No TRANSACTION Account Found")};
}

// A cash, own bank or card account, active or not.
Check cashBankAccount(const char* message)
{
    // Has no tActive test, so an inactive cash or bank row still passes; head-level rows are
    // excluded by the level test.
    return {fromWhere(t::ChartOfAccount, "nLevel = :account AND tStatus <> :transaction"),
            {{QStringLiteral(":account"), db::AccountLevel}, {QStringLiteral(":transaction"), db::Status::Transaction}},
            QString::fromLatin1(message)};
}

Check accountOfType(const char* type, const char* message)
{
    // Passes on any account-level row of the given type, active or not.
    return {fromWhere(t::ChartOfAccount, "nLevel = :account AND tType = :type"),
            {{QStringLiteral(":account"), db::AccountLevel}, {QStringLiteral(":type"), QString::fromLatin1(type)}},
            QString::fromLatin1(message)};
}

// AND binds before OR: an account of the party class, or a customer-and-supplier row at any level.
Check partyAccount(int custType, const char* message)
{
    // Called with Supplier for Purchase and with Customer for Sale, so one Both row passes either
    // check.
    return {fromWhere(t::ChartOfAccount, "(nLevel = :account AND nCustType = :party) OR nCustType = :both"),
            {{QStringLiteral(":account"), db::AccountLevel},
             {QStringLiteral(":party"), custType},
             {QStringLiteral(":both"), db::CustType::Both}},
            QString::fromLatin1(message)};
}

// The same as project but for any table, with the caller's message.
Check anyRow(const char* table, const char* message) { return {from(table), {}, QString::fromLatin1(message)}; }

// Shared by several entries, so those items refuse with the same wording.
const char* const NoProjectVoucher = "Access denied. No PROJECT Found ";
const char* const NoCashBankVoucher = "Access denied. No Cash Bank Account Found";
const char* const NoItem = "No ITEM list found. You need to create minimum one[1] ITEM.";

// The order of each list is the order the checks run, so it decides which message the user sees
// when several things are missing. For example, mnuRec with neither a project nor a cash account
// shows only the project message. Items not listed here have no checks and always open.
QList<MenuChecks::ItemChecks> buildChecks()
{
    using core::Style::Notice;
    using core::Style::Refusal;
    // One list serves both Receive and Payment, so the two items refuse alike.
    const QList<Check> receiveOrPay{project(NoProjectVoucher), transactionAccountAssetsOrLiabilities(),
                                    cashBankAccount(NoCashBankVoucher)};
    // Account and category items use Refusal; inventory and salary items use Notice.
    return {
        {QStringLiteral("mnuRec"), Refusal, receiveOrPay},
        {QStringLiteral("mnuPayment"), Refusal, receiveOrPay},
        {QStringLiteral("mnucashTra"), Refusal, {project(NoProjectVoucher), cashBankAccount(NoCashBankVoucher)}},
        {QStringLiteral("mnuamtRec"),
         Refusal,
         {project(NoProjectVoucher), transactionAccountNotRevenueExpenses(),
          accountOfType(db::AccountType::Revenue, "Access denied. No REVENUE Account Found")}},
        {QStringLiteral("mnuamtPay"),
         Refusal,
         {project(NoProjectVoucher), transactionAccountNotRevenueExpenses(),
          accountOfType(db::AccountType::Expenses, "Access denied. No EXPENSES Account Found")}},
        {QStringLiteral("mniItemName"),
         Refusal,
         {anyRow(t::ItemGroup, "No Category is Created. First Create Category and then Come to this Screen.")}},
        {QStringLiteral("mnuPurchase"),
         Notice,
         {partyAccount(db::CustType::Supplier, "Required data missing. You need to create Supplier Account"),
          cashBankAccount("Required data missing. You need to create CASH / Bank Account"),
          project("Required data missing. You need to create PROJECT."), anyRow(t::Item, NoItem)}},
        {QStringLiteral("mnuPurRet"), Notice, {anyRow(t::PurchaseParties, "Required data missing. No Purchase Record Found")}},
        {QStringLiteral("mnuSale"),
         Notice,
         {partyAccount(db::CustType::Customer, "Required data missing. You need to create Customer Account"),
          cashBankAccount("Required data missing. You need to create Cash / Bank Account"),
          project("Required data missing. You need to create Project."), anyRow(t::Item, NoItem)}},
        {QStringLiteral("mnuSaRet"), Notice, {anyRow(t::SaleParties, "Required data missing. No Sale Record Found")}},
        // The salary items of the hidden MIS menu: checks only, no window.
        {QStringLiteral("mnuSalStr"),
         Notice,
         {{fromWhere(t::ChartOfAccount, "nEmp = 1"), {}, QStringLiteral("Required data missing. No Employee Account Found")}}},
        {QStringLiteral("mnuSalSheet"),
         Notice,
         {anyRow(t::SalarySheet,
                 "Employee Salary Amount is not Fixed. First create Employee, if exist then declare Salary Structure."),
          {fromWhere(t::ChartOfAccount, "UPPER(tName) LIKE :salary"),
           {{QStringLiteral(":salary"), QStringLiteral("SALARY%")}},
           QStringLiteral("No Salary Account Found. Create Salary Account under Expenses Account. ")}}},
    };
}

}  // namespace

const QList<MenuChecks::ItemChecks>& MenuChecks::all()
{
    // A function-local static: built once, on the first call; every later call returns the same
    // list.
    static const QList<ItemChecks> checks = buildChecks();
    return checks;
}

// A linear, case-sensitive scan that returns the first entry with that name. The pointer points
// into the static list, so it stays valid for the rest of the run.
const MenuChecks::ItemChecks* MenuChecks::forItem(const QString& item)
{
    for (const ItemChecks& c : all())
        if (c.item == item) return &c;
    return nullptr;
}

std::optional<MenuChecks::Refusal> MenuChecks::firstMissing(const QString& item) const
{
    const ItemChecks* checks = forItem(item);
    // An item without checks counts as having all its data.
    if (!checks) return std::nullopt;
    for (const Check& check : checks->checks)
        if (!c_.exists(check.sql, check.binds)) return Refusal{check.message, checks->style};
    return std::nullopt;
}

}  // namespace shell
