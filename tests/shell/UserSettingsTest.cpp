// Users and their rights: who may add, delete, grant "Admin" and change a password; the
// privileged user and the last Admin; and the user settings window's messages.
#include "Fixtures.h"
#include "WindowDriver.h"

#include "core/Error.h"
#include "core/PasswordHash.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/RowVersion.h"
#include "shell/UserAccounts.h"
#include "shell/UserSettingsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using shell::UserAccounts;
using testing_support::AppFixture;
constexpr auto Fast = core::PasswordHash::Strength::Fast;

// A company past its first run: "boss" (Admin), "clerk" (Operator) and "acct" (Accounts, a role
// that has the User Setting menu).
struct Users : ::testing::Test {
    AppFixture fx;
    UserAccounts users{fx.db(), "QWTELS", Fast};

    void SetUp() override
    {
        users.save({"boss", "Admin", "bosspw", "", ""});
        users.save({"clerk", "Operator", "clerkpw", "", "boss"});
        users.save({"acct", "Accounts", "acctpw", "", "boss"});
    }
    QString refusal(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const core::Error& e) {
            return e.text();
        }
        return {};
    }
};

TEST_F(Users, RefusalsOfTheRights)
{
    struct Case {
        const char* what;
        std::function<void()> action;
        QString message;
    };
    const QList<Case> cases = {
        {"add without a log-in",
         [&] {
             users.save({"new", "Sale", "pw", "", ""});
         },
         "Your role cannot add users."},
        {"add by a role without User Setting",
         [&] {
             users.save({"new", "Sale", "pw", "", "clerk"});
         },
         "Your role cannot add users."},
        {"add by a role without User Setting, no password typed",
         [&] {
             users.save({"new", "Sale", "", "", "clerk"});
         },
         "Your role cannot add users."},
        {"add by an unknown user",
         [&] {
             users.save({"new", "Sale", "pw", "", "ghost"});
         },
         "Your role cannot add users."},
        {"grant Admin by a non-admin",
         [&] {
             users.save({"clerk", "Admin", "pw", "clerkpw", "clerk"});
         },
         "Only an Admin can grant the role Admin."},
        {"change a role by a role without User Setting",
         [&] {
             users.save({"clerk", "Sale", "pw", "clerkpw", "clerk"});
         },
         "Your role cannot change a user's role."},
        {"Accounts adds an Admin",
         [&] {
             users.save({"new", "Admin", "pw", "", "acct"});
         },
         "Only an Admin can grant the role Admin."},
        {"Accounts makes a user Admin",
         [&] {
             users.save({"clerk", "Admin", "pw", "clerkpw", "acct"});
         },
         "Only an Admin can grant the role Admin."},
        {"Accounts changes an Admin's password",
         [&] {
             users.save({"boss", "Admin", "pw", "bosspw", "acct"});
         },
         "Only an Admin can change an Admin's settings."},
        {"Accounts demotes an Admin",
         [&] {
             users.save({"boss", "Sale", "pw", "bosspw", "acct"});
         },
         "Only an Admin can change an Admin's settings."},
        {"Accounts deletes an Admin", [&] { users.remove("boss", "Admin", "acct"); }, "Only an Admin can delete an Admin."},
        {"new password without the old one",
         [&] {
             users.save({"clerk", "Operator", "pw", "", "clerk"});
         },
         "Password Mismatched"},
        {"new password with a wrong old one",
         [&] {
             users.save({"clerk", "Operator", "pw", "CLERKPW", "clerk"});
         },
         "Password Mismatched"},
        {"delete by a role without User Setting", [&] { users.remove("acct", "Accounts", "clerk"); },
         "Your role cannot delete users."},
        {"delete the privileged user", [&] { users.remove("qwtels", "Admin", "boss"); }, "The user 'QWTELS' cannot be deleted."},
        {"delete the last Admin", [&] { users.remove("boss", "Admin", "boss"); }, "The last Admin cannot be deleted."},
        {"demote the last Admin",
         [&] {
             users.save({"boss", "Sale", "pw", "", "boss"});
         },
         "The last Admin must keep the role Admin."},
        {"empty password",
         [&] {
             users.save({"clerk", "Operator", "", "clerkpw", "clerk"});
         },
         "You must type password"},
        {"an ID with half of a character",
         [&] {
             users.save({QStringLiteral("new") + QString::fromUtf16(u"\U0001F600").left(1), "Sale", "pw", "", "boss"});
         },
         core::brokenTextRefusal(QStringLiteral("User ID"))},
        {"an ID that shows as another",
         [&] {
             users.save({QStringLiteral("new") + QChar(0x202E) + QStringLiteral("kreLC"), "Sale", "pw", "", "boss"});
         },
         core::directionControlRefusal(QStringLiteral("User ID"), 0x202E)},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.action), c.message) << c.what;
    // Nothing of the refused changes was stored.
    EXPECT_FALSE(users.find("new"));
    EXPECT_EQ(users.find("clerk")->role, "Operator");
    EXPECT_TRUE(UserAccounts::passwordMatches(*users.find("clerk"), "clerkpw"));
    EXPECT_EQ(users.find("boss")->role, "Admin");
}

