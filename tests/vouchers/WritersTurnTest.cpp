// Writers of one company file take turns in order of arrival: a store behind other users' work
// waits for it however long it runs (up to the ceiling), several programs storing back to back
// are never refused, a writer that gives up or runs past the ceiling writes nothing, a killed
// writer lets the file go, and reads never wait for a turn.
#include "Fixtures.h"
#include "OtherUser.h"
#include "VoucherFixture.h"
#include "WindowDriver.h"
#include "WindowFixture.h"
#include "db/StagingSession.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/WriterTurn.h"
#include "ui/FileWait.h"
#include "ui/WindowFactory.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <memory>
#include <optional>
#include <vector>

#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::OtherUser;
using vouchers_test::cashEntry;
using vouchers_test::VoucherFixture;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

const vouchers::VoucherKind& receipt() { return *vouchers::kindByClass(QStringLiteral("D01frmRecVouR")); }

QString storeReceipt(db::Connection& c, const QString& user, const QString& amount)
{
    return vouchers::VoucherStore(c, user, false)
        .store(receipt(), cashEntry(QStringLiteral("01-001"), QStringLiteral("C-001"), amount));
}

// Another program on the company file (tests/vouchers/VoucherWriter.cpp).
std::unique_ptr<QProcess> startWriter(const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(VOUCHERS_WRITER), args);
    EXPECT_TRUE(p->waitForStarted(30000));
    return p;
}

// Programs storing `count` receipts each at once, one per path of the company file (user USER0,
// USER1, ...): none is refused.
void storeAtOnce(const QStringList& companies, int count)
{
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < companies.size(); ++i)
        writers.push_back(
            startWriter({QStringLiteral("store"), companies[i], QStringLiteral("USER%1").arg(i), QString::number(count)}));
    for (auto& w : writers) {
        ASSERT_TRUE(w->waitForFinished(300000));
        const QStringList out = QString::fromUtf8(w->readAllStandardOutput()).split(u'\n');
        EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
        EXPECT_EQ(out.value(0), "0") << "refused: " << out.value(1).toStdString();
    }
}

// The connection's wait hooks for the life of the guard.
struct WaitHooks {
    WaitHooks(std::function<void(bool)> waits, std::function<bool(qint64)> poll)
        : waits_(db::Connection::setLockWaitHook(std::move(waits))), poll_(db::Connection::setWaitPoll(std::move(poll)))
    {}
    ~WaitHooks()
    {
        db::Connection::setLockWaitHook(std::move(waits_));
        db::Connection::setWaitPoll(std::move(poll_));
    }
    std::function<void(bool)> waits_;
    std::function<bool(qint64)> poll_;
};

}  // namespace

// Four programs storing 200 vouchers each, back to back: every store waits its turn, none is
// refused, and every voucher has a number of its own.
TEST(WritersTurn, ProgramsStoringBackToBackAreNeverRefused)
{
    VoucherFixture f;
    storeAtOnce(QStringList(4, f.companyPath), 200);
    EXPECT_EQ(f.journalCount(), 800);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT COUNT(DISTINCT VoucherNo) FROM JournalMisc")).toInt(), 800);
}

// A writer that arrives while the file is held goes before one that arrives later, also when the
// later one asks at the very moment the holder commits: the polling of the database alone let
// the later one in first.
TEST(WritersTurn, WritersTakeTheFileInOrderOfArrival)
{
    VoucherFixture f;
    auto late = db::Connection::open(f.companyPath, Password);
    OtherUser ben(f.companyPath, Password,
                  [](db::Connection& c) { storeReceipt(c, QStringLiteral("BEN"), QStringLiteral("2")); });
    {
        db::DbTransaction holder(f.db());
        ASSERT_TRUE(ben.startAndAwaitLockWait());
        holder.commit();
        EXPECT_EQ(storeReceipt(*late, QStringLiteral("CAL"), QStringLiteral("3")), "R240105002");
    }
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_EQ(f.journalColumn(QStringLiteral("R240105001"), QStringLiteral("User")), "BEN");
}

