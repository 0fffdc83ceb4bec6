#include "trade/Windows.h"

#include "trade/SaleWindow.h"
#include "ui/WindowFactory.h"

namespace trade {

void registerWindows(ui::Env& env)
{
    auto& w = env.windows();
    w.add(QStringLiteral("c09frmSale"), [](ui::Env& e, QWidget* p) { return new c09frmSale(e, p); });
}

}  // namespace trade
