// The first run of a new company, window to window: company details, user settings with the
// role "Admin" preselected, the first user, then the log-in; and the run the user abandons.
#include "Fixtures.h"
#include "ShellTestSupport.h"
#include "WindowDriver.h"

#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "shell/CompanyDetailsWindow.h"
#include "shell/CompanySettings.h"
#include "shell/OpenCompanyWindow.h"
#include "shell/Startup.h"
#include "shell/UserAccounts.h"
#include "shell/UserSettingsWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::AppFixture;

const QString FirstUserSaved =
    QStringLiteral("The user '%1' is saved: the company's first user, an Admin. Press Exit to log in.");

struct FirstRun : ::testing::Test {
    AppFixture fx;
    QWidget main;
    testing_support::WindowDriver windows{*fx.env, testing_support::WindowDriver::Close::AtOnce};
    QString preselectedRole;
    QString afterSave;
    bool companyCodeEnabled = true;
    std::function<void(shell::a04frmGetPass*)> userSettingsScript;

    void SetUp() override
    {
        shell::registerWindows(*fx.env);
        fx.env->setMainWindow(&main);
        windows.onEveryShow = [this](const QString&, QDialog* d) {
            if (auto* w = qobject_cast<shell::a04frmGetPass*>(d)) {
                w->hashStrength = core::PasswordHash::Strength::Fast;
                preselectedRole = w->cboStat->currentText();
                companyCodeEnabled = w->txtComCode->isEnabled();
            }
        };
    }

    // What Open File does on the first-run path.
    void runFirstRun()
    {
        windows.drive<shell::b00frmInformation>(QStringLiteral("b00frmInformation"), [](shell::b00frmInformation& w) {
            w.txtname->setText(QStringLiteral("Acme Trading"));
            w.txtVat->setText(QStringLiteral("5"));
            w.cmdSave->click();
        });
        windows.drive<shell::a04frmGetPass>(QStringLiteral("a04frmGetPass"),
                                            [this](shell::a04frmGetPass& w) { userSettingsScript(&w); });
        fx.env->showModal(QStringLiteral("b00frmInformation"));
        fx.env->showModal(QStringLiteral("a04frmGetPass"));
    }
};

TEST_F(FirstRun, CompanyDetailsThenFirstAdminThenLogIn)
{
    userSettingsScript = [this](shell::a04frmGetPass* w) {
        w->cboStat->setCurrentIndex(w->cboStat->findText(QStringLiteral("Sale")));  // the first user is the Admin anyway
        w->txtUserName->setText(QStringLiteral("boss"));
        ASSERT_TRUE(w->cmAdd->isEnabled());
        w->cmAdd->click();
        w->txtpass1->setText(QStringLiteral("s3cret"));
        testing_support::pressEnter(w->txtpass1);
        ASSERT_TRUE(w->txtPass2->isEnabled());
        w->txtPass2->setText(QStringLiteral("s3cret"));
        ASSERT_TRUE(w->cmSave->isEnabled());
        fx.messages.queueAnswer(core::Answer::Yes);
        w->cmSave->click();
        afterSave = w->cboStat->currentText();
        w->cmexit->click();
    };
    runFirstRun();

    EXPECT_EQ(windows.shown, QStringList({"b00frmInformation", "a04frmGetPass", "a03frmGate"}));
    EXPECT_EQ(preselectedRole, "Admin");
    EXPECT_EQ(afterSave, "Admin");  // the status box shows the role just saved
    EXPECT_FALSE(companyCodeEnabled);
    EXPECT_FALSE(fx.state->FirstRunAdminPreselect);
    // The hand-over closed company details without its Exit: caption and name untouched.
    EXPECT_EQ(main.windowTitle(), QString());

    const auto row = shell::CompanySettings(fx.db()).load();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tName, "Acme Trading");
    EXPECT_EQ(row->nVat.toPlainString(), "5");
    const auto user = shell::UserAccounts(fx.db(), "QWTELS").find("BOSS");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "boss");
    EXPECT_EQ(user->role, "Admin");
    EXPECT_NE(user->passwordHash, "s3cret");
    EXPECT_TRUE(user->passwordHash.startsWith("$argon2id$"));
    EXPECT_TRUE(core::PasswordHash::verify("s3cret", user->passwordHash));
    EXPECT_EQ(fx.messages.texts(), QStringList({"Do you want to save this.", FirstUserSaved.arg("boss")}));
}

TEST_F(FirstRun, LeavingWithoutAUserStartsTheFirstRunAgain)
{
    userSettingsScript = [](shell::a04frmGetPass* w) { w->cmexit->click(); };
    runFirstRun();

    EXPECT_EQ(windows.shown, QStringList({"b00frmInformation", "a04frmGetPass"}));  // nobody to log in
    EXPECT_FALSE(shell::CompanySettings(fx.db()).load());
    EXPECT_TRUE(shell::UserAccounts(fx.db(), "QWTELS").firstRun());
    EXPECT_TRUE(fx.messages.texts().isEmpty());
}

