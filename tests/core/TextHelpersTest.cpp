#include "core/TextHelpers.h"
#include "core/Error.h"

#include <gtest/gtest.h>

using namespace core;

TEST(TextHelpers, ListItemParts)
{
    EXPECT_EQ(TextAfterComma(QStringLiteral("Cash in hand, 003-0001")), "003-0001");
    EXPECT_EQ(TextBeforeComma(QStringLiteral("Cash in hand, 003-0001")), "Cash in hand");
    EXPECT_EQ(TextAfterComma(QStringLiteral("A, B, C")), "B, C");
    EXPECT_EQ(TextAfterComma(QString("")), "");
    EXPECT_EQ(TextAfterComma(QStringLiteral("Cash,001")), "ash,001");
    EXPECT_EQ(TextAfterComma(QStringLiteral("C-0001")), "-0001");
    EXPECT_EQ(TextAfterComma(QStringLiteral("N, ") + QString(150, u'x')), QString(100, u'x'));
    EXPECT_EQ(TextBeforeComma(QStringLiteral(", 001")), "");
    EXPECT_EQ(CommaPosition(QStringLiteral("Cash, 001")), "5");
    EXPECT_EQ(CommaPosition(QStringLiteral("C-0001")), "0");
}

TEST(TextHelpers, DotsAndDates)
{
    EXPECT_EQ(TextBeforeDot(QStringLiteral("Acme.kpr")), "Acme");
    EXPECT_EQ(TextBeforeDot(QStringLiteral("a.b.c")), "a");
    EXPECT_EQ(DecimalPointIn(QStringLiteral("12.50")), ".");
    EXPECT_EQ(DecimalPointIn(QStringLiteral("1250")), "");
    EXPECT_EQ(DecimalPointIn(QString("")), "");
    EXPECT_EQ(ShortDateText(QStringLiteral("250131")), "25-01-31");
    EXPECT_EQ(ShortDateText(QStringLiteral("   ")), "");
    EXPECT_EQ(ShortDateText(QStringLiteral("2501")), "25-01-01");
}

TEST(TextHelpers, MissingSeparatorAndNullRaiseThePlatformErrors)
{
    auto errorOf = [](auto f) {
        try {
            f();
        } catch (const Error& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(errorOf([] { TextBeforeComma(QStringLiteral("Cash")); }), InvalidArgumentText);
    EXPECT_EQ(errorOf([] { TextBeforeDot(QStringLiteral("ksnfile")); }), InvalidArgumentText);
    for (auto f : {+[] { TextBeforeDot(QVariant()); }, +[] { TextBeforeComma(QVariant()); }, +[] { DecimalPointIn(QVariant()); },
                   +[] { TextAfterComma(QVariant()); }, +[] { CommaPosition(QVariant()); }})
        EXPECT_EQ(errorOf(f), InvalidNullText);
}

// A failed comparison of texts names the texts (tests/support/QtPrinters.h).
TEST(TextHelpers, TestsPrintATextAsItsLetters)
{
    EXPECT_EQ(testing::PrintToString(QStringLiteral("Tk 5")), "\"Tk 5\"");
    EXPECT_EQ(testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
}
