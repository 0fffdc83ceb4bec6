// The report reader: a report holds the company file only while it reads the file (another user's
// store waits at most for the fill, and nobody's reads wait behind that store any longer; a store
// while the rows are read from the temporary storage commits at once); its temporary storage lives
// in a temporary folder that can be used (none: one notice naming it) and is given back when the
// fill ends, done or failed; every statement of a report runs where the progress window's Cancel
// reaches it (a view that never ends is cancelled, keeping nobody waiting meanwhile); definitions
// are read only from plain files; a report read straight from the file reads few rows into memory
// by its own statement and copies more into the temporary storage first.
#include "CashBookFixture.h"
#include "CompanyBuilder.h"
#include "Deadline.h"
#include "OtherUser.h"
#include "WindowDriver.h"
#include "db/TemporaryFiles.h"
#include "db/Transaction.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportEngine.h"
#include "reports/r01COARep.h"
#include "reports/r11frmdailyTransaction.h"
#include "ui/WorkProgress.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace reports;
using testing_support::OtherUser;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

QString definitionPath(const testing_support::AppFixture& f, const char* base)
{
    return QDir(f.dir.path()).filePath(QStringLiteral("dt/%1.rpt").arg(QLatin1String(base)));
}

// Steps of a fill's progress: `atReading` runs at the first step of the reading of its rows.
struct AtReading : core::Progress {
    std::function<void()> atReading;
    void step(const QString& what, qint64, qint64) override
    {
        if (what != QLatin1String(ReadingRowsText) || !atReading) return;
        const auto once = std::move(atReading);
        atReading = {};
        once();
    }
};

// Another user's store of one account's name, and its read.
const QString NameRead = QStringLiteral("SELECT tName FROM tblChartOfAccount WHERE tCustcode = '006-001'");
OtherUser::Work storeName(const char* name)
{
    return [name](db::Connection& c) {
        db::DbTransaction t(c);
        c.exec(QStringLiteral("UPDATE tblChartOfAccount SET tName = :n WHERE tCustcode = '006-001'"),
               {{QStringLiteral(":n"), QLatin1String(name)}});
        t.commit();
    };
}

// Rows of the transaction report's work table for ANNA, on the account 006-001.
void fillRows(db::Connection& reader, int count)
{
    reader.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
                               "INSERT INTO tbl01Transaction (tdate, AcctId, CtrtID, Status, Description, Amount, tRptUser) "
                               "SELECT '250301', '006-001', '006-001', 'I', 'row ' || i || ' of the many rows of a long report', "
                               "i, 'ANNA' FROM n"),
                {{QStringLiteral(":count"), count}});
}

// The bytes of the database's temporary files this process holds open in `folder`.
qint64 temporaryBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const auto& [name, size] : testing_support::openFilesIn(folder))
        if (QFileInfo(name).fileName().startsWith(QStringLiteral("etilqs_"))) bytes += size;
    return bytes;
}

sqlite3* sqliteOf(db::Connection& c) { return *static_cast<sqlite3* const*>(c.handle().driver()->handle().constData()); }

// Stops whatever the connections run once `seconds` have passed unless released first: a
// statement that no Cancel reached fails the test then instead of hanging it.
class Watchdog {
public:
    Watchdog(std::vector<sqlite3*> handles, int seconds)
        : thread_([this, handles, seconds] {
              std::unique_lock<std::mutex> lock(m_);
              if (changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return released_; })) return;
              fired_ = true;
              for (sqlite3* h : handles) sqlite3_interrupt(h);
          })
    {}
    ~Watchdog() { release(); }
    // True when it had to stop the statements.
    bool release()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    std::mutex m_;
    std::condition_variable changed_;
    bool released_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace

