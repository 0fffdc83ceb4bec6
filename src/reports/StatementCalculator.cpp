/*
 * Fills the chart of accounts' Debit, Credit and nBalance columns for the trial balance, the
 * income statement and the balance sheet. Each public method first checks that the reserved
 * accounts it writes exist, then runs its passes in order through run(), then checkLimit() scans
 * every account for a figure past the amount limit. A pass is one UPDATE: plain ones sum a master
 * table's column over the period through periodSum, grouped ones look up AccountBalances' grouped
 * movements held in a materialized CTE. Every pass list starts with a reset, so no figure of an
 * earlier statement carries over.
 */
#include "reports/StatementCalculator.h"

#include "accounts/AccountBalances.h"
#include "core/Error.h"
#include "db/Tables.h"

namespace reports {

namespace {

using accounts::AccountBalances;
using accounts::BalanceOptions;
using accounts::BalanceTerms;
using accounts::ChequeFilter;

const QString Chart = QLatin1String(db::tables::ChartOfAccount);

// Period figures only: opening balances left out, both days included, the cheque filter following
// allCheques. balanceSheetPasses clears from afterwards to reach back before the period.
BalanceOptions periodOptions(const StatementPeriod& p)
{
    BalanceOptions o;
    o.includeOpening = false;
    o.from = p.start;
    o.through = p.end;
    o.cheques = p.allCheques ? ChequeFilter::ClearedAndWithheld : ChequeFilter::Cleared;
    return o;
}

// periodSum and requireCommissionAccount both use these names, so one bind list serves every plain
// pass.
db::Binds periodBinds(const StatementPeriod& p)
{
    return {{QStringLiteral(":from"), p.start}, {QStringLiteral(":through"), p.end}};
}

// The sum of a column over a table's rows of the period, 0 when there is none.
QString periodSum(const char* table, const QString& expression)
{
    // COALESCE turns the NULL that SUM gives over no rows into 0, so a period without returns
    // subtracts 0 rather than making the whole Debit NULL.
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2 WHERE dDate >= :from AND dDate <= :through), 0)")
        .arg(expression, QLatin1String(table));
}

// One UPDATE of the chart over the grouped movements `g` of the balance rule: `set` names the
// columns and how each takes the row's movement (`g.debit`, `g.credit` stand for the row's
// sums, 0 when it has none).
FillStatement groupedPass(const QString& name, BalanceTerms terms, const BalanceOptions& o, const QString& set,
                          const QString& where)
{
    // Each token becomes a lookup of the current chart row's code in g: "Debit = Debit + g.debit"
    // becomes "Debit = Debit + COALESCE((SELECT g.debit FROM g WHERE g.code = <chart>.tCustcode),
    // 0)", so an account without movements gets 0, not NULL. Neither inserted text contains the
    // other token, so the second replace leaves the first one's output intact.
    QString assignments = set;
    assignments.replace(QStringLiteral("g.debit"),
                        QStringLiteral("COALESCE((SELECT g.debit FROM g WHERE g.code = %1.tCustcode), 0)").arg(Chart));
    assignments.replace(QStringLiteral("g.credit"),
                        QStringLiteral("COALESCE((SELECT g.credit FROM g WHERE g.code = %1.tCustcode), 0)").arg(Chart));
    // MATERIALIZED asks the database to compute the grouped movements once for the whole UPDATE
    // rather than fold them into each row's lookup.
    return {name,
            QStringLiteral("WITH g AS MATERIALIZED (%1)\nUPDATE %2 SET %3 WHERE %4")
                .arg(AccountBalances::groupedSql(terms, o), Chart, assignments, where),
            AccountBalances::groupedBinds(o)};
}

// The cash, bank and card accounts.
QString cashBankCardAccounts()
{
    return QStringLiteral("tStatus IN (%1) AND nLevel = %2")
        .arg(movement::cashBankCardStatuses(), QLatin1String(db::param::AccountLevel));
}

