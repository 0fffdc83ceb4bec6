#pragma once
// The bare twins of the report fills the benchmarks time (BareWork.h): for each report the
// program's own fill statements and the reads around them, with the report's rows read after
// them (`rows` of them once the fill has committed, every row when it is 0; EveryRowInFill:
// every row inside the fill's read transaction, the fill writing temporary stand-ins, as the
// report windows fill and read them). The report
// benchmarks of the cash reports, the statements and the long reports build their twins here, so
// each twin is written once.
#include "BareWork.h"

#include "accounts/AccountBalances.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"
#include "reports/ReportPeriod.h"
#include "reports/StatementCalculator.h"
#include "reports/StockFigures.h"
#include "reports/TopSheet.h"

#include <QStringList>

#include <vector>

namespace bench::twins {

// The report's rows read as a report window reads them: every row of the definition's source for
// the user (all its columns, no selection or filter, in the report's order), the fill writing the
// stand-in of the definition's work table in a read transaction that copies the tables the rows'
// statement looks names up in and ends keeping them, the rows read from the temporary storage
// after it (reports::ReportFill).
inline constexpr int EveryRowInFill = -1;

// The table or view a report definition reads.
inline QString sourceOf(const char* definition)
{
    return reports::ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(definition))).source.name;
}

// The tables a definition's rows look names up in that `standIns` does not hold: the copies a fill
// makes after its statements.
inline QStringList lookupCopies(const char* definition, const QStringList& standIns)
{
    QStringList out;
    const auto def = reports::ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(definition)));
    for (const reports::Lookup& l : def.source.lookups)
        if (!standIns.contains(l.table, Qt::CaseInsensitive) && !out.contains(l.table, Qt::CaseInsensitive)) out << l.table;
    return out;
}

// A fill of `standIns` with every row of the report read as the window reads it.
inline BareWork filledAndRead(db::Connection& db, const std::vector<reports::FillStatement>& fill,
                              const std::vector<reports::FillStatement>& reads, const char* definition, const QString& user,
                              const QStringList& standIns)
{
    return BareWork(db, fill, reads, reportRows(db, definition, QString(), user, 0, false), BareWork::End::KeepThenRead,
                    standIns, lookupCopies(definition, standIns));
}

// A fill that writes work rows, with the report's rows read as `rows` says.
inline BareWork workRows(db::Connection& db, const std::vector<reports::FillStatement>& fill,
                         const std::vector<reports::FillStatement>& reads, const char* definition, const QString& user, int rows)
{
    if (rows == EveryRowInFill) return filledAndRead(db, fill, reads, definition, user, {sourceOf(definition)});
    return BareWork(db, fill, reads, reportRows(db, definition, QString(), user, rows));
}

// The opening balance as bare SQL reads it: nOpnBal, and for a range the balance rule's terms
// before its start (the cash rule for a cash or bank account, the party rule for a ledger).
inline std::vector<reports::FillStatement> openingReads(const QString& code, const reports::ReportPeriod& period, bool cashBank)
{
    std::vector<reports::FillStatement> out{{QString(),
                                             QStringLiteral("SELECT nOpnBal FROM tblChartOfAccount WHERE tCustcode = :code"),
                                             {{QStringLiteral(":code"), code}}}};
    if (!period.all) {
        const auto o = accounts::BalanceOptions::movementsBefore(period.startText());
        out.push_back(
            {QString(),
             cashBank ? accounts::AccountBalances::cashBankBalanceSql(o) : accounts::AccountBalances::partyBalanceSql(o),
             accounts::AccountBalances::binds(code, o)});
    }
    return out;
}

// The transaction report without opening rows (as its window fills it).
inline BareWork transactions(db::Connection& db, const reports::ReportPeriod& period, const QString& user, int rows)
{
    return workRows(db, reports::movement::transactionPasses(period, user), {}, "11rptDailyTransaction", user, rows);
}

// A movement report's passes with its opening row put second (after the emptying), as its fill
// runs them, after the opening reads.
inline BareWork withOpening(db::Connection& db, std::vector<reports::FillStatement> fill, const reports::FillStatement& opening,
                            const std::vector<reports::FillStatement>& reads, const char* definition, const QString& user,
                            int rows)
{
    fill.insert(fill.begin() + 1, opening);
    return workRows(db, fill, reads, definition, user, rows);
}

