// A report's temporary storage: the read transaction of the report reader and the temporary
// stand-ins of the tables a fill writes. The company file is only read (no write lock, no byte
// changed, no journal), the temporary rows live in a file of the system's temporary folder, a
// stand-in is seen by its fill alone and goes when the fill ends, and another user's store waits
// for the reading's end.
#include "Fixtures.h"
#include "OtherUser.h"
#include "db/Connection.h"
#include "db/StandIn.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace db;
using testing_support::fileHash;
using testing_support::makeCompanyFile;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

struct Company {
    Company() : path(makeCompanyFile(dir.path())), c(Connection::open(path, Password)) {}
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Connection> c;
};

// The kinds of the locks this process holds on a file ("READ", "WRITE"), from /proc/locks.
QStringList locksOn(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {QStringLiteral("no such file")};
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("no /proc/locks")};
    const QString inode = QStringLiteral(":%1").arg(st.st_ino);
    QStringList kinds;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // "1: POSIX  ADVISORY  READ 20479 fe:00:10952838 1073741826 1073742335"
        const QStringList fields = QString::fromLatin1(line).simplified().split(u' ');
        if (fields.size() >= 6 && fields[4] == QString::number(::getpid()) && fields[5].endsWith(inode)) kinds << fields[3];
    }
    return kinds;
}

// The files this process holds open, as the system names them ("<path> (deleted)" for a file
// removed while open).
QStringList openFiles()
{
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (n > 0) out << QFile::decodeName(QByteArray(target, int(n)));
    }
    return out;
}

}  // namespace

// Many temporary rows in a fill (more than the page cache holds): this process holds only a read
// lock on the company file, another program reads and begins a write at once, the rows spill into
// a deleted file of the system's temporary folder, and the file's bytes stay as they were.
TEST(ReadTransaction, ItsTemporaryRowsLockNothingAndLiveInTheTemporaryFolder)
{
    Company co;
    const QByteArray before = fileHash(co.path);
    // Left to itself, SQLite would take the folder its environment named at the program's start,
    // else the first writable of /var/tmp, /usr/tmp, /tmp and at last the current folder.
    Connection& reader = co.c->reportReader();
    EXPECT_EQ(Connection::temporaryFolder(), QDir(QDir::tempPath()).canonicalPath());
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
    other.setDatabaseName(co.path);
    other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    ASSERT_TRUE(other.open());
    {
        ReadTransaction t(reader);
        standIn(reader, QStringLiteral("tbl01Transaction"));
        standIn(reader, QStringLiteral("tblChartOfAccount"));
        reader.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                   "INSERT INTO tbl01Transaction (tdate, AcctId, Description, Amount, tRptUser) "
                                   "SELECT '250301', '006-001', 'row ' || i || ' of the many rows of a long report', i, "
                                   "'ANNA' FROM n"));
        reader.exec(QStringLiteral("UPDATE tblChartOfAccount SET Debit = 5"));

        const QStringList locks = locksOn(co.path);
        EXPECT_FALSE(locks.isEmpty());
        EXPECT_FALSE(locks.contains(QStringLiteral("WRITE"))) << locks.join(u' ').toStdString();
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount")) && q.next());
        q.finish();
        EXPECT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        q.exec(QStringLiteral("ROLLBACK"));

        const QStringList files = openFiles();
        const QString temporary = Connection::temporaryFolder() + QStringLiteral("/etilqs_");
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const QString& f) {
            return f.startsWith(temporary) && f.endsWith(u"(deleted)");
        })) << files.join(u'\n').toStdString();
        for (const QString& f : files)
            EXPECT_FALSE(f.startsWith(QFileInfo(co.path).canonicalPath() + u'/') && f != QFileInfo(co.path).canonicalFilePath() &&
                         !f.endsWith(QStringLiteral("-turn")))
                << f.toStdString();
        EXPECT_FALSE(QFile::exists(co.path + QStringLiteral("-journal")));
    }
    other.close();
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    EXPECT_EQ(reader.transactionDepth(), 0);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl01Transaction")).toInt(), 0);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount WHERE Debit <> 0")).toInt(), 0);
    EXPECT_EQ(fileHash(co.path), before);
}

// A stand-in is read and written by name in its fill: a work table's starts empty with the
// table's defaults, a master table's as a copy; the file's own views and the company connection
// never see it, the file cannot be written through the reader, and the stand-in goes with the
// transaction. Stand-ins are made only on a report reader inside its transaction, for tables of
// a company file.
TEST(ReadTransaction, AStandInIsSeenOnlyByTheFillThatMadeIt)
{
    Company co;
    co.c->exec(QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Amount, \"User\") "
                              "VALUES ('250301', '006-001', '020001', '00001', 'X250301001', 10, 'ANNA')"));
    const int accounts = co.c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount")).toInt();
    Connection& reader = co.c->reportReader();
    const auto statusInView = [&] {
        return reader.scalar(QStringLiteral("SELECT tblChartOfAccount_tStatus FROM qrJournalFlow WHERE VoucherNo = 'X250301001'"))
            .toInt();
    };
    {
        ReadTransaction t(reader);
        standIn(reader, QStringLiteral("tblchartofaccount"));  // any letter case
        standIn(reader, QStringLiteral("tbl01Transaction"));
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount")).toInt(), accounts);
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl01Transaction")).toInt(), 0);

        reader.exec(QStringLiteral("UPDATE tblChartOfAccount SET Debit = 5, tStatus = 7 WHERE tCustcode = '006-001'"));
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT Debit FROM tblChartOfAccount WHERE tCustcode = '006-001'")).toInt(), 5);
        EXPECT_EQ(statusInView(), 6);  // the file's own view reads the file's own chart
        reader.exec(QStringLiteral("INSERT INTO tbl01Transaction (tRptUser) VALUES ('ANNA')"));
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT nOpenningBal || '/' || Description || '/' || tdate FROM tbl01Transaction"))
                      .toString(),
                  QStringLiteral("0//"));

        EXPECT_THROW(reader.exec(QStringLiteral("UPDATE main.tblChartOfAccount SET Debit = 1")), DbError);
        // The company connection starts nothing while its reader reads (a store waiting for
        // that reading would keep it waiting).
        EXPECT_THROW(co.c->scalar(QStringLiteral("SELECT Debit FROM tblChartOfAccount")), DbError);
    }
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount WHERE Debit <> 0")).toInt(), 0);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl01Transaction")).toInt(), 0);
    EXPECT_EQ(co.c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount WHERE Debit <> 0")).toInt(), 0);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);

    struct Refused {
        const char* what;
        Connection* on;
        bool inTransaction;
        const char* table;
    };
    for (const Refused& r :
         {Refused{"the company connection", co.c.get(), true, "tbl01Transaction"},
          Refused{"outside a transaction", &reader, false, "tbl01Transaction"}, Refused{"a view", &reader, true, "qrJournalFlow"},
          Refused{"the schema table", &reader, true, "sqlite_master"}, Refused{"no table", &reader, true, "nope"}}) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<ReadTransaction> t;
        if (r.inTransaction) t = std::make_unique<ReadTransaction>(*r.on);
        EXPECT_THROW(standIn(*r.on, QLatin1String(r.table)), DbError);
    }
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
}

