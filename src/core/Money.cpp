#include "core/Money.h"

#include "core/Error.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace core {
namespace {

[[noreturn]] void overflow() { throw Error(QString::fromLatin1(Money::TooLargeMessage)); }

int64_t checked(__int128 v)
{
    if (v > Money::MaxRaw || v < -Money::MaxRaw) overflow();
    return static_cast<int64_t>(v);
}

// num / den rounded half-even; den > 0.
__int128 divHalfEven(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r == 0) return q;
    __int128 twice = (r < 0 ? -r : r) * 2;
    int sign = num < 0 ? -1 : 1;
    if (twice > den || (twice == den && (q % 2 != 0))) q += sign;
    return q;
}

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

Money Money::fromUnits(int64_t units) { return fromRaw(checked(static_cast<__int128>(units) * Scale)); }

namespace {

// The exact value of a well-formed number text, in ten-thousandths rounded half-even, or none
// for malformed text. Values far beyond any amount saturate (they are only ever refused).
std::optional<__int128> parseRaw(QStringView text)
{
    constexpr __int128 Saturated = static_cast<__int128>(Money::MaxRaw) * 1000;
    QStringView t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    if (t.isEmpty()) return std::nullopt;

    qsizetype dot = t.indexOf(u'.');
    QStringView whole = dot < 0 ? t : t.left(dot);
    QStringView frac = dot < 0 ? QStringView() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;

    // Whole part: digits, with "," only between complete groups of three.
    __int128 value = 0;
    int sinceComma = -1;
    bool sawComma = false;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QChar c = whole[i];
        if (c == u',') {
            if (i == 0 || (sawComma && sinceComma != 3) || (!sawComma && i > 3)) return std::nullopt;
            sawComma = true;
            sinceComma = 0;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        if (value < Saturated) value = value * 10 + (c.unicode() - '0');
        if (sawComma) ++sinceComma;
    }
    if (sawComma && sinceComma != 3) return std::nullopt;

    __int128 fracValue = 0;
    int fracDigits = 0;
    for (QChar c : frac) {
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        if (fracDigits < 30) {
            fracValue = fracValue * 10 + (c.unicode() - '0');
            ++fracDigits;
        }
    }
    __int128 raw = value * Money::Scale;
    if (fracDigits <= Money::Places) raw += fracValue * pow10(Money::Places - fracDigits);
    else raw += divHalfEven(fracValue, pow10(fracDigits - Money::Places));
    return negative ? -raw : raw;
}

// The value of a well-formed number text within the amount limit, its fifth and later decimals
// rounded half-even; none otherwise.
std::optional<Money> roundedValue(QStringView text)
{
    const auto raw = parseRaw(text);
    if (!raw || *raw > Money::MaxRaw || *raw < -Money::MaxRaw) return std::nullopt;
    return Money::fromRaw(static_cast<int64_t>(*raw));
}

}  // namespace

std::optional<Money> Money::parse(QStringView text)
{
    if (hasMoreDecimals(text)) return std::nullopt;
    return roundedValue(text);
}

bool Money::hasMoreDecimals(QStringView text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) return false;
    qsizetype digits = 0;
    for (qsizetype i = dot + 1; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) ++digits;
    return digits > Places;
}

bool Money::isTooLarge(QStringView text)
{
    const auto raw = parseRaw(text);
    return raw && (*raw > MaxRaw || *raw < -MaxRaw);
}

std::optional<Money> Money::parseOrZero(QStringView text)
{
    if (text.trimmed().isEmpty()) return Money();
    return parse(text);
}

Money Money::leadingValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    auto isDigit = [&](qsizetype k) { return k < text.size() && text[k] >= u'0' && text[k] <= u'9'; };
    qsizetype digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return Money();
    // Sign, digits and at most one "." with a digit somewhere: only a value beyond the limit
    // has none.
    auto m = roundedValue(text.mid(start, i - start));
    if (!m) overflow();
    return *m;
}

Money Money::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return Money();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return fromUnits(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // The shortest text that reads back as this double is the decimal that was written (an
        // amount within the limit has at most 15 significant digits); its fifth and later
        // decimals, left by binary sums, round half-even.
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 1e15) overflow();
        // Most stored amounts are within a small part of a unit of a decimal of at most four
        // places: the double nearest to it, or a binary sum of such doubles. Their shortest text
        // rounds to that decimal (within the limit the text is less than a tenth of a unit away
        // from the double), so the units are taken at once. Values near the middle of two units
        // (the half-even cases) go through the text.
        const double scaled = d * Scale;
        const double units = std::nearbyint(scaled);
        if (std::fabs(units) <= MaxRaw && std::fabs(scaled - units) < 0.25) return fromRaw(static_cast<int64_t>(units));
        const auto m = roundedValue(QString::number(d, 'f', QLocale::FloatingPointShortest));
        if (!m) overflow();
        return *m;
    }
    default: {
        QString s = v.toString();
        if (s.trimmed().isEmpty()) return Money();
        if (isTooLarge(s)) overflow();
        auto m = roundedValue(s);
        if (!m) {
            // Exponent forms a database may hand back ("1e-05").
            bool ok = false;
            double d = s.toDouble(&ok);
            if (!ok) throw Error(QStringLiteral("Type mismatch"));
            return fromVariant(QVariant(d));
        }
        return *m;
    }
    }
}