TEST_F(FirstRun, ExitNeverEmptiesTheDetailsOfACompanyWithUsers)
{
    // A company whose privileged user was given a password has a user who can log in.
    shell::UserAccounts(fx.db(), "QWTELS", core::PasswordHash::Strength::Fast).save({"boss", "Admin", "pw", "", ""});
    userSettingsScript = [](shell::a04frmGetPass* w) { w->cmexit->click(); };
    runFirstRun();

    EXPECT_EQ(windows.shown.last(), "a03frmGate");
    EXPECT_TRUE(shell::CompanySettings(fx.db()).load());
}

// The same first run as a person goes through it, every window the real one: File > Open File on
// a new company file, company details, the first user with the keyboard, Exit, the log-in with
// that user, and the menus of the role on the main window.
struct FirstRunFromOpenFile : ::testing::Test {
    AppFixture fx;
    std::unique_ptr<shell::a00MDIPview> main;
    QString newCompany;
    testing_support::WindowDriver windows{*fx.env, testing_support::WindowDriver::Close::AtOnce};

    void SetUp() override
    {
        shell::registerWindows(*fx.env);
        const QString dt = QDir(fx.dir.path()).filePath(QStringLiteral("dt"));
        QDir().mkpath(dt);
        newCompany = testing_support::makeCompanyFile(dt, QStringLiteral("NewCo"));
        main = std::make_unique<shell::a00MDIPview>(*fx.env);
        fx.env->setMainWindow(main.get());
        windows.onEveryShow = [](const QString&, QDialog* d) {
            if (auto* w = qobject_cast<shell::a04frmGetPass*>(d)) w->hashStrength = core::PasswordHash::Strength::Fast;
        };
    }

    template <class W>
    void drive(const QString& name, std::function<void(W*)> driver)
    {
        windows.drive<W>(name, [driver](W& w) { driver(&w); });
    }

    // Enter in the window's focused control; the focus must be where the user expects it.
    static void enterIn(QDialog* d, QWidget* expected)
    {
        ASSERT_EQ(d->focusWidget(), expected) << expected->objectName().toStdString();
        testing_support::pressEnter(expected);
    }

