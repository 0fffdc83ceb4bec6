// The main window's menu tree, the role menu table, Log off, File > Close and Exit.
#include "ShellTestSupport.h"
#include "WindowDriver.h"
#include "app/AllWindows.h"
#include "shell/CompanyOpener.h"
#include "shell/PracticeCompany.h"
#include "shell/ProgramEnd.h"
#include "shell/Startup.h"

#include <QDir>
#include <QScreen>
#include <gtest/gtest.h>

using namespace shell_test;

namespace {

// Items usable on a window with no company open; the fresh windows that File > Close leaves behind
// are checked against exactly this list.
const QStringList DesignUsable{"mnuFile", "mnuNew", "MnuOpen", "mnuExit", "mnuAbout"};
// A company open with nobody logged in: the design state, and the log-in again and Close.
const QStringList OpenNobodyLoggedIn = DesignUsable + QStringList{"mnuClose", "mnuGate"};
// Each group lists its top menu first and then its entries, so a role given a whole group also
// reaches the top menu that makes the entries usable.
const QStringList Properties{"mnuMaintain", "mnuCompanyInfo", "mnuHACC", "mnuChartofAccts",
                             "mnuCustomer", "mnuSuppliers",   "mnuBoth", "mnuEmployee"};
// The Sale role reaches only the top menu and the two sale items of this group; Purchase reaches
// the group without those two.
const QStringList Inventory{"mnuInv", "mnuItemCat", "mniItemName", "mnuPurchase", "mnuPurRet", "mnuSale", "mnuSaRet"};
const QStringList Vouchers{"mnuTransactions", "mnuRec",    "mnuPayment",  "mnucashTra",
                           "mnuamtRec",       "mnuamtPay", "mnuExpenses", "mnuAdjustment"};
// Only the Admin reach includes these two items and the Reports group.
const QStringList AdminVouchers{"mnuAD", "mnuJournalPost"};
const QStringList Reports{"mnuReports", "mnoChaacc", "mnuStock",     "mnuItemLed",    "mnuPurRep",
                          "mnuSaler",   "mnuGPR",    "mnuGivenTake", "mnuCashStatus", "mnuLed",
                          "mnuLedDet",  "mnuMonth",  "mnuTrial",     "mnuGinc",       "mnuBalSheet"};

// The list is taken by value, so the caller's list is untouched, and removeAll drops every copy of
// each name; names not in the list are ignored. For example, without(Inventory, {"mnuSale",
// "mnuSaRet"}) leaves five of the seven items.
QStringList without(QStringList l, const QStringList& drop)
{
    for (const QString& d : drop) l.removeAll(d);
    return l;
}

// What each role reaches on a window in its design state.
QStringList reachOf(const QString& role)
{
    // Items every known role reaches. Compared with OpenNobodyLoggedIn it lacks mnuNew, and it
    // lacks MnuOpen, which only Operator adds back. So a Sale user reaches these five plus three,
    // eight items in all.
    const QStringList always{"mnuFile", "mnuClose", "mnuGate", "mnuExit", "mnuAbout"};
    // Roles match exactly and case-sensitively, so "admin" falls through to the empty list at the
    // end.
    if (role == u"Admin")
        return sorted(always + QStringList{"mnuPass"} + Properties + Inventory + Vouchers + AdminVouchers + Reports);
    if (role == u"Operator") return sorted(always + QStringList{"MnuOpen"} + Properties + Inventory + Vouchers);
    if (role == u"Sale") return sorted(always + QStringList{"mnuInv", "mnuSale", "mnuSaRet"});
    if (role == u"Purchase") return sorted(always + without(Inventory, {"mnuSale", "mnuSaRet"}));
    // Accounts gets Properties without company information, and the plain vouchers but neither
    // AdminVouchers nor Reports.
    if (role == u"Accounts") return sorted(always + QStringList{"mnuPass"} + without(Properties, {"mnuCompanyInfo"}) + Vouchers);
    // Any other role reaches nothing; the tests only ask for roles the shell accepts.
    return {};
}

}  // namespace