// While a report fills, another user's store waits for the fill's end and a third user's read
// waits behind that store (no read of the file begins while a commit waits); both are done before
// the report's rows are read from the temporary storage, and a store begun while they are read
// commits at once. The rows are the books as the fill read them.
TEST(ReportReader, AStoreWaitsOnlyForTheFillAndNobodysReadWaitsLonger)
{
    testing_support::AppFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"11rptDailyTransaction"});
    const ReportDefinition def = ReportDefinition::load(definitionPath(f, "11rptDailyTransaction"));
    const QString before = f.db().scalar(NameRead).toString();
    OtherUser ben(f.companyPath, Password, storeName("STORED BY BEN"));
    QString read;
    OtherUser cal(f.companyPath, Password, [&read](db::Connection& c) { read = c.scalar(NameRead).toString(); });
    OtherUser dan(f.companyPath, Password, storeName("STORED BY DAN"));

    bool benWaited = false, calWaited = false, doneBeforeReading = false, danAtOnce = false;
    AtReading progress;
    progress.atReading = [&] {
        doneBeforeReading = ben.endsWithin(20000) && cal.endsWithin(20000);
        dan.start();
        danAtOnce = dan.endsWithin(20000) && !dan.waited();
    };
    const auto rows = ReportFill::run(
        f.db(), def, QStringLiteral("ANNA"), {QStringLiteral("tbl01Transaction")},
        [&](db::Connection& reader) {
            fillRows(reader, 20000);
            benWaited = ben.startAndAwaitLockWait() && ben.waited();
            calWaited = cal.startAndAwaitLockWait() && cal.waited();
        },
        {}, &progress);
    EXPECT_TRUE(benWaited);
    EXPECT_TRUE(calWaited);
    EXPECT_TRUE(doneBeforeReading) << "the store or the read behind it waited for the reading of the rows";
    EXPECT_TRUE(danAtOnce) << "a store waited for the reading of the rows";
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_EQ(cal.finish().toStdString(), "");
    EXPECT_EQ(dan.finish().toStdString(), "");
    EXPECT_EQ(read, QStringLiteral("STORED BY BEN"));
    ASSERT_EQ(rows->size(), 20000u);
    const int name = rows->columnIndex(QStringLiteral("AccountName"));
    ASSERT_GE(name, 0);
    for (size_t r = 0; r < rows->size(); ++r)
        if (rows->value(r, name).toString() != before)
            FAIL() << "row " << r << ": " << rows->value(r, name).toString().toStdString();
    EXPECT_EQ(f.db().reportReader().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
}

