#include "core/TextHelpers.h"

#include "core/Error.h"

namespace core {
namespace {

QString textOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) throw Error(QString::fromLatin1(InvalidNullText));
    return value.toString();
}

// Characters before the first separator; a missing separator is an invalid argument, as the
// original string functions failed on a negative length.
QString before(const QVariant& value, QStringView separator)
{
    const QString text = textOf(value);
    qsizetype p = text.indexOf(separator);
    if (p < 0) throw Error(QString::fromLatin1(InvalidArgumentText));
    return text.left(p);
}

}  // namespace

QString TextBeforeDot(const QVariant& value) { return before(value, u"."); }

QString TextBeforeComma(const QVariant& value) { return before(value, u", "); }

QString DecimalPointIn(const QVariant& value) { return textOf(value).contains(u'.') ? QStringLiteral(".") : QString(); }

QString TextAfterComma(const QVariant& value)
{
    // Position p of ", " counted from 1 (0 when absent); the result is at most 100 characters
    // from position p + 2, trimmed. Without ", " that is the text from its second character on.
    const QString text = textOf(value);
    qsizetype p = text.indexOf(u", ") + 1;
    return text.mid(p + 1, 100).trimmed();
}

QString ShortDateText(const QString& stored)
{
    if (stored.trimmed().isEmpty()) return {};
    return stored.left(2) + u'-' + stored.mid(2, 2) + u'-' + stored.right(2);
}

QString CommaPosition(const QVariant& value) { return QString::number(textOf(value).indexOf(u", ") + 1); }

}  // namespace core
