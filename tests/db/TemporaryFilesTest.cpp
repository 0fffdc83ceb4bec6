// The program's temporary files: the folder they go to (the system's temporary folder as the
// environment names it, else the usual fallbacks; never the current folder or the company file's;
// none usable refused naming it; a full one named, nothing changed), and the folders of the
// upgraded copies of transfer sources, which a program that starts meanwhile leaves alone at every
// step of their making.
#include "Fixtures.h"
#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "db/FilesBeside.h"
#include "db/Schema.h"
#include "db/StandIn.h"
#include "db/TemporaryFiles.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <memory>

using namespace db;
using testing_support::fileHash;
using testing_support::makeCompanyFile;
using testing_support::openFilesIn;
using testing_support::TemporaryFolderNamed;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

QString madeFolder(const QString& base, const QString& name)
{
    const QString path = QDir(base).filePath(name);
    QDir().mkpath(path);
    return path;
}

// A folder in which no file can be made, whoever runs the test: one read-only for its owner, or
// for a user who writes into read-only folders all the same, a folder of the read-only /proc.
QString readOnlyFolder(const QString& base)
{
    const QString folder = madeFolder(base, QStringLiteral("read-only"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
    return probe.open() ? QStringLiteral("/proc/self") : folder;
}

QStringList temporaryFilesIn(const QString& folder)
{
    QStringList out;
    for (const auto& [name, size] : openFilesIn(folder))
        if (QFileInfo(name).fileName().startsWith(QStringLiteral("etilqs_"))) out << name;
    return out;
}

}  // namespace

// Where a report's work rows go, by what the system's temporary folder is: into it when it can be
// used; a missing or read-only one gives way to the next fallback that can; none usable refuses
// the report's reader with one notice naming the folder; a full one stops the fill naming the
// folder. Nothing reaches the current folder (here the company file's), and the file stays as it
// was. (The full folder is the database's own limit on the size of the reader's temporary
// storage: what the database reports when the disk itself is full.)
TEST(TemporaryFolder, AReportsRowsGoOnlyToAFolderThatExistsAndCanBeWritten)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString usable = madeFolder(base.path(), QStringLiteral("usable"));
    const QString fallback = madeFolder(base.path(), QStringLiteral("fallback"));
    const QString missing = QDir(base.path()).filePath(QStringLiteral("missing"));
    const QString readOnly = readOnlyFolder(base.path());
    struct Case {
        const char* what;
        QString named;
        QStringList fallbacks;
        int pageLimit;
        QString goesTo;   // where the temporary file is; empty: nowhere
        QString refusal;  // the notice, or its start
    };
    const QString fullText = QStringLiteral("The temporary folder '%1' is full").arg(QDir(usable).canonicalPath());
    const Case cases[] = {
        {"usable", usable, {fallback}, 0, usable, {}},
        {"missing", missing, {fallback}, 0, fallback, {}},
        {"read-only", readOnly, {fallback}, 0, fallback, {}},
        {"none usable", missing, {readOnly}, 0, {}, TemporaryFolder::unusableText({missing, readOnly})},
        {"full", usable, {fallback}, 40, usable, fullText},
    };
    const QString wasCurrent = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(wasCurrent); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir companyDir;
        const QString path = makeCompanyFile(companyDir.path());
        const TemporaryFolderNamed named(c.named, &c.fallbacks);
        ASSERT_TRUE(QDir::setCurrent(companyDir.path()));
        auto company = Connection::open(path, Password);
        const QByteArray before = fileHash(path);
        QString raised;
        QStringList inTemporary, inCompanyFolder;
        try {
            Connection& reader = company->reportReader();
            if (c.pageLimit) reader.exec(QStringLiteral("PRAGMA temp.max_page_count = %1").arg(c.pageLimit));
            ReadTransaction t(reader);
            standIn(reader, QStringLiteral("tbl01Transaction"));
            reader.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                       "INSERT INTO tbl01Transaction (tdate, AcctId, Description, Amount, tRptUser) "
                                       "SELECT '250301', '006-001', 'row ' || i || ' of the many rows of a long report', i, "
                                       "'ANNA' FROM n"));
            inTemporary = temporaryFilesIn(c.goesTo);
            for (const auto& [name, size] : openFilesIn(companyDir.path()))
                if (name != QFileInfo(path).canonicalFilePath() && !name.endsWith(QStringLiteral("-turn"))) inCompanyFolder << name;
        } catch (const DbError& e) {
            raised = e.text();
        }
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(raised.toStdString(), "");
            EXPECT_FALSE(inTemporary.isEmpty());
        } else {
            EXPECT_TRUE(raised.startsWith(c.refusal)) << raised.toStdString();
            EXPECT_TRUE(raised.endsWith(QStringLiteral("Nothing was changed."))) << raised.toStdString();
        }
        EXPECT_TRUE(inCompanyFolder.isEmpty()) << inCompanyFolder.join(u'\n').toStdString();
        EXPECT_EQ(fileHash(path), before);
        company.reset();
    }
    EXPECT_TRUE(TemporaryFolder::unusableText({missing, readOnly}).contains(QDir::toNativeSeparators(missing)));
}

