// Window sessions of the staging rows: a session's lock tells a live session from one that ended,
// two sessions of one user keep and store their own lines, the lines of a killed program block
// nobody and go when their user next opens the window, and a file of the version before sessions
// upgrades with its staged rows.
#include "db/StagingSession.h"
#include "ReturnFixture.h"
#include "WindowDriver.h"
#include "core/Settings.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/WriterTurn.h"
#include "shell/Login.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/ReturnWindow.h"
#include "trade/SaleMemoWindow.h"
#include "trade/Windows.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace trade;
using db::StagingSession;
using testing_support::pressEnter;
using trade_test::line;
namespace t = db::tables;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

// Another program on the company file: it stages a sale-return line in a window session of its
// own and holds the session until it is killed.
struct Holder {
    Holder(const QString& company, const char* user, const char* memo, const char* item, const char* quantity)
    {
        process.start(QStringLiteral(STAGING_HOLDER), {company, QString::fromLatin1(user), QString::fromLatin1(memo),
                                                       QString::fromLatin1(item), QString::fromLatin1(quantity)});
        while (key.isEmpty() && process.waitForReadyRead(30000)) key = QString::fromLatin1(process.readLine().trimmed());
    }
    // kill -9: the program leaves its staged line and its lock file behind.
    void kill()
    {
        process.kill();
        process.waitForFinished(30000);
    }
    ~Holder()
    {
        if (process.state() != QProcess::NotRunning) kill();
    }
    QProcess process;
    QString key;
};

