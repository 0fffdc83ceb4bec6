#pragma once
#include "trade/MemoWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace trade {

// The purchase memo window: the memo window buying from a supplier. A line's rate is the item's
// purchase price, and storing the memo sets each bought item's purchase price.
class c03frmPurchase : public MemoWindow {
    Q_OBJECT
public:
    explicit c03frmPurchase(ui::Env& env, QWidget* parent = nullptr);

    // The hidden "V" button: a new cash account through the account window offering the cash
    // heads, then the payment-account list read again.
    void newCashAccount();

    QLineEdit* txtdes;  // the serial box: free text
    QListWidget* txtdesx;
    QGroupBox* Frame1;
    QLabel* lblWarning;
    QLabel* lblDiscount;
    QLineEdit* txtReordersize;
    QLineEdit* txtReorderwar;
    QLineEdit* txtstock;

protected:
    core::Money proposedRate(const LineItem& item) const override { return item.purchasePrice; }
    void itemEntered(const LineItem& item) override;
};

}  // namespace trade
