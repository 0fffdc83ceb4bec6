#include "reports/r11frmdailyTransaction.h"

#include "core/AppState.h"
#include "reports/MovementRows.h"

namespace reports {

r11frmdailyTransaction::r11frmdailyTransaction(ui::Env& env, QWidget* parent)
    : ReportFrame(env, reportFrameRow(QStringLiteral("r11frmdailyTransaction")), parent)
{
    finishLoad();
}

void r11frmdailyTransaction::fill(db::Connection& db)
{
    // The rows are the previewing user's; each keeps whoever saved its voucher or memo.
    movement::fillTransactions(db, period(), withOpening(), state().CurrentUser, fieldPlaces(QStringLiteral("Amount")));
}

LaunchValues r11frmdailyTransaction::launchValues() const
{
    const ReportPeriod p = period();
    return {QStringLiteral("TRANSACTION Report"),
            QStringLiteral("11rptDailyTransaction"),
            {p.padFormula(), p.dateFromFormula(), p.dateToFormula()},
            std::nullopt};
}

}  // namespace reports
