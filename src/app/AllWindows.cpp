/*
 * Calls each layer's window registration in turn, so the factory knows every window before main
 * shows the start window.
 */
#include "app/AllWindows.h"

#include "accounts/Windows.h"
#include "reports/Windows.h"
#include "shell/Windows.h"
#include "trade/Windows.h"
#include "transfer/Windows.h"
#include "vouchers/Windows.h"

namespace app {

void registerAllWindows(ui::Env& env)
{
    shell::registerWindows(env);
    accounts::registerWindows(env);
    reports::registerWindows(env);
    trade::registerWindows(env);
    transfer::registerWindows(env);
    vouchers::registerWindows(env);
}

}  // namespace app
