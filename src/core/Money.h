#pragma once
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace core {

// An exact amount or quantity: a count of ten-thousandths. Division and percentages round
// half-even.
//
// The amount rule (resources/schema/README, "Amounts and quantities"): every amount and quantity lies within
// +-99,999,999,999.9999, the largest magnitude at which the database's NUMERIC column (a binary
// floating-point number for values with decimals) gives back exactly the four decimals written.
// A value beyond it, typed or computed, raises core::Error with TooLargeMessage: from arithmetic,
// from fromUnits(), fromVariant() and leadingValue(); parse() gives no value for it (use
// isTooLarge() to tell it from malformed text), and toVariant() refuses to bind it.
class Money {
public:
    static constexpr int64_t Scale = 10000;
    static constexpr int Places = 4;
    static constexpr int64_t MaxRaw = 999'999'999'999'999;  // 99,999,999,999.9999
    static constexpr const char* TooLargeMessage = "The amount is too large.";

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t raw)
    {
        Money m;
        m.raw_ = raw;
        return m;
    }
    static Money fromUnits(int64_t units);

    // Text typed in a box: optional blanks, optional "-", digits with an optional "." and
    // "," thousands separators between digit groups, at most four decimals. Empty or malformed
    // text, a number with more than four decimals (hasMoreDecimals) and a number beyond the
    // amount limit give no value: what was typed is never stored as another number.
    static std::optional<Money> parse(QStringView text);
    // True when more than four digits follow the text's first ".": a figure no amount or
    // quantity holds ("12.34567", "0.00005"). The number boxes refuse it with their numeric
    // notice.
    static bool hasMoreDecimals(QStringView text);
    // True when the text is a well-formed number (as parse() reads it) beyond the amount limit:
    // the box is refused with TooLargeMessage rather than as "not a number".
    static bool isTooLarge(QStringView text);
    // Like parse, but empty text reads as zero (the way the boxes' Val() reading treats it).
    static std::optional<Money> parseOrZero(QStringView text);
    // The numeric value of a box's text, as the windows read amounts and quantities: the number
    // the text begins with (leading blanks, an optional sign, digits, one "." and digits), read up
    // to the first character that cannot continue it; zero when the text does not begin with a
    // number ("12.50x" gives 12.5, "." and "abc" give 0). More than four decimals round
    // half-even (the number boxes keep them out: hasMoreDecimals); a number beyond the amount
    // limit raises core::Error.
    static Money leadingValue(QStringView text);
    // A value read from the database (number, text or null); null reads as zero. A floating-point
    // value is read through its shortest decimal text and rounded half-even to four places, so
    // a stored amount and a database sum of amounts read back exactly.
    static Money fromVariant(const QVariant& v);

    int64_t raw() const { return raw_; }
    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }

    // Formats with a number pattern such as "#,##0.00", "0.00", "0", "#,##0", "0.0000", or a
    // named format: "Standard" (as "#,##0.00"), "Fixed" (as "0.00"), "General Number" (plain).
    QString format(QStringView pattern = u"0.00") const;
    // The value format(pattern) shows, as a number: rounded half-even to the pattern's places.
    // What a printed row adds to the totals and running balances under it.
    Money shown(QStringView pattern = u"0.00") const;
    // The decimal places a pattern of format() shows ("#,##0.00": 2, "0": 0, "General Number": 4).
    static int patternPlaces(QStringView pattern);
    // The decimal places a pattern asks for, also past the four an amount keeps ("0.00000": 5).
    static int patternDecimals(QStringView pattern);
    // Shortest exact decimal text ("12.5", "-3", "0.0001").
    QString toPlainString() const;
    // The figure the reports print of an amount (format("#,##0.00"): half-even to the cent),
    // written plainly as the windows write numbers ("24.63", "-1000"): a balance or sum a window
    // shows beside a pick is the one every report and print shows.
    QString toShownPlainString() const { return shown(u"#,##0.00").toPlainString(); }
    // The value bound to a statement: a number, so that the database compares it with sums and
    // other expressions as a number (the decimal text's nearest double, as the database itself
    // stores a NUMERIC value). A value beyond the amount limit raises core::Error, so nothing
    // is written that would not read back exactly.
    QVariant toVariant() const;
    // True when the value is within the amount limit.
    bool isWithinLimit() const { return raw_ >= -MaxRaw && raw_ <= MaxRaw; }

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money operator*(int64_t n) const;
    // Amount times quantity (both with four places), rounded half-even to four places.
    Money times(Money o) const;
    // This value divided by a divisor, rounded half-even to four places; zero divisor raises.
    Money dividedBy(Money o) const;
    // pct percent of this value, rounded half-even to four places.
    Money percent(Money pct) const;
    // Rounded half-even to the given number of places (0 = whole units).
    Money rounded(int places) const;

    auto operator<=>(const Money&) const = default;

private:
    int64_t raw_ = 0;
};

}  // namespace core
