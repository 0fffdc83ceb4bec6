// The backup copy (consistent, never overwriting, nothing left on failure), the backup window,
// and the about box's tutorial button.
#include "Fixtures.h"
#include "WindowDriver.h"

#include "core/Error.h"
#include "db/Connection.h"
#include "db/DamagedFile.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "shell/AboutWindow.h"
#include "shell/BackupCopy.h"
#include "shell/BackupWindow.h"
#include "ui/FileLists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::AppFixture;
namespace Backup = shell::BackupCopy;

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

int companyRows(db::Connection& c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::tables::ComInfo)).toInt();
}

TEST(BackupCopy, NamesFromTheSourceAndTheDate)
{
    const QDate d(2026, 12, 13);
    EXPECT_EQ(Backup::backupName("Practice.kpr", ".kpr", d), "Practice261213");
    EXPECT_EQ(Backup::backupName("a.b.kpr", ".kpr", d), "a261213");
    EXPECT_EQ(Backup::backupName("Acmeksn", "ksn", d), "Acme261213");  // an extension without a dot
    EXPECT_EQ(Backup::backupName("Acme", "ksn", d), "Acme261213");
}

struct BackupFixture : ::testing::Test {
    AppFixture fx;
    QString to;
    void SetUp() override
    {
        to = fx.dir.filePath("dt/Backup");
        QDir().mkpath(to);
    }
};

TEST_F(BackupFixture, CopyIsTheCommittedCompanyAndNeverReplacesAFile)
{
    fx.db().exec(QStringLiteral("INSERT INTO %1 (tName) VALUES ('Acme')").arg(db::tables::ComInfo));
    {
        // A write in progress on the open company is not part of the copy.
        db::DbTransaction open(fx.db());
        fx.db().exec(QStringLiteral("DELETE FROM %1").arg(db::tables::ComInfo));
        Backup::copy(fx.companyPath, to, "Test261213", ".kpr");
    }
    const QString copyPath = QDir(to).filePath("Test261213.kpr");
    EXPECT_EQ(filesIn(to), QStringList({"Test261213.kpr"}));
    {
        auto copy = db::Connection::open(copyPath, fx.state->settings().CompanyDbPassword);  // a company file
        EXPECT_EQ(companyRows(*copy), 1);
        const char* sql = "SELECT COUNT(*) FROM tblChartOfAccount";
        EXPECT_EQ(copy->scalar(sql).toInt(), fx.db().scalar(sql).toInt());
    }

    // A second copy under the same name, or a name another copy starts with, is refused.
    const QByteArray before = [&] {
        QFile f(copyPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    try {
        Backup::copy(fx.companyPath, to, "Test261213", ".kpr");
        FAIL() << "copied over an existing file";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.text(), Backup::NameTakenText);
    }
    QFile f(copyPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(Backup::nameTaken(to, "Test261213", ".kpr"));
    EXPECT_FALSE(Backup::nameTaken(to, "test261213", ".kpr"));  // names compare exactly
}

TEST_F(BackupFixture, FailedCopiesLeaveNothing)
{
    QFile notADb(fx.dir.filePath("dt/Broken.kpr"));
    ASSERT_TRUE(notADb.open(QIODevice::WriteOnly));
    notADb.write(QByteArray(5000, 'x'));
    notADb.close();
    EXPECT_THROW(Backup::copy(notADb.fileName(), to, "Broken261213", ".kpr"), core::Error);
    EXPECT_THROW(Backup::copy(fx.dir.filePath("dt/Missing.kpr"), to, "Missing261213", ".kpr"), core::Error);
    EXPECT_THROW(Backup::copy(fx.companyPath, fx.dir.filePath("no/such/folder"), "X", ".kpr"), core::Error);
    EXPECT_THROW(Backup::copy("", to, "X", ".kpr"), core::Error);
    EXPECT_TRUE(filesIn(to).isEmpty());
    // A name with a folder in it would put the copy outside the chosen folder.
    for (const char* name : {"../Outside", "sub/Inside", "..\\Outside"})
        EXPECT_THROW(Backup::copy(fx.companyPath, to, name, ".kpr"), core::Error) << name;
    EXPECT_TRUE(filesIn(to).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fx.dir.filePath("dt/Outside.kpr")));
}

// A damaged company file is copied page by page as it is: the copy is read whole, and the damage
// refused with the damaged-file notice instead of passing for a sound backup. Here a page of the
// chart's rows far from any the opening reads.
TEST_F(BackupFixture, ADamagedFileIsNamedAndNotCopied)
{
    fx.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                                "SELECT '001-' || (1000 + i), 'ACCOUNT NUMBER ' || i, 'ASSETS', '001', 1 FROM n"));
    fx.state->closeCompany();
    testing_support::spoilPage(fx.companyPath,
                               testing_support::pageOf(fx.companyPath, QStringLiteral("SELECT MAX(pageno) FROM dbstat WHERE "
                                                                                      "name = 'tblChartOfAccount' AND pagetype = 'leaf'")));
    try {
        Backup::copy(fx.companyPath, to, "Test261213", ".kpr");
        FAIL() << "a damaged file was copied";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.text(), db::DamagedFile::notice(fx.companyPath) + " No backup copy was made of it.");
    }
    EXPECT_TRUE(filesIn(to).isEmpty());
}