// A store behind another user's store that holds the file longer than the old five-second wait
// is stored once the holder commits.
TEST(WritersTurn, AStoreWaitsForALongHolderAndIsStoredWhenItCommits)
{
    VoucherFixture f;
    OtherUser ben(f.companyPath, Password,
                  [](db::Connection& c) { storeReceipt(c, QStringLiteral("BEN"), QStringLiteral("2")); });
    vouchers::VoucherStore anna = f.store();
    anna.beforeCommit = [&] {
        ASSERT_TRUE(ben.startAndAwaitLockWait());
        QThread::msleep(5500);
    };
    EXPECT_EQ(anna.store(receipt(), cashEntry(QStringLiteral("01-001"), QStringLiteral("C-001"), QStringLiteral("1"))),
              "R240105001");
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_EQ(f.journalCount(), 2);
    EXPECT_EQ(f.journalColumn(QStringLiteral("R240105002"), QStringLiteral("User")), "BEN");
}

// While another user holds the file, in a turn of its own or with the database's lock alone: a
// store whose user cancels the wait, or whose wait passes the ceiling, writes nothing and gives
// its turn up, so a third writer stores at once once the holder is done; the Cancel ends that one
// wait, and the next statement that fails on the connection says why it failed; a read outside a
// transaction answers at once.
TEST(WritersTurn, AWaitGivenUpOrPastTheCeilingWritesNothing)
{
    struct Case {
        const char* name;
        bool cancel;
        QString raised;
    };
    const QList<Case> cases{{"cancelled", true, QStringLiteral("Cancelled.")},
                            {"past the ceiling", false, QString::fromLatin1(db::InUseText)}};
    for (const Case& c : cases) {
        for (const bool inTurn : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (inTurn ? ", a holder in its turn" : ", a holder of the lock alone"));
            VoucherFixture f;
            auto other = db::Connection::open(f.companyPath, Password);
            auto third = db::Connection::open(f.companyPath, Password);
            // A program that takes the database's lock without a turn (openRaw has none).
            auto bare = db::Connection::openRaw(f.companyPath);
            const int ceiling = db::Connection::waitCeilingMs();
            db::Connection::setWaitCeilingMs(c.cancel ? 60000 : 400);
            int waits = 0;
            qint64 waited = 0;
            {
                WaitHooks hooks([&](bool on) { waits += on ? 1 : 0; },
                                [&](qint64 ms) {
                                    waited = ms;
                                    return !(c.cancel && ms >= 300);
                                });
                std::optional<db::DbTransaction> holder;
                if (inTurn) holder.emplace(f.db());
                else bare->exec(QStringLiteral("BEGIN IMMEDIATE"));
                (inTurn ? f.db() : *bare).exec(QStringLiteral("UPDATE tblComInfo SET tName = 'held'"));
                EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(), 0);
                EXPECT_EQ(waits, 0) << "a read waited";
                QString raised;
                try {
                    storeReceipt(*other, QStringLiteral("BEN"), QStringLiteral("5"));
                } catch (const core::Error& e) {
                    raised = e.text();
                }
                EXPECT_EQ(raised, c.raised);
                EXPECT_EQ(waits, 1);
                EXPECT_GE(waited, 250);
                if (inTurn) holder->rollback();
                else bare->exec(QStringLiteral("ROLLBACK"));
            }
            EXPECT_EQ(f.journalCount(), 0);
            // The next failure of the same connection is its own, never taken for a Cancel.
            try {
                other->exec(QStringLiteral("INSERT INTO JournalMisc (VoucherNo) VALUES (NULL)"));
                ADD_FAILURE() << "stored a voucher without a number";
            } catch (const core::Cancelled&) {
                ADD_FAILURE() << "the failure was taken for a Cancel";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("NOT NULL"))) << e.text().toStdString();
            }
            // The turn was given up: a third writer goes at once (it would wait for the ticket to
            // its ceiling and be refused otherwise).
            db::Connection::setWaitCeilingMs(3000);
            try {
                EXPECT_EQ(storeReceipt(*third, QStringLiteral("CAL"), QStringLiteral("6")), "R240105001");
            } catch (const core::Error& e) {
                ADD_FAILURE() << "the third writer waited for the turn given up: " << e.text().toStdString();
            }
            db::Connection::setWaitCeilingMs(ceiling);
        }
    }
}

