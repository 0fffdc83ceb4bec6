/*
 * Checks core::Money as a signed count of ten-thousandths, so that 12.5 is held as raw 125000.
 * Text can come in three ways: parse from a box (strict), leadingValue from a box's start
 * (lenient), and fromVariant from database values. Figures go out through format, toPlainString
 * and toVariant. Arithmetic is done on the raw count and rounds half-even to four places. An
 * amount past ±99,999,999,999.9999 throws core::Error rather than wrapping.
 */
#include "core/Money.h"
#include "core/Error.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using core::Money;

namespace {

// Dereferences the parse result unchecked, so callers pass only texts that parse.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// parse trims spaces, takes one leading minus, comma groups of exactly three digits and at most
// four decimals; e.g. "1,234.56" is 1234.56 × 10000 = 12345600.
TEST(Money, ParsesBoxTexts)
{
    struct Case {
        const char* text;
        std::optional<int64_t> raw;
    };
    const Case cases[] = {
        {"0", 0},
        {"12", 120000},
        {"12.5", 125000},
        {" 12.50 ", 125000},
        {"-3.25", -32500},
        {".5", 5000},
        {"5.", 50000},
        {"1,234.56", 12345600},
        {"1,234,567", 12345670000},
        {"12.3456", 123456},
        {"0.0001", 1},
        // More than four decimals is no amount: never stored as another number.
        {"12.34567", std::nullopt},
        {"0.00005", std::nullopt},
        {"-0.00015", std::nullopt},
        {"1,234.56780", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"12-3", std::nullopt},
        {"12.5.3", std::nullopt},
        {"abc", std::nullopt},
        {"1,23", std::nullopt},
        {"12,345,6", std::nullopt},
        {",123", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1e5", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = Money::parse(QString::fromLatin1(c.text));
        // ASSERT rather than EXPECT: on a presence mismatch the test stops, so the dereference of
        // c.raw below only runs when a value was expected.
        ASSERT_EQ(got.has_value(), c.raw.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->raw(), *c.raw) << c.text;
        }
    }
    // parseOrZero reads a blank box as zero but still refuses junk, returning an empty optional.
    EXPECT_EQ(Money::parseOrZero(u"  ")->raw(), 0);
    EXPECT_FALSE(Money::parseOrZero(u"x").has_value());
}

// leadingValue reads the longest number at the text's start, stopping at a comma or exponent, and
// takes a plus sign. Past four places it rounds half-even ("0.00015" is raw 1.5, so 2). Without a
// number it gives zero, and it throws only when the number is too large.
TEST(Money, LeadingValueReadsTheNumberABoxBeginsWith)
{
    struct Case {
        const char* text;
        int64_t raw;
    };
    const Case cases[] = {
        {"12.50", 125000},  {".", 0},          {"", 0},        {"abc", 0},         {"-", 0},
        {"12.5.3", 125000}, {"12abc", 120000}, {"  7", 70000}, {"-3.25x", -32500}, {".5", 5000},
        {"-.5", -5000},     {"5.", 50000},     {"+2", 20000},  {"1,234", 10000},   {"1e3", 10000},
        {"x12", 0},         {"0.00015", 2},    {"- 5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::leadingValue(QString::fromLatin1(c.text)).raw(), c.raw) << c.text;
    EXPECT_THROW(Money::leadingValue(u"99999999999999999999"), core::Error);
}

// Patterns round the four-place value half-even: "2.345" to two places keeps the even 4, and
// "2.355" goes to 2.36; "-0.001" shows no negative zero.
TEST(Money, FormatsWithPatterns)
{
    struct Case {
        const char* value;
        const char* pattern;
        const char* shown;
    };
    const Case cases[] = {
        {"1234567.891", "#,##0.00", "1,234,567.89"},
        {"0", "#,##0.00", "0.00"},
        {"-1234.5", "#,##0.00", "-1,234.50"},
        {"999.995", "#,##0.00", "1,000.00"},
        {"2.345", "0.00", "2.34"},
        {"2.355", "0.00", "2.36"},
        {"2.5", "0", "2"},
        {"3.5", "0", "4"},
        {"-0.001", "0.00", "0.00"},
        {"12.3456", "0.0000", "12.3456"},
        {"1234", "#,##0", "1,234"},
        {"100", "0.00", "100.00"},
        {"1234.5", "Standard", "1,234.50"},
        {"-0.5", "Standard", "-0.50"},
        {"7", "Fixed", "7.00"},
        {"1250.50", "General Number", "1250.5"},
        {"99999999999.9999", "#,##0.00", "100,000,000,000.00"},
        {"-99999999999.9999", "#,##0.0000", "-99,999,999,999.9999"},
        {"-12345.6785", "#,##0.000", "-12,345.678"},
        {"-12345.6795", "0.000", "-12345.680"},
        {"-0.5", "0", "0"},
        {"-1.5", "#,##0", "-2"},
        {"999", "#,##0", "999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m(c.value).format(QString::fromLatin1(c.pattern)), QString::fromLatin1(c.shown)) << c.value << " " << c.pattern;
    // toPlainString drops trailing zeros and a bare point.
    EXPECT_EQ(m("12.50").toPlainString(), "12.5");
    EXPECT_EQ(m("-3").toPlainString(), "-3");
    EXPECT_EQ(m("0.0001").toPlainString(), "0.0001");
    EXPECT_EQ(m("0").toPlainString(), "0");
    EXPECT_EQ(m("-1000.1200").toPlainString(), "-1000.12");
    // Figures beyond the amount limit (read from a damaged file) still have their text.
    EXPECT_EQ(Money::fromRaw(std::numeric_limits<int64_t>::min()).toPlainString(), "-922337203685477.5808");
    // int64 max is 922337203685477.5807, so its two-place form rounds up to .58.
    EXPECT_EQ(Money::fromRaw(std::numeric_limits<int64_t>::max()).format(u"#,##0.00"), "922,337,203,685,477.58");
}

// Sums are exact on raw counts, so 0.1 + 0.2 equals 0.3 with no binary error.
TEST(Money, ArithmeticIsExactAndRoundsHalfEven)
{
    EXPECT_EQ(m("0.1") + m("0.2"), m("0.3"));
    EXPECT_EQ(m("10") - m("10.01"), m("-0.01"));
    EXPECT_EQ(m("2.5").times(m("3")), m("7.5"));
    EXPECT_EQ(m("0.0001").times(m("0.5")), m("0"));       // 0.00005 -> even
    EXPECT_EQ(m("0.0003").times(m("0.5")), m("0.0002"));  // 0.00015 -> even
    // percent is the amount times the rate over 100: 1000 × 15 / 100 = 150.
    EXPECT_EQ(m("1000").percent(m("15")), m("150"));
    EXPECT_EQ(m("0.0125").percent(m("10")), m("0.0012"));  // 0.00125 -> even
    EXPECT_EQ(m("0.0135").percent(m("10")), m("0.0014"));
    EXPECT_EQ(m("10").dividedBy(m("3")), m("3.3333"));
    EXPECT_EQ(m("2.5").rounded(0), m("2"));
    EXPECT_EQ(m("3.5").rounded(0), m("4"));
    EXPECT_EQ(m("-2.5").rounded(0), m("-2"));
    // 1.005 to two places is 1.00 exactly half, and 0 is even, so it stays 1.
    EXPECT_EQ(m("1.005").rounded(2), m("1"));
    EXPECT_THROW(m("1").dividedBy(Money()), core::Error);
}

TEST(Money, OverflowIsRefusedNotWrapped)
{
    // One raw unit below int64 max, so adding 1 (raw 10000) overflows the type itself.
    const Money big = Money::fromRaw(std::numeric_limits<int64_t>::max() - 1);
    EXPECT_THROW(big + m("1"), core::Error);
    // Negating big gives int64 min + 2, and subtracting raw 10000 passes int64 min.
    EXPECT_THROW(-big - m("1") - m("1"), core::Error);
    EXPECT_THROW(big * 2, core::Error);
    EXPECT_THROW(big.times(m("2")), core::Error);
    // fromUnits multiplies by 10000, which overflows for max / 1000.
    EXPECT_THROW(Money::fromUnits(std::numeric_limits<int64_t>::max() / 1000), core::Error);
    // int64 min has no positive counterpart, so negating it is refused.
    EXPECT_THROW(-Money::fromRaw(std::numeric_limits<int64_t>::min()), core::Error);
}

TEST(Money, ReadsDatabaseValues)
{
    // A null variant reads as zero.
    EXPECT_EQ(Money::fromVariant(QVariant()), Money());
    EXPECT_EQ(Money::fromVariant(QVariant(12)), m("12"));
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)), m("0.3"));
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("1234.5678"))), m("1234.5678"));
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("1e-04"))), m("0.0001"));
    // A stored or summed figure is read to four places, rounded half-even (a box refuses more).
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("0.00015"))), Money::fromRaw(2));
    EXPECT_THROW(Money::fromVariant(QVariant(QStringLiteral("abc"))), core::Error);
    // Every decimal of at most four places stored as a double reads back as written, across the
    // whole range (spread steps, the limits, the smallest units), also a few steps of the
    // doubles' spacing off, as binary sums of amounts leave them.
    std::vector<int64_t> raws{0, 1, -1, 5, 10001, Money::MaxRaw, -Money::MaxRaw, Money::MaxRaw - 1};
    // Strides across [-MaxRaw, MaxRaw]; the largest product, about 19999 × 10^14 ≈ 2 × 10^18,
    // stays below int64 max.
    for (int64_t i = 0; i < 20000; ++i) raws.push_back((i * 99'999'999'999'989) % (2 * Money::MaxRaw + 1) - Money::MaxRaw);
    for (const int64_t raw : raws) {
        const double exact = static_cast<double>(raw) / Money::Scale;
        // Each raw is tried as its nearest double, two steps above it and one step below it.
        for (const double d : {exact, std::nextafter(std::nextafter(exact, 1e300), 1e300), std::nextafter(exact, -1e300)})
            ASSERT_EQ(Money::fromVariant(QVariant(d)), Money::fromRaw(raw)) << raw << " " << d;
    }
}