// What the Accounts role may do with the User Setting menu: manage users other than Admins.
TEST_F(Users, AccountsManagesUsersOtherThanAdmins)
{
    users.save({"sam", "Sale", "sampw", "", "acct"});
    EXPECT_EQ(users.find("sam")->role, "Sale");
    users.save({"clerk", "Purchase", "newpw", "clerkpw", "acct"});  // role and password, with the old one
    EXPECT_EQ(users.find("clerk")->role, "Purchase");
    EXPECT_TRUE(UserAccounts::passwordMatches(*users.find("clerk"), "newpw"));
    EXPECT_EQ(users.remove("sam", "Sale", "acct"), 1);
    EXPECT_FALSE(users.find("sam"));
    EXPECT_TRUE(users.managesUsers("acct"));
    EXPECT_TRUE(users.managesUsers("boss"));
    EXPECT_FALSE(users.managesUsers("clerk"));
    EXPECT_FALSE(users.managesUsers("ghost"));
}

// User IDs are one user when their keys are one (blanks around, invisible characters, full case
// folding: "ı" and "ſ" fold to "i" and "s"). An Accounts-role user manages the other roles' users
// but names nobody like the privileged user, whose row that file may or may not hold yet; an
// Admin may, and then changes that very row.
TEST_F(Users, LookAlikeIdsAreOneUserAndOnlyAnAdminNamesThePrivilegedUser)
{
    UserAccounts supervised(fx.db(), "SUPERVISOR", Fast);
    const auto U = [](const char16_t* text) { return QString::fromUtf16(text); };
    const auto rows = [&] { return fx.db().scalar("SELECT COUNT(*) FROM tblPassword").toInt(); };
    const QString onlyAdmins = "Only an Admin or the user 'SUPERVISOR' can add or change the user 'SUPERVISOR'.";
    const QStringList lookAlikes = {U(u"supervisor"), U(u"SUPERV\u0131SOR"), U(u"SUPERVI\u017FOR"), U(u" SUPERVISOR "),
                                    U(u"SUPER\u200BVISOR")};
    const int before = rows();
    for (const bool held : {false, true}) {
        if (held) supervised.save({"SUPERVISOR", "Sale", "suppw", "", "boss"});
        for (const QString& id : lookAlikes) {
            EXPECT_EQ(refusal([&] {
                          supervised.save({id, "Sale", "pw", "suppw", "acct"});
                      }),
                      onlyAdmins)
                << id.toStdString() << (held ? ", held" : "");
            EXPECT_EQ(refusal([&] { supervised.remove(id, "Sale", "acct"); }), "The user 'SUPERVISOR' cannot be deleted.");
        }
        EXPECT_EQ(rows(), before + (held ? 1 : 0));
    }
    // The Admin's save of a look-alike changes the one row; each spelling finds it.
    supervised.save({U(u"SUPERV\u0131SOR "), "Purchase", "newpw", "", "boss"});
    EXPECT_EQ(rows(), before + 1);
    for (const QString& id : lookAlikes) {
        ASSERT_TRUE(supervised.find(id)) << id.toStdString();
        EXPECT_EQ(supervised.find(id)->name, "SUPERVISOR");
        EXPECT_EQ(supervised.find(id)->role, "Purchase");
    }
    // The privileged user changes its own row.
    supervised.save({"supervisor", "Purchase", "ownpw", "newpw", "SUPERVISOR"});
    EXPECT_TRUE(UserAccounts::passwordMatches(*supervised.find("SUPERVISOR"), "ownpw"));

    // Other users: a look-alike of "clerk" is "clerk", whose password it needs; a new ID is stored
    // without the blanks around it.
    EXPECT_EQ(refusal([&] { users.save({U(u"CLERK\u200B"), "Sale", "pw", "", "acct"}); }), "Password Mismatched");
    users.save({" dave\t", "Sale", "davepw", "", "acct"});
    EXPECT_EQ(users.find("DAVE")->name, "dave");
    users.save({"Dave ", "Purchase", "pw2", "davepw", "acct"});
    EXPECT_EQ(fx.db().scalar("SELECT COUNT(*) FROM tblPassword WHERE tName LIKE '%dave%'").toInt(), 1);
    EXPECT_EQ(users.find("dave")->role, "Purchase");
}