// The return book with the sale return window opened as the fixture's current user.
struct SessionBook : trade_test::ReturnFixture {
    SessionBook() { registerWindows(*env); }
    std::unique_ptr<ReturnWindow> openReturns(const char* user)
    {
        state->CurrentUser = QString::fromLatin1(user);
        std::unique_ptr<ReturnWindow> w(dynamic_cast<ReturnWindow*>(
            env->windows().create(QString::fromLatin1(ReturnKind::sale().windowName), *env, nullptr)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->DTPicker2->setDate(QDate(2024, 3, 5));
        w->DTPicker1->setDate(QDate(2024, 3, 6));
        return w;
    }
    int returnLinesOf(const char* user)
    {
        return count(ReturnKind::sale().staging, QStringLiteral("tuser = '%1'").arg(QString::fromLatin1(user)));
    }
};

// The ways another user or program holds the company file: a writer of another program copy in
// its transaction (its turn and the file's write lock), the write lock taken without a turn, an
// exclusive lock (readers kept out too), and the turn file's counter.
enum class Hold { Writer, WriteLock, Exclusive, TurnCounter };
const std::pair<Hold, const char*> Holds[] = {{Hold::Writer, "another program's writer"},
                                              {Hold::WriteLock, "the write lock without a turn"},
                                              {Hold::Exclusive, "an exclusive lock"},
                                              {Hold::TurnCounter, "the turn file's counter"}};

struct Held {
    Held(const QString& company, Hold how)
    {
        switch (how) {
        case Hold::Writer:
            writer = db::Connection::open(company, Password);
            transaction.emplace(*writer);
            break;
        case Hold::WriteLock:
        case Hold::Exclusive:
            raw = db::Connection::openRaw(company);
            raw->exec(how == Hold::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
            break;
        case Hold::TurnCounter: {
            counter = ::open(QFile::encodeName(db::WriterTurn::turnPath(company)).constData(), O_RDWR | O_CREAT, 0600);
            struct flock first {};
            first.l_type = F_WRLCK;
            first.l_whence = SEEK_SET;
            first.l_len = 1;
            EXPECT_EQ(::fcntl(counter, F_OFD_SETLK, &first), 0);
            break;
        }
        }
    }
    ~Held()
    {
        transaction.reset();
        if (raw) raw->exec(QStringLiteral("ROLLBACK"));
        if (counter >= 0) ::close(counter);
    }
    std::shared_ptr<db::Connection> writer, raw;
    std::optional<db::DbTransaction> transaction;
    int counter = -1;
};

// Counts the waits for the company file that begin (each would show the wait after a second),
// with a short ceiling, for the life of the guard.
struct WaitsCounted {
    WaitsCounted() : hook(db::Connection::setLockWaitHook([this](bool waiting) { waits += waiting ? 1 : 0; }))
    {
        db::Connection::setWaitCeilingMs(3000);
    }
    ~WaitsCounted()
    {
        db::Connection::setWaitCeilingMs(ceiling);
        db::Connection::setLockWaitHook(std::move(hook));
    }
    int waits = 0;
    std::function<void(bool)> hook;
    int ceiling = db::Connection::waitCeilingMs();
};

}  // namespace

TEST(StagingSession, ALiveSessionHoldsItsLockAndAnEndedOneLeavesNothing)
{
    trade_test::TradeFixture f;
    const QString company = f.companyPath;
    QString key;
    {
        StagingSession one(company);
        key = one.key();
        EXPECT_EQ(key.size(), 32);
        const QString lock = StagingSession::lockPath(company, key);
        EXPECT_TRUE(QFileInfo::exists(lock));
        EXPECT_EQ(QFileInfo(lock).permissions(), QFileInfo(company).permissions());
        // Asked twice in the program that holds it: looking at a lock never lets it go.
        EXPECT_FALSE(StagingSession::ended(company, key));
        EXPECT_FALSE(StagingSession::ended(company, key));
        StagingSession two(company);
        EXPECT_NE(two.key(), key);
        EXPECT_FALSE(StagingSession::ended(company, two.key()));
    }
    EXPECT_FALSE(QFileInfo::exists(StagingSession::lockPath(company, key)));
    EXPECT_TRUE(StagingSession::ended(company, key));

    // The empty key (rows staged before sessions) and keys of another shape have ended; such a
    // key never names a file that is looked at or removed.
    QFile odd(StagingSession::lockPath(company, QStringLiteral("NotAKey")));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.close();
    for (const char* other : {"", "NotAKey", "../../etc/passwd"}) EXPECT_TRUE(StagingSession::ended(company, other)) << other;
    EXPECT_TRUE(odd.exists());
}

TEST(StagingSession, TwoSessionsOfOneUserStageAndStoreTheirOwnLines)
{
    // Two program copies of one user: two connections, a window session each.
    trade_test::SaleBook f;
    // A cable of the opening stock: the serial C-7, which no purchase brought, is a piece of it.
    f.db().exec(QStringLiteral("UPDATE %1 SET tOpnStock = 1 WHERE tItemCode = '00100002'").arg(QString::fromLatin1(t::Item)));
    auto copy = db::Connection::open(f.companyPath, Password);
    StagingSession a(f.companyPath);
    StagingSession b(f.companyPath);
    MemoStaging first(f.db(), MemoKind::sale(), a.owner(QStringLiteral("ANNA")));
    MemoStaging second(*copy, MemoKind::sale(), b.owner(QStringLiteral("ANNA")));
    first.stage(line("00100002", "1", "5"), QStringLiteral("C-7"));
    second.stage(line("00100002", "1", "15"), QStringLiteral("C-7"));  // the same item and serial text
    second.stage(line("00100001", "1", "80"), QStringLiteral("SN-2"));
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(second.count(), 2);
    EXPECT_EQ(first.billTotal(), trade_test::m("5"));
    EXPECT_EQ(second.lines().back().amount, trade_test::m("15"));
    first.remove(QStringLiteral("00100002"), QStringLiteral("C-7"));
    EXPECT_EQ(second.count(), 2);
    first.stage(line("00100002", "1", "5"), QString());

    const QDate day(2024, 3, 15);
    const QString one = MemoStore(f.db(), MemoKind::sale(), a.owner(QStringLiteral("ANNA")))
                            .saveNew(trade_test::memoHeader(QStringLiteral("C0001"), day, "5", "0"));
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(second.count(), 2);
    const QString two = MemoStore(*copy, MemoKind::sale(), b.owner(QStringLiteral("ANNA")))
                            .saveNew(trade_test::memoHeader(QStringLiteral("C0001"), day, "95", "0"));
    const auto linesOf = [&f](const QString& memo) {
        return f.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(t::Sale)), {{":m", memo}})
            .toInt();
    };
    EXPECT_EQ(linesOf(one), 1);
    EXPECT_EQ(linesOf(two), 2);
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-2"), "X");
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
}

