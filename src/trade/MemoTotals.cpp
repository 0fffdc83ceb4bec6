/*
 * Holds the text of each figure field of a memo footer and, when one changes, recomputes the
 * fields derived from it. set and put store a text and runRule works down the chain through
 * compute. When a formula throws, compute leaves its field empty and marks it unknown; in() then
 * throws for that field, so the failure carries on to the fields after it. saveEnabled_ follows
 * whether both Received and Bill hold text.
 */
#include "trade/MemoTotals.h"

#include "core/Error.h"

#include <algorithm>
#include <optional>

namespace trade {

using core::Money;

namespace {

// True when the text's value is within the amount limit (every text has a value otherwise).
bool readable(const QString& text) { return !Money::isTooLarge(text); }

}  // namespace

Money MemoTotals::valueOf(const QString& text)
{
    // A text beyond the amount limit is refused; a text that does not parse reads as the default
    // Money.
    if (Money::isTooLarge(text)) throw core::Error(QString::fromLatin1(Money::TooLargeMessage));
    return Money::parseOrZero(text).value_or(Money());
}

bool MemoTotals::allNumbers() const
{
    return std::all_of(texts_.begin(), texts_.end(), [](const QString& t) { return Money::parseOrZero(t).has_value(); });
}

bool MemoTotals::anyUnknown() const
{
    return std::any_of(unknown_.begin(), unknown_.end(), [](bool u) { return u; });
}

void MemoTotals::set(Field f, const QString& text) { put(f, text, !readable(text)); }

void MemoTotals::put(Field f, const QString& text, bool unknown)
{
    // Leaving out an unchanged text and flag stops the rules from running again, which also ends
    // the cascade.
    if (texts_[f] == text && unknown_[f] == unknown) return;
    texts_[f] = text;
    unknown_[f] = unknown;
    runRule(f);
}

void MemoTotals::compute(Field f, const std::function<QString()>& formula)
{
    std::optional<QString> text;
    try {
        text = formula();
    } catch (const core::Error&) {}
    put(f, text.value_or(QString()), !text);
}

Money MemoTotals::in(Field f) const
{
    // compute catches this throw, so a field built on an unknown one becomes unknown as well.
    if (unknown_[f]) throw core::Error(QString::fromLatin1(Money::TooLargeMessage));
    return value(f);
}

void MemoTotals::setBillSum(Money sum) { set(Bill, sum.isZero() ? QString() : plain(sum.rounded(Money::Places))); }

void MemoTotals::refreshBill(Money sum)
{
    set(Bill, QStringLiteral("0"));
    setBillSum(sum);
}

void MemoTotals::runRule(Field f)
{
    switch (f) {
    case Bill:
        commissionPercentRule();
        compute(Vat, [this] { return plain(vatBase().percent(in(VatPercent)).rounded(0)); });
        compute(Total, [this] { return plain(vatBase() + in(Vat)); });
        receivedRule();
        break;
    case CommissionPercent: commissionPercentRule(); break;
    case Commission:
        compute(Vat, [this] { return plain(vatBase().percent(in(VatPercent))); });
        compute(Total, [this] { return plain((vatBase() + in(Vat)).rounded(0)); });
        receivedRule();
        break;
    case VatPercent: compute(Vat, [this] { return plain(vatBase().percent(in(VatPercent)).rounded(0)); }); break;
    case Vat:
        compute(Total, [this] { return plain((vatBase() + in(Vat)).rounded(0)); });
        compute(Balance, [this] { return plain(in(Total)-in(Received)); });
        break;
    case Received: receivedRule(); break;
    case Total:
    case Balance: break;
    }
}

void MemoTotals::commissionPercentRule()
{
    compute(Commission, [this] {
        const Money pct = in(CommissionPercent);
        // A zero or empty percentage empties the commission. A bill of 200 at 5 gives 10.
        return pct.isZero() ? QString() : plain(in(Bill).percent(pct).rounded(0));
    });
}

void MemoTotals::receivedRule()
{
    compute(Balance, [this] { return plain(in(Total)-in(Received)); });
    saveEnabled_ = !texts_[Received].isEmpty() && !texts_[Bill].isEmpty();
}

void MemoTotals::settleAfterDelete()
{
    compute(Total, [this] { return plain(vatBase() + in(Vat)); });
    compute(Balance, [this] { return plain(in(Total)-in(Received)); });
    saveEnabled_ = !texts_[Received].isEmpty() && !texts_[Bill].isEmpty();
}

void MemoTotals::clear()
{
    // Each set runs its own rules, and the fields set after it overwrite what those rules wrote.
    for (Field f : {Bill, CommissionPercent, Commission, VatPercent, Vat, Total, Received, Balance}) set(f, QString());
    saveEnabled_ = false;
}

}  // namespace trade