namespace {

// The decimal text of a raw figure rounded half-even to `places` (0 to 4), thousands grouped
// with "," when asked, trailing zeros of the decimals (and then the point) left out when asked;
// written into one buffer, so that a list of hundreds of amounts costs one string each.
QString decimalText(int64_t raw, int places, bool group, bool trimZeros)
{
    static constexpr std::uint64_t Pow10[] = {1, 10, 100, 1000, 10000};
    const bool negative = raw < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const std::uint64_t divisor = Pow10[Money::Places - places];
    std::uint64_t scaled = magnitude / divisor;
    const std::uint64_t rest = magnitude % divisor;
    if (rest * 2 > divisor || (rest * 2 == divisor && scaled % 2 != 0)) ++scaled;
    std::uint64_t whole = scaled / Pow10[places];
    std::uint64_t fraction = scaled % Pow10[places];
    int shown = places;
    if (trimZeros)
        while (shown > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --shown;
        }
    char16_t buffer[40];  // sign, 20 digits, 6 separators, point, 4 decimals
    char16_t* const end = buffer + std::size(buffer);
    char16_t* at = end;
    for (int i = 0; i < shown; ++i, fraction /= 10) *--at = char16_t(u'0' + fraction % 10);
    if (shown > 0) *--at = u'.';
    for (int digits = 0; digits == 0 || whole != 0; ++digits, whole /= 10) {
        if (group && digits > 0 && digits % 3 == 0) *--at = u',';
        *--at = char16_t(u'0' + whole % 10);
    }
    if (negative && scaled != 0) *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

}  // namespace

int Money::patternDecimals(QStringView pattern)
{
    if (pattern == u"Standard" || pattern == u"Fixed") return 2;
    if (pattern == u"General Number") return Money::Places;
    qsizetype dot = pattern.indexOf(u'.');
    int places = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i) ++places;
    return places;
}

int Money::patternPlaces(QStringView pattern) { return std::min(patternDecimals(pattern), Money::Places); }

QString Money::format(QStringView pattern) const
{
    // Named formats: "Standard" groups thousands with two decimals (1,234.50), "Fixed" has two
    // decimals, "General Number" is the plain text.
    if (pattern == u"Standard") return format(u"#,##0.00");
    if (pattern == u"Fixed") return format(u"0.00");
    if (pattern == u"General Number") return toPlainString();
    return decimalText(raw_, patternPlaces(pattern), pattern.contains(u','), false);
}

Money Money::shown(QStringView pattern) const { return rounded(patternPlaces(pattern)); }

QVariant Money::toVariant() const
{
    if (!isWithinLimit()) overflow();
    return toPlainString().toDouble();
}

QString Money::toPlainString() const { return decimalText(raw_, Places, false, true); }

Money Money::operator-() const { return fromRaw(checked(-static_cast<__int128>(raw_))); }

Money Money::operator+(Money o) const { return fromRaw(checked(static_cast<__int128>(raw_) + o.raw_)); }

Money Money::operator-(Money o) const { return fromRaw(checked(static_cast<__int128>(raw_) - o.raw_)); }

Money Money::operator*(int64_t n) const { return fromRaw(checked(static_cast<__int128>(raw_) * n)); }

Money Money::times(Money o) const { return fromRaw(checked(divHalfEven(static_cast<__int128>(raw_) * o.raw_, Scale))); }

Money Money::dividedBy(Money o) const
{
    if (o.raw_ == 0) throw Error(QStringLiteral("Division by zero"));
    return fromRaw(checked(divHalfEven(static_cast<__int128>(raw_) * Scale, o.raw_)));
}

Money Money::percent(Money pct) const
{
    return fromRaw(checked(divHalfEven(static_cast<__int128>(raw_) * pct.raw_, static_cast<__int128>(Scale) * 100)));
}

Money Money::rounded(int places) const
{
    if (places >= Places) return *this;
    if (places < 0) places = 0;
    __int128 unit = pow10(Places - places);
    return fromRaw(checked(divHalfEven(raw_, unit) * unit));
}

}  // namespace core