// The roles a user may give: all for an Admin, all but "Admin" for the Accounts role, and a user
// whose role manages no users keeps their own (changing their own password).
TEST_F(Users, RolesOnOfferFollowTheActingUsersRights)
{
    const struct {
        const char* actingUser;
        QStringList roles;
    } cases[] = {{"boss", {"Admin", "Operator", "Sale", "Purchase", "Accounts"}},
                 {"acct", {"Operator", "Sale", "Purchase", "Accounts"}},
                 {"clerk", {"Operator"}},
                 {"", {}},
                 {"ghost", {}}};
    for (const auto& c : cases) EXPECT_EQ(users.grantableRoles(c.actingUser), c.roles) << c.actingUser;
}

TEST_F(Users, AllowedChangesAndHashes)
{
    // A user changes their own password with the old one; the role stays.
    users.save({"CLERK", "Operator", "newpw", "clerkpw", "clerk"});
    auto clerk = users.find("clerk");
    EXPECT_EQ(clerk->name, "clerk");  // the stored ID keeps its letter case
    EXPECT_TRUE(clerk->passwordHash.startsWith("$argon2id$"));
    EXPECT_TRUE(UserAccounts::passwordMatches(*clerk, "newpw"));
    EXPECT_FALSE(UserAccounts::passwordMatches(*clerk, "clerkpw"));

    // An Admin sets a password and a role without the old password, also the privileged user's.
    users.save({"clerk", "Accounts", "reset", "", "boss"});
    EXPECT_EQ(users.find("clerk")->role, "Accounts");
    EXPECT_TRUE(UserAccounts::passwordMatches(*users.find("clerk"), "reset"));
    users.save({"QWTELS", "Admin", "privpw", "", "boss"});
    EXPECT_TRUE(users.isAdmin("qwtels"));

    // Delete needs both ID and role to match; it reports what it removed.
    EXPECT_EQ(users.remove("clerk", "Sale", "boss"), 0);
    EXPECT_TRUE(users.find("clerk"));
    EXPECT_EQ(users.remove("clerk", "Accounts", "boss"), 1);
    EXPECT_FALSE(users.find("clerk"));
    // With the privileged user able to log in as an Admin, "boss" is no longer the last Admin.
    EXPECT_EQ(users.remove("boss", "Admin", "QWTELS"), 1);
}

TEST(FirstUser, MustBeTheAdmin)
{
    AppFixture fx;
    UserAccounts users(fx.db(), "QWTELS", Fast);
    EXPECT_TRUE(users.firstRun());
    EXPECT_EQ(users.grantableRoles(""), QStringList{"Admin"});
    EXPECT_THROW(users.save({"first", "Sale", "pw", "", ""}), core::Error);
    users.save({"first", "Admin", "pw", "", ""});
    EXPECT_FALSE(users.firstRun());
    EXPECT_THROW(users.save({"second", "Admin", "pw", "", ""}), core::Error);  // the first run is over
}

