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

// The privileged user is recognised by the key of the ID (core::nameKey), the key the user list
// compares: every spelling that names that user's row is that user.
TEST(AppState, PrivilegedUserIsRecognisedByTheKeyOfTheId)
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
                 {u"SUPERV\u0131SOR", true},  // dotless i
                 {u"SUPERVI\u017FOR", true},  // long s
                 {u" SUPERVISOR ", true},
                 {u"SUPER\u200BVISOR", true},  // zero-width space inside
                 {u"SUPERVISOR2", false},
                 {u"SUPER VISOR", false}};
    for (const auto& c : cases) {
        state.CurrentUser = QString::fromUtf16(c.user);
        EXPECT_EQ(state.isPrivilegedUser(), c.privileged) << state.CurrentUser.toStdString();
    }
}