// A report read straight from the file with few rows (FewRows at most, after its user filter and
// selection) is read into memory whole by its own statement at its first reading, with no copy
// into the temporary storage; a longer one is copied there and read from the copy as far as
// asked. Either way the rows come in the definition's order with their lookups, none is converted
// into the report's rows while the file is held, and the file is let go once the first reading
// returns: another user's store commits at once.
TEST(ReportReader, FewRowsAreReadStraightIntoMemoryAndMoreThroughACopy)
{
    testing_support::AppFixture f;
    testing_support::CompanyBuilder chart(f.db());
    for (int a = 0; a < 2; ++a)
        chart.account(QStringLiteral("002-900%1").arg(a), QStringLiteral("ACCOUNT %1").arg(a), QStringLiteral("002"),
                      {.type = QStringLiteral("EXPENSES")});
    const ReportDefinition def = ReportDefinition::fromJson(R"json({
      "format": 1,
      "source": {"table": "tbl03LedgerS", "userColumn": "tuser",
                 "lookups": [{"name": "AccountName", "table": "tblChartOfAccount", "column": "tName",
                              "key": "tCustcode", "matches": "AcctId"}],
                 "orderBy": ["AcctId", "VoucherNo"]},
      "columns": [{"field": "VoucherNo", "title": "Voucher", "width": 30},
                  {"field": "AccountName", "title": "Account", "width": 40}]
    })json",
                                                            QStringLiteral("test"));
    // `count` rows of the user, written out of the report's order, on the two accounts by turns.
    const auto rowsOf = [&](const char* user, int count) {
        f.db().exec(QStringLiteral("DELETE FROM tbl03LedgerS WHERE tuser = :user"),
                    {{QStringLiteral(":user"), QLatin1String(user)}});
        f.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
                                   "INSERT INTO tbl03LedgerS (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                   "SELECT '250301', '002-900' || (i % 2), 'J' || (1000000 + i), 'Entry', 1, :user FROM n"),
                    {{QStringLiteral(":last"), count - 1}, {QStringLiteral(":user"), QLatin1String(user)}});
    };
    // Another user's rows, which a count without the report's user filter would take for its own.
    rowsOf("BEN", 50);
    const int few = int(FewRows);
    const QString firstAccount = QStringLiteral("{tbl03LedgerS.AcctId} = '002-9000'");
    struct Case {
        const char* what;
        int rows;
        QString selection;
        bool copied;
    };
    const Case cases[] = {
        {"as many as few rows", few, {}, false},
        {"one more", few + 1, {}, true},
        {"few of many by the selection", 2 * few, firstAccount, false},
        {"more than few of many by the selection", 2 * few + 2, firstAccount, true},
    };
    db::Connection& reader = f.db().reportReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rowsOf("ANNA", c.rows);
        QStringList expected;
        for (db::Query q = f.db().query(
                 QStringLiteral(
                     "SELECT l.VoucherNo, a.tName FROM tbl03LedgerS AS l JOIN tblChartOfAccount AS a ON a.tCustcode = "
                     "l.AcctId WHERE l.tuser = 'ANNA' AND (:all OR l.AcctId = '002-9000') ORDER BY l.AcctId, l.VoucherNo"),
                 {{QStringLiteral(":all"), c.selection.isEmpty()}});
             q.next();)
            expected << q.value(0).toString() + u' ' + q.value(1).toString();
        ASSERT_EQ(expected.size() > few, c.copied);

        ReportContext ctx;
        ctx.user = QStringLiteral("ANNA");
        const auto report = prepareReport(f.state->CompanyDb, def, {}, c.selection, ctx);
        bool copied = false;
        reader.setStatementObserver([&copied](const QString& sql, const db::Binds&) {
            copied = copied || sql.startsWith(QStringLiteral("CREATE TEMP TABLE"));
        });
        const auto rows = report->rows().open();
        // At every tick of the reader's statements that finds the company file held: no row has
        // been taken into the report's rows yet (they are converted once the file is let go).
        int ticksHeld = 0;
        size_t takenWhileHeld = 0;
        reader.setProgressTick([&] {
            if (sqlite3_txn_state(sqliteOf(reader), "main") != SQLITE_TXN_NONE) {
                ++ticksHeld;
                takenWhileHeld = std::max(takenWhileHeld, rows->size());
            }
            return true;
        });
        rows->fetch(1);
        reader.setProgressTick({});
        EXPECT_GT(ticksHeld, 0);
        EXPECT_EQ(takenWhileHeld, 0u) << "rows were converted while the file was held";
        EXPECT_EQ(copied, c.copied);
        EXPECT_EQ(rows->atEnd(), !c.copied);
        EXPECT_EQ(rows->size(), c.copied ? size_t(1) : size_t(expected.size()));
        OtherUser ben(f.companyPath, Password, storeName("STORED BY BEN"));
        ben.start();
        EXPECT_TRUE(ben.endsWithin(20000) && !ben.waited()) << "a store waited for the report's rows";
        EXPECT_EQ(ben.finish().toStdString(), "");

        rows->readAll();
        reader.setStatementObserver({});
        const int number = report->rows().columns().indexOf(QStringLiteral("VoucherNo"));
        const int name = report->rows().columns().indexOf(QStringLiteral("AccountName"));
        QStringList read;
        for (size_t r = 0; r < rows->size(); ++r)
            read << rows->value(r, number).toString() + u' ' + rows->value(r, name).toString();
        EXPECT_EQ(read, expected);
        EXPECT_EQ(reader.transactionDepth(), 0);
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
    }
}

// A fill that ends gives its temporary storage back, whether it is done, fails after writing its
// rows, or runs out of room (the database's own limit on the size of the reader's temporary
// storage stands for a full folder: the notice names the folder, nothing changed).
TEST(ReportReader, AFillGivesItsTemporaryStorageBackHoweverItEnds)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const testing_support::TemporaryFolderNamed named(temporary.path());
    testing_support::AppFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"11rptDailyTransaction"});
    const ReportDefinition def = ReportDefinition::load(definitionPath(f, "11rptDailyTransaction"));
    db::Connection& reader = f.db().reportReader();
    struct Case {
        const char* what;
        int pageLimit;
        bool fails;
        QString raised;
    };
    const Case cases[] = {
        {"done", 0, false, {}},
        {"failed after its rows", 0, true, QStringLiteral("the fill failed")},
        {"out of room", 300, false, db::TemporaryFolder::fullText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pageLimit) reader.exec(QStringLiteral("PRAGMA temp.max_page_count = %1").arg(c.pageLimit));
        qint64 filled = 0;
        QString raised;
        try {
            ReportFill::run(f.db(), def, QStringLiteral("ANNA"), {QStringLiteral("tbl01Transaction")}, [&](db::Connection& r) {
                fillRows(r, 50000);
                filled = temporaryBytes(temporary.path());
                if (c.fails) throw core::Error(QStringLiteral("the fill failed"));
            });
        } catch (const core::Error& e) {
            raised = e.text();
        }
        EXPECT_EQ(raised, c.raised);
        if (!c.pageLimit) {
            EXPECT_GT(filled, 1'000'000);
        }
        EXPECT_LT(temporaryBytes(temporary.path()), 64 * 1024);
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
        EXPECT_EQ(reader.transactionDepth(), 0);
    }
    EXPECT_TRUE(db::TemporaryFolder::fullText().contains(QDir(temporary.path()).canonicalPath()));
    EXPECT_TRUE(db::TemporaryFolder::fullText().contains(QStringLiteral("the program's work files do not fit in it")));
    EXPECT_TRUE(db::TemporaryFolder::fullText().endsWith(QStringLiteral("Nothing was changed.")));
}