// A row that merely reads as the privileged ID never logs in: with a password it is no user who
// ends the first run.
TEST(FirstUser, ALookAlikeOfThePrivilegedIdEndsNoFirstRun)
{
    AppFixture fx;
    UserAccounts users(fx.db(), "QWTELS", Fast);
    fx.db().insert(
        "tblPassword",
        {{"tName", QString::fromUtf16(u"QWTEL\u017F")}, {"tpass", core::PasswordHash::hash("pw", Fast)}, {"tStat", "Admin"}});
    EXPECT_TRUE(users.firstRun());
    fx.db().exec("UPDATE tblPassword SET tpass = :h WHERE tName = 'QWTELS'", {{":h", core::PasswordHash::hash("pw", Fast)}});
    EXPECT_FALSE(users.firstRun());
}

// The window: one message per event, and only what the acting user may do.
struct UserWindow : Users {
    std::unique_ptr<shell::a04frmGetPass> w;
    void open(const QString& actingUser)
    {
        fx.state->CurrentUser = actingUser;
        w = std::make_unique<shell::a04frmGetPass>(*fx.env);
        w->hashStrength = Fast;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // The roles the role list offers.
    QStringList offered() const
    {
        QStringList items;
        for (int i = 0; i < w->cboStat->count(); ++i) items << w->cboStat->itemText(i);
        return items;
    }
    // The first password box (then Enter), the second, and Save answered Yes.
    void passwordsThenSave(const QString& first, const QString& second)
    {
        w->txtpass1->setText(first);
        testing_support::pressEnter(w->txtpass1);
        w->txtPass2->setText(second);
        fx.messages.queueAnswer(core::Answer::Yes);
        w->cmSave->click();
    }
    void editUser(const QString& id)
    {
        w->txtUserName->setText(id);
        ASSERT_TRUE(w->cmEdit->isEnabled());
        w->cmEdit->click();
    }
};

// A user who moves by Tab makes a user: Tab from Password runs its step, which opens Confirm
// Password and moves there, though Cancel is the next control Tab reaches; Tab from Confirm
// Password leads to Save.
TEST_F(UserWindow, TabFromPasswordReachesConfirmPassword)
{
    open("boss");
    w->txtUserName->setFocus();
    QTest::keyClicks(w->txtUserName, "newbie");
    w->cmAdd->click();
    ASSERT_TRUE(w->txtpass1->hasFocus());
    ASSERT_FALSE(w->txtPass2->isEnabled());
    QTest::keyClicks(w->txtpass1, "pw");
    QTest::keyClick(w->txtpass1, Qt::Key_Tab);
    EXPECT_TRUE(w->txtPass2->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), w->txtPass2);
    QTest::keyClicks(w->txtPass2, "pw");
    QTest::keyClick(w->txtPass2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->cmSave);
    fx.messages.queueAnswer(core::Answer::Yes);
    QTest::keyClick(w->cmSave, Qt::Key_Space);
    ASSERT_TRUE(users.find("newbie"));
    EXPECT_TRUE(UserAccounts::passwordMatches(*users.find("newbie"), "pw"));
    EXPECT_EQ(fx.messages.unexpectedQuestions(), 0);
}

// The role list offers an Accounts-role user no "Admin": not at the start, after Cancel or after a
// save.
TEST_F(UserWindow, TheRoleListOffersOnlyTheRolesTheUserMayGive)
{
    const QStringList accountsMayGive = {"Operator", "Sale", "Purchase", "Accounts"};
    open("acct");
    EXPECT_EQ(offered(), accountsMayGive);
    EXPECT_EQ(w->cboStat->currentText(), "Operator");
    w->cboStat->setCurrentIndex(w->cboStat->findText("Purchase"));
    w->txtUserName->setText("newbie");
    w->cmAdd->click();
    w->cancel();
    EXPECT_EQ(offered(), accountsMayGive);
    EXPECT_EQ(w->cboStat->currentText(), "Operator");

    w->cboStat->setCurrentIndex(w->cboStat->findText("Purchase"));
    w->txtUserName->setText("newbie");
    w->cmAdd->click();
    passwordsThenSave("abc", "abc");
    EXPECT_EQ(users.find("newbie")->role, "Purchase");
    EXPECT_EQ(offered(), accountsMayGive);
    EXPECT_EQ(w->cboStat->currentText(), "Purchase");  // the list keeps its last choice
    EXPECT_EQ(fx.messages.texts(), QStringList{"Do you want to save this."});
}