// A writer stopped while it holds the counter's lock of the turn file (a debugger, a suspended
// machine, a slow share) keeps the next writer waiting only up to its ceiling or its Cancel:
// that writer is refused, writes nothing, and the stopped writer stores once it goes on.
TEST(WritersTurn, AWriterStoppedWhileTakingItsTicketHoldsNobodyPastTheCeiling)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "past the ceiling");
        VoucherFixture f;
        const int ceiling = db::Connection::waitCeilingMs();
        db::Connection::setWaitCeilingMs(cancel ? 60000 : 400);
        WaitHooks hooks([](bool) {}, [&](qint64 ms) { return !(cancel && ms >= 300); });
        OtherUser ben(f.companyPath, Password,
                      [](db::Connection& c) { storeReceipt(c, QStringLiteral("BEN"), QStringLiteral("2")); });
        bool benEnded = false;
        db::WriterTurn::insideCounterLock = [&] {
            db::WriterTurn::insideCounterLock = {};
            ben.start();
            benEnded = ben.endsWithin(20000);
        };
        EXPECT_EQ(storeReceipt(f.db(), QStringLiteral("ANNA"), QStringLiteral("1")), "R240105001");
        db::WriterTurn::insideCounterLock = {};
        EXPECT_TRUE(benEnded) << "the second writer waited for the stopped one past its ceiling";
        EXPECT_EQ(ben.finish(), cancel ? QStringLiteral("Cancelled.") : QString::fromLatin1(db::InUseText));
        EXPECT_EQ(f.journalCount(), 1);
        db::Connection::setWaitCeilingMs(ceiling);
    }
}

// A turn file removed while programs run (a clean-up of the shared folder, or another program
// replacing it) is not kept open by those that used it: each writer takes its next ticket in the
// file that the name names now, behind a writer that made it anew, also when the file goes while
// the writer draws its ticket there; and one that finds something else there is refused as any
// writer is.
TEST(WritersTurn, ATurnFileRemovedMeanwhileIsLeftForTheOneItsNameNames)
{
    enum class Mode { MadeAnew, WhileDrawing, Pipe };
    const std::pair<Mode, const char*> modes[] = {{Mode::MadeAnew, "made anew by another writer"},
                                                  {Mode::WhileDrawing, "made anew while a ticket is drawn"},
                                                  {Mode::Pipe, "a pipe in its place"}};
    for (const auto& [mode, what] : modes) {
        SCOPED_TRACE(what);
        const bool pipe = mode == Mode::Pipe;
        VoucherFixture f;
        const QString path = db::WriterTurn::turnPath(f.companyPath);
        db::WriterTurn mine(f.companyPath);
        ASSERT_TRUE(mine.take([] { return true; }));
        mine.release();
        db::WriterTurn other(f.companyPath);
        const auto replace = [&] {
            ASSERT_TRUE(QFile::remove(path));
            if (pipe) ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else ASSERT_TRUE(other.take([] { return true; }));
        };
        if (mode == Mode::WhileDrawing) {
            db::WriterTurn::insideCounterLock = [&] {
                db::WriterTurn::insideCounterLock = {};
                replace();
            };
        } else {
            replace();
        }

        int polls = 0;
        try {
            EXPECT_FALSE(mine.take([&] { return ++polls < 5; })) << "the ticket was taken in the removed file";
            EXPECT_FALSE(pipe);
            EXPECT_GE(polls, 5);
        } catch (const db::DbError& e) {
            EXPECT_TRUE(pipe) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
        }
        db::WriterTurn::insideCounterLock = {};
        EXPECT_FALSE(mine.held());
    }
}

