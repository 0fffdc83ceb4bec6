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

TEST(AppState, PrivilegedUserIsRecognisedInAnyLetterCase)
{
    ScriptedMessageService messages;
    AppState state(Settings(), messages);
    const struct {
        const char* user;
        bool privileged;
    } cases[] = {{"", false}, {"QWTELS", true}, {"qwtels", true}, {"QwTeLs", true}, {"QWTELS2", false}, {"A", false}};
    for (const auto& c : cases) {
        state.CurrentUser = QString::fromLatin1(c.user);
        EXPECT_EQ(state.isPrivilegedUser(), c.privileged) << c.user;
    }
}