// The role list is read again after a Save: an Admin who gives themself the Accounts role is
// offered "Admin" no more.
TEST_F(UserWindow, TheRoleListIsReadAgainAfterASave)
{
    users.save({"boss2", "Admin", "boss2pw", "", "boss"});
    open("boss");
    w->txtUserName->setText("boss");
    w->cboStat->setCurrentIndex(w->cboStat->findText("Accounts"));
    w->cmEdit->click();
    passwordsThenSave("bosspw", "newpw");
    ASSERT_EQ(users.find("boss")->role, "Accounts");
    EXPECT_EQ(offered(), QStringList({"Operator", "Sale", "Purchase", "Accounts"}));
    EXPECT_EQ(w->cboStat->currentText(), "Accounts");
}

// The look-up runs as the ID is typed: passing an Admin's ID on the way to a new one leaves an
// Accounts-role user a role from the list, and Add goes on to the password.
TEST_F(UserWindow, PassingAnAdminsIdOnTheWayToANewOneKeepsARole)
{
    open("acct");
    for (const char* typed : {"b", "bo", "bos", "boss", "bosse", "bossel"}) w->txtUserName->setText(typed);
    EXPECT_EQ(w->cboStat->currentText(), "Operator");
    w->cmAdd->click();
    EXPECT_TRUE(fx.messages.texts().isEmpty()) << fx.messages.texts().join('|').toStdString();
    EXPECT_TRUE(w->txtpass1->isEnabled());
}

