#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"

#include <gtest/gtest.h>

using namespace core;

TEST(AppState, StartsEmptyAndRefusesDatabaseUseWithoutCompany)
{
    ScriptedMessageService messages;
    AppState state(Settings(), messages);
    EXPECT_TRUE(state.AppTitle().isEmpty());
    EXPECT_FALSE(state.ThemeColor().has_value());
    EXPECT_FALSE(state.hasCompany());
    EXPECT_TRUE(state.CurrentUser.isEmpty());
    try {
        state.db();
        FAIL() << "no company is open";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "No company file is open.");
    }
}

// The privileged user is the ID spelt as the privileged ID, letter case aside: a look-alike letter
// or an invisible character makes another user, though its key is the same.
TEST(AppState, PrivilegedUserIsTheIdSpeltAsThePrivilegedId)
{
    ScriptedMessageService messages;
    Settings settings;
    settings.PrivilegedUser = QStringLiteral("SUPERVISOR");
    AppState state(settings, messages);
    const struct {
        const char16_t* user;
        bool privileged;
    } cases[] = {{u"", false},
                 {u"SUPERVISOR", true},
                 {u"supervisor", true},
                 {u"SUPERV\u0131SOR", false},  // dotless i
                 {u"SUPERVI\u017FOR", false},  // long s
                 {u" SUPERVISOR ", false},
                 {u"SUPER\u200BVISOR", false},  // zero-width space inside
                 {u"SUPERVISOR2", false},
                 {u"SUPERVISO", false},  // the ID's beginning
                 {u"SUPER VISOR", false}};
    for (const auto& c : cases) {
        state.CurrentUser = QString::fromUtf16(c.user);
        EXPECT_EQ(state.isPrivilegedUser(), c.privileged) << state.CurrentUser.toStdString();
    }
}