// A report's temporary tables go without their pages being read or written again: a fill's pages
// go to the temporary file about once, and the tables go with the file, none of their pages read
// to drop them nor moved into the room of a table that went before (the storage used to keep its
// free pages in order at every commit, and read every page of a table to drop it).
TEST(ReportReader, AReportsTemporaryTablesGoWithoutTheirPagesReadOrWrittenAgain)
{
    testing_support::AppFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"11rptDailyTransaction"});
    const ReportDefinition def = ReportDefinition::load(definitionPath(f, "11rptDailyTransaction"));
    db::Connection& reader = f.db().reportReader();
    // The bytes this process read and wrote through the system (all files).
    const auto io = [] {
        QFile file(QStringLiteral("/proc/self/io"));
        qint64 read = -1, written = -1;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.startsWith("rchar: ")) read = line.mid(7).toLongLong();
                if (line.startsWith("wchar: ")) written = line.mid(7).toLongLong();
            }
        return std::pair{read, written};
    };
    qint64 rows = 0;
    const auto before = io();
    ReportFill::run(f.db(), def, QStringLiteral("ANNA"), {QStringLiteral("tbl01Transaction"), QStringLiteral("tbl03LedgerS")},
                    [&](db::Connection& r) {
                        fillRows(r, 30000);
                        r.exec(QStringLiteral("INSERT INTO tbl03LedgerS (tdate, AcctId, Description, tuser) SELECT tdate, "
                                              "AcctId, Description, tRptUser FROM tbl01Transaction"));
                        rows = r.scalar(QStringLiteral("PRAGMA temp.page_count")).toLongLong() *
                               r.scalar(QStringLiteral("PRAGMA temp.page_size")).toLongLong();
                    });
    const auto after = io();
    ASSERT_GT(rows, 4'000'000);
    // About once to write them (the database's cache holds a few megabytes), once to read them
    // back, and the report's sort; not again to move or drop them.
    EXPECT_LT(after.first - before.first, rows * 5 / 2) << rows << " bytes of rows";
    EXPECT_LT(after.second - before.second, rows * 5 / 2) << rows << " bytes of rows";
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
}

// With no temporary folder that can be used, a report is refused with one notice naming the
// folder, whether it fills or is read straight from the file.
TEST(ReportReader, NoUsableTemporaryFolderRefusesAReportWithOneNotice)
{
    testing_support::AppFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"11rptDailyTransaction", "01rptCOA"});
    QTemporaryDir base;
    const QString missing = QDir(base.path()).filePath(QStringLiteral("missing"));
    const QStringList fallbacks{QDir(base.path()).filePath(QStringLiteral("also-missing"))};
    const QString notice = db::TemporaryFolder::unusableText(QStringList{missing} + fallbacks);
    ASSERT_TRUE(notice.contains(missing));
    r11frmdailyTransaction filling(*f.env);
    r01COARep straight(*f.env);
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a report that fills", [&] { filling.preview(); }},
        {"a report read straight from the file",
         [&] {
             LaunchReport(straight.ReportControl1, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                          {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing_support::TemporaryFolderNamed named(missing, &fallbacks);
        f.messages.clear();
        c.run();
        EXPECT_EQ(f.messages.texts(), QStringList{notice});
        EXPECT_FALSE(filling.armed());
    }
}

// A file named like a report definition that is no plain file (a pipe, a folder, a link), is too
// large or is missing is refused at once with a notice naming it as every other fault of a
// definition is named: nothing waits on a pipe that nobody writes.
TEST(ReportReader, ADefinitionThatIsNoPlainFileIsRefusedAtOnce)
{
    // Each refusal comes at once; a reading that waited on the pipe fails here instead of hanging.
    const testing_support::Deadline deadline("refusing definitions that are no plain files", 15);
    testing_support::AppFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"01rptCOA"});
    const QString path = definitionPath(f, "01rptCOA");
    const QString good = QDir(f.dir.path()).filePath(QStringLiteral("good.rpt"));
    ASSERT_TRUE(QFile::rename(path, good));
    struct Case {
        const char* what;
        std::function<bool()> make;
        const char* refusal;
    };
    const Case cases[] = {
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "is not a plain file, and is not read."},
        {"a folder", [&] { return QDir().mkdir(path); }, "is not a plain file, and is not read."},
        {"a link to a definition", [&] { return QFile::link(good, path); }, "is a link, and is not read."},
        {"a file past 4 MiB",
         [&] {
             QFile big(path);
             return big.open(QIODevice::WriteOnly) && big.write(QByteArray(4 * 1024 * 1024 + 1, ' ')) > 0;
         },
         "is too large."},
        {"no file", [] { return true; }, "was not found."},
    };
    r01COARep w(*f.env);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QDir().rmdir(path);
        ASSERT_TRUE(c.make());
        testing_support::PipeReaderCatcher pipe(path);
        f.messages.clear();
        EXPECT_FALSE(LaunchReport(w.ReportControl1, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                  {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")}));
        EXPECT_FALSE(pipe.held());
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.lastText(), QStringLiteral("The report definition \"%1\" %2").arg(path, QLatin1String(c.refusal)));
    }
}

