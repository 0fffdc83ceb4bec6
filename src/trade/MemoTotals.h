#pragma once
#include "core/Money.h"

#include <QString>
#include <array>

namespace trade {

// The money footer of a memo window, without widgets: the texts of its fields and the rules that
// run when one of them changes. A rule that changes another field runs that field's rule at once,
// before its own next step, and setting a field to the text it holds runs nothing; the order of
// the steps decides which figures are rounded to whole units (halves to the even unit), so the
// figures at rest depend on which field was changed last. A field's value is the number its text
// begins with (0 for empty text); computed figures are written as plain decimal text.
class MemoTotals {
public:
    enum Field {
        Bill,               // sum of the staged line amounts; empty when it is 0
        CommissionPercent,  // the memo's commission (discount) percentage
        Commission,         // commission amount
        VatPercent,
        Vat,
        Total,     // bill - commission + VAT
        Received,  // amount received (paid) with the memo
        Balance,   // total - received: due when positive, advance when negative
    };
    static constexpr int FieldCount = Balance + 1;

    const QString& text(Field f) const { return texts_[f]; }
    core::Money value(Field f) const { return core::Money::leadingValue(texts_[f]); }
    // Save may be pressed: a received text and a bill total are both shown.
    bool saveEnabled() const { return saveEnabled_; }

    // The text of a field changes, typed by the user or set by the window.
    void set(Field f, const QString& text);
    // The bill total from the sum of the staged line amounts.
    void setBillSum(core::Money sum);
    // The same after the bill shows "0" for a moment, so the bill's rules run at every refresh,
    // also when the sum has not changed (a typed commission amount gives way to the percentage).
    void refreshBill(core::Money sum);
    // After a staged line was deleted: the total and the balance written straight from the
    // values, and the Save state.
    void settleAfterDelete();
    // Empties the footer field by field, as the window's reset does; the rules run on the way.
    void clear();

    static QString plain(core::Money m) { return m.toPlainString(); }

private:
    void runRule(Field f);
    void commissionPercentRule();
    void receivedRule();
    core::Money vatBase() const { return value(Bill) - value(Commission); }

    std::array<QString, FieldCount> texts_;
    bool saveEnabled_ = false;
};

}  // namespace trade