// A role the user chose stays theirs while a new ID is typed through the stored IDs that begin it
// ("boss" on the way to "bossel" shows the Admin's role): Add saves the new user with the role
// chosen, never with the role of a user passed on the way. A role chosen over a stored ID's is that
// user's: it comes back with that ID and never reaches a new one. After a Save the list keeps the
// role saved for the next ID; after Cancel a new ID is proposed Admin.
TEST_F(UserWindow, ARoleChosenStaysThroughTheStoredIdsANewIdIsTypedThrough)
{
    open("boss");
    const auto choose = [&](const char* role) {
        w->cboStat->setFocus();
        while (w->cboStat->currentText() != role) {
            const int before = w->cboStat->currentIndex();
            QTest::keyClick(w->cboStat, w->cboStat->findText(role) > before ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(w->cboStat->currentIndex(), before);
        }
    };
    const auto typeId = [&](const QString& id) {
        w->txtUserName->clear();
        for (int n = 1; n <= id.size(); ++n) w->txtUserName->setText(id.left(n));
    };

    choose("Sale");
    typeId("boss");
    EXPECT_EQ(w->cboStat->currentText(), "Admin");  // the stored user, shown whole
    typeId("bossel");
    EXPECT_EQ(w->cboStat->currentText(), "Sale");
    w->cmAdd->click();
    passwordsThenSave("pw", "pw");
    EXPECT_EQ(users.find("bossel")->role, "Sale");

    // After the Save the list keeps the choice for the next ID.
    typeId("clerk2");
    EXPECT_EQ(w->cboStat->currentText(), "Sale");

    typeId("clerk");
    choose("Purchase");  // over the stored clerk's Operator
    typeId("clerk3");
    EXPECT_EQ(w->cboStat->currentText(), "Sale");
    typeId("clerk");
    EXPECT_EQ(w->cboStat->currentText(), "Purchase");
    w->cancel();
    typeId("clerk4");
    EXPECT_EQ(w->cboStat->currentText(), "Admin");
    EXPECT_EQ(fx.messages.unexpectedQuestions(), 0);
}

// A change the acting user may not make is refused when Add or Edit is pressed, before any
// password is asked, and leaves the ID and the role as they were.
TEST_F(UserWindow, RefusalsComeBeforeThePasswordsAndKeepWhatWasTyped)
{
    const struct {
        const char* actingUser;
        QString id;
        const char* role;  // picked after the look-up, or null
        QString message;
    } cases[] = {
        {"acct", "boss", nullptr, "Only an Admin can change an Admin's settings."},
        {"boss", "boss", "Sale", "The last Admin must keep the role Admin."},
        {"acct", QString::fromUtf16(u"QWTEL\u017F"), "Sale",
         "Only an Admin or the user 'QWTELS' can add or change the user 'QWTELS'."},
        {"acct", QString::fromUtf16(u"new\u202Ekcart"), "Sale", core::directionControlRefusal("User ID", 0x202E)},
        {"clerk", "acct", nullptr, "Your role cannot change a user's role."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        fx.messages.clear();
        open(c.actingUser);
        w->txtUserName->setText(c.id);
        if (c.role) w->cboStat->setCurrentIndex(w->cboStat->findText(c.role));
        const QString role = w->cboStat->currentText();
        (w->cmAdd->isEnabled() ? w->cmAdd : w->cmEdit)->click();
        EXPECT_EQ(fx.messages.texts(), QStringList{c.message});
        EXPECT_FALSE(w->txtpass1->isEnabled());
        EXPECT_TRUE(w->txtUserName->isEnabled());
        EXPECT_EQ(w->txtUserName->text(), c.id);
        EXPECT_EQ(w->cboStat->currentText(), role);
        EXPECT_TRUE(w->cmexit->isEnabled());
    }
}

TEST_F(UserWindow, WrongOldPasswordIsToldOnceAndKeepsTheFocus)
{
    open("clerk");
    editUser("clerk");
    EXPECT_EQ(w->Password->text(), "Old Password");
    EXPECT_FALSE(w->cmDelete->isEnabled());  // a non-admin never deletes
    w->txtpass1->setText("wrong");
    testing_support::pressEnter(w->txtpass1);
    EXPECT_EQ(fx.messages.texts(), QStringList({"Password Mismatched"}));
    EXPECT_TRUE(w->txtpass1->hasFocus());
    w->txtPass2->setText("newpw");
    EXPECT_FALSE(w->cmSave->isEnabled());  // the old password has not been confirmed

    fx.messages.clear();
    w->txtpass1->setText("clerkpw");
    testing_support::pressEnter(w->txtpass1);
    EXPECT_TRUE(fx.messages.texts().isEmpty());
    EXPECT_TRUE(w->txtPass2->hasFocus());
    EXPECT_TRUE(w->cmSave->isEnabled());
    EXPECT_FALSE(w->cmDelete->isEnabled());  // confirmed, but a non-admin never deletes
    fx.messages.queueAnswer(core::Answer::Yes);
    w->cmSave->click();
    EXPECT_TRUE(UserAccounts::passwordMatches(*users.find("clerk"), "newpw"));
    EXPECT_EQ(w->Password->text(), "Password");  // back to the start state
    EXPECT_FALSE(w->txtpass1->isEnabled());
}

TEST_F(UserWindow, NonAdminCannotStartAddingAUser)
{
    open("clerk");
    w->txtUserName->setText("newbie");
    ASSERT_TRUE(w->cmAdd->isEnabled());
    w->cmAdd->click();
    EXPECT_EQ(fx.messages.texts(), QStringList({"Your role cannot add users."}));
    EXPECT_FALSE(w->txtpass1->isEnabled());
    EXPECT_TRUE(w->txtUserName->isEnabled());
}

TEST_F(UserWindow, AdminDeleteReportsWhatHappened)
{
    open("boss");
    editUser("clerk");
    EXPECT_FALSE(w->cmDelete->isEnabled());  // Delete waits for the confirmed old password
    w->txtpass1->setText("clerkpw");
    testing_support::pressEnter(w->txtpass1);
    EXPECT_TRUE(w->cmDelete->isEnabled());
    w->cboStat->setCurrentIndex(w->cboStat->findText("Sale"));
    w->cmDelete->click();
    EXPECT_EQ(fx.messages.lastText(), "No user 'clerk' has the role 'Sale': nothing was deleted.");
    EXPECT_EQ(w->txtUserName->text(), "clerk");  // nothing claims the delete
    EXPECT_TRUE(users.find("clerk"));

    w->cboStat->setCurrentIndex(w->cboStat->findText("Operator"));
    w->cmDelete->click();
    EXPECT_FALSE(users.find("clerk"));
    EXPECT_EQ(w->txtUserName->text(), "");
    EXPECT_FALSE(w->cmDelete->isEnabled());

    fx.messages.clear();
    w->cancel();
    users.save({"QWTELS", "Admin", "privpw", "", "boss"});
    editUser("QWTELS");
    w->txtpass1->setText("privpw");
    testing_support::pressEnter(w->txtpass1);
    w->cmDelete->click();
    EXPECT_EQ(fx.messages.texts(), QStringList({"The user 'QWTELS' cannot be deleted."}));
    EXPECT_TRUE(users.find("QWTELS"));
}

TEST_F(UserWindow, NewUserPasswordsMustAgree)
{
    open("boss");
    w->txtUserName->setText("newbie");
    w->cmAdd->click();
    w->txtpass1->setText("abc");
    testing_support::pressEnter(w->txtpass1);
    w->txtPass2->setText("abd");
    EXPECT_FALSE(w->cmSave->isEnabled());
    testing_support::pressEnter(w->txtPass2);
    EXPECT_EQ(fx.messages.texts(), QStringList({"Password Mismatch"}));
    EXPECT_EQ(w->txtPass2->text(), "");
    w->txtPass2->setText("abc");
    EXPECT_TRUE(w->cmSave->isEnabled());
    // Changing the first box afterwards: the boxes no longer agree, so Save waits.
    QTest::keyClick(w->txtpass1, Qt::Key_X);
    EXPECT_FALSE(w->cmSave->isEnabled());
    QTest::keyClick(w->txtpass1, Qt::Key_Backspace);
    EXPECT_TRUE(w->cmSave->isEnabled());
    fx.messages.queueAnswer(core::Answer::No);
    w->cmSave->click();
    EXPECT_FALSE(users.find("newbie"));  // No stores nothing
    EXPECT_EQ(w->txtUserName->text(), "");
}

// While a user is being added or edited, Exit is disabled: Esc and the close box then leave the
// window, the entry and the stored users as they are.
TEST_F(UserWindow, EscAndCloseBoxDoNothingDuringAddAndEdit)
{
    open("boss");
    w->txtUserName->setText("newbie");
    w->cmAdd->click();
    ASSERT_FALSE(w->cmexit->isEnabled());
    w->txtpass1->setText("abc");
    QTest::keyClick(w->txtpass1, Qt::Key_Escape);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtUserName->text(), "newbie");
    EXPECT_EQ(w->txtpass1->text(), "abc");
    EXPECT_TRUE(w->txtpass1->isEnabled());

    w->cancel();
    editUser("clerk");
    ASSERT_FALSE(w->cmexit->isEnabled());
    QTest::keyClick(w->txtpass1, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtUserName->text(), "clerk");
    EXPECT_TRUE(fx.messages.texts().isEmpty());
}

// A Delete over a user another user changed or removed since the window looked it up is refused
// with the changed-meanwhile notice and deletes nothing; the window shows the user as stored now.
TEST_F(UserWindow, AStaleDeleteIsRefusedAndDeletesNothing)
{
    const struct {
        const char* what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"password changed",
         [&] {
             users.save({"clerk", "Operator", "theirs", "", "boss"});
         }},
        {"role changed",
         [&] {
             users.save({"clerk", "Sale", "clerkpw", "", "boss"});
         }},
        {"removed", [&] { users.remove("clerk", "Operator", "boss"); }},
        {"removed and added again",
         [&] {
             users.remove("clerk", "Operator", "boss");
             users.save({"clerk", "Operator", "clerkpw", "", "boss"});
         }},
    };
    const auto stored = [&] {
        QStringList rows;
        db::Query q = fx.db().query("SELECT * FROM tblPassword ORDER BY rowid");
        while (q.next())
            rows << q.value("tName").toString() + "|" + q.value("tpass").toString() + "|" + q.value("tStat").toString();
        return rows;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx.db().exec("DELETE FROM tblPassword WHERE tName = 'clerk'");
        users.save({"clerk", "Operator", "clerkpw", "", "boss"});
        open("boss");
        editUser("clerk");
        w->txtpass1->setText("clerkpw");
        testing_support::pressEnter(w->txtpass1);
        ASSERT_TRUE(w->cmDelete->isEnabled());
        c.meanwhile();
        const QStringList before = stored();
        fx.messages.clear();
        w->cmDelete->click();
        EXPECT_EQ(fx.messages.texts(), QStringList{QString::fromLatin1(db::RowChangedMeanwhile)});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(w->txtUserName->text(), "clerk");
        EXPECT_FALSE(w->cmDelete->isEnabled());
    }
}