// A company file whose view never ends (here the voucher print's view, an endless recursion):
// the report's statements run on the report reader under its progress window, whose Cancel ends
// the reading with no notice and nothing left; meanwhile another user stores at once.
TEST(ReportReader, AViewThatNeverEndsIsCancelledAndKeepsNobodyWaiting)
{
    testing_support::AppFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"vouCherRec"});
    // No row ever comes, and nothing the selection says can end the recursion.
    QStringList columns{QStringLiteral("'R' || n AS VoucherNo")};
    for (const char* c : {"TrnDate", "TrnAccount", "CtrlAccount", "Amount", "ChequeNo", "Payee", "TrnDesc", "tProID",
                          "tblChartOfAccount_dr_tName", "tblChartOfAccount_tName", "tProName"})
        columns << QStringLiteral("n AS %1").arg(QLatin1String(c));
    f.db().exec(QStringLiteral("DROP VIEW QrVOUCHER"));
    f.db().exec(QStringLiteral("CREATE VIEW QrVOUCHER AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                               "SELECT %1 FROM r WHERE n < 0")
                    .arg(columns.join(QStringLiteral(", "))));
    db::Connection& reader = f.db().reportReader();
    r01COARep w(*f.env);
    OtherUser ben(f.companyPath, Password, storeName("STORED BY BEN"));
    testing_support::WindowDriver driver(*f.env);
    int cancels = 0;
    bool storedAtOnce = false;
    driver.onEveryShow = [&](const QString& name, QDialog* d) {
        if (name != QLatin1String(ui::WorkProgress::WindowName) || !qobject_cast<QProgressDialog*>(d)) return;
        if (cancels++ == 0) {
            ben.start();
            storedAtOnce = ben.endsWithin(20000) && !ben.waited();
        }
        for (QPushButton* b : d->findChildren<QPushButton*>()) b->click();
    };
    int previews = 0;
    const testing_support::PreviewCloser closer([&previews](QDialog&) { ++previews; });
    f.messages.clear();
    Watchdog watchdog({sqliteOf(f.db()), sqliteOf(reader)}, 30);
    const bool shown = LaunchReport(
        w.ReportControl1, QStringLiteral("Receive Voucher"), QStringLiteral("vouCherRec"),
        {Formula::text(QStringLiteral("Printed = "), {QStringLiteral("ANNA")})},
        Formula::fieldEquals(QStringLiteral("QrVOUCHER"), QStringLiteral("VoucherNo"), QStringLiteral("R250301001")));
    EXPECT_FALSE(watchdog.release()) << "a statement of the report ran where no Cancel reached it";
    EXPECT_FALSE(shown);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(storedAtOnce) << "another user's store waited for the endless view";
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
    EXPECT_EQ(reader.transactionDepth(), 0);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")).toInt(), 0);
    EXPECT_EQ(f.db().scalar(NameRead).toString(), QStringLiteral("STORED BY BEN"));
}
