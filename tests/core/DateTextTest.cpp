/*
 * Checks the date text helpers. Stored text is six digits of year, month and day for dates inside
 * the pickers' range, and empty text for any date outside it; shown text follows a default pattern
 * or one given in either letter case; month helpers give the first and last day. The second test
 * walks the range to check that stored texts sort as their dates.
 */
#include "core/DateText.h"

#include <gtest/gtest.h>

using namespace core::DateText;

TEST(DateText, StoredAndShownForms)
{
    EXPECT_EQ(toStored(QDate(2025, 1, 31)), "250131");
    EXPECT_EQ(toStored(QDate(2000, 1, 1)), "000101");
    EXPECT_EQ(toStored(QDate(1999, 12, 31)), "");  // outside the pickers' range
    EXPECT_EQ(toStored(QDate()), "");
    EXPECT_EQ(fromStored(u"250131"), QDate(2025, 1, 31));
    // A two-digit year reads as 20xx, so 99 gives 2099.
    EXPECT_EQ(fromStored(u"991231"), QDate(2099, 12, 31));
    // Each is rejected for its own reason: empty, too short, a letter, 30 February, or one digit
    // too many.
    for (const char* bad : {"", "2501", "25013a", "250230", "2501311"})
        EXPECT_FALSE(fromStored(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_EQ(toShown(QDate(2025, 3, 5)), "05-Mar-25");
    EXPECT_EQ(toShown(QDate(2025, 3, 5), u"dd-MMM-yyyy"), "05-Mar-2025");
    // The format texts as the windows give them, month as "m" or "M", upper or lower case.
    for (const auto& [format, shown] : {std::pair{"yymmdd", "250305"},
                                        {"YYMMDD", "250305"},
                                        {"yyMMdd", "250305"},
                                        {"yymm", "2503"},
                                        {"DD-MMM-YY", "05-Mar-25"},
                                        {"dd-mmm-yyyy", "05-Mar-2025"}})
        EXPECT_EQ(toShown(QDate(2025, 3, 5), QString::fromLatin1(format)), QString::fromLatin1(shown)) << format;
    EXPECT_EQ(storedToShown(u"250305"), "05-Mar-25");
    EXPECT_EQ(storedToShown(u"N/A"), "N/A");
    EXPECT_EQ(monthStart(QDate(2024, 2, 10)), "240201");
    // 2024 is a leap year, so February ends on the 29th.
    EXPECT_EQ(monthEnd(QDate(2024, 2, 10)), "240229");
    EXPECT_EQ(systemShort(QDate()), "");
    EXPECT_EQ(clamp(QDate(1990, 1, 1)), minDate());
    EXPECT_EQ(clamp(QDate(2150, 1, 1)), maxDate());
}

TEST(DateText, TextOrderIsDateOrderInRange)
{
    QDate d = minDate();
    QString prev = toStored(d);
    // At most 400 steps of 97 days, about 106 years; the loop stops once it passes maxDate.
    for (int i = 0; i < 400; ++i) {
        d = d.addDays(97);
        if (d > maxDate()) break;
        const QString cur = toStored(d);
        EXPECT_LT(prev, cur);
        prev = cur;
    }
}
