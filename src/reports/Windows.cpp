/*
 * Registers every report window of this layer with the window factory, each under a text key that
 * the factory later creates it by. registerWindows must run before any of these windows is asked
 * for by name.
 */
#include "reports/Windows.h"

#include "reports/FinancialStatements.h"
#include "reports/TradeDetailReport.h"
#include "reports/r01COARep.h"
#include "reports/r02frmStock.h"
#include "reports/r03frmItemLedger.h"
#include "reports/r06frmIWSRS.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r21frmLedger.h"
#include "reports/r22frmLedgerDet.h"
#include "reports/r23frmTopSHEET.h"
#include "ui/WindowFactory.h"

namespace reports {

void registerWindows(ui::Env& env)
{
    // Each key matches its class name. For r04frmPurRep, r05frmSaleRep and r07frmProfit, that same
    // text is also what the class passes to tradeDetailKind, so the two must stay equal.
    env.windows().add<r01COARep>(QStringLiteral("r01COARep"));
    env.windows().add<r11frmdailyTransaction>(QStringLiteral("r11frmdailyTransaction"));
    env.windows().add<r12frmCashBankState>(QStringLiteral("r12frmCashBankState"));
    env.windows().add<r21frmLedger>(QStringLiteral("r21frmLedger"));
    env.windows().add<r32frmIncomeGen>(QStringLiteral("r32frmIncomeGen"));
    env.windows().add<r33frmBalSheet>(QStringLiteral("r33frmBalSheet"));
    env.windows().add<r02frmStock>(QStringLiteral("r02frmStock"));
    env.windows().add<r03frmItemLedger>(QStringLiteral("r03frmItemLedger"));
    env.windows().add<r06frmIWSRS>(QStringLiteral("r06frmIWSRS"));
    env.windows().add<r04frmPurRep>(QStringLiteral("r04frmPurRep"));
    env.windows().add<r05frmSaleRep>(QStringLiteral("r05frmSaleRep"));
    env.windows().add<r07frmProfit>(QStringLiteral("r07frmProfit"));
    env.windows().add<r31frmTrialBal>(QStringLiteral("r31frmTrialBal"));
    env.windows().add<r22frmLedgerDet>(QStringLiteral("r22frmLedgerDet"));
    env.windows().add<r23frmTopSHEET>(QStringLiteral("r23frmTopSHEET"));
}

}  // namespace reports
