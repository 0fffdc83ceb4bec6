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
#include <sys/mount.h>
#include <sys/statvfs.h>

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
        // Named relative to the current folder (the company's, from which the program started):
        // never taken, however usable.
        {"relative", QStringLiteral("."), {readOnly}, 0, {}, TemporaryFolder::unusableText({readOnly})},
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
    // Not only a report's work reaches the folder: a large Save's statement journal does too.
    EXPECT_TRUE(TemporaryFolder::unusableText({missing}).contains(QStringLiteral("the program has nowhere to keep its work files")));
}

// Every connection's own temporary files (here a temporary table that outgrows memory, on the
// company connection) go to the chosen folder only: with none usable the statement is refused with
// the one notice, and nothing is made in the current folder (the company's) or in any folder the
// database would have tried by itself.
TEST(TemporaryFolder, WithNoUsableFolderNoConnectionMakesATemporaryFile)
{
    QTemporaryDir base, companyDir;
    const QString missing = QDir(base.path()).filePath(QStringLiteral("missing"));
    const QStringList fallbacks{readOnlyFolder(base.path())};
    const QString path = makeCompanyFile(companyDir.path());
    auto company = Connection::open(path, Password);
    const QString wasCurrent = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(wasCurrent); });
    ASSERT_TRUE(QDir::setCurrent(companyDir.path()));
    const QStringList before = QDir(companyDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const TemporaryFolderNamed named(missing, &fallbacks);
    const QString notice = TemporaryFolder::unusableText({missing, fallbacks.first()});
    EXPECT_EQ(testing_support::refusalOf([] { TemporaryFolder::choose(); }), notice);
    EXPECT_EQ(testing_support::refusalOf([&] {
                  company->exec(QStringLiteral("CREATE TEMP TABLE work (n INTEGER, t TEXT)"));
                  company->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                               "INSERT INTO temp.work SELECT i, printf('%0200d', i) FROM n"));
              }),
              notice);
    EXPECT_TRUE(temporaryFilesIn(QStringLiteral("/tmp")).isEmpty());
    EXPECT_TRUE(temporaryFilesIn(QStringLiteral("/var/tmp")).isEmpty());
    // The writers' turn file beside the company file is the one file a store may add there.
    QStringList after = QDir(companyDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.removeAll(QFileInfo(path).fileName() + QStringLiteral("-turn"));
    EXPECT_EQ(after, before);
}

namespace {

// A small file system of its own (tmpfs) mounted on a folder for as long as this lives; empty
// path() when the system does not let this user mount one.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder, const char* size) : folder_(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0) mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    QString path() const { return mounted_ ? folder_ : QString(); }

    // Fills the disk, then gives back `freeKb` kilobytes.
    void fillLeaving(int freeKb)
    {
        QFile filler(QDir(folder_).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        filler.close();
        ASSERT_TRUE(filler.resize(qMax<qint64>(0, filler.size() - qint64(freeKb) * 1024)));
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(QFile::encodeName(folder_).constData(), &fs), 0);
        ASSERT_LE(qint64(fs.f_bavail) * qint64(fs.f_frsize), qint64(freeKb + 4) * 1024);
    }

private:
    QString folder_;
    bool mounted_ = false;
};

}  // namespace

// A Save that finds the company file's disk full names that disk, not the temporary folder or the
// turn file, and writes nothing: not a byte of the company file, and no turn file or journal is
// left beside it. The disk is a small one filled to the room given (needs a user who may mount
// one), or the database's own limit on the file's size.
TEST(TemporaryFolder, AFullDiskAtASaveNamesTheCompanyFilesDisk)
{
    struct Case {
        const char* what;
        int freeKb;  // -1: the database's size limit on a disk with room
    };
    const Case cases[] = {{"the size limit", -1}, {"0 KB free", 0}, {"4 KB free", 4}, {"32 KB free", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        std::unique_ptr<SmallDisk> disk;
        QString folder = dir.path();
        if (c.freeKb >= 0) {
            disk = std::make_unique<SmallDisk>(dir.filePath(QStringLiteral("disk")), "2m");
            // The cases with a small disk come last: the ones before have run when this skips.
            if (disk->path().isEmpty()) GTEST_SKIP() << "'" << c.what << "' and the cases after it: this user may not mount a small disk";
            folder = disk->path();
        }
        const QString path = makeCompanyFile(folder);
        auto company = Connection::open(path, Password);
        if (c.freeKb < 0) {
            const int pages = company->scalar(QStringLiteral("PRAGMA page_count")).toInt();
            company->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        } else {
            disk->fillLeaving(c.freeKb);
        }
        const QByteArray before = fileHash(path);
        const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(testing_support::refusalOf([&] {
                      DbTransaction t(*company);
                      company->exec(
                          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                         "INSERT INTO tbl01Transaction (tdate, AcctId, Description, Amount, tRptUser) "
                                         "SELECT '250301', '006-001', 'row ' || i || ' of the many rows', i, 'ANNA' FROM n"));
                      t.commit();
                  }),
                  QStringLiteral("The disk of the company file '%1' is full. Make room on it and try again. Nothing was "
                                 "changed.")
                      .arg(QDir::toNativeSeparators(path)));
        company.reset();
        EXPECT_EQ(fileHash(path), before);
        // Beside it only the turn file may be new, and only as a whole one: with no room for its
        // counter it is not left behind empty.
        const QString turn = QFileInfo(path).fileName() + QStringLiteral("-turn");
        QStringList after = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (after.contains(turn) && !beside.contains(turn)) {
            EXPECT_EQ(QFileInfo(QDir(folder).filePath(turn)).size(), 8);
            after.removeAll(turn);
        }
        EXPECT_EQ(after, beside);
    }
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