// " AND tType IN (:atA, :atB)" of two account classes (their value-set parameters).
QString typeIn(const char* first, const char* second)
{
    return QStringLiteral(" AND tType IN (%1, %2)").arg(QLatin1String(first), QLatin1String(second));
}

// The transaction accounts of the account passes (status 5, level 1, not the cash in hand).
QString transactionAccounts()
{
    return QStringLiteral("tStatus = %1 AND nLevel = %2 AND tCustcode <> %3")
        .arg(QLatin1String(db::param::StatusTransaction), QLatin1String(db::param::AccountLevel),
             QLatin1String(db::param::ExcludedAccount));
}

// Gives the missing-account message a readable name for the reserved codes; any other code is
// shown as the code alone.
QString accountName(const QString& code)
{
    if (code == statement_account::Purchases) return QStringLiteral("purchases");
    if (code == statement_account::Sales) return QStringLiteral("sales");
    if (code == statement_account::ClosingStock) return QStringLiteral("closing stock");
    if (code == statement_account::Discount) return QStringLiteral("discount, for the purchase commissions");
    return code;
}

}  // namespace

std::vector<FillStatement> StatementCalculator::trialBalancePasses(const StatementPeriod& p)
{
    const db::Binds binds = periodBinds(p);
    std::vector<FillStatement> passes;
    // Zeros all three work columns of every account, so an account no later pass touches reads 0,
    // and the ledger pass, which adds, starts from 0 or from the trade figure written just before
    // it.
    passes.push_back(
        {QStringLiteral("reset"), QStringLiteral("UPDATE %1 SET Debit = 0, Credit = 0, nBalance = 0").arg(Chart), {}});
    // Purchases before their commissions, which 020014 takes (below).
    passes.push_back({QStringLiteral("net purchases"),
                      QStringLiteral("UPDATE %1 SET Debit = %2 - %3 WHERE tCustcode = :code")
                          .arg(Chart, periodSum(db::tables::PurchaseMst, QStringLiteral("nAtp + nDiscount")),
                               periodSum(db::tables::PurRetMst, QStringLiteral("nAtp"))),
                      binds + db::Binds{{QStringLiteral(":code"), statement_account::Purchases}}});
    // For example 1,000 sold and 150 returned in the period give Credit 850; the 'SALE' name lands
    // on the chart row the fill writes.
    passes.push_back({QStringLiteral("net sales"),
                      QStringLiteral("UPDATE %1 SET tName = 'SALE', Credit = %2 - %3 WHERE tCustcode = :code")
                          .arg(Chart, periodSum(db::tables::SaleMst, QStringLiteral("nAtp")),
                               periodSum(db::tables::SaleRetMst, QStringLiteral("nAtp"))),
                      binds + db::Binds{{QStringLiteral(":code"), statement_account::Sales}}});
    // One options value serves both grouped passes. Order matters: the trade passes run after the
    // reset and before the ledger pass adds onto them, and the commission pass runs last, adding
    // to whatever Credit the ledger pass left.
    const BalanceOptions o = periodOptions(p);
    // Cash, bank and card accounts: their movements replace what stands there.
    passes.push_back(groupedPass(QStringLiteral("cash movements"), BalanceTerms::CashBank, o,
                                 QStringLiteral("Debit = g.debit, Credit = g.credit, nBalance = 0"), cashBankCardAccounts()));
    // Transaction accounts: their movements are added (020001 and 050001 keep the trade figures).
    passes.push_back(groupedPass(QStringLiteral("ledger movements"), BalanceTerms::Party, o,
                                 QStringLiteral("Debit = Debit + g.debit, Credit = Credit + g.credit"), transactionAccounts()));
    // The purchase commissions, credited to 020014 as its ledger and balance take them.
    passes.push_back({QStringLiteral("purchase commissions"),
                      QStringLiteral("UPDATE %1 SET Credit = Credit + %2 WHERE tCustcode = :code")
                          .arg(Chart, periodSum(db::tables::PurchaseMst, QStringLiteral("nDiscount"))),
                      binds + db::Binds{{QStringLiteral(":code"), statement_account::Discount}}});
    // run() executes these one after another, each UPDATE seeing the writes of the ones before it.
    return passes;
}