// Whatever else bears the name of a file the program keeps beside the company file (a link to a
// text file or to the company file itself, a second name of either, a folder, a pipe) is never
// followed, opened, read or written. A link, folder or pipe in the turn file's place refuses every
// writer, a report fill's transaction that writes nothing included, with a notice naming it; a
// second name there is taken back for a fresh turn file of the program's own (a folder copied with
// hard links, as some backups do), and the writers go ahead; a second name of the company file
// itself makes the company file one of two names, which is not opened at all. A window session's lock file of any
// of these kinds is kept as a session that may be alive; and the file a link or second name
// names keeps its bytes.
TEST(WritersTurn, FilesBesideTheCompanyFileAreUsedOnlyWhenPlain)
{
    enum class Kind { LinkToText, LinkToCompany, HardLinkToText, HardLinkToCompany, Folder, Pipe };
    const std::pair<Kind, const char*> kinds[] = {{Kind::LinkToText, "a link to a text file"},
                                                  {Kind::LinkToCompany, "a link to the company file"},
                                                  {Kind::HardLinkToText, "a second name of a text file"},
                                                  {Kind::HardLinkToCompany, "a second name of the company file"},
                                                  {Kind::Folder, "a folder"},
                                                  {Kind::Pipe, "a pipe"}};
    const auto hardLink = [](const QString& target, const QString& path) {
        return ::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
    };
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto identity = [](const QString& path) {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::make_tuple(dev_t(0), ino_t(0), nlink_t(0));
        return std::make_tuple(st.st_dev, st.st_ino, st.st_nlink);
    };
    for (const auto& [kind, what] : kinds) {
        SCOPED_TRACE(what);
        const bool secondName = kind == Kind::HardLinkToText || kind == Kind::HardLinkToCompany;
        VoucherFixture f;
        const QString text = QDir(f.dir.path()).filePath(QStringLiteral("notes.txt"));
        {
            QFile file(text);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the first bytes of a text that is not the program's");
        }
        const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString turn = db::WriterTurn::turnPath(f.companyPath);
        for (const QString& path : {turn, db::StagingSession::lockPath(f.companyPath, key)}) {
            QFile::remove(path);  // the turn file of the fixture's writes
            switch (kind) {
            case Kind::LinkToText: ASSERT_TRUE(QFile::link(text, path)); break;
            case Kind::LinkToCompany: ASSERT_TRUE(QFile::link(f.companyPath, path)); break;
            case Kind::HardLinkToText: ASSERT_TRUE(hardLink(text, path)); break;
            case Kind::HardLinkToCompany: ASSERT_TRUE(hardLink(f.companyPath, path)); break;
            case Kind::Folder: ASSERT_TRUE(QDir().mkdir(path)); break;
            case Kind::Pipe: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
            }
        }
        const QByteArray textBytes = bytes(text);
        const QByteArray companyBytes = bytes(f.companyPath);
        const auto linked = identity(turn);

        if (kind == Kind::HardLinkToCompany) {
            // The company file has two names now: it is not opened at all, and nothing is written.
            try {
                db::Connection::open(f.companyPath, Password);
                ADD_FAILURE() << "a company file with a second name was opened";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("second name"))) << e.text().toStdString();
            }
            EXPECT_EQ(bytes(f.companyPath), companyBytes);
            EXPECT_EQ(identity(turn), linked);
            continue;
        }
        auto other = db::Connection::open(f.companyPath, Password);
        for (const bool fill : {true, false}) {
            try {
                if (fill) db::DbTransaction rolledBack(*other);
                else storeReceipt(*other, QStringLiteral("BEN"), QStringLiteral("5"));
                EXPECT_TRUE(secondName) << "the turn file was used";
            } catch (const db::DbError& e) {
                EXPECT_FALSE(secondName) << e.text().toStdString();
                EXPECT_TRUE(e.text().contains(turn)) << e.text().toStdString();
            }
        }
        EXPECT_FALSE(db::StagingSession::ended(f.companyPath, key));
        EXPECT_EQ(bytes(text), textBytes);
        if (secondName) {
            // A turn file of its own in the name's place, the other file without that name.
            const auto [device, inode, names] = identity(turn);
            EXPECT_TRUE(QFileInfo(turn).isFile() && !QFileInfo(turn).isSymLink());
            EXPECT_EQ(names, nlink_t(1));
            EXPECT_NE(inode, std::get<1>(linked));
            EXPECT_EQ(std::get<2>(identity(text)), std::get<2>(linked) - 1);
            EXPECT_EQ(f.journalCount(), 1);
        } else {
            EXPECT_EQ(bytes(f.companyPath), companyBytes);
            EXPECT_TRUE(QFileInfo(turn).isSymLink() || QFileInfo(turn).isDir() || QFileInfo(turn).exists());
            EXPECT_EQ(f.journalCount(), 0);
        }
        EXPECT_TRUE(QFileInfo::exists(db::StagingSession::lockPath(f.companyPath, key)) ||
                    QFileInfo(db::StagingSession::lockPath(f.companyPath, key)).isSymLink());
    }
}

