// The log-in window: user look-up, password check against the stored hash, OK, and the throttle.
#include "Deadline.h"
#include "NameSpellings.h"
#include "ShellTestSupport.h"
#include "WindowDriver.h"
#include "core/Error.h"
#include "core/Settings.h"
#include "shell/UserAccounts.h"
#include "ui/LengthLimit.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace shell_test;
using core::ScriptedMessageService;

namespace {

struct LoginFixture : ShellFixture {
    // Every log-in checks a stored hash: a check that hangs fails the test within seconds.
    const testing_support::Deadline deadline{"the log-in's password check"};
    LoginFixture()
    {
        addUser("Ann", "secret1", "Admin");
        gate = std::make_unique<shell::a03frmGate>(*env, main.get());
    }
    QStringList shownTexts() const { return messages.texts(); }
    std::unique_ptr<shell::a03frmGate> gate;
};

}  // namespace

TEST(LoginWindow, WrongPasswordThenTheRightOneInAnotherLetterCaseOfTheUser)
{
    LoginFixture f;
    shell::a03frmGate& g = *f.gate;
    EXPECT_FALSE(g.cmdOk->isEnabled());

    enterUser(g, "ANN");
    EXPECT_TRUE(f.messages.shown().isEmpty());
    EXPECT_EQ(f.state->CurrentUser, "") << "nobody is logged in before OK";

    enterPassword(g, "SECRET1");  // letter case of a password counts
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(f.messages.lastText(), "Invalid Password");
    EXPECT_EQ(f.messages.shown().last().style, 64);
    EXPECT_EQ(g.txtPassword->text(), "");
    EXPECT_FALSE(g.cmdOk->isEnabled());
    g.cmdOk->click();
    EXPECT_EQ(f.state->CurrentUser, "");

    enterPassword(g, "secret1");
    EXPECT_EQ(f.messages.shown().size(), 1);
    EXPECT_TRUE(g.cmdOk->isEnabled());
    EXPECT_EQ(f.state->CurrentUser, "");
    EXPECT_EQ(f.state->UserRole, "");

    g.cmdOk->click();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(f.state->CurrentUser, "Ann") << "the stored ID, not the typed letter case";
    EXPECT_EQ(f.state->UserRole, "Admin");
    EXPECT_EQ(f.state->OpenCompanyName, "Acme Ltd");
    EXPECT_EQ(f.main->windowTitle(), "KorvanaPrime for Acme Ltd [   " + f.companyPath + "  ]. user: Ann");
    EXPECT_TRUE(f.main->isUsable("mnuAD"));
}