std::vector<FillStatement> StatementCalculator::incomeStatementPasses(const StatementPeriod& p)
{
    const db::Binds binds = periodBinds(p);
    // Each reserved-account pass binds the period plus its own :code.
    const auto code = [&](const QString& c) { return binds + db::Binds{{QStringLiteral(":code"), c}}; };
    std::vector<FillStatement> passes;
    // Only nBalance is reset; Debit and Credit keep whatever stands there.
    passes.push_back({QStringLiteral("reset"), QStringLiteral("UPDATE %1 SET nBalance = 0").arg(Chart), {}});
    // For example line profits of 400 and sale discounts of 30 give nBalance 370. When the account
    // is missing this UPDATE matches no row and raises nothing, which is why incomeStatement
    // requires it first.
    passes.push_back({QStringLiteral("gross profit"),
                      QStringLiteral("UPDATE %1 SET tName = 'GROSS PROFIT', nBalance = %2 - %3 WHERE tCustcode = :code")
                          .arg(Chart, periodSum(db::tables::SaleCost, QStringLiteral("LineProfit")),
                               periodSum(db::tables::SaleMst, QStringLiteral("nDiscount"))),
                      code(statement_account::Sales)});
    // The profit recorded on each returned line, rounded per line as the line profit is.
    passes.push_back({QStringLiteral("sale return profit"),
                      QStringLiteral("UPDATE %1 SET nBalance = -%2 WHERE tCustcode = :code")
                          .arg(Chart, periodSum(db::tables::SaleRet, QStringLiteral("ROUND(extNUM1 * tQuantity, 4)"))),
                      code(statement_account::SaleReturnProfit)});
    // Purchase commissions lower what is owed to the supplier: income of the period.
    passes.push_back({QStringLiteral("purchase commissions"),
                      QStringLiteral("UPDATE %1 SET nBalance = nBalance + %2 WHERE tCustcode = :code")
                          .arg(Chart, periodSum(db::tables::PurchaseMst, QStringLiteral("nDiscount"))),
                      code(statement_account::Discount)});
    // Added last, so a revenue or expense account that is also one of the reserved accounts above
    // gets its journal net on top of the figure written there. Credit minus debit keeps income
    // positive: 500 credited and 120 debited add 380.
    passes.push_back(groupedPass(QStringLiteral("revenue and expenses"), BalanceTerms::Journal, periodOptions(p),
                                 QStringLiteral("nBalance = nBalance + g.credit - g.debit"),
                                 transactionAccounts() + typeIn(db::param::Revenue, db::param::Expenses)));
    // The sale return profit account has no check of its own: when it is absent, its UPDATE
    // matches no row.
    return passes;
}

std::vector<FillStatement> StatementCalculator::balanceSheetPasses(const StatementPeriod& p, core::Money closingStock)
{
    // includeOpening stays false; the opening balance enters through nOpnBal in the set expression
    // instead.
    BalanceOptions o = periodOptions(p);
    o.from.clear();  // everything up to the day
    std::vector<FillStatement> passes;
    passes.push_back({QStringLiteral("reset"), QStringLiteral("UPDATE %1 SET nBalance = 0").arg(Chart), {}});
    // The closing stock is not computed here: it is bound as given, through toVariant.
    passes.push_back(
        {QStringLiteral("closing stock"),
         QStringLiteral("UPDATE %1 SET nBalance = :value WHERE tCustcode = :code").arg(Chart),
         {{QStringLiteral(":value"), closingStock.toVariant()}, {QStringLiteral(":code"), statement_account::ClosingStock}}});
    // Debit positive: opening 1,000 with 300 debited and 450 credited up to the day gives nBalance
    // 850. Assigned, so it overwrites the reset's 0.
    const QString balance = QStringLiteral("nBalance = nOpnBal + g.debit - g.credit");
    passes.push_back(groupedPass(QStringLiteral("cash balances"), BalanceTerms::CashBank, o, balance, cashBankCardAccounts()));
    // Only ASSETS and LIABILITIES transaction accounts; revenue and expense accounts keep the
    // reset's 0.
    passes.push_back(groupedPass(QStringLiteral("asset and liability balances"), BalanceTerms::Party, o, balance,
                                 transactionAccounts() + typeIn(db::param::Assets, db::param::Liabilities)));
    return passes;
}

