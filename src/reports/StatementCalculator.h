#pragma once
#include "core/Money.h"
#include "db/Connection.h"
#include "db/ValueSets.h"
#include "reports/MovementRows.h"

#include <QString>
#include <vector>

// The figures of the three financial statements, written into the statement work columns of the
// chart of accounts (Debit, Credit, nBalance) by one UPDATE per pass. The passes take the shared
// balance rule in its grouped form (accounts::AccountBalances::groupedSql), never a statement
// per account. The calculator opens no transaction: the statement windows run it in the report
// fill, on the chart's temporary stand-in (ReportFill), so no figure or name reaches the company
// file.
namespace reports {

// The reserved accounts the statements name by code.
namespace statement_account {
inline const QString Purchases = QString::fromLatin1(db::Reserved::PurchaseAccount);  // net purchases (trial balance)
inline const QString Sales = QString::fromLatin1(db::Reserved::SalesAccount);         // net sales; gross profit
// profit given back on sale returns
inline const QString SaleReturnProfit = QString::fromLatin1(db::Reserved::SaleReturnProfitAccount);
inline const QString Discount = QString::fromLatin1(db::Reserved::DiscountAccount);          // purchase commissions received
inline const QString CashInHand = QString::fromLatin1(db::Reserved::ExcludedAccount);        // left out of the account passes
inline const QString ClosingStock = QString::fromLatin1(db::Reserved::ClosingStockAccount);  // closing stock value
}  // namespace statement_account

// A period of days as stored date texts ("yymmdd"), both days included, and the cheque filter
// of the journal terms (withheld cheques count too when allCheques; dishonoured ones never).
struct StatementPeriod {
    QString start;
    QString end;
    bool allCheques = false;
};

class StatementCalculator {
public:
    explicit StatementCalculator(db::Connection& db) : db_(db) {}

    // Trial balance of the period: Debit and Credit of every account reset; net purchases (before
    // their commissions) into 020001 Debit; net sales into 050001 Credit (named "SALE"); cash,
    // bank and card accounts their movements (assigned); transaction accounts (status 5, level 1,
    // not 006-001) their movements added to what stands there; the purchase commissions added to
    // 020014 Credit. No opening balance. Raises core::Error when 020001 or 050001 is missing, or
    // 020014 while the period has purchase commissions, or when a figure passes the amount limit.
    void trialBalance(const StatementPeriod& period);

    // Income statement of the period into nBalance, credit positive: 050001 (named "GROSS
    // PROFIT") the period's line profit less its sale discounts; 002-016, when it exists, minus
    // the profit of the returned sale lines; 020014 the period's purchase commissions; revenue
    // and expense accounts their journal net added. Raises core::Error when 050001 is missing
    // or a figure passes the amount limit.
    void incomeStatement(const StatementPeriod& period);

    // Balance sheet as of the period's last day into nBalance, debit positive, opening balances
    // included: 060001 the closing stock value given (the stock value's PurValue total of that
    // day); cash, bank and card accounts (006-001 too) their CashBankBalance; ASSETS and
    // LIABILITIES transaction accounts (status 5, not 006-001) their PartyBalance, each up to
    // the day with the cheque filter. Raises core::Error when 060001 is missing or a figure
    // passes the amount limit.
    void balanceSheet(const StatementPeriod& period, core::Money closingStock);

    // The passes, for the query-plan guard and the benchmarks; run in this order.
    static std::vector<FillStatement> trialBalancePasses(const StatementPeriod& period);
    static std::vector<FillStatement> incomeStatementPasses(const StatementPeriod& period);
    static std::vector<FillStatement> balanceSheetPasses(const StatementPeriod& period, core::Money closingStock);

private:
    void requireAccounts(const QStringList& codes) const;
    // Raises core::Error when the period has purchase commissions and 020014 is missing.
    void requireCommissionAccount(const StatementPeriod& period) const;
    void run(const std::vector<FillStatement>& passes) const;
    void checkLimit() const;

    db::Connection& db_;
};

}  // namespace reports
