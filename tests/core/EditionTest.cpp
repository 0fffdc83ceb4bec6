/*
 * Checks that applyEdition fills an AppState's edition values from a key. Each listed key gives
 * its own title, theme colour, pictures, file extension and tagline, and the message service's
 * title follows AppTitle. Started declares the messages before the state, so they exist when the
 * state is built from them. A key spelt in another letter case sets only the title, and a second
 * call on the same state throws.
 */
#include "core/Edition.h"
#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

struct Started {
    explicit Started(const char* key) : state(Settings(), messages) { applyEdition(state, QString::fromLatin1(key)); }
    ScriptedMessageService messages;
    AppState state;
};

}  // namespace

TEST(Edition, StartRoutineSetsTheEditionValues)
{
    struct Case {
        const char* key;
        uint32_t color;
        const char* bg;
        const char* logo;
        const char* ext;
        const char* tagline;
    };
    const Case cases[] = {
        {"KorvanaPrime", 14649374u, "01_Blue.jpg", "01_Blue_logo.jpg", ".kpr", "Inventory && Accounting Management Software"},
        {"Korvana_Sen", 32896u, "05_Wallet.jpg", "05_Wallet_logo.jpg", "ksn", ""},
        {"Korvana", 7910524u, "01_Black.jpg", "01_Black_logo.jpg", ".kpr", "Integrated Customized Software"},
        {"Korvana_Tal", 861644u, "02_Red.jpg", "02_Red_logo.jpg", ".ktl", "Accounting Management Software"},
        {"Korvana_Mir", 32768u, "03_Green.jpg", "03_Green_logo.jpg", ".kmr", "Inventory Management Software"},
    };
    for (const Case& c : cases) {
        Started s(c.key);
        EXPECT_EQ(s.state.AppTitle(), c.key);
        EXPECT_EQ(s.state.ThemeColor(), c.color) << c.key;
        EXPECT_EQ(s.state.BackgroundPicture(), c.bg);
        EXPECT_EQ(s.state.LogoPicture(), c.logo);
        EXPECT_EQ(s.state.CompanyFileExt(), c.ext);
        EXPECT_EQ(s.state.EditionTagline(), c.tagline);
        // Checks that the message service's title follows AppTitle.
        EXPECT_EQ(s.messages.title(), c.key);  // every message box carries AppTitle
    }
}

TEST(Edition, KeyIsCaseSensitiveAndSetOnce)
{
    // It differs from a listed key only in letter case, yet no colour or extension is set.
    Started s("korvanaprime");
    EXPECT_EQ(s.state.AppTitle(), "korvanaprime");
    EXPECT_FALSE(s.state.ThemeColor().has_value());
    EXPECT_TRUE(s.state.CompanyFileExt().isEmpty());
    // Throws even for a listed key, because the first call has already set this state's edition.
    EXPECT_THROW(applyEdition(s.state, QStringLiteral("KorvanaPrime")), Error);
}