    // File > Open File, choose the new company's file, Enter to Open, Enter on Open.
    void openNewCompany()
    {
        drive<shell::a02frmOpenCompany>(QStringLiteral("a02frmOpenCompany"), [](shell::a02frmOpenCompany* w) {
            const auto found = w->File1->findItems(QStringLiteral("NewCo.kpr"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            w->File1->setCurrentItem(found.first());
            enterIn(w, w->File1);
            enterIn(w, w->cmdCreatCompany);
        });
        ASSERT_TRUE(main->isUsable(QStringLiteral("MnuOpen")));
        main->choose(QStringLiteral("MnuOpen"));
    }

    // Company details: the company name and the first Save, which hands over to the user settings.
    void saveCompanyName(const QString& name)
    {
        drive<shell::b00frmInformation>(QStringLiteral("b00frmInformation"), [name](shell::b00frmInformation* w) {
            EXPECT_EQ(w->txtname->text(), QString());  // a new company starts empty
            QTest::keyClicks(w->txtname, name);
            w->cmdSave->click();
        });
    }
};

TEST_F(FirstRunFromOpenFile, NewCompanyToTheFirstAdminsMenus)
{
    saveCompanyName(QStringLiteral("Acme Trading"));
    drive<shell::a04frmGetPass>(QStringLiteral("a04frmGetPass"), [this](shell::a04frmGetPass* w) {
        EXPECT_EQ(w->cboStat->currentText(), QStringLiteral("Admin"));  // the hand-over's preselection
        EXPECT_FALSE(w->txtComCode->isEnabled());
        QTest::keyClicks(w->txtUserName, QStringLiteral("boss"));
        enterIn(w, w->txtUserName);
        enterIn(w, w->cboStat);
        enterIn(w, w->cmAdd);  // Enter on Add presses it
        QTest::keyClicks(w->txtpass1, QStringLiteral("s3cret"));
        enterIn(w, w->txtpass1);
        QTest::keyClicks(w->txtPass2, QStringLiteral("s3cret"));
        enterIn(w, w->txtPass2);
        fx.messages.queueAnswer(core::Answer::Yes);
        enterIn(w, w->cmSave);
        // Back to the start state; the window says the first user is saved, the status box
        // shows the role, and Enter goes on with Exit: a user exists now, so the log-in follows.
        EXPECT_EQ(w->txtUserName->text(), QString());
        EXPECT_EQ(fx.messages.lastText(), FirstUserSaved.arg("boss"));
        EXPECT_EQ(w->cboStat->currentText(), QStringLiteral("Admin"));
        drive<shell::a03frmGate>(QStringLiteral("a03frmGate"), [](shell::a03frmGate* g) {
            EXPECT_EQ(g->Abc->text(), QString());  // no practice hint for this file
            shell_test::logInThrough(*g, QStringLiteral("boss"), QStringLiteral("s3cret"));
        });
        enterIn(w, w->cmexit);
    });
    openNewCompany();

    EXPECT_EQ(windows.shown, QStringList({"a02frmOpenCompany", "b00frmInformation", "a04frmGetPass", "a03frmGate"}));
    EXPECT_TRUE(windows.leftOpen.isEmpty()) << windows.leftOpen.join(u',').toStdString();
    EXPECT_EQ(fx.messages.texts(), QStringList({"Do you want to save this.", FirstUserSaved.arg("boss")}));

    // The new company is open, its details and its first user stored; the user is logged in.
    EXPECT_EQ(fx.state->CompanyDbPath, newCompany);
    EXPECT_EQ(shell::CompanySettings(fx.db()).load()->tName, "Acme Trading");
    const auto boss = shell::UserAccounts(fx.db(), "QWTELS").find("boss");
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->role, "Admin");
    EXPECT_TRUE(boss->passwordHash.startsWith("$argon2id$"));
    EXPECT_EQ(fx.state->CurrentUser, "boss");
    EXPECT_EQ(fx.state->UserRole, "Admin");
    EXPECT_EQ(main->windowTitle(), "KorvanaPrime for Acme Trading [   " + newCompany + "  ]. user: boss");

    // The Admin's menus: everything but creating or opening another file.
    for (const char* item :
         {"mnuPass", "mnuCompanyInfo", "mnuItemCat", "mnuSale", "mnuAD", "mnuJournalPost", "mnuReports", "mnuGate", "mnuClose"})
        EXPECT_TRUE(main->isUsable(QString::fromLatin1(item))) << item;
    for (const char* item : {"mnuNew", "MnuOpen"}) EXPECT_FALSE(main->isUsable(QString::fromLatin1(item))) << item;
}

TEST_F(FirstRunFromOpenFile, LeavingWithoutAUserStartsOverAtTheNextOpening)
{
    saveCompanyName(QStringLiteral("Acme Trading"));
    drive<shell::a04frmGetPass>(QStringLiteral("a04frmGetPass"), [](shell::a04frmGetPass* w) {
        EXPECT_EQ(w->cboStat->currentText(), QStringLiteral("Admin"));
        w->cmexit->click();
    });
    openNewCompany();

    EXPECT_EQ(windows.shown, QStringList({"a02frmOpenCompany", "b00frmInformation", "a04frmGetPass"}));  // nobody to log in
    EXPECT_TRUE(windows.leftOpen.isEmpty()) << windows.leftOpen.join(u',').toStdString();
    EXPECT_TRUE(fx.messages.texts().isEmpty());
    EXPECT_EQ(fx.state->CompanyDbPath, newCompany);
    EXPECT_FALSE(shell::CompanySettings(fx.db()).load());  // the details went with the abandoned run
    EXPECT_TRUE(fx.state->CurrentUser.isEmpty());
    // Nobody is logged in: the main window offers what a fresh one does.
    EXPECT_TRUE(main->isUsable(QStringLiteral("MnuOpen")));
    EXPECT_FALSE(main->isUsable(QStringLiteral("mnuPass")));
    EXPECT_FALSE(main->isUsable(QStringLiteral("mnuCompanyInfo")));
    EXPECT_EQ(main->windowTitle(), "KorvanaPrime");  // the caption of a main window with no company

    // The next opening of the file runs the first run again, from empty company details; leaving
    // the details without saving still leads on to the user settings.
    windows.shown.clear();
    drive<shell::b00frmInformation>(QStringLiteral("b00frmInformation"), [](shell::b00frmInformation* w) {
        EXPECT_EQ(w->txtname->text(), QString());
        EXPECT_FALSE(w->cmdSave->isEnabled());
        w->cmdExit->click();
    });
    QString captionAfterDetails;
    drive<shell::a04frmGetPass>(QStringLiteral("a04frmGetPass"), [&](shell::a04frmGetPass* w) {
        captionAfterDetails = main->windowTitle();
        w->cmexit->click();
    });
    openNewCompany();
    EXPECT_EQ(windows.shown, QStringList({"a02frmOpenCompany", "b00frmInformation", "a04frmGetPass"}));
    EXPECT_TRUE(windows.leftOpen.isEmpty()) << windows.leftOpen.join(u',').toStdString();
    EXPECT_TRUE(shell::UserAccounts(fx.db(), "QWTELS").firstRun());
    EXPECT_EQ(captionAfterDetails, "KorvanaPrime");  // never "... for " with nothing after it
    EXPECT_EQ(main->windowTitle(), "KorvanaPrime");
}

}  // namespace