// Each action of one window session (stage, remove a line, read the lines and the total, save,
// delete, Cancel or Exit) reads none of the lines another session of the same user has staged and
// leaves them as they are: for memo and return staging alike.
TEST(StagingSession, EachActionOfASessionLeavesAnotherSessionsLinesAlone)
{
    const db::StagingOwner mine(QStringLiteral("ANNA"), QStringLiteral("one"));
    const db::StagingOwner theirs(QStringLiteral("ANNA"), QStringLiteral("two"));
    // The other session's rows, every column.
    const auto theirRows = [&](trade_test::TradeFixture& f, const char* staging) {
        QStringList out;
        db::Query q = f.db().query(
            QStringLiteral("SELECT * FROM %1 WHERE tSession = :s ORDER BY 1, 2, 3, 4, 5, 6").arg(QString::fromLatin1(staging)),
            {{":s", theirs.session}});
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.columnCount(); ++i) columns << q.value(i).toString();
            out << columns.join(u'|');
        }
        return out;
    };
    const auto storedLines = [](trade_test::TradeFixture& f, const char* lines, const QString& memo) {
        return f.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(lines)), {{":m", memo}})
            .toInt();
    };

    {
        SCOPED_TRACE("memo");
        trade_test::SaleBook f;
        const MemoKind& kind = MemoKind::sale();
        MemoStaging other(f.db(), kind, theirs);
        other.stage(line("00100002", "2", "10"), QString());
        other.stage(line("00100001", "1", "80"), QStringLiteral("SN-2"));
        const QStringList kept = theirRows(f, kind.staging);
        ASSERT_EQ(kept.size(), 2);
        MemoStaging staging(f.db(), kind, mine);
        MemoStore store(f.db(), kind, mine);

        staging.stage(line("00100002", "1", "5"), QString());
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "stage";
        EXPECT_EQ(staging.lines().size(), 1u);
        EXPECT_EQ(staging.count(), 1);
        EXPECT_EQ(staging.billTotal(), trade_test::m("5"));
        staging.remove(QStringLiteral("00100002"), QStringLiteral("-"));
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "remove a line";
        EXPECT_EQ(staging.count(), 0);

        staging.stage(line("00100002", "1", "5"), QString());
        const QString memo = store.saveNew(trade_test::memoHeader(QStringLiteral("C0001"), QDate(2024, 3, 15), "5", "0"));
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "save";
        EXPECT_EQ(storedLines(f, kind.lines, memo), 1);
        store.loadForEdit(memo);
        store.remove(memo);
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "delete";

        staging.stage(line("00100002", "1", "5"), QString());
        staging.clear();
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "Cancel or Exit";
    }
    {
        SCOPED_TRACE("return");
        trade_test::ReturnFixture f;
        const ReturnKind& kind = ReturnKind::sale();
        const QString memo = trade_test::ReturnFixture::memoOf(kind);
        // All five of the memo's A: with this session's own A the two sessions stage more than the
        // memo holds, and each session's check counts its own lines only.
        f.stage(kind, QStringLiteral("A"), 5, theirs);
        f.stage(kind, QStringLiteral("B"), 2, theirs);
        const QStringList kept = theirRows(f, kind.staging);
        ASSERT_EQ(kept.size(), 2);
        ReturnStaging staging(f.db(), kind, mine);

        f.stage(kind, QStringLiteral("A"), 1, mine);
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "stage";
        EXPECT_EQ(staging.lines().size(), 1u);
        EXPECT_EQ(staging.total(), trade_test::m("10"));
        staging.remove(trade_test::ReturnFixture::partyOf(kind), QStringLiteral("A"));
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "remove a line";
        EXPECT_TRUE(staging.lines().empty());

        f.stage(kind, QStringLiteral("A"), 1, mine);
        EXPECT_EQ(f.store(kind, false, mine), trade_test::m("10"));
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "save";
        EXPECT_EQ(storedLines(f, kind.lines, memo), 1);
        ReturnStore(f.db(), kind, mine).remove(memo);
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "delete";

        f.stage(kind, QStringLiteral("A"), 1, mine);
        staging.clear();
        EXPECT_EQ(theirRows(f, kind.staging), kept) << "Cancel or Exit";
    }
}