// A second name of the company file in the turn file's place is never opened: closing a
// descriptor of the company file would end every lock the program holds on it, so another
// program could write while a transaction of this one still runs. The name is taken back for a
// turn file of the program's own, and the store waits for the running transaction as any does.
TEST(WritersTurn, ASecondNameOfTheCompanyFileIsNeverOpened)
{
    VoucherFixture f;
    auto other = db::Connection::open(f.companyPath, Password);
    db::DbTransaction running(f.db());
    f.db().exec(QStringLiteral("UPDATE %1 SET tName = 'running'").arg(QLatin1String(db::tables::ComInfo)));
    const QString turn = db::WriterTurn::turnPath(f.companyPath);
    ASSERT_TRUE(QFile::remove(turn));
    ASSERT_EQ(::link(QFile::encodeName(f.companyPath).constData(), QFile::encodeName(turn).constData()), 0);

    int polls = 0;
    const WaitHooks hooks([](bool) {}, [&](qint64) { return ++polls < 20; });
    EXPECT_THROW(storeReceipt(*other, QStringLiteral("BEN"), QStringLiteral("5")), core::Cancelled);
    EXPECT_GE(polls, 20) << "the store did not wait for the running transaction";

    // The running transaction still holds the file's reserved byte (SQLite's lock, one past its
    // pending byte at 1 GiB): a lock of another open description of the file conflicts with it.
    const int probe = ::open(QFile::encodeName(f.companyPath).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    struct flock reserved;
    std::memset(&reserved, 0, sizeof reserved);
    reserved.l_type = F_WRLCK;
    reserved.l_whence = SEEK_SET;
    reserved.l_start = 0x40000001;
    reserved.l_len = 1;
    ASSERT_EQ(::fcntl(probe, F_OFD_GETLK, &reserved), 0);
    EXPECT_NE(reserved.l_type, F_UNLCK) << "the program's lock of the company file was ended";
    running.rollback();
    ::close(probe);

    // The company file has its one name again; the turn file is one of its own.
    struct stat company, own;
    ASSERT_EQ(::stat(QFile::encodeName(f.companyPath).constData(), &company), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(turn).constData(), &own), 0);
    EXPECT_EQ(company.st_nlink, nlink_t(1));
    EXPECT_NE(own.st_ino, company.st_ino);
    EXPECT_FALSE(storeReceipt(*other, QStringLiteral("BEN"), QStringLiteral("5")).isEmpty());
}

// A copy of the company's folder made with hard links (cp -al, as some backups make it): the
// company file then has a name in each folder, and each name would keep its own journal. A
// program is refused the file under either name, and nothing is written to it.
TEST(WritersTurn, AFolderCopiedWithHardLinksIsNotOpenedUnderEitherName)
{
    VoucherFixture f;
    storeReceipt(f.db(), QStringLiteral("ANNA"), QStringLiteral("1"));  // the turn file is made
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    const QString copied = QDir(copy.path()).filePath(QFileInfo(f.companyPath).fileName());
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-al"), QDir(f.dir.path()).path() + QStringLiteral("/."), copy.path()});
    ASSERT_TRUE(cp.waitForFinished(30000));
    ASSERT_EQ(cp.exitCode(), 0) << cp.readAllStandardError().toStdString();

    for (const QString& path : {f.companyPath, copied}) {
        SCOPED_TRACE(path.toStdString());
        auto w = startWriter({QStringLiteral("store"), path, QStringLiteral("USER0"), QStringLiteral("1")});
        ASSERT_TRUE(w->waitForFinished(60000));
        EXPECT_NE(w->exitCode(), 0);
        EXPECT_TRUE(w->readAllStandardError().contains("second name"));
    }
    EXPECT_EQ(f.journalCount(), 1);
}

