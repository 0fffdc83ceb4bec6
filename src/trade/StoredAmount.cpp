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
    if (core::Money::isTooLarge(text)) throw core::Error(QString::fromLatin1(core::Money::TooLargeMessage));
    const auto value = core::Money::parseOrZero(text.trimmed());
    if (!value) throw core::Error(refusal);
    checkStorable(*value, QStringLiteral("The number ") + text.trimmed());
    return *value;
}

}  // namespace trade