// The amount limit: +-99,999,999,999.9999 holds; one step beyond is refused by every way in
// with "The amount is too large.", and reads round half-even to four places.
TEST(Money, LimitAndReadRounding)
{
    const Money max = m("99999999999.9999");
    EXPECT_EQ(max, Money::fromRaw(Money::MaxRaw));
    EXPECT_EQ(m("-99,999,999,999.9999"), -max);
    // Gives true only for a core::Error with TooLargeMessage. It gives false when nothing is
    // thrown, and any other exception passes through.
    const auto tooLarge = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const core::Error& e) {
            return e.text() == QLatin1String(Money::TooLargeMessage);
        }
        return false;
    };
    EXPECT_TRUE(tooLarge([&] { max + m("0.0001"); }));
    EXPECT_TRUE(tooLarge([&] { -max - m("0.0001"); }));
    EXPECT_TRUE(tooLarge([&] { m("10000000000").times(m("10")); }));
    EXPECT_TRUE(tooLarge([&] { Money::fromUnits(100000000000); }));
    EXPECT_TRUE(tooLarge([&] { Money::fromVariant(QVariant(99999999999999.99)); }));
    EXPECT_TRUE(tooLarge([&] { Money::fromVariant(QVariant(QStringLiteral("100000000000"))); }));
    EXPECT_TRUE(tooLarge([&] { Money::leadingValue(u"100000000000x"); }));
    // fromRaw holds a figure past the limit; only toVariant refuses it.
    EXPECT_TRUE(tooLarge([&] { Money::fromRaw(Money::MaxRaw + 1).toVariant(); }));
    // The last two literals join into one 25-character text.
    for (const char* text : {"100000000000", "-99999999999.99995", "99999999999999.99",
                             "1"
                             "000000000000000000000000"}) {
        EXPECT_FALSE(Money::parse(QString::fromLatin1(text))) << text;
        // isTooLarge separates a too-large text from a malformed one. "-99999999999.99995" rounds
        // half-even up to 100000000000 in size, while "99999999999.99994" rounds down to the limit
        // and is not too large.
        EXPECT_TRUE(Money::isTooLarge(QString::fromLatin1(text))) << text;
    }
    for (const char* text : {"99999999999.99994", "abc", "", "1.2.3"})
        EXPECT_FALSE(Money::isTooLarge(QString::fromLatin1(text))) << text;

    struct Read {
        QVariant stored;
        const char* reads;
    };
    // Stored doubles and texts round half-even to four places: 0.00025 keeps the even 2, -0.00035
    // goes to -0.0004, and "7.5E-5" (raw 0.75) goes to 0.0001.
    const Read reads[] = {
        {0.00005, "0"},
        {0.00015, "0.0002"},
        {0.00025, "0.0002"},
        {-0.00035, "-0.0004"},
        {1.23456, "1.2346"},
        {0.1 + 0.2, "0.3"},
        {99999999999.9999, "99999999999.9999"},
        {-12345678901.2345, "-12345678901.2345"},
        {QStringLiteral("0.00025"), "0.0002"},
        {QStringLiteral("7.5E-5"), "0.0001"},
        {qlonglong(99999999999), "99999999999"},
    };
    // Compares by plain text so a failure shows the figure read.
    for (const Read& r : reads)
        EXPECT_EQ(Money::fromVariant(r.stored).toPlainString(), r.reads) << r.stored.toString().toStdString();
}

}  // namespace