// The steps the log-in's refusal of a look-alike of the privileged ID gives an Admin delete that
// row, whose password nobody knows: a new password first, then Delete with it.
TEST_F(UserWindow, TheLookAlikeRefusalsStepsDeleteTheRow)
{
    const QString lookAlike = QString::fromUtf16(u"QWTEL\u017F");
    users.save({"QWTELS", "Admin", "privpw", "", "boss"});
    fx.db().exec("INSERT INTO tblPassword (tName, tpass, tStat) VALUES (:n, :h, 'Accounts')",
                 {{":n", lookAlike}, {":h", core::PasswordHash::hash("unknown", Fast)}});
    open("boss");

    editUser(lookAlike);
    w->txtPass2->setFocus();  // Old Password left empty
    w->txtPass2->setText("fresh");
    fx.messages.queueAnswer(core::Answer::Yes);
    w->cmSave->click();
    ASSERT_TRUE(UserAccounts::passwordMatches(*users.find(lookAlike), "fresh"));

    // Delete is offered only once the old password is confirmed, as the focus leaves its box.
    editUser(lookAlike);
    w->txtpass1->setFocus();
    QTest::keyClicks(w->txtpass1, "fresh");
    EXPECT_FALSE(w->cmDelete->isEnabled());
    testing_support::pressEnter(w->txtpass1);
    ASSERT_TRUE(w->cmDelete->isEnabled());
    QTest::mouseClick(w->cmDelete, Qt::LeftButton);
    EXPECT_EQ(fx.messages.texts(), QStringList{"Do you want to save this."});
    EXPECT_EQ(fx.db().scalar("SELECT COUNT(*) FROM tblPassword WHERE tName = :n", {{":n", lookAlike}}).toInt(), 0);
    EXPECT_EQ(users.find("QWTELS")->name, "QWTELS");
}

