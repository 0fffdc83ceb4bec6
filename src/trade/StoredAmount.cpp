#include "trade/StoredAmount.h"

#include "core/Error.h"

namespace trade {

void checkStorable(core::Money value, const QString& what)
{
    if (value.raw() > LargestStoredRaw || value.raw() < -LargestStoredRaw)
        throw core::Error(QStringLiteral("%1 is too large: amounts and quantities may not pass 99,999,999,999.9999.").arg(what));
}

core::Money storedFigure(const QVariant& value, bool& readable)
{
    try {
        return core::Money::fromVariant(value);
    } catch (const core::Error&) {
        readable = false;
        return {};
    }
}

core::Money numberFromBox(const QString& text, const QString& refusal)
{
    // The number boxes take digits and one "." only: a sign, a thousands separator or anything
    // else is never read as the number some of the text makes.
    const QString typed = text.trimmed();
    for (const QChar c : typed)
        if (!(c >= u'0' && c <= u'9') && c != u'.') throw core::Error(refusal);
    if (core::Money::isTooLarge(typed)) throw core::Error(QString::fromLatin1(core::Money::TooLargeMessage));
    const auto value = core::Money::parseOrZero(typed);
    if (!value) throw core::Error(refusal);
    checkStorable(*value, QStringLiteral("The number ") + text.trimmed());
    return *value;
}

core::Money signedNumberFromBox(const QString& text, const QString& refusal)
{
    const QString typed = text.trimmed();
    if (!typed.startsWith(u'-')) return numberFromBox(typed, refusal);
    const QString digits = typed.mid(1);
    if (digits.isEmpty()) throw core::Error(refusal);
    return -numberFromBox(digits, refusal);
}

}  // namespace trade