// The fixture starts with a company open and nobody logged in, which the first checks rely on.
TEST(MainWindowMenus, DesignStateCaptionsAndShortcuts)
{
    ShellFixture f;
    shell::a00MDIPview& w = *f.main;
    EXPECT_EQ(w.windowTitle(), "KorvanaPrime");
    EXPECT_EQ(usableItems(w), sorted(OpenNobodyLoggedIn));  // the fixture has a company open

    // Hidden items stay hidden whatever their enabled state; separators are disabled rows.
    for (const char* hidden : {"mnuBack", "mnufromto", "mnuAcc", "mnuProInfo", "mnuMis", "mnuPorRoom", "mnuToStock", "mnuIn",
                               "mnuROW", "mnuIWSR", "mnud101", "mnuhgj"})
        EXPECT_FALSE(w.isItemVisible(hidden)) << hidden;
    // A hidden item can still be enabled, so a visibility check and an enabled check answer
    // different questions.
    EXPECT_TRUE(w.isItemEnabled("mnuIWSR"));
    EXPECT_TRUE(w.isItemEnabled("mnuujf")) << "the short bar of Properties is hidden, not disabled";
    // Disabled at design; Admin's reach includes it.
    EXPECT_FALSE(w.isItemEnabled("mnuAD"));
    // Enabled on its own, yet not in OpenNobodyLoggedIn, because its top menu mnuTransactions is
    // not enabled at design.
    EXPECT_TRUE(w.isItemEnabled("mnuRec")) << "reachable as soon as its top menu is enabled";
    // A separator is the style's one clean line: no text of its own to draw beside it.
    EXPECT_TRUE(w.item("mnud102")->isSeparator());
    EXPECT_TRUE(w.item("mnud102")->text().isEmpty());

    // A single & marks the mnemonic letter and && stands for a literal ampersand; the placeholder
    // test below shows "&&" drawn as one "&".
    const QList<QPair<QString, QString>> captions{{"mnuFile", "&File"},
                                                  {"mnuMaintain", "&Properties"},
                                                  {"mnuHACC", "Head of &Accounts"},
                                                  {"mnuBoth", "Customer && Supplier Both"},
                                                  {"mnuTransactions", "&Accounts Module"},
                                                  {"mnuCashStatus", "Cash && Bank Statement..."},
                                                  {"mnuLed", "Ledger Book ( SUMMARY )"},
                                                  {"mnuAbout", "&About"}};
    // The item name is attached to each failure so a wrong caption names its item.
    for (const auto& [name, caption] : captions) EXPECT_EQ(w.item(name)->text(), caption) << name.toStdString();

    // Listed in menu-tree order: the actual list is built by walking menuTree(), so reordering
    // either the tree or this table makes the equality fail.
    const QList<QPair<QString, QString>> shortcuts{{"MnuOpen", "Ctrl+O"},
                                                   {"mnuClose", "Alt+Backspace"},
                                                   {"mnuChartofAccts", "Ctrl+F1"},
                                                   {"mnuItemCat", "Ctrl+C"},
                                                   {"mniItemName", "Ctrl+N"},
                                                   {"mnuPurchase", "Ctrl+P"},
                                                   {"mnuSale", "Ctrl+S"},
                                                   {"mnuRec", "F1"},
                                                   {"mnuPayment", "F2"},
                                                   {"mnucashTra", "F3"},
                                                   {"mnuamtRec", "F4"},
                                                   {"mnuamtPay", "F5"},
                                                   {"mnuExpenses", "F6"},
                                                   {"mnuAdjustment", "F7"},
                                                   {"mnuLed", "Ctrl+L"},
                                                   {"mnuLedDet", "Ctrl+D"},
                                                   {"mnuMonth", "Ctrl+M"},
                                                   {"mnuTrial", "Ctrl+T"},
                                                   {"mnuGinc", "Ctrl+I"},
                                                   {"mnuBalSheet", "Ctrl+B"}};
    // Only items that have a shortcut are collected, and PortableText gives the same spelling,
    // such as "Ctrl+O", on every platform.
    QList<QPair<QString, QString>> actual;
    for (const shell::MenuItemSpec& s : shell::menuTree())
        if (!w.item(s.name)->shortcut().isEmpty())
            actual.append({s.name, w.item(s.name)->shortcut().toString(QKeySequence::PortableText)});
    EXPECT_EQ(actual, shortcuts);
}