TEST(LoginWindow, UserIdsWithLettersBeyondEnglishMatchInAnyLetterCase)
{
    LoginFixture f;
    f.addUser("Ärger", "pw", "Sale");
    auto found = shell::findUser(*f.state->CompanyDb, QStringLiteral("ÄRGER"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "Ärger");
    EXPECT_FALSE(shell::findUser(*f.state->CompanyDb, QStringLiteral("Ärgern")).has_value());

    // So the user settings treat the other letter case as the same user, never as a second one.
    shell::UserAccounts users(*f.state->CompanyDb, f.state->settings().PrivilegedUser, core::PasswordHash::Strength::Fast);
    ASSERT_TRUE(users.find(QStringLiteral("ärger")).has_value());
    EXPECT_EQ(users.find(QStringLiteral("ärger"))->name, "Ärger");
}

TEST(LoginWindow, UnknownUserIsRefusedAndTheBoxEmptied)
{
    LoginFixture f;
    f.state->CurrentUser = "before";
    enterUser(*f.gate, "x");
    EXPECT_EQ(f.messages.texts(), QStringList{"'x' is not a valid User."});
    EXPECT_EQ(f.messages.shown().last().style, 64);
    EXPECT_EQ(f.gate->txtUser->text(), "");
    EXPECT_EQ(f.state->CurrentUser, "before");

    // An apostrophe in the ID is only text: no statement error, no match for every row.
    f.messages.clear();
    enterUser(*f.gate, "x' OR '1'='1");
    EXPECT_EQ(f.messages.texts(), QStringList{"'x' OR '1'='1' is not a valid User."});

    // A password typed for no accepted user is never accepted.
    enterPassword(*f.gate, "secret1");
    EXPECT_EQ(f.messages.lastText(), "Invalid Password");
    EXPECT_FALSE(f.gate->cmdOk->isEnabled());

    // ... and a stored ID with an apostrophe logs in like any other.
    f.addUser("O'Neil", "p1", "Sale");
    logInThrough(*f.gate, "o'neil", "p1");
    EXPECT_EQ(f.state->CurrentUser, "O'Neil");
}

TEST(LoginWindow, PasswordIsCheckedOnEnterOrLeavingNeverPerKeystroke)
{
    LoginFixture f;
    shell::a03frmGate& g = *f.gate;
    enterUser(g, "Ann");
    QTest::keyClicks(g.txtPassword, "secret1");
    EXPECT_FALSE(g.cmdOk->isEnabled());
    EXPECT_TRUE(f.messages.shown().isEmpty());

    leave(g.txtPassword);
    EXPECT_TRUE(g.cmdOk->isEnabled());

    // Changing the checked password withdraws it.
    QTest::keyClick(g.txtPassword, Qt::Key_Backspace);
    EXPECT_FALSE(g.cmdOk->isEnabled());

    // Enter on an empty box says so; leaving an empty box says nothing.
    g.txtPassword->clear();
    leave(g.txtPassword);
    EXPECT_TRUE(f.messages.shown().isEmpty());
    testing_support::pressEnter(g.txtPassword);
    EXPECT_EQ(f.messages.texts(), QStringList{"Invalid Password"});
}

TEST(LoginWindow, EditingTheUserAfterACheckWithdrawsIt)
{
    LoginFixture f;
    f.addUser("Sam", "s", "Sale");
    shell::a03frmGate& g = *f.gate;
    enterUser(g, "Ann");
    enterPassword(g, "secret1");
    ASSERT_TRUE(g.cmdOk->isEnabled());

    g.txtUser->setText("Sam");
    EXPECT_FALSE(g.cmdOk->isEnabled());
    EXPECT_EQ(g.txtPassword->text(), "");
    g.cmdOk->click();
    EXPECT_EQ(f.state->CurrentUser, "");
    EXPECT_NE(g.result(), QDialog::Accepted);

    // Sam with Ann's password is refused.
    leave(g.txtUser);
    enterPassword(g, "secret1");
    EXPECT_EQ(f.messages.lastText(), "Invalid Password");
    EXPECT_FALSE(g.cmdOk->isEnabled());
}

TEST(LoginWindow, UserWithoutAUsablePasswordNeverLogsIn)
{
    LoginFixture f;  // the template's privileged user has an empty tpass
    enterUser(*f.gate, f.state->settings().PrivilegedUser);
    EXPECT_TRUE(f.messages.shown().isEmpty());
    for (const char* attempt : {"", "QWTELS", " "}) {
        enterPassword(*f.gate, attempt);
        EXPECT_EQ(f.messages.lastText(), "Invalid Password") << attempt;
        EXPECT_FALSE(f.gate->cmdOk->isEnabled()) << attempt;
    }
}

TEST(LoginWindow, UnknownRoleIsRefusedAndLogsNobodyIn)
{
    LoginFixture f;
    f.db().exec("PRAGMA ignore_check_constraints = ON");
    f.addUser("Zed", "z", "Boss");
    f.db().exec("PRAGMA ignore_check_constraints = OFF");
    f.main->showLoggedIn("Sale");
    const QString caption = f.main->windowTitle();
    const QStringList menus = usableItems(*f.main);

    logInThrough(*f.gate, "zed", "z");

    EXPECT_EQ(f.messages.lastText(), "The role 'Boss' of user 'Zed' is not known. Nobody is logged in.");
    EXPECT_EQ(f.messages.shown().last().style, 16);
    EXPECT_EQ(f.state->CurrentUser, "");
    EXPECT_EQ(f.state->UserRole, "");
    EXPECT_EQ(f.state->OpenCompanyName, "");
    EXPECT_EQ(f.main->windowTitle(), caption);
    EXPECT_EQ(usableItems(*f.main), menus);
    EXPECT_NE(f.gate->result(), QDialog::Accepted);
    EXPECT_FALSE(f.gate->cmdOk->isEnabled());
}

// A file written before user IDs were compared by their keys may hold a row that reads as the
// privileged user without being spelt so, added by a role that may not name that user (an Accounts
// user's "QWTEL\u017F"). Such a row never logs in, whether or not the file also holds the
// privileged user's own row; an Admin deletes it.
TEST(LoginWindow, ASecondSpellingOfThePrivilegedIdDoesNotLogIn)
{
    const QString privileged = core::Settings().PrivilegedUser;  // the template's row, no password
    const QString lookAlike = QString(privileged).replace(u'S', u'\u017F');
    LoginFixture f;
    f.db().exec("UPDATE tblPassword SET tpass = :h WHERE tName = :n",
                {{":h", core::PasswordHash::hash("boss", core::PasswordHash::Strength::Fast)}, {":n", privileged}});
    f.addUser(lookAlike, "sneak", "Accounts");
    logInThrough(*f.gate, lookAlike, "sneak");
    EXPECT_EQ(f.messages.lastText(), QStringLiteral("The user '%1' reads as the user '%2' and cannot log in: its ID holds "
                                                    "U+017F. An Admin can delete it in the User Setting window: type its ID "
                                                    "exactly as shown here, press Edit, leave Old Password empty, type a new "
                                                    "password in New Password and press Save; then type the ID again, press "
                                                    "Edit, type that new password in Old Password, press Enter and press Delete.")
                                         .arg(lookAlike, privileged));
    EXPECT_EQ(f.state->CurrentUser, "");
    EXPECT_FALSE(f.state->isPrivilegedUser());
    EXPECT_NE(f.gate->result(), QDialog::Accepted);

    auto gate = std::make_unique<shell::a03frmGate>(*f.env, f.main.get());
    logInThrough(*gate, privileged.toLower(), "boss");
    EXPECT_EQ(f.state->CurrentUser, privileged);
    EXPECT_TRUE(f.state->isPrivilegedUser());
}

// The same when the look-alike is the one row of the privileged user's key: whether the ID is
// typed as the privileged ID, in small letters or as stored, that row is refused at log-in, and
// the refusal names the characters that make it another user. A row spelt as the ID in another
// letter case is that user.
TEST(LoginWindow, TheOnlyRowOfThePrivilegedKeyLogsInOnlyWhenSpeltAsTheId)
{
    struct Case {
        QString privileged;
        QString stored;
        bool logsIn;
        QString holds = {};  // the refusal's "its ID holds" part, when the test names it
    };
    const auto U = [](const char16_t* t) { return QString::fromUtf16(t); };
    QList<Case> cases = {
        {"SUPERVISOR", U(u"superv\u0131sor"), false, ": its ID holds U+0131"},  // dotless i
        {"SUPERVISOR", U(u"SUPERVI\u017FOR"), false, ": its ID holds U+017F"},  // long s
        {"KASSE", U(u"\u212AASSE"), false, ": its ID holds U+212A"},            // Kelvin sign
        {"SUPERVISOR", U(u"SUPER\u200BVI\u017FOR\u200B"), false, ": its ID holds U+200B, U+017F"},
        {"SUPERVISOR", "supervisor", true},
    };
    // The look-alikes of the shared table; two of its pairs differ in letter case alone.
    for (const auto& spelling : testing_support::NameSpellings) {
        // (QString::fromUtf16 takes a leading U+FEFF for a byte order mark: that pair is one text.)
        if (spelling.second() == spelling.first()) continue;
        cases.append({spelling.first(), spelling.second(),
                      spelling.second() == QStringLiteral("sn-4") || spelling.second() == U(u"\u00E4b-4")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toUtf8().toHex(' ').toStdString());
        LoginFixture f;
        f.state->settings().PrivilegedUser = c.privileged;
        f.db().exec("DELETE FROM tblPassword WHERE tName <> 'Ann'");
        f.addUser(c.stored, "own", "Sale");
        for (const QString& typed : {c.privileged, c.privileged.toLower(), c.stored}) {
            f.messages.clear();
            f.state->logOut();
            auto gate = std::make_unique<shell::a03frmGate>(*f.env, f.main.get());
            logInThrough(*gate, typed, "own");
            EXPECT_EQ(f.state->CurrentUser, c.logsIn ? c.stored : QString()) << typed.toStdString();
            EXPECT_EQ(f.state->isPrivilegedUser(), c.logsIn);
            if (!c.logsIn) {
                const QString refusal = f.messages.lastText();
                EXPECT_TRUE(refusal.startsWith(
                    QStringLiteral("The user '%1' reads as the user '%2' and cannot log in").arg(c.stored, c.privileged)))
                    << refusal.toStdString();
                EXPECT_TRUE(refusal.endsWith(" type that new password in Old Password, press Enter and press Delete."))
                    << refusal.toStdString();
                if (!c.holds.isEmpty()) {
                    EXPECT_EQ(refusal, QString::fromLatin1(shell::LookAlikeRefusal).arg(c.stored, c.privileged, c.holds));
                }
            }
        }
        // An Admin deletes such a row; the privileged user's own row stays.
        shell::UserAccounts users(f.db(), c.privileged, core::PasswordHash::Strength::Fast);
        if (c.logsIn) {
            EXPECT_THROW(users.remove(c.stored, "Sale", "Ann"), core::Error);
        } else {
            EXPECT_EQ(users.remove(c.stored, "Sale", "Ann"), 1);
        }
    }
}

// Two rows of the privileged user's key: a look-alike beside the row spelt as the ID in another
// letter case does not lock that user out; a row in another letter case beside the exact one is
// refused, and an Admin deletes it; of two rows in other letter cases, neither spelt exactly,
// neither logs in.
TEST(LoginWindow, OfTwoRowsOfThePrivilegedKeyOnlyThePrivilegedRowLogsIn)
{
    struct Case {
        QString other;  // added first
        bool typedLogsIn;
        bool otherLogsIn;
    };
    const QList<Case> cases = {
        {QString::fromUtf16(u"superv\u0131sor"), true, false},  // dotless i look-alike
        {"SUPERVISOR", false, true},                            // the exact spelling
        {"Supervisor", false, false},                           // another letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.toUtf8().toHex(' ').toStdString());
        LoginFixture f;
        f.state->settings().PrivilegedUser = "SUPERVISOR";
        f.db().exec("DELETE FROM tblPassword WHERE tName <> 'Ann'");
        // A file from before IDs were unique in any letter case.
        f.db().exec("DROP INDEX ux_Password_name_nocase");
        f.addUser(c.other, "other", "Sale");
        f.addUser("supervisor", "own", "Sale");
        logInThrough(*f.gate, "supervisor", "own");
        EXPECT_EQ(f.state->CurrentUser, c.typedLogsIn ? "supervisor" : "");
        EXPECT_EQ(f.state->isPrivilegedUser(), c.typedLogsIn);
        if (!c.typedLogsIn) {
            EXPECT_EQ(f.messages.lastText(), QString::fromLatin1(shell::LookAlikeRefusal).arg("supervisor", "SUPERVISOR", ""));
        }
        f.state->logOut();
        auto gate = std::make_unique<shell::a03frmGate>(*f.env, f.main.get());
        logInThrough(*gate, c.other, "other");
        EXPECT_EQ(f.state->CurrentUser, c.otherLogsIn ? c.other : QString());
        EXPECT_EQ(f.state->isPrivilegedUser(), c.otherLogsIn);

        shell::UserAccounts users(f.db(), "SUPERVISOR", core::PasswordHash::Strength::Fast);
        if (c.typedLogsIn) {
            EXPECT_THROW(users.remove("supervisor", "Sale", "Ann"), core::Error);
            EXPECT_EQ(users.remove(c.other, "Sale", "Ann"), 1) << "the look-alike goes";
        } else {
            EXPECT_EQ(users.remove("supervisor", "Sale", "Ann"), 1);
            EXPECT_THROW(users.remove("SUPERVISOR", "Sale", "Ann"), core::Error);
        }
    }
}

TEST(LoginWindow, CancelAfterAnAcceptedUserChangesNothing)
{
    LoginFixture f;
    enterUser(*f.gate, "Ann");
    enterPassword(*f.gate, "secret1");
    f.gate->cmdCancel->click();
    EXPECT_EQ(f.gate->result(), QDialog::Rejected);
    EXPECT_EQ(f.state->CurrentUser, "");
    EXPECT_EQ(f.state->UserRole, "");
    // Nobody is logged in; the company stays open and can be logged in to again or closed.
    EXPECT_EQ(usableItems(*f.main), (QStringList{"MnuOpen", "mnuAbout", "mnuClose", "mnuExit", "mnuFile", "mnuGate", "mnuNew"}));
}

TEST(LoginWindow, ShowsTheHintItIsGivenAndTheCompanyName)
{
    ShellFixture f;
    f.state->LoginHint = "Practice company: user A, password 1";
    shell::a03frmGate g(*f.env);
    EXPECT_EQ(g.Abc->text(), "Practice company: user A, password 1");
    EXPECT_EQ(g.lblComName->text(), "Acme Ltd");
    EXPECT_EQ(ui::lengthLimit(g.txtUser), 20);
    EXPECT_EQ(g.txtPassword->echoMode(), QLineEdit::Password);
    g.txtPassword->setText("ab1");
    EXPECT_EQ(g.txtPassword->displayText(), "***");

    f.state->LoginHint.clear();
    shell::a03frmGate plain(*f.env);
    EXPECT_EQ(plain.Abc->text(), "");
}

TEST(LoginThrottle, DelayGrowsWithRepeatedFailuresUpToACap)
{
    using std::chrono::milliseconds;
    const QList<QPair<int, int>> cases{{0, 0}, {1, 0}, {2, 1000}, {3, 2000}, {4, 4000}, {6, 16000}, {7, 30000}, {50, 30000}};
    for (const auto& [failures, ms] : cases) EXPECT_EQ(shell::LoginThrottle::delayAfter(failures), milliseconds(ms)) << failures;

    shell::LoginThrottle t;
    t.failed();
    EXPECT_EQ(t.remaining(), milliseconds(0));
    // The second failure sets a wait of one second from its own moment: what is left is at most
    // that, and at least that less the time since (however long the process stalled).
    QElapsedTimer clock;
    clock.start();
    t.failed();
    const milliseconds left = t.remaining();
    EXPECT_LE(left, milliseconds(1000));
    EXPECT_GE(left.count(), 1000 - clock.elapsed() - 1);
    t.succeeded();
    EXPECT_EQ(t.remaining(), milliseconds(0));
    EXPECT_EQ(t.failures(), 0);
}

// After two failures the next check waits; the count lives in the main window, so a new log-in
// window does not start afresh.
TEST(LoginThrottle, RepeatedFailuresDelayTheNextCheckAcrossWindows)
{
    LoginFixture f;
    enterUser(*f.gate, "Ann");
    enterPassword(*f.gate, "wrong1");
    enterPassword(*f.gate, "wrong2");
    EXPECT_EQ(f.messages.texts(), (QStringList{"Invalid Password", "Invalid Password"}));
    f.gate.reset();

    shell::a03frmGate g(*f.env, f.main.get());
    enterUser(g, "Ann");
    QElapsedTimer clock;
    clock.start();
    enterPassword(g, "secret1");
    EXPECT_TRUE(g.checkWaiting());
    EXPECT_FALSE(g.cmdOk->isEnabled());
    EXPECT_TRUE(g.txtPassword->isReadOnly());
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.cmdOk->isEnabled(); }, 5000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(f.messages.shown().size(), 2);
    EXPECT_EQ(f.main->loginThrottle().failures(), 0);
}

// A log-in shown while someone is still logged in (after User Setting) starts from the design
// state: nothing of the previous role's menus survives.
TEST(LoginWindow, LogInStartsFromTheDesignMenusNotThePreviousRole)
{
    LoginFixture f;
    f.addUser("Sam", "s", "Sale");
    f.main->showLoggedIn("Admin");
    logInThrough(*f.gate, "sam", "s");
    EXPECT_EQ(f.state->UserRole, "Sale");
    EXPECT_EQ(usableItems(*f.main),
              sorted({"mnuFile", "mnuClose", "mnuGate", "mnuExit", "mnuAbout", "mnuInv", "mnuSale", "mnuSaRet"}));
    EXPECT_FALSE(f.main->isItemEnabled("mnuAD"));
}

// The keyboard path in a shown window: Enter in the user box moves on (and looks the user up),
// Enter in the password box checks it and the focus lands on OK, Enter there logs in.
TEST(LoginWindow, KeyboardOnlyLogInInAShownWindow)
{
    LoginFixture f;
    shell::a03frmGate& g = *f.gate;
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.txtUser->setFocus();
    QTest::keyClicks(g.txtUser, "ann");
    testing_support::pressEnter(g.txtUser);
    EXPECT_TRUE(g.txtPassword->hasFocus());
    QTest::keyClicks(g.txtPassword, "secret1");
    testing_support::pressEnter(g.txtPassword);
    EXPECT_TRUE(g.cmdOk->hasFocus());
    testing_support::pressEnter(g.cmdOk);
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(f.state->CurrentUser, "Ann");
    EXPECT_TRUE(f.messages.shown().isEmpty());
}