TEST_F(BackupFixture, WindowPicksCopiesAndRefusesTheSameNameTwice)
{
    QDir().mkpath(fx.dir.filePath("dt"));
    const QString source = testing_support::makeCompanyFile(fx.dir.filePath("dt"), "Practice");
    shell::a03Backup w(*fx.env);
    EXPECT_EQ(w.listsFrom->folderPath(), QDir(fx.dir.filePath("dt")).absolutePath());
    EXPECT_FALSE(w.cmdCreatCompany->isEnabled());

    // Save with a typed name but no source file picked.
    w.txtDataBaseName->setText("Typed");
    ASSERT_TRUE(w.cmdCreatCompany->isEnabled());
    w.cmdCreatCompany->click();
    EXPECT_EQ(fx.messages.texts(), QStringList({Backup::NoSourceText}));
    EXPECT_TRUE(filesIn(to).isEmpty());

    w.pickSource("Practice.kpr");
    const QString name = "Practice" + QDate::currentDate().toString("yyMMdd");
    EXPECT_EQ(w.txtDataBaseName->text(), name);
    w.cmdCreatCompany->click();
    EXPECT_EQ(filesIn(to), QStringList({name + ".kpr"}));
    EXPECT_EQ(w.Fileto->count(), 1);  // the new copy is listed
    EXPECT_EQ(w.txtDataBaseName->text(), "");
    EXPECT_FALSE(w.cmdCreatCompany->isEnabled());

    fx.messages.clear();
    w.pickSource("Practice.kpr");
    w.cmdCreatCompany->click();
    EXPECT_EQ(fx.messages.texts(), QStringList({Backup::NameTakenText}));
    EXPECT_EQ(fx.messages.shown()[0].style, 16);
    EXPECT_EQ(w.txtDataBaseName->text(), "");
    EXPECT_EQ(filesIn(to).size(), 1);
    Q_UNUSED(source);
}

TEST(About, TutorialGoesThroughTheOpenerAndReportsAFailure)
{
    AppFixture fx(false);
    shell::a05frmAbout w(*fx.env);
    QList<QUrl> opened;
    bool succeed = true;
    w.openUrl = [&](const QUrl& url) {
        opened << url;
        return succeed;
    };
    w.cmdTutorial->click();
    EXPECT_EQ(opened, QList<QUrl>({QUrl(fx.state->settings().TutorialUrl)}));
    EXPECT_TRUE(fx.messages.texts().isEmpty());

    succeed = false;
    w.cmdTutorial->click();
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(fx.messages.shown().size(), 1);
    EXPECT_EQ(fx.messages.shown()[0].style, 64);
    EXPECT_TRUE(fx.messages.lastText().contains(fx.state->settings().TutorialUrl));
}

TEST(About, EnterAtOpeningPressesOk)
{
    AppFixture fx(false);
    shell::a05frmAbout w(*fx.env);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.cmdOk->hasFocus());
    testing_support::pressEnter(w.cmdOk);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
