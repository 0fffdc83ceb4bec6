#include "trade/MemoTotals.h"

namespace trade {

using core::Money;

void MemoTotals::set(Field f, const QString& text)
{
    if (texts_[f] == text) return;
    texts_[f] = text;
    runRule(f);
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
        set(Vat, plain(vatBase().percent(value(VatPercent)).rounded(0)));
        set(Total, plain(vatBase() + value(Vat)));
        receivedRule();
        break;
    case CommissionPercent: commissionPercentRule(); break;
    case Commission:
        set(Vat, plain(vatBase().percent(value(VatPercent))));
        set(Total, plain((vatBase() + value(Vat)).rounded(0)));
        receivedRule();
        break;
    case VatPercent: set(Vat, plain(vatBase().percent(value(VatPercent)).rounded(0))); break;
    case Vat:
        set(Total, plain((vatBase() + value(Vat)).rounded(0)));
        set(Balance, plain(value(Total) - value(Received)));
        break;
    case Received: receivedRule(); break;
    case Total:
    case Balance: break;
    }
}

void MemoTotals::commissionPercentRule()
{
    const Money pct = value(CommissionPercent);
    set(Commission, pct.isZero() ? QString() : plain(value(Bill).percent(pct).rounded(0)));
}

void MemoTotals::receivedRule()
{
    set(Balance, plain(value(Total) - value(Received)));
    saveEnabled_ = !texts_[Received].isEmpty() && !texts_[Bill].isEmpty();
}

void MemoTotals::settleAfterDelete()
{
    set(Total, plain(vatBase() + value(Vat)));
    set(Balance, plain(value(Total) - value(Received)));
    saveEnabled_ = !texts_[Received].isEmpty() && !texts_[Bill].isEmpty();
}

void MemoTotals::clear()
{
    for (Field f : {Bill, CommissionPercent, Commission, VatPercent, Vat, Total, Received, Balance}) set(f, QString());
    saveEnabled_ = false;
}

}  // namespace trade