// The Accounts role in the window: adds a user, and is offered Delete once the old password
// is confirmed.
TEST_F(UserWindow, AccountsAddsAndDeletesUsers)
{
    open("acct");
    w->cboStat->setCurrentIndex(w->cboStat->findText("Sale"));
    w->txtUserName->setText("newbie");
    w->cmAdd->click();
    EXPECT_TRUE(fx.messages.texts().isEmpty());
    passwordsThenSave("abc", "abc");
    ASSERT_TRUE(users.find("newbie"));
    EXPECT_EQ(users.find("newbie")->role, "Sale");

    editUser("newbie");
    w->txtpass1->setText("abc");
    testing_support::pressEnter(w->txtpass1);
    ASSERT_TRUE(w->cmDelete->isEnabled());
    w->cmDelete->click();
    EXPECT_FALSE(users.find("newbie"));
}

// Cancel ends an Edit without checking what it clears: a wrong old password left in its box for
// Cancel is not refused (the refusal would take the focus back to the box, and Cancel would never
// be reached), while leaving it for another box still is.
TEST_F(UserWindow, CancelDoesNotCheckTheOldPasswordItClears)
{
    open("boss");
    editUser("clerk");
    w->txtpass1->setFocus();
    QTest::keyClicks(w->txtpass1, "wrong");
    fx.messages.clear();
    QTest::mouseClick(w->txtPass2, Qt::LeftButton);
    EXPECT_EQ(fx.messages.texts(), QStringList{"Password Mismatched"});
    EXPECT_EQ(QApplication::focusWidget(), w->txtpass1);

    fx.messages.clear();
    QTest::mouseClick(w->cmcancel, Qt::LeftButton);
    EXPECT_EQ(fx.messages.texts(), QStringList());
    EXPECT_TRUE(w->txtUserName->text().isEmpty());
    EXPECT_FALSE(w->txtpass1->isEnabled());
    EXPECT_TRUE(w->cmexit->isEnabled());
}

}  // namespace
