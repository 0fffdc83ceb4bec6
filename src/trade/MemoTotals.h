#pragma once
#include "core/Money.h"

#include <QString>
#include <array>
#include <functional>

namespace trade {

// The money footer of a memo window, without widgets: the texts of its fields and the rules that
// run when one of them changes. A rule that changes another field runs that field's rule at once,
// before its own next step, and setting a field to the text it holds runs nothing; the order of
// the steps decides which figures are rounded to whole units (halves to the even unit), so the
// figures at rest depend on which field was changed last. A field's value is the number its text
// is (0 for empty text); computed figures are written as plain decimal text. A text that is no
// number (a lone "." on its way to ".5") counts 0 for the rules, and Save stays disabled while a
// field holds one: no text is ever taken for the number it begins with.
//
// A figure that cannot be computed within the amount limit (or a typed one beyond it) is unknown:
// it shows empty, every figure computed from it is unknown too, and Save is disabled until a
// later change computes it again. An unknown figure never keeps an earlier value.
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
    core::Money value(Field f) const { return valueOf(texts_[f]); }
    // The value of a field's text: the number it is, 0 for empty text or one that is no number;
    // a number beyond the amount limit raises core::Error.
    static core::Money valueOf(const QString& text);
    // Save may be pressed: a received text and a bill total are both shown, every figure is
    // known and every field holds a number (or nothing).
    bool saveEnabled() const { return saveEnabled_ && !anyUnknown() && allNumbers(); }
    // A figure is unknown: it could not be computed, or typed, within the amount limit.
    bool anyUnknown() const;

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
    // The figure is unknown (a stored figure beyond the amount limit was shown as 0): it shows
    // empty and Save is disabled until a change computes it again.
    void markUnknown(Field f) { put(f, QString(), true); }
    // Empties the footer field by field, as the window's reset does; the rules run on the way.
    void clear();

    static QString plain(core::Money m) { return m.toPlainString(); }

private:
    // Writes a field's text and runs its rule when the text or whether it is known changed.
    void put(Field f, const QString& text, bool unknown);
    // A computed figure: the formula's text, or unknown when it fails (a figure beyond the limit,
    // or an unknown figure it reads).
    void compute(Field f, const std::function<QString()>& formula);
    // The value of a field that a formula reads; raises for an unknown figure.
    core::Money in(Field f) const;
    void runRule(Field f);
    void commissionPercentRule();
    void receivedRule();
    core::Money vatBase() const { return in(Bill)-in(Commission); }
    bool allNumbers() const;

    std::array<QString, FieldCount> texts_;
    std::array<bool, FieldCount> unknown_{};
    bool saveEnabled_ = false;
};

}  // namespace trade
