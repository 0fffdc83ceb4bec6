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
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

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

namespace {

// Writes `bytes` over the file at `offset`.
void writeAt(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray be32(quint32 n)
{
    const char bytes[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return QByteArray(bytes, 4);
}

}  // namespace

// Two kinds of damage that the opening does not read and a plain read of every page passes, but a
// Save trips on as it takes a free page: the header's count of free pages past the file's end, and
// the first page of the list of free pages written over. A backup made after a Save found the
// damage is refused, even when the file reads as sound again; so is one made after the damaged file
// was opened again, by the backup's own whole read. No copy is left. Sound and opened again, the
// file is backed up.
TEST_F(BackupFixture, AFileFoundDamagedIsNotBackedUp)
{
    const struct {
        const char* what;
        std::function<void(const QString& path)> spoil;
    } cases[] = {
        {"the count of free pages", [](const QString& path) { writeAt(path, 36, be32(100000)); }},
        {"the first free-list page written over",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             const QByteArray header = f.read(100);
             const int pageSize = (uchar(header[16]) << 8 | uchar(header[17]));
             const quint32 first = quint32(uchar(header[32])) << 24 | uchar(header[33]) << 16 | uchar(header[34]) << 8 |
                                   uchar(header[35]);
             ASSERT_GT(first, 1u);
             f.close();
             writeAt(path, qint64(first - 1) * pageSize, QByteArray(pageSize, char(0xff)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = testing_support::makeCompanyFile(dir.path(), QStringLiteral("Shop"));
        {
            // Pages given back to the list of free pages.
            auto raw = db::Connection::openRaw(path);
            raw->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                     "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                                     "SELECT '001-' || (10000 + i), 'ACCOUNT NUMBER ' || i, 'ASSETS', '001', 1 FROM n"));
            raw->exec(QStringLiteral("DELETE FROM tblChartOfAccount WHERE tCustcode LIKE '001-1____'"));
        }
        const auto restore = [&path](const QByteArray& bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        };
        QByteArray sound;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            sound = f.readAll();
        }
        c.spoil(path);
        QByteArray spoilt;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            spoilt = f.readAll();
        }
        const QString refused = db::DamagedFile::notice(path) + QStringLiteral(" No backup copy was made of it.");
        auto company = db::Connection::open(path, fx.state->settings().CompanyDbPassword);
        EXPECT_EQ(testing_support::refusalOf([&] {
                      db::DbTransaction t(*company);
                      company->exec(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                          "SELECT '001-' || (20000 + i), 'A SAVED ACCOUNT ' || i, 'ASSETS', '001', 1 FROM n"));
                      t.commit();
                  }),
                  db::DamagedFile::notice(path));
        // Found damaged, the file is refused even once it reads as sound again: a Save broken off
        // on it may have left anything.
        company.reset();
        restore(sound);
        EXPECT_EQ(testing_support::refusalOf([&] { Backup::copy(path, to, "Shop261213", ".kpr"); }), refused);
        // Opened again, it is refused by the backup's own whole read while it is damaged ...
        restore(spoilt);
        company = db::Connection::open(path, fx.state->settings().CompanyDbPassword);
        EXPECT_EQ(testing_support::refusalOf([&] { Backup::copy(path, to, "Shop261214", ".kpr"); }), refused);
        EXPECT_TRUE(filesIn(to).isEmpty());
        // ... and backed up once it is sound and opened again.
        company.reset();
        restore(sound);
        company = db::Connection::open(path, fx.state->settings().CompanyDbPassword);
        EXPECT_NO_THROW(Backup::copy(path, to, "Shop261215", ".kpr"));
        EXPECT_EQ(filesIn(to), QStringList{QStringLiteral("Shop261215.kpr")});
        QFile::remove(QDir(to).filePath(QStringLiteral("Shop261215.kpr")));
    }
}

// A row missing from an index is damage that a read of each page passes (the opening's, a Save's,
// SQLite's quick check). The next run opens the file and saves an account, and the backup still
// refuses it: its whole check compares each index with its table. No copy is left.
TEST_F(BackupFixture, AFileWithARowMissingFromAnIndexIsNotBackedUp)
{
    fx.state->closeCompany();
    const auto indexSql = [](const QString& where) {
        return QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX ix_ChartOfAccount_type ON tblChartOfAccount "
                              "(tType, nLevel, tStatus)%1' WHERE name = 'ix_ChartOfAccount_type'")
            .arg(where);
    };
    {
        // The index leaves out the rows written while it reads as a partial index of none.
        auto raw = db::Connection::openRaw(fx.companyPath);
        raw->exec(QStringLiteral("PRAGMA writable_schema = ON"));
        raw->exec(indexSql(QStringLiteral(" WHERE 0")));
    }
    {
        auto raw = db::Connection::openRaw(fx.companyPath);
        raw->exec(QStringLiteral("INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                                 "VALUES ('001-9001', 'NOT IN THE INDEX', 'ASSETS', '001', 1)"));
        raw->exec(QStringLiteral("PRAGMA writable_schema = ON"));
        raw->exec(indexSql(QString()));
    }
    auto company = db::Connection::open(fx.companyPath, fx.state->settings().CompanyDbPassword);
    company->exec(QStringLiteral("INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                                 "VALUES ('001-9002', 'SAVED BY THE NEXT RUN', 'ASSETS', '001', 1)"));
    ASSERT_EQ(company->scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(testing_support::refusalOf([&] { Backup::copy(fx.companyPath, to, "Test261213", ".kpr"); }),
              db::DamagedFile::notice(fx.companyPath) + QStringLiteral(" No backup copy was made of it."));
    EXPECT_TRUE(filesIn(to).isEmpty());
}

// The copy and its check run beside the caller, which is told which of them runs and how far it
// is; a Cancel stops them, raised as the Cancel, and leaves nothing (no copy, no part of one).
TEST_F(BackupFixture, ACancelledCopyLeavesNothing)
{
    fx.db().exec(QStringLiteral(
        "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, TrnDesc, Amount, \"User\") "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "SELECT '250301', '006-001', '020001', '00001', 'X' || (250301000 + i), 'a row of a long book', i, 'BEN' FROM n"));
    struct CancelAtTheCheck : core::Progress {
        QStringList seen;
        void step(const QString& what, qint64, qint64) override
        {
            if (!seen.contains(what)) seen << what;
            if (what == QString::fromUtf8(Backup::CheckingText)) throw core::Cancelled();
        }
    } progress;
    EXPECT_THROW(Backup::copy(fx.companyPath, to, "Test261213", ".kpr", &progress), core::Cancelled);
    EXPECT_TRUE(progress.seen.contains(QString::fromUtf8(Backup::CheckingText))) << progress.seen.join(u',').toStdString();
    EXPECT_TRUE(filesIn(to).isEmpty()) << filesIn(to).join(u',').toStdString();
}

// A company file with a second name (its folder copied with hard links) is not backed up: a write
// broken off through the other name would be copied half done.
TEST_F(BackupFixture, AFileWithASecondNameIsNotBackedUp)
{
    fx.state->closeCompany();
    const QString second = fx.dir.filePath(QStringLiteral("Linked.kpr"));
    ASSERT_EQ(::link(QFile::encodeName(fx.companyPath).constData(), QFile::encodeName(second).constData()), 0);
    EXPECT_EQ(testing_support::refusalOf([&] { Backup::copy(fx.companyPath, to, "Test261213", ".kpr"); }),
              db::Connection::secondNameText(fx.companyPath));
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