// Another program dies halfway through a write (killed, or its machine stopped): its journal
// stays beside the file with the pages it had not yet put back, and whoever reads the file next
// rolls them back. The report reader opens the file read-only and cannot; its read transaction
// begins all the same, on the file as it was before that write, whether the reader was open
// before the other program died or opens after.
TEST(ReadTransaction, BeginsAfterAnotherProgramDiedHalfwayThroughAWrite)
{
    for (const bool readerOpenBefore : {true, false}) {
        SCOPED_TRACE(readerOpenBefore ? "reader open before" : "reader opened after");
        Company co;
        if (readerOpenBefore) co.c->reportReader();
        const QString journal = co.path + QStringLiteral("-journal");
        const int vouchers = co.c->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt();
        {
            // The dying program: enough rows that its small cache spills pages into the file before
            // it commits. Its file and journal are kept as they stand at that moment, and put back
            // in place once it has gone.
            QSqlDatabase dying = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dying program"));
            dying.setDatabaseName(co.path);
            ASSERT_TRUE(dying.open());
            runNoStoredTriggers(dying);  // another copy of this program
            QSqlQuery q(dying);
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA cache_size = 2")));
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            ASSERT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, TrnDesc, Amount, \"User\") "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "SELECT '250301', '006-001', '020001', '00001', 'X' || (250301000 + i), 'a row of the write that never ended', "
                "i, 'BEN' FROM n")))
                << q.lastError().text().toStdString();
            QFile file(co.path), left(journal);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly) && left.open(QIODevice::ReadOnly));
            const QByteArray halfWritten = file.readAll(), hot = left.readAll();
            file.close();
            left.close();
            ASSERT_FALSE(hot.isEmpty());
            q.exec(QStringLiteral("ROLLBACK"));
            q = QSqlQuery();
            dying.close();
            dying = {};
            QSqlDatabase::removeDatabase(QStringLiteral("dying program"));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_EQ(file.write(halfWritten), halfWritten.size());
            file.close();
            ASSERT_TRUE(left.open(QIODevice::WriteOnly));
            ASSERT_EQ(left.write(hot), hot.size());
            left.close();
        }

        Connection& reader = co.c->reportReader();
        {
            ReadTransaction t(reader);
            EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(), vouchers);
        }
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(co.c->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// Another user's store during a read transaction waits for its end (the rollback journal keeps a
// commit from replacing pages a reader is reading), then stores; the reading saw none of it.
TEST(ReadTransaction, AnotherUsersStoreWaitsForItsEnd)
{
    Company co;
    Connection& reader = co.c->reportReader();
    testing_support::OtherUser other(co.path, Password, [](Connection& c) {
        DbTransaction t(c);
        c.exec(QStringLiteral("UPDATE tblChartOfAccount SET tName = 'STORED' WHERE tCustcode = '006-001'"));
        t.commit();
    });
    const auto name = [&] {
        return reader.scalar(QStringLiteral("SELECT tName FROM tblChartOfAccount WHERE tCustcode = '006-001'")).toString();
    };
    const QString before = name();
    {
        ReadTransaction t(reader);
        ASSERT_TRUE(other.startAndAwaitLockWait());
        EXPECT_TRUE(other.waited());
        EXPECT_EQ(name(), before);
    }
    EXPECT_EQ(other.finish().toStdString(), "");
    EXPECT_EQ(name(), QStringLiteral("STORED"));
}

// While one of the two connections of a program runs a progress tick, the other starts nothing:
// the tick lets events run, and their statements would interleave with the one ticking.
TEST(ReadTransaction, APartnerConnectionStartsNothingWhileTheOtherTicks)
{
    Company co;
    Connection& reader = co.c->reportReader();
    const QString longRead =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) SELECT SUM(i) FROM n");
    for (const auto& [ticking, other] : {std::pair{co.c.get(), &reader}, std::pair{&reader, co.c.get()}}) {
        int ticks = 0, refused = 0;
        ticking->setProgressTick([&, o = other] {
            ++ticks;
            try {
                o->scalar(QStringLiteral("SELECT 1"));
            } catch (const DbError&) {
                ++refused;
            }
            return true;
        });
        ticking->scalar(longRead);
        ticking->setProgressTick({});
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(refused, ticks);
    }
}
