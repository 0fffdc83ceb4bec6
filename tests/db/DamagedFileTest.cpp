// A company file with one damaged page: wherever the damage is found (at the opening, or when a
// statement first touches the page), the user reads the program's notice naming the file, and
// nothing more is written to it.
#include "Fixtures.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/DamagedFile.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace db;
using testing_support::fileHash;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

QString failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

// A company file whose chart spans several pages, with a second user.
struct Company {
    QTemporaryDir dir;
    QString path = testing_support::makeCompanyFile(dir.path());
    Company()
    {
        auto c = Connection::openRaw(path);
        c->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                               "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                               "SELECT '001-' || (1000 + i), 'ACCOUNT NUMBER ' || i, 'ASSETS', '001', 1 FROM n"));
        c->exec(QStringLiteral("INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('clerk', '', 'Sale')"));
    }
};

QString rootOf(const char* name)
{
    return QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(name));
}

}  // namespace

TEST(DamagedFile, OnePageDamagedIsNamedAndNothingMoreIsWritten)
{
    const struct {
        const char* what;
        QString page;
        bool random;
        bool foundAtOpening;
    } cases[] = {
        {"the journal's root page", rootOf("JournalMisc"), false, true},
        {"a password index page", rootOf("ux_Password_name_nocase"), true, true},
        {"the password table's page", rootOf("tblPassword"), true, true},
        {"the chart's root page", rootOf("tblChartOfAccount"), true, true},
        // The last of the chart's rows: the opening reads no such page; the first list of the
        // chart does, after its first rows.
        {"a page of the chart's rows",
         QStringLiteral("SELECT MAX(pageno) FROM dbstat WHERE name = 'tblChartOfAccount' AND pagetype = 'leaf'"), false, false},
    };
    for (const auto& d : cases) {
        SCOPED_TRACE(d.what);
        Company company;
        const qint64 page = testing_support::pageOf(company.path, d.page);
        ASSERT_GT(page, 1);
        testing_support::spoilPage(company.path, page, d.random);
        const QString notice = DamagedFile::notice(company.path);
        const QByteArray spoilt = fileHash(company.path);
        if (d.foundAtOpening) {
            EXPECT_EQ(failure([&] { Connection::open(company.path, Password); }), notice);
            EXPECT_EQ(fileHash(company.path), spoilt);
            continue;
        }
        auto c = Connection::open(company.path, Password);
        EXPECT_FALSE(c->damaged());
        EXPECT_EQ(failure([&] {
                      Query chart = c->query(QStringLiteral("SELECT tCustcode, tName FROM tblChartOfAccount ORDER BY rowid"));
                      while (chart.next()) {}
                  }),
                  notice);
        EXPECT_TRUE(c->damaged());
        // Every store and every single statement that writes is refused; reading goes on.
        EXPECT_EQ(failure([&] { DbTransaction t(*c); }), notice);
        EXPECT_EQ(failure([&] { c->insert("tblComInfo", {{QStringLiteral("tName"), QStringLiteral("x")}}); }), notice);
        EXPECT_EQ(failure([&] { c->exec(QStringLiteral("DELETE FROM tblPassword WHERE tName = 'clerk'")); }), notice);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblPassword")).toInt(), 2);
        EXPECT_EQ(fileHash(company.path), spoilt);
    }
}

// Damage found inside a store, by a read whose failure the store caught, keeps everything the
// store wrote out of the file: its commit is refused with the notice and it is rolled back. The
// read may be the store's own, or one of the report reader's (another handle on the file, which
// leaves the store's own handle ready to commit).
TEST(DamagedFile, AStoreThatReadADamagedPageDoesNotCommit)
{
    for (const bool byReader : {false, true}) {
        SCOPED_TRACE(byReader ? "read by the report reader" : "read by the store");
        Company company;
        const qint64 page = testing_support::pageOf(
            company.path, QStringLiteral("SELECT MAX(pageno) FROM dbstat WHERE name = 'tblChartOfAccount' AND pagetype = 'leaf'"));
        testing_support::spoilPage(company.path, page);
        auto c = Connection::open(company.path, Password);
        Connection& reader = byReader ? c->reportReader() : *c;
        const QString notice = DamagedFile::notice(company.path);
        EXPECT_EQ(failure([&] {
                      DbTransaction t(*c);
                      c->insert("tblComInfo", {{QStringLiteral("tName"), QStringLiteral("written before the damage was read")}});
                      try {
                          Query chart = reader.query(QStringLiteral("SELECT tName FROM tblChartOfAccount ORDER BY rowid"));
                          while (chart.next()) {}
                      } catch (const DbError&) {
                      }
                      t.commit();
                  }),
                  notice);
        c.reset();
        EXPECT_EQ(Connection::openRaw(company.path)->scalar(QStringLiteral("SELECT COUNT(*) FROM tblComInfo")).toInt(), 0);
    }
}

// The notice sends the user to what they can do: a copy they keep, and the folder of the program's
// backup copies only when it holds a copy of this file (it is empty unless copies were saved).
TEST(DamagedFile, TheNoticeNamesTheCopiesFolderOnlyWhereItHoldsACopy)
{
    QTemporaryDir dir;
    const QString copies = dir.filePath(QStringLiteral("Backup"));
    QDir().mkpath(copies);
    const QString path = dir.filePath(QStringLiteral("Acme.kpr"));
    DamagedFile::setCopiesFolder(copies);
    struct Reset {
        ~Reset() { DamagedFile::setCopiesFolder({}); }
    } reset;
    const QString named = QStringLiteral("'%1'").arg(QDir::toNativeSeparators(copies));
    const QString without = DamagedFile::notice(path);
    EXPECT_TRUE(without.contains(QStringLiteral("Open a copy of it that you keep"))) << without.toStdString();
    EXPECT_FALSE(without.contains(named)) << without.toStdString();
    EXPECT_FALSE(without.contains(QStringLiteral("Backup window"))) << without.toStdString();
    // Another company's copy is no copy of this one.
    QFile(QDir(copies).filePath(QStringLiteral("Other261201.kpr"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(DamagedFile::notice(path).contains(named));
    QFile(QDir(copies).filePath(QStringLiteral("Acme261201.kpr"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(DamagedFile::notice(path).endsWith(QStringLiteral(" Copies of it are kept in %1.").arg(named)))
        << DamagedFile::notice(path).toStdString();
}
