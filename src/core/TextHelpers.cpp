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

// A character no reader sees: a format character (Unicode category Cf), or one of Unicode's other
// default ignorable code points (DerivedCoreProperties): the combining grapheme joiner, the Hangul
// fillers, the Khmer inherent vowels, the Mongolian free variation selectors, the variation
// selectors and the unassigned code points kept for more of them.
bool isInvisible(char32_t u)
{
    if (QChar::category(u) == QChar::Other_Format) return true;
    return u == 0x034F || u == 0x115F || u == 0x1160 || u == 0x17B4 || u == 0x17B5 || (u >= 0x180B && u <= 0x180F) ||
           (u >= 0x2060 && u <= 0x206F) || u == 0x3164 || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFFA0 ||
           (u >= 0xFFF0 && u <= 0xFFF8) || (u >= 0xE0000 && u <= 0xE0FFF);
}

// White space of every kind or an invisible character: what a name loses at its ends.
bool isBlank(char32_t u) { return QChar::isSpace(u) || isInvisible(u); }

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

bool sameSpellingAsideCase(const QString& a, const QString& b)
{
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    if (x.size() != y.size()) return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        // One letter in two cases has one lower and one upper form; a look-alike shares only one
        // of them ("ı" is upper "I" but lower itself; the Kelvin sign is lower "k" but upper
        // itself).
        if (x[i] != y[i] && (QChar::toLower(x[i]) != QChar::toLower(y[i]) || QChar::toUpper(x[i]) != QChar::toUpper(y[i])))
            return false;
    }
    return true;
}

QStringList codePointsBeyondAscii(const QString& text)
{
    QStringList named;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 0;
        const char32_t u = codePointAt(text, i, units);
        i += units;
        if (u >= 0x20 && u <= 0x7E) continue;
        const QString name = QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
        if (!named.contains(name)) named.append(name);
    }
    return named;
}

QString nameKey(const QString& text)
{
    const QString kept = nameText(text);
    // Without its invisible characters, each run of white space one space (the text has none at
    // its ends).
    QString letters;
    letters.reserve(kept.size());
    bool space = false;
    for (qsizetype i = 0; i < kept.size();) {
        qsizetype units = 0;
        const char32_t u = codePointAt(kept, i, units);
        if (QChar::isSpace(u)) {
            space = true;
        } else if (!isInvisible(u)) {
            if (space) letters += u' ';
            space = false;
            letters += QStringView(kept).mid(i, units);
        }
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

bool isDirectionControl(char32_t u) { return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069); }

char32_t directionControlIn(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 0;
        const char32_t u = codePointAt(text, i, units);
        if (isDirectionControl(u)) return u;
        i += units;
    }
    return 0;
}

QString directionControlRefusal(const QString& boxCaption, char32_t u)
{
    return QStringLiteral("The text of \"%1\" holds a control character (U+%2) that changes the direction in which it is "
                          "shown, so that it could look like another name. Type it again without it.")
        .arg(boxCaption, QStringLiteral("%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0')).toUpper());
}

void checkNameText(const QString& text, const QString& boxCaption)
{
    checkWholeText(text, boxCaption);
    if (const char32_t u = directionControlIn(text)) throw Error(directionControlRefusal(boxCaption, u));
}

}  // namespace core
