#pragma once
#include "trade/MemoWindow.h"

class QComboBox;
class QPushButton;

namespace trade {

// The sale memo window: the memo window billing a customer, with the company's VAT, the serial
// list of the item's unsold pieces and the cost of each line.
class c09frmSale : public MemoWindow {
    Q_OBJECT
public:
    explicit c09frmSale(ui::Env& env, QWidget* parent = nullptr);

    void quantityEnter() override;
    // "3\" Invoice": the memo of the list on the 3-inch roll.
    void printSlip();

    QComboBox* txtdes;  // the serial box with the item's unsold serials
    QPushButton* cmdChallan;

protected:
    void beforeBilling() override;
    core::Money proposedRate(const LineItem& item) const override { return item.salePrice; }
    void itemFound(ItemLookup& items, const LineItem& item) override;
    void refillSerials(ItemLookup& items, const std::optional<LineItem>& item) override;
    bool lineMayBeStaged() override;
    core::Money lineCost() const override;
    QVariant memoOfSerial(const QString& serial) override;
};

}  // namespace trade
