// A report's temporary storage: the read transaction of the report reader and the temporary
// stand-ins of the tables a fill writes. The company file is only read (no write lock, no byte
// changed, no journal), the temporary rows live in a file of the system's temporary folder, a
// stand-in is seen by its fill alone and goes when the fill ends, another user's store (and any
// read after it) waits for the transaction's end, and a transaction kept lets go of the file while
// its temporary rows stay. The reader opens the file its company connection has open.
#include "Fixtures.h"
#include "OtherUser.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/StandIn.h"
#include "db/TemporaryFiles.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

// Another user's store of one account's name, and its read.
void storeName(Connection& c)
{
    DbTransaction t(c);
    c.exec(QStringLiteral("UPDATE tblChartOfAccount SET tName = 'STORED' WHERE tCustcode = '006-001'"));
    t.commit();
}
const QString NameRead = QStringLiteral("SELECT tName FROM tblChartOfAccount WHERE tCustcode = '006-001'");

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
    // The system's temporary folder as this test names it, whatever the folder was named when the
    // program started.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const testing_support::TemporaryFolderNamed named(temporary.path());
    Company co;
    const QByteArray before = fileHash(co.path);
    Connection& reader = co.c->reportReader();
    EXPECT_EQ(TemporaryFolder::current(), QDir(temporary.path()).canonicalPath());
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
        const QString inTemporary = QDir(temporary.path()).canonicalPath() + QStringLiteral("/etilqs_");
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const QString& f) {
            return f.startsWith(inTemporary) && f.endsWith(u"(deleted)");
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
        ASSERT_NO_FATAL_FAILURE(testing_support::leaveHalfDoneWrite(co.path, journal));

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
    testing_support::OtherUser other(co.path, Password, storeName);
    const auto name = [&] { return reader.scalar(NameRead).toString(); };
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

// While a store waits behind a read transaction no new read of the file begins (the store holds
// its claim to the file): a third user's read waits too. Kept (ended keeping its temporary rows),
// the transaction lets go of the file at once: the store commits and the third user reads while
// the kept rows are still being read, and those rows hold none of the store.
TEST(ReadTransaction, AThirdUsersReadWaitsOnlyAsLongAsTheTransaction)
{
    Company co;
    Connection& reader = co.c->reportReader();
    testing_support::OtherUser ben(co.path, Password, storeName);
    QString read;
    testing_support::OtherUser cal(co.path, Password, [&read](Connection& c) { read = c.scalar(NameRead).toString(); });
    const QString before = co.c->scalar(NameRead).toString();
    {
        ReadTransaction t(reader);
        standIn(reader, QStringLiteral("tbl01Transaction"));
        reader.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                   "INSERT INTO tbl01Transaction (tdate, AcctId, Description, Amount, tRptUser) "
                                   "SELECT '250301', tCustcode, tName, i, 'ANNA' FROM n, main.tblChartOfAccount "
                                   "WHERE tCustcode = '006-001'"));
        ASSERT_TRUE(ben.startAndAwaitLockWait());
        ASSERT_TRUE(cal.startAndAwaitLockWait());
        EXPECT_TRUE(cal.waited());
        EXPECT_FALSE(cal.endsWithin(200));
        t.keep();
    }
    EXPECT_EQ(reader.transactionDepth(), 0);
    int rows = 0;
    bool bothEnded = false;
    for (Query q = reader.query(QStringLiteral("SELECT Description FROM temp.tbl01Transaction ORDER BY Amount")); q.next();) {
        EXPECT_EQ(q.text(QStringLiteral("Description")), before);
        // Halfway through the kept rows, the statement stepping.
        if (++rows == 1000) bothEnded = ben.endsWithin(20000) && cal.endsWithin(20000);
    }
    EXPECT_EQ(rows, 3000);
    EXPECT_TRUE(bothEnded);
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_EQ(cal.finish().toStdString(), "");
    EXPECT_EQ(read, QStringLiteral("STORED"));
    reader.exec(QStringLiteral("DROP TABLE temp.tbl01Transaction"));
}

// The report reader opens the file its company connection has open: a file put in its place
// meanwhile (another program's copy of another schema version, restored over it) is refused.
TEST(ReadTransaction, TheReaderRefusesAFileReplacedByOneOfAnotherVersion)
{
    Company co;
    const QString other = co.dir.filePath(QStringLiteral("other.kpr"));
    ASSERT_TRUE(QFile::copy(co.path, other));
    {
        auto c = Connection::openRaw(other);
        c->exec(QStringLiteral("UPDATE meta SET value = :v WHERE key = 'schema_version'"),
                {{QStringLiteral(":v"), QString::number(Schema::CurrentVersion - 1)}});
    }
    ASSERT_TRUE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(co.path).constData()) == 0);
    try {
        co.c->reportReader();
        ADD_FAILURE() << "the reader opened a file of another version";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("The company file '%1' was changed by another program; open it again.")
                                .arg(QDir::toNativeSeparators(co.path)));
    }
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
