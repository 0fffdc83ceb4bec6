#include "core/TextHelpers.h"

#include "core/Error.h"

#include <QChar>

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

namespace {

// The code point at `i` and the number of UTF-16 units it takes (a lone surrogate counts as one
// character of one unit).
char32_t codePointAt(QStringView text, qsizetype i, qsizetype& units)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    units = 1;
    return c.unicode();
}

bool isFormat(char32_t u) { return QChar::category(u) == QChar::Other_Format; }

// White space of every kind or an invisible format character: what a name loses at its ends.
bool isBlank(char32_t u) { return QChar::isSpace(u) || isFormat(u); }

}  // namespace

QString nameText(const QString& typed)
{
    QStringView t(typed);
    qsizetype begin = 0, end = t.size();
    while (begin < end) {
        qsizetype units = 0;
        if (!isBlank(codePointAt(t, begin, units))) break;
        begin += units;
    }
    while (end > begin) {
        // The character ending at `end`: a pair when the last unit is the low half of one.
        const qsizetype start =
            (end - 2 >= begin && t[end - 1].isLowSurrogate() && t[end - 2].isHighSurrogate()) ? end - 2 : end - 1;
        qsizetype units = 0;
        if (!isBlank(codePointAt(t, start, units))) break;
        end = start;
    }
    return t.mid(begin, end - begin).toString();
}

QString nameKey(const QString& text)
{
    const QString kept = nameText(text);
    QString letters;
    letters.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size();) {
        qsizetype units = 0;
        if (!isFormat(codePointAt(kept, i, units))) letters += QStringView(kept).mid(i, units);
        i += units;
    }
    // Canonical caseless form: decomposed, folded, composed again. Qt folds one character to one
    // ("ß" stays "ß"); upper case maps one to several ("ß" to "SS", "ﬁ" to "FI"), so a fold, the
    // upper case of that and its fold again give the full folding ("Straße", "STRASSE" and
    // "strasse" are one key, as are "ẞ" and "ss").
    const QString folded = letters.normalized(QString::NormalizationForm_D).toCaseFolded();
    return folded.toUpper().toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool isWholeText(QStringView text) { return text.isValidUtf16(); }

QString brokenTextRefusal(const QString& boxCaption)
{
    return QStringLiteral("The text of \"%1\" holds half of a character and cannot be stored. Type it again.").arg(boxCaption);
}

void checkWholeText(const QString& text, const QString& boxCaption)
{
    if (!isWholeText(text)) throw Error(brokenTextRefusal(boxCaption));
}

void checkWholeTexts(std::initializer_list<std::pair<QString, QString>> boxes)
{
    for (const auto& [caption, text] : boxes) checkWholeText(text, caption);
}

}  // namespace core
