/*
 * Registers the six account windows with the window factory, each under a name text that can later
 * open it.
 */
#include "accounts/Windows.h"

#include "accounts/AccountWindow.h"
#include "accounts/HeadsWindow.h"
#include "ui/WindowFactory.h"

namespace accounts {

void registerWindows(ui::Env& env)
{
    auto& w = env.windows();
    // Each name text is spelt exactly as its class, so opening by class name finds this window.
    w.add<b02frmHofAcc>(QStringLiteral("b02frmHofAcc"));
    w.add<b03frmChartoAcc>(QStringLiteral("b03frmChartoAcc"));
    w.add<b04frmCustomer>(QStringLiteral("b04frmCustomer"));
    w.add<b05frmSupplier>(QStringLiteral("b05frmSupplier"));
    w.add<b06frmBoth>(QStringLiteral("b06frmBoth"));
    w.add<b07frmEmployee>(QStringLiteral("b07frmEmployee"));
}

}  // namespace accounts