TEST(StagingSession, OpeningTheWindowRemovesOnlyTheUsersLinesOfSessionsThatEnded)
{
    trade_test::SaleBook f;
    auto copy = db::Connection::open(f.companyPath, Password);
    StagingSession alive(f.companyPath);  // another window of the same user, still open
    std::optional<StagingSession> closed(std::in_place, f.companyPath);
    const auto stage = [](db::Connection& c, const db::StagingOwner& owner) {
        MemoStaging(c, MemoKind::sale(), owner).stage(line("00100002", "1", "5"), QString());
    };
    stage(*copy, alive.owner(QStringLiteral("ANNA")));
    stage(*copy, closed->owner(QStringLiteral("ANNA")));
    stage(*copy, closed->owner(QStringLiteral("ANNA")));
    stage(*copy, closed->owner(QStringLiteral("BEN")));  // another user's: his own window removes them
    stage(f.db(), QStringLiteral("ANNA"));               // staged before window sessions existed
    const QString closedKey = closed->key();
    closed.reset();
    // The lock file of a session killed before it staged anything.
    const QString orphan = StagingSession::lockPath(f.companyPath, QStringLiteral("0123456789abcdef0123456789abcdef"));
    QFile file(orphan);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    auto w = f.openWindow<c09frmSale>();
    const auto rows = [&f](const QString& user, const QString& session) {
        return f.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tuser = :u AND tSession = :s")
                        .arg(QString::fromLatin1(t::SaleTemp)),
                    {{":u", user}, {":s", session}})
            .toInt();
    };
    EXPECT_EQ(rows(QStringLiteral("ANNA"), alive.key()), 1);
    EXPECT_EQ(rows(QStringLiteral("ANNA"), closedKey), 0);
    EXPECT_EQ(rows(QStringLiteral("ANNA"), QString()), 0);
    EXPECT_EQ(rows(QStringLiteral("BEN"), closedKey), 1);
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(StagingSession::lockPath(f.companyPath, alive.key())));
    EXPECT_FALSE(StagingSession::ended(f.companyPath, alive.key()));

    // The window's own session ends with it: its lock file goes.
    const QString own = f.db()
                            .scalar(QStringLiteral("SELECT MAX(tSession) FROM %1 WHERE tuser = 'ANNA' AND tSession <> :s")
                                        .arg(QString::fromLatin1(t::SaleTemp)),
                                    {{":s", alive.key()}})
                            .toString();
    EXPECT_TRUE(own.isEmpty());  // the window has staged nothing
    w.reset();
    int lockFiles = 0;
    for (const QString& name : QFileInfo(f.companyPath).dir().entryList(QDir::Files))
        if (name.contains(QStringLiteral("-session-"))) ++lockFiles;
    EXPECT_EQ(lockFiles, 1);  // the other window's
}

TEST(StagingSession, AKilledProgramsReturnLinesBlockNobodyAndGoWhenItsUserReopens)
{
    SessionBook f;
    // BEN stages the memo's whole quantity of A in another program and keeps it open.
    Holder ben(f.companyPath, "BEN", "S240305001", "A", "5");
    ASSERT_EQ(ben.key.size(), 32) << ben.process.readAllStandardError().toStdString();
    ASSERT_EQ(f.returnLinesOf("BEN"), 1);

    // His own window in this program leaves the live program's line alone.
    f.openReturns("BEN").reset();
    EXPECT_EQ(f.returnLinesOf("BEN"), 1);

    ben.kill();
    EXPECT_EQ(f.returnLinesOf("BEN"), 1);

    // ANNA returns all five meanwhile: the killed program's line does not count.
    auto anna = f.openReturns("ANNA");
    anna->memoLineClicked(0);
    anna->txtQuantity->setText(QStringLiteral("5"));
    pressEnter(anna->txtamount);
    EXPECT_FALSE(f.messages.lastText().startsWith(QStringLiteral("You Cann't Take Return")))
        << f.messages.lastText().toStdString();
    EXPECT_EQ(f.returnLinesOf("ANNA"), 1);
    anna->txtPaidAmount->setText(QStringLiteral("0"));
    anna->save();
    EXPECT_EQ(f.count(ReturnKind::sale().header), 1) << f.messages.lastText().toStdString();

    // BEN opens the window again: the killed program's line and lock file are gone.
    auto again = f.openReturns("BEN");
    EXPECT_EQ(f.returnLinesOf("BEN"), 0);
    EXPECT_FALSE(QFileInfo::exists(StagingSession::lockPath(f.companyPath, ben.key)));
    // A lock never writes: no journal of a lock file is left beside the company.
    for (const QString& name : QFileInfo(f.companyPath).dir().entryList(QDir::Files))
        EXPECT_FALSE(name.endsWith(QStringLiteral("-journal"))) << name.toStdString();
}

