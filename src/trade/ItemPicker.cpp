/*
 * ItemPickRequest lets a picked code through once, and only while the requester is shown and a
 * deliver function is set. requestItemPick refuses when there is no category. Otherwise it runs
 * the item window modally with that request, deletes it afterwards and turns the dialog result
 * into a PickResult.
 */
#include "trade/ItemPicker.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "trade/Catalogue.h"
#include "trade/ItemWindow.h"
#include "ui/WindowFactory.h"

namespace trade {

bool ItemPickRequest::open() const { return !delivered_ && requester_ && requester_->isVisible() && deliver_; }

bool ItemPickRequest::deliver(const QString& itemCode)
{
    if (itemCode.isEmpty() || !open()) return false;
    // The request is marked delivered before deliver_ runs, so a second pick made from inside
    // deliver_ finds it closed.
    delivered_ = true;
    deliver_(itemCode);
    return true;
}

PickResult requestItemPick(ui::Env& env, QWidget* requester, ItemPickRequest::Deliver deliver)
{
    if (!CategoryStore(env.state().db()).any()) {
        env.messages().notify(QString::fromLatin1(Msg::NoCategoryCreated), core::Style::Refusal);
        return PickResult::NoCategory;
    }
    QPointer<c02frmNameItem> w = new c02frmNameItem(env, requester, ItemPickRequest(requester, std::move(deliver)));
    if (env.onShow) env.onShow(QStringLiteral("c02frmNameItem"), w);
    // If the window was deleted during onShow, the QPointer reads null; the result then counts as
    // Rejected and Closed is returned.
    const int result = w ? w->exec() : QDialog::Rejected;
    delete w.data();
    return result == QDialog::Accepted ? PickResult::Picked : PickResult::Closed;
}

}  // namespace trade
