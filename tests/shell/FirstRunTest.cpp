// The first run of a new company, window to window: company details, user settings with the
// role "Admin" preselected, the first user, then the log-in; and the run the user abandons.
#include "Fixtures.h"

#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "shell/CompanyDetailsWindow.h"
#include "shell/CompanySettings.h"
#include "shell/Startup.h"
#include "shell/UserAccounts.h"
#include "shell/UserSettingsWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::AppFixture;

struct FirstRun : ::testing::Test {
    AppFixture fx;
    QWidget main;
    QStringList shown;
    QString preselectedRole;
    bool companyCodeEnabled = true;
    std::function<void(shell::a04frmGetPass*)> userSettingsScript;

    void SetUp() override
    {
        shell::registerWindows(*fx.env);
        fx.env->setMainWindow(&main);
        fx.env->onShow = [this](const QString& name, QDialog* d) {
            shown << name;
            if (name == QLatin1String("b00frmInformation")) {
                auto* w = static_cast<shell::b00frmInformation*>(d);
                QTimer::singleShot(0, w, [w] {
                    w->txtname->setText(QStringLiteral("Acme Trading"));
                    w->txtVat->setText(QStringLiteral("5"));
                    w->cmdSave->click();
                });
            } else if (name == QLatin1String("a04frmGetPass")) {
                auto* w = static_cast<shell::a04frmGetPass*>(d);
                w->hashStrength = core::PasswordHash::Strength::Fast;
                preselectedRole = w->cboStat->currentText();
                companyCodeEnabled = w->txtComCode->isEnabled();
                QTimer::singleShot(0, w, [this, w] { userSettingsScript(w); });
            } else {
                QTimer::singleShot(0, d, &QDialog::reject);  // the log-in window
            }
        };
    }

    // What Open File does on the first-run path.
    void runFirstRun()
    {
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
        QTest::keyClick(w->txtpass1, Qt::Key_Return);
        ASSERT_TRUE(w->txtPass2->isEnabled());
        w->txtPass2->setText(QStringLiteral("s3cret"));
        ASSERT_TRUE(w->cmSave->isEnabled());
        fx.messages.queueAnswer(core::Answer::Yes);
        w->cmSave->click();
        w->cmexit->click();
    };
    runFirstRun();

    EXPECT_EQ(shown, QStringList({"b00frmInformation", "a04frmGetPass", "a03frmGate"}));
    EXPECT_EQ(preselectedRole, "Admin");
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
    EXPECT_EQ(user->tName, "boss");
    EXPECT_EQ(user->tStat, "Admin");
    EXPECT_NE(user->tpass, "s3cret");
    EXPECT_TRUE(user->tpass.startsWith("$argon2id$"));
    EXPECT_TRUE(core::PasswordHash::verify("s3cret", user->tpass));
    EXPECT_EQ(fx.messages.texts(), QStringList({"Do you want to save this."}));
}

TEST_F(FirstRun, LeavingWithoutAUserStartsTheFirstRunAgain)
{
    userSettingsScript = [](shell::a04frmGetPass* w) { w->cmexit->click(); };
    runFirstRun();

    EXPECT_EQ(shown, QStringList({"b00frmInformation", "a04frmGetPass"}));  // nobody to log in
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

    EXPECT_EQ(shown.last(), "a03frmGate");
    EXPECT_TRUE(shell::CompanySettings(fx.db()).load());
}

}  // namespace