// Writers that find a turn file with a second name at the same moment each take the name back
// and make the file again: whichever removal comes last, they end in one shared turn file, so
// that afterwards one writer's turn keeps every other waiting.
TEST(WritersTurn, WritersReplacingATurnFileAtOnceEndInOneFile)
{
    constexpr int Writers = 4;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        VoucherFixture f;
        const QString turn = db::WriterTurn::turnPath(f.companyPath);
        const QString other = QDir(f.dir.path()).filePath(QStringLiteral("backup-turn"));
        {
            db::WriterTurn maker(f.companyPath);
            ASSERT_TRUE(maker.take([] { return true; }));
        }
        ASSERT_EQ(::link(QFile::encodeName(turn).constData(), QFile::encodeName(other).constData()), 0);
        QFile backup(other);
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        const QByteArray otherBytes = backup.readAll();
        backup.close();

        std::vector<std::unique_ptr<db::WriterTurn>> turns;
        for (int i = 0; i < Writers; ++i) turns.push_back(std::make_unique<db::WriterTurn>(f.companyPath));
        QAtomicInt ready = 0;
        std::vector<QString> refusals(Writers);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < Writers; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                ready.fetchAndAddOrdered(1);
                while (ready.loadAcquire() < Writers) {}
                try {
                    if (turns[i]->take([] { return true; })) turns[i]->release();
                } catch (const db::DbError& e) {
                    refusals[i] = e.text();
                }
            }));
            threads.back()->start();
        }
        for (auto& t : threads) ASSERT_TRUE(t->wait(60000));
        for (const QString& refusal : refusals) ASSERT_EQ(refusal.toStdString(), "");

        // One writer's turn keeps each other writer waiting.
        for (int holder = 0; holder < Writers; ++holder) {
            ASSERT_TRUE(turns[holder]->take([] { return true; }));
            for (int i = 0; i < Writers; ++i) {
                if (i == holder) continue;
                int polls = 0;
                EXPECT_FALSE(turns[i]->take([&] { return ++polls < 3; })) << holder << " and " << i << " took turns apart";
            }
            turns[holder]->release();
        }
        struct stat own;
        ASSERT_EQ(::lstat(QFile::encodeName(turn).constData(), &own), 0);
        EXPECT_EQ(own.st_nlink, nlink_t(1));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), otherBytes);
    }
}

// Users who share the company file through its group (a folder root:books 0775, the file
// A:books 0660) share its turn: the turn file and the session lock files take the company file's
// group and permission bits, whoever makes them, so B stores after A made the turn file; and a
// turn file that B may not open (another group) keeps B waiting on the file's own lock as any
// writer does, never locked out. The programs run under user ids of their own (no account is
// made: the ids are numbers only), so the test needs the machine's root.
TEST(WritersTurn, UsersOfTheCompanyFilesGroupTakeTurns)
{
    if (::geteuid() != 0) GTEST_SKIP() << "starting programs under other user ids needs root";
    constexpr uid_t Anna = 64101, Ben = 64102;
    constexpr gid_t Books = 64100, Others = 64103;
    VoucherFixture f;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString folder = QDir(root.path()).filePath(QStringLiteral("books"));
    const QString company = QDir(folder).filePath(QStringLiteral("shared.kpr"));
    const QString writer = QDir(root.path()).filePath(QStringLiteral("writer"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, Books), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0775), 0);
    ASSERT_TRUE(QFile::copy(f.companyPath, company));
    ASSERT_EQ(::chown(QFile::encodeName(company).constData(), Anna, Books), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(company).constData(), 0660), 0);
    // The writer program where the other users may run it, whatever the build folder allows.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOUCHERS_WRITER), writer));
    ASSERT_EQ(::chmod(QFile::encodeName(writer).constData(), 0755), 0);

    // Stores one voucher as that user (a member of the company file's group); returns how many
    // were refused and the first refusal.
    const auto storeAs = [&](uid_t uid, const QString& user) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.path());
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([uid] {
            const gid_t groups[] = {Books};
            if (::setgroups(1, groups) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0) ::_exit(126);
        });
        p.start(writer, {QStringLiteral("store"), company, user, QStringLiteral("1")});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const auto ownerGroupBits = [](const QString& path) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
        return QStringLiteral("%1:%2 %3").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    };

    EXPECT_EQ(storeAs(Anna, QStringLiteral("ANNA")), "0");
    const QString turn = db::WriterTurn::turnPath(company);
    EXPECT_EQ(ownerGroupBits(turn), QStringLiteral("%1:%2 0660").arg(Anna).arg(Books));
    EXPECT_EQ(storeAs(Ben, QStringLiteral("BEN")), "0");
    // A turn file Ben may not open: he stores all the same.
    ASSERT_EQ(::chown(QFile::encodeName(turn).constData(), Anna, Others), 0);
    EXPECT_EQ(storeAs(Ben, QStringLiteral("BEN")), "0");
    {
        // A session lock file, made here by root, is the company file's group's as well.
        db::StagingSession session(company);
        EXPECT_EQ(ownerGroupBits(db::StagingSession::lockPath(company, session.key())),
                  QStringLiteral("0:%1 0660").arg(Books));
    }
    auto c = db::Connection::open(company, Password);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(), 3);
}

