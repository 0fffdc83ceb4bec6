// Writers of one company file take turns in order of arrival: a store behind other users' work
// waits for it however long it runs (up to the ceiling), several programs storing back to back
// are never refused, a writer that gives up or runs past the ceiling writes nothing, a killed
// writer lets the file go, and reads never wait for a turn.
#include "Fixtures.h"
#include "OtherUser.h"
#include "VoucherFixture.h"
#include "WindowDriver.h"
#include "WindowFixture.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/WriterTurn.h"
#include "ui/FileWait.h"
#include "ui/WindowFactory.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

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
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < 4; ++i)
        writers.push_back(
            startWriter({QStringLiteral("store"), f.companyPath, QStringLiteral("USER%1").arg(i), QStringLiteral("200")}));
    for (auto& w : writers) {
        ASSERT_TRUE(w->waitForFinished(300000));
        const QStringList out = QString::fromUtf8(w->readAllStandardOutput()).split(u'\n');
        EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
        EXPECT_EQ(out.value(0), "0") << "refused: " << out.value(1).toStdString();
    }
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

// While another user holds the file: a store whose user cancels the wait, or whose wait passes
// the ceiling, writes nothing and gives its turn up (the next writer is not kept waiting for
// it); a read outside a transaction answers at once.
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
        VoucherFixture f;
        auto other = db::Connection::open(f.companyPath, Password);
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
            std::optional<db::DbTransaction> holder(std::in_place, f.db());
            f.db().exec(QStringLiteral("UPDATE tblComInfo SET tName = 'held'"));
            EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(), 0) << c.name;
            EXPECT_EQ(waits, 0) << c.name << ": a read waited";
            QString raised;
            try {
                storeReceipt(*other, QStringLiteral("BEN"), QStringLiteral("5"));
            } catch (const core::Error& e) {
                raised = e.text();
            }
            EXPECT_EQ(raised, c.raised) << c.name;
            EXPECT_EQ(waits, 1) << c.name;
            EXPECT_GE(waited, 250) << c.name;
            holder->rollback();
        }
        db::Connection::setWaitCeilingMs(ceiling);
        EXPECT_EQ(f.journalCount(), 0) << c.name;
        // The turn was given up: the next writer goes at once.
        EXPECT_EQ(storeReceipt(*other, QStringLiteral("BEN"), QStringLiteral("6")), "R240105001") << c.name;
    }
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