TEST(StagingSession, AFileOfTheVersionBeforeSessionsUpgradesWithItsStagedRows)
{
    trade_test::TradeFixture f;
    const QString old = QFileInfo(f.companyPath).dir().filePath(QStringLiteral("Old.kpr"));
    {
        auto c = db::Connection::openRaw(old);
        db::Schema::createCompany(*c, Password, core::PasswordHash::Strength::Fast, 4);
        // Rows of two users in each staging table, a serial line among them.
        for (const char* table : {t::SaleTemp, t::PurchaseTemp, t::SaleRetTemp, t::PurRetTemp}) {
            for (const char* user : {"ANNA", "BEN"}) {
                c->exec(QStringLiteral("INSERT INTO %1 (tMemo, tItemCode, tDesc, tQuantity, tuser) VALUES ('NIL', '00100001', "
                                       "'SN-1', 1, :u)")
                            .arg(QString::fromLatin1(table)),
                        {{":u", QString::fromLatin1(user)}});
            }
        }
    }
    auto upgraded = db::Connection::open(old, Password);
    EXPECT_EQ(db::Schema::versionOf(*upgraded), db::Schema::CurrentVersion);
    for (const char* table : {t::SaleTemp, t::PurchaseTemp, t::SaleRetTemp, t::PurRetTemp}) {
        EXPECT_EQ(upgraded->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tSession = ''").arg(QString::fromLatin1(table)))
                      .toInt(),
                  2)
            << table;
    }
    // Tables, indexes and views as a new file has them.
    const auto schemaOf = [](db::Connection& c) {
        QStringList out;
        auto q = c.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (q.next()) out << q.text("type") + ' ' + q.text("name") + ' ' + q.text("sql");
        return out;
    };
    EXPECT_EQ(schemaOf(*upgraded), schemaOf(f.db()));

    // The old lines have no window that holds them: their user's next opening removes them.
    f.state->CompanyDb = upgraded;
    f.state->CompanyDbPath = old;
    f.openWindow<c09frmSale>().reset();
    EXPECT_EQ(upgraded->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t::SaleTemp))).toInt(), 1);
    EXPECT_EQ(upgraded->scalar(QStringLiteral("SELECT tuser FROM %1").arg(QString::fromLatin1(t::SaleTemp))).toString(), "BEN");
}

// Exit or Cancel of a window with nothing staged writes nothing, so it never waits for another
// program's long read of the company file (a report filling); a session with lines still clears
// them once that read has ended.
TEST(StagingSession, ClearingASessionWithNothingStagedWaitsForNoReader)
{
    trade_test::SaleBook f;
    const db::StagingOwner mine(QStringLiteral("ANNA"), QStringLiteral("one"));
    MemoStaging sale(f.db(), MemoKind::sale(), mine);
    ReturnStaging returns(f.db(), ReturnKind::sale(), mine);

    const int ceiling = db::Connection::waitCeilingMs();
    db::Connection::setWaitCeilingMs(300);
    struct Restore {
        int ms;
        ~Restore() { db::Connection::setWaitCeilingMs(ms); }
    } restore{ceiling};
    {
        // Another program copy's report reading the file.
        const auto other = db::Connection::open(f.companyPath, Password);
        db::Connection& reader = other->reportReader();
        db::ReadTransaction reading(reader);
        EXPECT_EQ(sale.clear(), 0);
        EXPECT_EQ(returns.clear(), 0);
    }
    sale.stage(line("00100002", "1", "5"), QString());
    EXPECT_EQ(sale.clear(), 1);
    EXPECT_EQ(sale.count(), 0);
}

