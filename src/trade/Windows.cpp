#include "trade/Windows.h"

#include "trade/CategoryWindow.h"
#include "trade/ItemWindow.h"
#include "trade/SaleWindow.h"
#include "trade/UnitWindow.h"
#include "ui/WindowFactory.h"

namespace trade {

void registerWindows(ui::Env& env)
{
    auto& w = env.windows();
    w.add(QStringLiteral("c00frmUnit"), [](ui::Env& e, QWidget* p) { return new c00frmUnit(e, p); });
    w.add(QStringLiteral("c01frmGroup"), [](ui::Env& e, QWidget* p) { return new c01frmGroup(e, p); });
    w.add(QStringLiteral("c02frmNameItem"), [](ui::Env& e, QWidget* p) { return new c02frmNameItem(e, p); });
    w.add(QStringLiteral("c09frmSale"), [](ui::Env& e, QWidget* p) { return new c09frmSale(e, p); });
}

}  // namespace trade
