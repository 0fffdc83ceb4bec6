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

// A name's key: spellings that look alike are one key, and a name keeps its letters.
TEST(NameKeys, SpellingsThatLookAlikeAreOneKey)
{
    struct Case {
        const char16_t* typed;
        const char16_t* stored;  // nameText
        const char16_t* key;     // nameKey
    };
    const Case cases[] = {
        {u"SN-1", u"SN-1", u"sn-1"},
        {u"SN-1\t", u"SN-1", u"sn-1"},
        {u"\u00A0SN-1", u"SN-1", u"sn-1"},
        {u"SN-1\u3000", u"SN-1", u"sn-1"},
        {u"\r\nSN-1\r\n", u"SN-1", u"sn-1"},
        {u"SN-1\u200B", u"SN-1", u"sn-1"},
        {u"\uFEFFSN-1", u"SN-1", u"sn-1"},
        {u" \u200B\t SN-1 \u2060\u00A0", u"SN-1", u"sn-1"},
        // format characters inside are kept in the text (they may join letters) but not in the key
        {u"SN\u200B-1", u"SN\u200B-1", u"sn-1"},
        {u"\u212Aabel", u"\u212Aabel", u"kabel"},
        {u"KABEL", u"KABEL", u"kabel"},
        {u"\u00C4B-1", u"\u00C4B-1", u"\u00E4b-1"},
        {u"a\u0308b-1", u"a\u0308b-1", u"\u00E4b-1"},
        {u"Stra\u00DFe", u"Stra\u00DFe", u"strasse"},
        {u"STRA\u1E9EE", u"STRA\u1E9EE", u"strasse"},
        {u"\uFB01le", u"\uFB01le", u"file"},
        {u"\u212B", u"\u212B", u"\u00E5"},
        {u"\U0001F600 Box", u"\U0001F600 Box", u"\U0001F600 box"},
        {u" \t\u200B", u"", u""},
        {u"N/A", u"N/A", u"n/a"},
        // the other characters no reader sees: a variation selector, a Hangul filler, the
        // combining grapheme joiner, a tag
        {u"Furniture\uFE0F", u"Furniture", u"furniture"},
        {u"\u3164Furniture", u"Furniture", u"furniture"},
        {u"Furn\u034Fiture", u"Furn\u034Fiture", u"furniture"},
        {u"Furniture\U000E0041", u"Furniture", u"furniture"},
        // white space inside: of any kind and length, one space
        {u"Computer\u00A0Accessories", u"Computer\u00A0Accessories", u"computer accessories"},
        {u"Computer \t\u3000 Accessories", u"Computer \t\u3000 Accessories", u"computer accessories"},
        {u"Computer \u200B Accessories", u"Computer \u200B Accessories", u"computer accessories"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toUtf8().toHex(' ').toStdString());
        EXPECT_EQ(nameText(typed), QString::fromUtf16(c.stored));
        EXPECT_EQ(nameKey(typed), QString::fromUtf16(c.key));
        EXPECT_EQ(nameKey(nameText(typed)), nameKey(typed));
    }
}

// The characters a reader cannot tell by their look are named by their code points, once each.
TEST(NameKeys, CharactersBeyondPlainAsciiAreNamedByCodePoint)
{
    const struct {
        const char16_t* text;
        QStringList named;
    } cases[] = {
        {u"KASSE ~!", {}},
        {u"\u212AASSE", {"U+212A"}},
        {u"A\u200BB\u200B\u00E4", {"U+200B", "U+00E4"}},
        {u"\tBox\U0001F600", {"U+0009", "U+1F600"}},
    };
    for (const auto& c : cases) EXPECT_EQ(codePointsBeyondAscii(QString::fromUtf16(c.text)), c.named);
}

// A text with half of a character is refused, naming the box it was typed in.
TEST(NameKeys, TextWithHalfACharacterIsRefusedNamingTheBox)
{
    const QString whole = QStringLiteral("ABC") + QString::fromUtf16(u"\U0001F600");
    EXPECT_TRUE(isWholeText(whole));
    for (const QString& broken : {whole.left(4), whole.right(1), QString(whole).remove(3, 1)}) {
        EXPECT_FALSE(isWholeText(broken));
        try {
            checkWholeTexts({{QStringLiteral("Note"), QStringLiteral("fine")}, {QStringLiteral("Carrier"), broken}});
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), brokenTextRefusal(QStringLiteral("Carrier")));
            EXPECT_TRUE(e.text().contains(QStringLiteral("\"Carrier\"")));
        }
    }
}

// A name or serial holding a control that turns the direction of its text is refused, naming the
// box and the control: "Fur" + U+202E + "erutin" shows as "Furniture". The marks U+200E and
// U+200F, which only say which way a neutral character reads, and text written right to left
// stay allowed; so does what is not whole in no other way.
TEST(NameKeys, ANameWithADirectionControlIsRefusedNamingTheBox)
{
    for (char16_t control : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067', u'\u2068', u'\u2069'}) {
        const QString name = QStringLiteral("Fur") + QChar(control) + QStringLiteral("erutin");
        SCOPED_TRACE(QString::number(control, 16).toStdString());
        EXPECT_EQ(directionControlIn(name), char32_t(control));
        try {
            checkNameText(name, QStringLiteral("Category"));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), directionControlRefusal(QStringLiteral("Category"), control));
            EXPECT_TRUE(e.text().contains(QStringLiteral("\"Category\"")));
            EXPECT_TRUE(e.text().contains(QStringLiteral("U+") + QString::number(control, 16).toUpper()));
        }
    }
    for (const QString& allowed : {QStringLiteral("Furniture"), QString::fromUtf16(u"SN\u200E-1"), QString::fromUtf16(u"\u05D0\u200F1"),
                                   QString::fromUtf16(u"\u0643\u0631\u0633\u064A"), QString::fromUtf16(u"Caf\u00E9 \U0001F600")}) {
        EXPECT_EQ(directionControlIn(allowed), 0u) << allowed.toStdString();
        EXPECT_NO_THROW(checkNameText(allowed, QStringLiteral("Category")));
    }
    EXPECT_THROW(checkNameText(QStringLiteral("Pens ") + QString::fromUtf16(u"\U0001F600").left(1), QStringLiteral("Unit")), Error);
}