// Whichever way another user or program holds the company file, what a closing window removes
// (its session's rows) and the clean-up of ended sessions fail at once, without a wait, and leave
// the rows; once the file is free they remove them.
TEST(StagingSession, WhatClosingRemovesIsTriedWithoutWaitingForTheFile)
{
    for (const auto& [hold, what] : Holds) {
        SCOPED_TRACE(what);
        trade_test::SaleBook f;
        StagingSession session(f.companyPath);
        const db::StagingOwner mine = session.owner(QStringLiteral("ANNA"));
        MemoStaging(f.db(), MemoKind::sale(), mine).stage(line("00100002", "1", "5"), QString());
        std::optional<StagingSession> ended(std::in_place, f.companyPath);
        MemoStaging(f.db(), MemoKind::sale(), ended->owner(QStringLiteral("ANNA"))).stage(line("00100002", "2", "10"), QString());
        ended.reset();
        {
            WaitsCounted counted;
            const Held held(f.companyPath, hold);
            QElapsedTimer took;
            took.start();
            EXPECT_FALSE(StagingSession::clearNow(f.db(), t::SaleTemp, mine));
            EXPECT_EQ(StagingSession::removeEnded(f.db(), t::SaleTemp, mine), 0);
            EXPECT_EQ(StagingSession::removeEndedOf(f.db(), QStringLiteral("ANNA")), 0);
            EXPECT_LT(took.elapsed(), 1000);
            EXPECT_EQ(counted.waits, 0);
        }
        EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 2);
        EXPECT_TRUE(StagingSession::clearNow(f.db(), t::SaleTemp, mine));
        EXPECT_EQ(StagingSession::removeEndedOf(f.db(), QStringLiteral("ANNA")), 1);
        EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
    }
}

// Another program copy stores meanwhile and holds the company file. A sale window with two lines
// staged asks before its Cancel drops them; on Yes, Cancel and then the close box finish at once,
// and so does Esc in a sale return window with a line staged, after its question. Nothing waits
// for the file. The lines stay with the sessions that ended, read by nobody, and go as their user
// next logs in to the company.
TEST(StagingSession, ClosingMemoAndReturnWindowsNeverWaitsAndTheNextLogInRemovesTheirLines)
{
    SessionBook f;
    f.state->CurrentUser = QStringLiteral("ANNA");
    auto sale = f.openWindow<c09frmSale>();
    sale->cmdAdd->click();
    for (const char* item : {"A", "B"}) {
        sale->txtCode->setText(QString::fromLatin1(item));
        sale->cmdSave->click();
    }
    ASSERT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 2) << f.messages.lastText().toStdString();
    auto returns = f.openReturns("ANNA");
    returns->memoLineClicked(0);
    returns->txtQuantity->setText(QStringLiteral("1"));
    pressEnter(returns->txtamount);
    ASSERT_EQ(f.returnLinesOf("ANNA"), 1) << f.messages.lastText().toStdString();
    f.messages.clear();
    {
        WaitsCounted counted;
        const Held held(f.companyPath, Hold::Writer);
        QElapsedTimer took;
        took.start();
        f.messages.queueAnswer(core::Answer::Yes);
        sale->cmdCancel->click();
        EXPECT_EQ(sale->MSFlexGrid1->rowCount(), 0);
        sale->close();
        EXPECT_FALSE(sale->isVisible());
        f.messages.queueAnswer(core::Answer::Yes);
        testing_support::pressEsc(returns.get());
        EXPECT_FALSE(returns->isVisible());
        EXPECT_LT(took.elapsed(), 1000);
        EXPECT_EQ(counted.waits, 0);
        EXPECT_EQ(f.messages.texts(), QStringList({"Drop the 2 lines of the new memo and cancel?",
                                                   "Drop the line of the new return of S240305001 and close the window?"}));
    }
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 2);
    EXPECT_EQ(f.returnLinesOf("ANNA"), 1);

    shell::logIn(*f.state, shell::UserRow{QStringLiteral("ANNA"), QString(), QStringLiteral("Admin")});
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
    EXPECT_EQ(f.returnLinesOf("ANNA"), 0);
    for (const QString& name : QFileInfo(f.companyPath).dir().entryList(QDir::Files))
        EXPECT_FALSE(name.contains(QStringLiteral("-session-"))) << name.toStdString();
}