// A Save that finds the company file's disk full names that disk, not the temporary folder, and
// writes nothing. (The database's own limit on the file's size stands for the full disk.)
TEST(TemporaryFolder, AFullDiskAtASaveNamesTheCompanyFilesDisk)
{
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    auto company = Connection::open(path, Password);
    const int pages = company->scalar(QStringLiteral("PRAGMA page_count")).toInt();
    company->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    const QByteArray before = fileHash(path);
    try {
        DbTransaction t(*company);
        company->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                     "INSERT INTO tbl01Transaction (tdate, AcctId, Description, Amount, tRptUser) "
                                     "SELECT '250301', '006-001', 'row ' || i || ' of the many rows', i, 'ANNA' FROM n"));
        t.commit();
        ADD_FAILURE() << "the store did not fill the disk";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("The disk of the company file '%1' is full. Make room on it and try again. Nothing was "
                                           "changed.")
                                .arg(QDir::toNativeSeparators(path)));
    }
    company.reset();
    EXPECT_EQ(fileHash(path), before);
}

// A program that starts (and removes the upgraded copies that ended programs left) while another
// makes the upgraded copy of an older transfer source leaves that copy alone, whichever step of
// the making it starts at; the copy is read, and goes with its connection.
TEST(CopyFolder, AStartWhileACopyIsMadeLeavesItAlone)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const TemporaryFolderNamed named(temp.path());
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("older.kpr"));
    {
        auto c = Connection::openRaw(old);
        Schema::createCompany(*c, Password, core::PasswordHash::Strength::Fast, Schema::CurrentVersion - 1);
    }
    const auto copies = [&] { return QDir(temp.path()).entryList({QStringLiteral("korvana-upgraded-*")}, QDir::Dirs); };

    QStringList steps;
    CopyFolder::whileMaking = [&](const QString& folder) {
        QProcess start;
        start.start(QStringLiteral(VOUCHERS_WRITER), {QStringLiteral("start")});
        const bool started = start.waitForFinished(30000) && start.exitCode() == 0;
        steps << (started ? QStringLiteral("a start: ") : QStringLiteral("no start: ")) +
                     (QFileInfo(folder).isDir() ? QStringLiteral("kept") : QStringLiteral("removed"));
    };
    const auto reset = qScopeGuard([] { CopyFolder::whileMaking = {}; });
    std::shared_ptr<Connection> copy;
    try {
        copy = Connection::openReadOnly(old, Password);
    } catch (const DbError& e) {
        ADD_FAILURE() << e.text().toStdString();
    }
    CopyFolder::whileMaking = {};
    EXPECT_EQ(steps, QStringList(3, QStringLiteral("a start: kept")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(), 0);
    EXPECT_EQ(copies().size(), 1);
    copy.reset();
    EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
}

// What a start removes of the copy folders it finds: those whose lock nobody holds (their program
// ended) and named ones without a lock file (a removal that stopped halfway); a folder still being
// made without a lock file, and any folder whose lock is held, stay.
TEST(CopyFolder, AStartRemovesOnlyTheFoldersOfEndedPrograms)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const TemporaryFolderNamed named(temp.path());
    struct Case {
        const char* folder;
        const char* lock;  // none, free or held
        bool stays;
    };
    const Case cases[] = {
        {"korvana-upgraded-aaaaa1", "free", false}, {"korvana-upgraded-aaaaa2", "none", false},
        {"korvana-upgraded-aaaaa3", "held", true},  {"korvana-making-aaaaa4", "free", false},
        {"korvana-making-aaaaa5", "none", true},    {"korvana-making-aaaaa6", "held", true},
    };
    std::vector<std::unique_ptr<FileBeside>> held;
    for (const Case& c : cases) {
        const QString folder = madeFolder(temp.path(), QLatin1String(c.folder));
        QFile(QDir(folder).filePath(QStringLiteral("source.korvana"))).open(QIODevice::WriteOnly);
        if (qstrcmp(c.lock, "none") == 0) continue;
        const QString lock = QDir(folder).filePath(QStringLiteral("in-use"));
        auto f = std::make_unique<FileBeside>(lock, lock, FileBeside::Opening::CreateNew);
        if (qstrcmp(c.lock, "held") == 0) {
            ASSERT_TRUE(f->tryLock(0));
            held.push_back(std::move(f));
        }
    }
    CopyFolder::removeLeftovers();
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo(QDir(temp.path()).filePath(QLatin1String(c.folder))).isDir(), c.stays) << c.folder;
}
