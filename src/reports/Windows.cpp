#include "reports/Windows.h"

#include "reports/r01COARep.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r21frmLedger.h"
#include "ui/WindowFactory.h"

namespace reports {

void registerWindows(ui::Env& env)
{
    env.windows().add(QStringLiteral("r01COARep"), [](ui::Env& e, QWidget* parent) { return new r01COARep(e, parent); });
    env.windows().add(QStringLiteral("r11frmdailyTransaction"),
                      [](ui::Env& e, QWidget* parent) { return new r11frmdailyTransaction(e, parent); });
    env.windows().add(QStringLiteral("r12frmCashBankState"),
                      [](ui::Env& e, QWidget* parent) { return new r12frmCashBankState(e, parent); });
    env.windows().add(QStringLiteral("r21frmLedger"), [](ui::Env& e, QWidget* parent) { return new r21frmLedger(e, parent); });
}

}  // namespace reports