// The ceiling is the setting in seconds, however large a number the settings file holds: a day
// waits a day, and a number past what milliseconds of the wait can count waits as long as they
// can, never not at all.
TEST(WritersTurn, TheCeilingFollowsTheSettingOfAnySize)
{
    const int was = db::Connection::waitCeilingMs();
    for (const auto& [seconds, ceilingMs] :
         {std::pair{60, 60'000}, std::pair{86'400, 86'400'000}, std::pair{3'000'000, std::numeric_limits<int>::max()}}) {
        testing_support::AppFixture f;
        f.state->settings().WriterWaitSeconds = seconds;
        ui::Env env(*f.state);
        EXPECT_EQ(db::Connection::waitCeilingMs(), ceilingMs) << seconds;
    }
    db::Connection::setWaitCeilingMs(was);
}

// A program killed in the middle of its transaction lets the file and its turn go: the writer
// waiting behind it stores, and what the killed program wrote is gone.
TEST(WritersTurn, AKilledHolderLetsTheNextWriterIn)
{
    VoucherFixture f;
    auto holder = startWriter({QStringLiteral("hold"), f.companyPath});
    ASSERT_TRUE(holder->waitForReadyRead(30000));
    ASSERT_EQ(holder->readLine().trimmed(), "held");
    OtherUser ben(f.companyPath, Password,
                  [](db::Connection& c) { storeReceipt(c, QStringLiteral("BEN"), QStringLiteral("2")); });
    ASSERT_TRUE(ben.startAndAwaitLockWait());
    QElapsedTimer clock;
    clock.start();
    holder->kill();
    holder->waitForFinished(30000);
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(f.journalCount(), 1);
    EXPECT_NE(f.db().scalar(QStringLiteral("SELECT tName FROM tblComInfo")).toString(), "held");
}

// Save in a voucher window while another user holds the file: after a second the window shows
// that it waits, with Cancel. Cancel stores nothing and keeps the entry for another try, without
// a notice; when the other user's work ends meanwhile, the voucher is stored.
TEST(WritersTurn, TheWindowShowsItsWaitAndCancelKeepsTheEntry)
{
    for (const bool cancel : {true, false}) {
        vouchers_test::WindowFixture f;
        auto other = db::Connection::open(f.companyPath, Password);
        auto holder = std::make_unique<db::DbTransaction>(*other);
        testing_support::WindowDriver driver(*f.env);
        QString text;
        driver.drive<QProgressDialog>(QString::fromLatin1(ui::FileWait::WindowName), [&](QProgressDialog& d) {
            text = d.labelText();
            if (!cancel) return holder->commit();
            for (QPushButton* b : d.findChildren<QPushButton*>()) b->click();
        });
        auto w = f.open(QStringLiteral("D01frmRecVouR"));
        w->add();
        vouchers_test::pick(w->cboDebit, QStringLiteral("01-001"));
        vouchers_test::pick(w->cboCredit, QStringLiteral("C-001"));
        w->totAmount->setText(QStringLiteral("25"));
        QElapsedTimer clock;
        clock.start();
        w->cmdSave->click();
        EXPECT_GE(clock.elapsed(), ui::FileWait::ShowAfterMs);
        EXPECT_EQ(driver.shown, QStringList{QString::fromLatin1(ui::FileWait::WindowName)}) << cancel;
        EXPECT_EQ(text, QString::fromUtf8(ui::FileWait::Text));
        EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.shown().value(0).text.toStdString();
        if (cancel) {
            EXPECT_EQ(f.journalCount(), 0);
            EXPECT_EQ(w->totAmount->text(), "25");
            EXPECT_TRUE(w->cmdSave->isEnabled());
        } else {
            EXPECT_EQ(f.journalCount(), 1);
        }
        holder.reset();
    }
}
