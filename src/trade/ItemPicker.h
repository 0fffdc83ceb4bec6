#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace ui {
class Env;
}

namespace trade {

// A request from a window that needs an item code (a sale or purchase memo) to the item window:
// the item window, opened as the item picker, hands the picked code to `deliver`, which writes it
// into the requester's item code box. A pick reaches the requester only while it is open, and at
// most once; a closed requester receives nothing.
class ItemPickRequest {
public:
    using Deliver = std::function<void(const QString& itemCode)>;

    ItemPickRequest() = default;
    ItemPickRequest(QWidget* requester, Deliver deliver) : requester_(requester), deliver_(std::move(deliver)) {}

    // True while a pick can still be delivered: the requester exists, is shown, and nothing was
    // delivered yet.
    bool open() const;
    // Hands the code over; returns false (and does nothing) for an empty code or when the
    // request is no longer open.
    bool deliver(const QString& itemCode);
    bool delivered() const { return delivered_; }

private:
    QPointer<QWidget> requester_;
    Deliver deliver_;
    bool delivered_ = false;
};

enum class PickResult { Picked, Closed, NoCategory };

// The item-list button of a memo window: with no category in the catalogue it shows
// "No Category is Created. First Create Category and then Come to this Screen." and returns
// NoCategory; otherwise it shows the item window modally as the picker for `requester` and
// returns when it has closed, by a pick (Picked, after `deliver` ran) or by its Exit (Closed).
PickResult requestItemPick(ui::Env& env, QWidget* requester, ItemPickRequest::Deliver deliver);

}  // namespace trade
