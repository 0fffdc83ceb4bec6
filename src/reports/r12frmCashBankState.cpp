/*
 * Provides the cash and bank statement window, whose account list holds only cash and own-bank
 * accounts. fillAccountList fills the shared account box. fill refuses an empty pick and writes
 * the chosen account's statement rows for the period, tagged with the previewing user.
 * launchValues filters tbl02Statement on that same user, so the report reads only that user's
 * rows.
 */
#include "reports/r12frmCashBankState.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "reports/MovementRows.h"
#include "reports/engine/Formula.h"
#include "ui/PickList.h"

namespace reports {

r12frmCashBankState::r12frmCashBankState(ui::Env& env, QWidget* parent)
    : ReportFrame(env, reportFrameRow(QStringLiteral("r12frmCashBankState")), parent)
{
    finishLoad();
}

// The placeholders take the status values and the account level from the shared parameter set;
// ties in name are ordered by code.
void r12frmCashBankState::fillAccountList()
{
    // Cash (6) and own bank (7) accounts by name; the first is picked.
    ui::fillNameCodeList(cboAccCodeFirst, state().db(),
                         QStringLiteral("SELECT tName, tCustcode FROM %1 WHERE tStatus IN (%2, %3) AND nLevel = %4 "
                                        "ORDER BY tName ASC, tCustcode ASC")
                             .arg(QLatin1String(db::tables::ChartOfAccount), QLatin1String(db::param::StatusCash),
                                  QLatin1String(db::param::StatusOwnBank), QLatin1String(db::param::AccountLevel)));
}

void r12frmCashBankState::fill(db::Connection& db)
{
    const QString code = accountCode();
    // Refused before anything is written.
    if (code.isEmpty()) throw core::Error(QStringLiteral("Pick a cash or bank account."));
    // The Amount field's decimal places come from fieldPlaces, and the opening row is included
    // only when withOpening() asks for it.
    movement::fillStatement(db, code, period(), withOpening(), state().CurrentUser, fieldPlaces(QStringLiteral("Amount")));
}

LaunchValues r12frmCashBankState::launchValues() const
{
    const ReportPeriod p = period();
    // The caption is "Statement of", two spaces, then the picked account's name.
    return {QStringLiteral("Statement of  ") + accountName(),
            QStringLiteral("12rptState"),
            {p.padFormula(), p.dateFromFormula(), p.dateToFormula()},
            Formula::fieldEquals(QStringLiteral("tbl02Statement"), QStringLiteral("tuser"), state().CurrentUser)};
}

}  // namespace reports