// The statement of a cash or bank account with its opening row.
inline BareWork cashStatement(db::Connection& db, const QString& code, const reports::ReportPeriod& period, const QString& user,
                              int rows)
{
    namespace m = reports::movement;
    return withOpening(db, m::statementPasses(code, period, user),
                       m::statementOpening(code, m::cashBankOpening(db, code, period), user), openingReads(code, period, true),
                       "12rptState", user, rows);
}

// The ledger summary of an account with its opening row.
inline BareWork ledger(db::Connection& db, const QString& code, const reports::ReportPeriod& period, const QString& user,
                       int rows)
{
    namespace m = reports::movement;
    return withOpening(db, m::ledgerPasses(code, period, user),
                       m::ledgerOpening(code, m::ledgerOpeningBalance(db, code, period), user), openingReads(code, period, false),
                       "21RPTLEDGER", user, rows);
}

// The ledger details of an account with its opening row and its closing rounding row, after
// the reads of the opening and of the stored closing (the balance at the period's end).
inline BareWork ledgerDetails(db::Connection& db, const QString& code, const reports::ReportPeriod& period, const QString& user,
                              int rows)
{
    namespace m = reports::movement;
    std::vector<reports::FillStatement> fill = m::ledgerDetailPasses(code, period, user);
    fill.push_back(m::ledgerDetailClosing(db, code, period, true, user));
    std::vector<reports::FillStatement> reads = openingReads(code, period, false);
    accounts::BalanceOptions closing;
    if (!period.all) closing.through = period.endText();
    reads.push_back(
        {QString(), accounts::AccountBalances::partyBalanceSql(closing), accounts::AccountBalances::binds(code, closing)});
    return withOpening(db, fill, m::ledgerDetailOpening(db, code, period, user), reads, "22rptLedgerDet", user, rows);
}

// The top sheet of the days from `from` to `to`.
inline BareWork topSheet(db::Connection& db, const QDate& from, const QDate& to, const QString& user, int rows)
{
    return workRows(db, reports::topsheet::statements(reports::topsheet::dayTexts(from, to), user), {}, "23rptTopSHEET", user,
                    rows);
}

// A financial statement: the reserved accounts looked up, the passes in one read transaction
// (`before` first) on the stand-ins of `standIns`, the `checks` and the limit check read after
// them, every row of the report read as the window reads it.
inline BareWork financialStatement(db::Connection& db, const char* definition, const QStringList& required,
                                   std::vector<reports::FillStatement> passes, const QString& user,
                                   const std::vector<reports::FillStatement>& before = {},
                                   const std::vector<reports::FillStatement>& checks = {},
                                   const QStringList& standIns = {QStringLiteral("tblChartOfAccount")})
{
    std::vector<reports::FillStatement> reads;
    for (const QString& code : required)
        reads.push_back({QString(),
                         QStringLiteral("SELECT tCustcode FROM tblChartOfAccount WHERE tCustcode = :code"),
                         {{QStringLiteral(":code"), code}}});
    passes.insert(passes.begin(), before.begin(), before.end());
    BareWork work = filledAndRead(db, passes, reads, definition, user, standIns);
    for (const reports::FillStatement& c : checks) work.readAfterFill(c);
    const double limit = static_cast<double>(core::Money::MaxRaw) / core::Money::Scale;
    work.readAfterFill({QString(),
                        QStringLiteral("SELECT tCustcode FROM tblChartOfAccount WHERE ABS(Debit) > :limit OR "
                                       "ABS(Credit) > :limit OR ABS(nBalance) > :limit"),
                        {{QStringLiteral(":limit"), limit}}});
    return work;
}

// The trial balance of a period.
inline BareWork trialBalance(db::Connection& db, const reports::StatementPeriod& period, const QString& user)
{
    return financialStatement(db, "31rptTrialBalFinal",
                              {reports::statement_account::Purchases, reports::statement_account::Sales},
                              reports::StatementCalculator::trialBalancePasses(period), user);
}

// The stock report as of a day (stored date text): the stock statement on the items' stand-in,
// every row of the report read as the window reads it.
inline BareWork stockReport(db::Connection& db, const QString& day, const QString& user)
{
    return filledAndRead(db, {reports::stock::stockAsOfDateStatement(day)}, {}, "02rptStockFin", user,
                         {QStringLiteral("2tblItem")});
}

}  // namespace bench::twins