void StatementCalculator::trialBalance(const StatementPeriod& period)
{
    // The checks run before any pass, so a missing account raises before the chart is touched;
    // checkLimit runs after every pass, since a figure may pass the limit only once it is summed.
    requireAccounts({statement_account::Purchases, statement_account::Sales});
    requireCommissionAccount(period);
    run(trialBalancePasses(period));
    checkLimit();
}

void StatementCalculator::incomeStatement(const StatementPeriod& period)
{
    requireAccounts({statement_account::Sales});
    requireCommissionAccount(period);
    run(incomeStatementPasses(period));
    checkLimit();
}

void StatementCalculator::balanceSheet(const StatementPeriod& period, core::Money closingStock)
{
    // No commission check: the balance sheet passes write no commission figure.
    requireAccounts({statement_account::ClosingStock});
    run(balanceSheetPasses(period, closingStock));
    checkLimit();
}

void StatementCalculator::requireCommissionAccount(const StatementPeriod& period) const
{
    // The period's purchase commissions are credited to 020014: without it they would drop out
    // of the statement silently.
    const core::Money commissions =
        db_.sum(QStringLiteral("SELECT SUM(nDiscount) FROM %1 WHERE dDate >= :from AND dDate <= :through")
                    .arg(QLatin1String(db::tables::PurchaseMst)),
                periodBinds(period));
    // Only a nonzero total requires the account; commissions that sum to zero do not.
    if (commissions != core::Money()) requireAccounts({statement_account::Discount});
}

void StatementCalculator::requireAccounts(const QStringList& codes) const
{
    // Codes are looked up one at a time and the first missing one raises, so the message names a
    // single account even when several are missing.
    for (const QString& code : codes) {
        const QVariant found = db_.scalar(QStringLiteral("SELECT tCustcode FROM %1 WHERE tCustcode = :code").arg(Chart),
                                          {{QStringLiteral(":code"), code}});
        if (found.isNull())
            throw core::Error(QStringLiteral("The chart of accounts has no account %1 (%2), which this statement needs. "
                                             "Create it, then preview again.")
                                  .arg(code, accountName(code)));
    }
}

void StatementCalculator::run(const std::vector<FillStatement>& passes) const
{
    // No transaction of its own: when a pass fails, the earlier passes' writes stay unless the
    // caller rolls them back.
    for (const FillStatement& s : passes) db_.exec(s.sql, s.binds);
}

void StatementCalculator::checkLimit() const
{
    // A figure the passes summed beyond what an amount may hold would not read back exactly.
    const double limit = static_cast<double>(core::Money::MaxRaw) / core::Money::Scale;
    const QVariant beyond = db_.scalar(
        QStringLiteral("SELECT tCustcode FROM %1 WHERE ABS(Debit) > :limit OR ABS(Credit) > :limit OR ABS(nBalance) > :limit")
            .arg(Chart),
        {{QStringLiteral(":limit"), limit}});
    // One offending account is enough; the message does not name it.
    if (!beyond.isNull()) throw core::Error(QLatin1String(core::Money::TooLargeMessage));
}

}  // namespace reports