// Windows of other folders plug in by class name: a misspelt name, or a window the program does
// not register, would silently open a placeholder. The windows are those the program registers.
TEST(MainWindowMenus, EachItemWithoutChecksOpensItsWindowByClassName)
{
    // Registering every window before any choice means a placeholder can only come from a name the
    // program does not register.
    ShellFixture f;
    app::registerAllWindows(*f.env);
    // The new-company window starts in dt, and without it that window reports the missing folder,
    // which would break the check that no message is shown.
    QDir(f.dir.path()).mkpath(QStringLiteral("dt"));  // where Create New File starts
    QStringList placeholders;
    // A placeholder is recognised by its lblPlaceholder label and recorded under the window name.
    f.driver.onEveryShow = [&](const QString& name, QDialog* d) {
        if (d->findChild<QLabel*>(QStringLiteral("lblPlaceholder"))) placeholders << name;
    };
    // These items work without anyone logged in.
    const QList<QPair<QString, QString>> atDesign{
        {"mnuNew", "a01frmNewCompany"}, {"MnuOpen", "a02frmOpenCompany"}, {"mnuAbout", "a05frmAbout"}};
    // Items reached only after logging in; Admin is used because its reach covers all of them
    // except the Operator-only Open File.
    const QList<QPair<QString, QString>> asAdmin{{"mnuPass", "a04frmGetPass"},
                                                 {"mnuCompanyInfo", "b00frmInformation"},
                                                 {"mnuHACC", "b02frmHofAcc"},
                                                 {"mnuChartofAccts", "b03frmChartoAcc"},
                                                 {"mnuCustomer", "b04frmCustomer"},
                                                 {"mnuSuppliers", "b05frmSupplier"},
                                                 {"mnuBoth", "b06frmBoth"},
                                                 {"mnuEmployee", "b07frmEmployee"},
                                                 {"mnuItemCat", "c01frmGroup"},
                                                 {"mnuExpenses", "D06frmExp"},
                                                 {"mnuAdjustment", "D07frmAdjustment"},
                                                 {"mnuAD", "D08frmPreChe"},
                                                 {"mnuJournalPost", "D09Post"},
                                                 {"mnoChaacc", "r01COARep"},
                                                 {"mnuStock", "r02frmStock"},
                                                 {"mnuItemLed", "r03frmItemLedger"},
                                                 {"mnuPurRep", "r04frmPurRep"},
                                                 {"mnuSaler", "r05frmSaleRep"},
                                                 {"mnuGPR", "r07frmProfit"},
                                                 {"mnuGivenTake", "r11frmdailyTransaction"},
                                                 {"mnuCashStatus", "r12frmCashBankState"},
                                                 {"mnuLed", "r21frmLedger"},
                                                 {"mnuLedDet", "r22frmLedgerDet"},
                                                 {"mnuMonth", "r23frmTopSHEET"},
                                                 {"mnuTrial", "r31frmTrialBal"},
                                                 {"mnuGinc", "r32frmIncomeGen"},
                                                 {"mnuBalSheet", "r33frmBalSheet"}};
    // f.shown is cleared before each choice, so each item must show exactly its own window and
    // nothing else.
    auto check = [&](const QList<QPair<QString, QString>>& table) {
        for (const auto& [item, window] : table) {
            f.shown.clear();
            f.main->choose(item);
            EXPECT_EQ(f.shown, QStringList{window}) << item.toStdString();
        }
    };
    check(atDesign);
    // Logging in as Admin between the tables makes the asAdmin items usable.
    f.main->showLoggedIn("Admin");
    check(asAdmin);
    EXPECT_EQ(placeholders, QStringList());
    // Any message shown, such as a missing-folder warning, fails here and prints its text.
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

// A window the program does not register opens as a placeholder, whose title is the item's
// caption as the menu shows it.
TEST(MainWindowMenus, AnUnregisteredWindowOpensAsAPlaceholder)
{
    // No windows are registered here, so the chosen item's window can only open as a placeholder.
    ShellFixture f;
    f.main->showLoggedIn("Admin");
    f.main->choose("mnuCashStatus");
    EXPECT_EQ(f.shown, QStringList{"r12frmCashBankState"});
    // The caption "Cash && Bank Statement..." becomes a title with a single ampersand.
    EXPECT_EQ(f.titles.last(), "Cash & Bank Statement...");
}

TEST(MainWindowMenus, ShortcutsActOnlyWhileTheirMenuIsUsable)
{
    ShellFixture f;
    shell::a00MDIPview& w = *f.main;
    // Key clicks only reach the window's shortcuts once it is shown and active, hence the ASSERT
    // before any key is sent.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    // Pressed at design, F6 must do nothing, since the test expects only the Open File window.
    QTest::keyClick(&w, Qt::Key_F6);  // Expenses: its Accounts Module is disabled at design
    EXPECT_EQ(f.shown, QStringList{"a02frmOpenCompany"});

    w.showLoggedIn("Admin");
    // The window is made active again and awaited before the next key presses, so they reach its
    // shortcuts.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F6);
    // Ctrl+O must do nothing, since MnuOpen is not in Admin's reach.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);  // Open File is off for Admin
    // The order in f.shown follows the order in which windows opened, so the earlier Open File
    // comes first.
    EXPECT_EQ(f.shown, (QStringList{"a02frmOpenCompany", "D06frmExp"}));
    EXPECT_EQ(f.titles.last(), "Expenses");
}

// A fresh fixture for each role keeps one role's menus from carrying over to the next.
TEST(RoleMenus, EachRoleReachesItsItemsFromTheDesignState)
{
    for (const QString& role : shell::knownRoles()) {
        ShellFixture f;
        // ASSERT stops the test if a known role is refused, because the comparison after it would
        // be meaningless.
        ASSERT_TRUE(f.main->showLoggedIn(role));
        EXPECT_EQ(usableItems(*f.main), reachOf(role)) << role.toStdString();
    }

    // Enabling an item does not show it: Admin switches the hidden MIS menu on.
    ShellFixture f;
    f.main->showLoggedIn("Admin");
    EXPECT_TRUE(f.main->isItemEnabled("mnuMis"));
    // Admin enables mnuMis, but it stays hidden.
    EXPECT_FALSE(f.main->isItemVisible("mnuMis"));
    // mnuSalStr is not usable even though Admin enables mnuMis.
    EXPECT_FALSE(f.main->isUsable("mnuSalStr"));
}

TEST(RoleMenus, UnknownRoleChangesNothing)
{
    ShellFixture f;
    f.main->showLoggedIn("Sale");
    const QStringList before = usableItems(*f.main);
    // Cases: an unknown word, the right word in another case, the empty string and a trailing
    // space; every one must be refused.
    for (const char* role : {"Boss", "admin", "", "Admin "}) {
        // All three ways of applying a role must refuse the same inputs, and none may change the
        // Sale menus checked afterwards.
        EXPECT_FALSE(shell::roleSwitches(role).has_value()) << role;
        EXPECT_FALSE(f.main->showLoggedIn(role)) << role;
        EXPECT_FALSE(f.main->applyRole(role)) << role;
    }
    EXPECT_EQ(usableItems(*f.main), before);
}

// Log off through the menu: nobody is logged in and only the design items are usable while the
// log-in window is up; the next role starts from the design state, not from the last role's menus.
TEST(RoleMenus, LogOffThenAnotherRoleStartsFromTheDesignState)
{
    // First role, role logged in after log off, and items that must or must not be usable after
    // the second log-in.
    struct Sequence {
        QString first, second;
        QStringList mustBeUsable, mustNotBeUsable;
    };
    // Admin then Sale checks that Admin-only items do not leak; Purchase then Admin checks that
    // items the first role lacked become usable for the second.
    const QList<Sequence> sequences{
        {"Admin", "Sale", {}, {"mnuAD", "mnuJournalPost", "mnuPass", "mnuReports"}},
        {"Purchase", "Admin", {"mnuSale", "mnuSaRet"}, {}},
        {"Accounts", "Admin", {"mnuCompanyInfo"}, {}},
        {"Admin", "Accounts", {}, {"mnuAD", "mnuJournalPost", "mnuCompanyInfo"}},
    };
    // Each user's password is "pw-" plus their role, as added in the loop below.
    const QHash<QString, QString> userOf{{"Admin", "ann"}, {"Sale", "sam"}, {"Purchase", "pete"}, {"Accounts", "acc"}};

    for (const Sequence& s : sequences) {
        ShellFixture f;
        // All four users are added so any sequence can log in as its second role.
        for (const QString& role :
             {QStringLiteral("Admin"), QStringLiteral("Sale"), QStringLiteral("Purchase"), QStringLiteral("Accounts")})
            f.addUser(userOf[role], "pw-" + role, role);
        f.main->showLoggedIn(s.first);
        // The session is set by hand to match the role whose menus were just shown.
        f.state->CurrentUser = userOf[s.first];
        f.state->UserRole = s.first;

        QStringList usableDuringLogIn;
        QString userDuringLogIn = "unset";
        // The callback runs while the log-in window is up, so it can record the menus and the user
        // at that moment before logging in.
        f.drive("a03frmGate", [&](QDialog* d) {
            usableDuringLogIn = usableItems(*f.main);
            userDuringLogIn = f.state->CurrentUser;
            // The cast relies on the window shown under the name a03frmGate being an a03frmGate.
            logInThrough(*static_cast<shell::a03frmGate*>(d), userOf[s.second], "pw-" + s.second);
        });
        // Choosing the log-in item logs the current user off before the log-in window appears.
        f.main->choose("mnuGate");

        // Every failure in this pass is labelled with its pair of roles.
        SCOPED_TRACE((s.first + " then " + s.second).toStdString());
        EXPECT_EQ(usableDuringLogIn, sorted(OpenNobodyLoggedIn));
        EXPECT_EQ(userDuringLogIn, "");
        EXPECT_EQ(f.state->UserRole, s.second);
        EXPECT_EQ(usableItems(*f.main), reachOf(s.second));
        for (const QString& n : s.mustBeUsable) EXPECT_TRUE(f.main->isUsable(n)) << n.toStdString();
        for (const QString& n : s.mustNotBeUsable) EXPECT_FALSE(f.main->isUsable(n)) << n.toStdString();
    }
}

// Log off, then the log-in cancelled: nobody is logged in and no menu of the previous user is
// usable, but the company is not stranded: the user logs in again, or closes it.
TEST(RoleMenus, LogOffCancelledLeavesNobodyLoggedInButLogInAndCloseUsable)
{
    ShellFixture f;
    f.addUser("ann", "pw-ann", "Admin");
    f.main->show();
    f.main->showLoggedIn("Admin");
    f.state->CurrentUser = "ann";
    f.state->UserRole = "Admin";
    f.state->OpenCompanyName = "Acme Ltd";
    // No callback is registered for the log-in window before this choice, so the test expects it
    // to close unanswered.
    f.main->choose("mnuGate");  // the log-in window is closed unanswered

    EXPECT_EQ(f.shown, QStringList{"a03frmGate"});
    EXPECT_EQ(f.state->CurrentUser, "");
    EXPECT_EQ(f.state->UserRole, "");
    EXPECT_TRUE(f.state->hasCompany());
    EXPECT_EQ(usableItems(*f.main), sorted(OpenNobodyLoggedIn));
    // The title still names the open company with nobody logged in.
    EXPECT_EQ(f.main->windowTitle(), "KorvanaPrime for Acme Ltd");

    // Log in again through the same item.
    f.drive("a03frmGate", [](QDialog* d) { logInThrough(*static_cast<shell::a03frmGate*>(d), "ann", "pw-ann"); });
    f.main->choose("mnuGate");
    EXPECT_EQ(f.state->CurrentUser, "ann");
    EXPECT_EQ(usableItems(*f.main), reachOf("Admin"));

    // Cancel once more, then close the company.
    f.main->choose("mnuGate");
    // ASSERTs keep Close from being tried if the cancelled log-in left someone logged in or made
    // Close unusable.
    ASSERT_EQ(f.state->CurrentUser, "");
    ASSERT_TRUE(f.main->isUsable("mnuClose"));
    f.main->choose("mnuClose");
    EXPECT_FALSE(f.state->hasCompany());
    // Close replaces the main window, so the new one is fetched from the environment rather than
    // through f.main.
    auto* fresh = qobject_cast<shell::a00MDIPview*>(f.env->mainWindow());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(usableItems(*fresh), sorted(DesignUsable));
    // The fresh window is closed here, since the fixture holds f.main and not this window.
    fresh->close();
}

TEST(MainWindowFile, CloseClearsTheCompanyAndUserAndShowsAFreshWindow)
{
    ShellFixture f;
    f.main->show();
    f.main->showLoggedIn("Admin");
    f.state->CurrentUser = "ann";
    f.state->UserRole = "Admin";
    f.state->OpenCompanyName = "Acme Ltd";
    f.state->LoginHint = "hint";

    // Every session field was filled beforehand, so each check below proves Close cleared it.
    f.main->choose("mnuClose");

    EXPECT_FALSE(f.state->hasCompany());
    EXPECT_EQ(f.state->CompanyDbPath, "");
    EXPECT_EQ(f.state->OpenCompanyName, "");
    EXPECT_EQ(f.state->CurrentUser, "");
    EXPECT_EQ(f.state->UserRole, "");
    EXPECT_EQ(f.state->LoginHint, "");
    EXPECT_FALSE(f.main->isVisible());
    auto* fresh = qobject_cast<shell::a00MDIPview*>(f.env->mainWindow());
    ASSERT_NE(fresh, nullptr);
    // A different object from f.main, so Close builds a new window instead of resetting the old
    // one.
    EXPECT_NE(fresh, f.main.get());
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->windowTitle(), "KorvanaPrime");
    EXPECT_EQ(usableItems(*fresh), sorted(DesignUsable));
    // It opens within the screen, however small the screen is.
    const auto shown = [](const QRect& r) {
        // Formats a rectangle as "x,y wxh" for the failure message.
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    const QRect screen = fresh->screen()->availableGeometry();
    // frameGeometry includes the window frame, so the whole outer window must lie inside the
    // screen's available area.
    EXPECT_TRUE(screen.contains(fresh->frameGeometry())) << shown(fresh->frameGeometry()) << " on " << shown(screen);
    fresh->close();
}

TEST(MainWindowFile, ExitClosesTheWindowAndReleasesTheCompany)
{
    ShellFixture f;
    int ended = 0;
    // The hook stands in for ending the program, so the test process keeps running and can count
    // the calls.
    shell::setEndProgramHook([&] { ++ended; });
    f.main->show();
    f.main->choose("mnuExit");
    // Cleared right after the call so the hook no longer refers to the local counter once the test
    // returns.
    shell::setEndProgramHook({});
    EXPECT_FALSE(f.main->isVisible());
    EXPECT_FALSE(f.state->hasCompany());
    // Exit must end the program exactly once.
    EXPECT_EQ(ended, 1);
}

// A whole session on the practice company with every window the program registers: log in as the demo
// user, open every usable item (its real window or a check's message), log off, log in
// under another role, close, exit.
TEST(MainWindowSession, PracticeCompanyFromLogInToExit)
{
    testing_support::AppFixture f(false);
    app::registerAllWindows(*f.env);
    testing_support::WindowDriver windows(*f.env);
    QStringList placeholders;
    windows.onEveryShow = [&](const QString& name, QDialog* d) {
        if (d->findChild<QLabel*>(QStringLiteral("lblPlaceholder"))) placeholders << name;
    };
    QStringList& shown = windows.shown;
    const QString path = testing_support::makeCompanyFile(f.dir.path(), "Practice");
    {
        // The block ends the connection's lifetime before CompanyOpener opens the same file.
        auto c = db::Connection::open(path, f.state->settings().CompanyDbPassword);
        // The fast hash strength keeps filling the practice company quick.
        shell::PracticeCompany::fill(*c, core::PasswordHash::Strength::Fast);
        // User sam, password "2", role Sale, is the second log-in further down.
        c->insert(
            db::tables::Password,
            {{"tName", "sam"}, {"tpass", core::PasswordHash::hash("2", core::PasswordHash::Strength::Fast)}, {"tStat", "Sale"}});
    }
    shell::CompanyOpener::open(*f.state, path);
    f.state->LoginHint = shell::CompanyOpener::hintFor("Practice.kpr", f.state->CompanyFileExt());

    // The window lives on the stack and is made the environment's main window, which the gate and
    // Close work with.
    shell::a00MDIPview main(*f.env);
    f.env->setMainWindow(&main);
    QString hintSeen;
    windows.drive<shell::a03frmGate>("a03frmGate", [&](shell::a03frmGate& g) {
        hintSeen = g.Abc->text();
        // Logging in as "a" leaves CurrentUser "A", and "SAM" below leaves "sam": the name is
        // matched without regard to case and the stored spelling is kept.
        logInThrough(g, "a", "1");
    });
    f.env->showModal("a03frmGate", &main);
    EXPECT_FALSE(hintSeen.isEmpty());
    EXPECT_EQ(f.state->CurrentUser, "A");
    EXPECT_EQ(f.state->UserRole, "Admin");
    // The title carries the company name, its path in brackets and the user.
    EXPECT_EQ(main.windowTitle(), "KorvanaPrime for Practice Company [   " + path + "  ]. user: A");

    // Every usable item but the File ones that change the session.
    const QStringList session{"mnuFile",     "mnuClose", "mnuGate",         "mnuExit",   "mnuPass",
                              "mnuMaintain", "mnuInv",   "mnuTransactions", "mnuReports"};
    // Counts the items whose own window opened, as opposed to a message from a check.
    int opened = 0;
    for (const QString& item : usableItems(main)) {
        if (session.contains(item)) continue;
        // Each choice must add exactly one entry, either a window shown or a message, so an item
        // that does nothing or does two things fails.
        const qsizetype before = shown.size() + f.messages.shown().size();
        main.choose(item);
        EXPECT_EQ(shown.size() + f.messages.shown().size(), before + 1) << item.toStdString();
        // The comparison yields 0 or 1 and counts only when the window shown is the one the menu
        // tree names for the item.
        opened += shown.size() > 0 && shown.last() == shell::menuItem(item)->window;
        // Clearing shown makes shown.last() in the next pass belong to that item alone.
        shown.clear();
    }
    // More than 30 items must open their real window; the rest may answer with a message.
    EXPECT_GT(opened, 30);
    EXPECT_EQ(placeholders, QStringList()) << "every menu command opens a window the program registers";
    // Opening windows must not log the user off.
    EXPECT_EQ(f.state->CurrentUser, "A") << "opening windows keeps the session";

    windows.drive<shell::a03frmGate>("a03frmGate", [](shell::a03frmGate& g) { logInThrough(g, "SAM", "2"); });
    main.choose("mnuGate");
    EXPECT_EQ(f.state->CurrentUser, "sam");
    // After logging off and back in as sam, the menus are exactly the Sale reach, with nothing
    // left over from Admin.
    EXPECT_EQ(usableItems(main), reachOf("Sale"));

    main.show();
    main.choose("mnuClose");
    EXPECT_FALSE(f.state->hasCompany());
    auto* fresh = qobject_cast<shell::a00MDIPview*>(f.env->mainWindow());
    ASSERT_NE(fresh, nullptr);
    int ended = 0;
    shell::setEndProgramHook([&] { ++ended; });
    // Exit is chosen on the fresh window left by Close, not on the closed stack window.
    fresh->choose("mnuExit");
    shell::setEndProgramHook({});
    // The program ends exactly once, and the hook is cleared before this check.
    EXPECT_EQ(ended, 1);
}
