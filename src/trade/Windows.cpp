/*
 * Registers each trade window class with the window factory under its own class name.
 */
#include "trade/Windows.h"

#include "trade/CategoryWindow.h"
#include "trade/ItemWindow.h"
#include "trade/PurchaseMemoWindow.h"
#include "trade/ReturnWindow.h"
#include "trade/SaleMemoWindow.h"
#include "trade/UnitWindow.h"
#include "ui/WindowFactory.h"

namespace trade {

void registerWindows(ui::Env& env)
{
    auto& w = env.windows();
    w.add<c00frmUnit>(QStringLiteral("c00frmUnit"));
    w.add<c01frmGroup>(QStringLiteral("c01frmGroup"));
    w.add<c02frmNameItem>(QStringLiteral("c02frmNameItem"));
    w.add<c09frmSale>(QStringLiteral("c09frmSale"));
    w.add<c10frmSaleReturn>(QStringLiteral("c10frmSaleReturn"));
    w.add<c04frmPurReturn>(QStringLiteral("c04frmPurReturn"));
    w.add<c03frmPurchase>(QStringLiteral("c03frmPurchase"));
}

}  // namespace trade
