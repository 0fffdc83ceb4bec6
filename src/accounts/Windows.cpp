#include "accounts/Windows.h"

#include "accounts/AccountWindow.h"
#include "accounts/HeadsWindow.h"
#include "ui/WindowFactory.h"

namespace accounts {

void registerWindows(ui::Env& env)
{
    auto& w = env.windows();
    w.add(QStringLiteral("b02frmHofAcc"), [](ui::Env& e, QWidget* p) { return new b02frmHofAcc(e, p); });
    w.add(QStringLiteral("b03frmChartoAcc"), [](ui::Env& e, QWidget* p) { return new b03frmChartoAcc(e, p); });
    w.add(QStringLiteral("b04frmCustomer"), [](ui::Env& e, QWidget* p) { return new b04frmCustomer(e, p); });
    w.add(QStringLiteral("b05frmSupplier"), [](ui::Env& e, QWidget* p) { return new b05frmSupplier(e, p); });
    w.add(QStringLiteral("b06frmBoth"), [](ui::Env& e, QWidget* p) { return new b06frmBoth(e, p); });
    w.add(QStringLiteral("b07frmEmployee"), [](ui::Env& e, QWidget* p) { return new b07frmEmployee(e, p); });
}

}  // namespace accounts
