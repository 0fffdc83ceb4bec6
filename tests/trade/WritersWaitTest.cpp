#include "OtherUser.h"
#include "ReturnFixture.h"
#include "TradeFixture.h"
#include "db/Tables.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/ReturnStore.h"

#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Users storing at the same moment on one company file. A store held inside its transaction
// (its beforeCommit) makes the other user's store wait for the commit, never refuse it, and each
// document gets a number of its own. A store whose transaction began as a reader would be
// refused at once here.

using namespace trade;
using testing_support::OtherUser;
using trade_test::ReturnFixture;
using trade_test::SaleBook;
namespace t = db::tables;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

int count(db::Connection& c, const char* table)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
}

}  // namespace

TEST(WritersWait, TwoSaleMemosStoredAtOnceGetNumbersOfTheirOwn)
{
    SaleBook f;
    f.stageMemo(QStringLiteral("ANNA"), QStringLiteral("SN-1"));
    f.stageMemo(QStringLiteral("BEN"), QStringLiteral("SN-2"));
    const MemoHeader header = f.header();
    QString bens;
    OtherUser ben(f.companyPath, Password,
                  [&](db::Connection& c) { bens = MemoStore(c, MemoKind::sale(), QStringLiteral("BEN")).saveNew(header); });

    MemoStore anna(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    anna.beforeCommit = [&] { ASSERT_TRUE(ben.startAndAwaitLockWait()); };
    EXPECT_EQ(anna.saveNew(header), "S240315001");
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_TRUE(ben.waited());
    EXPECT_EQ(bens, "S240315002");
    EXPECT_EQ(count(f.db(), t::SaleMst), 2);
    EXPECT_EQ(count(f.db(), t::SaleTemp), 0);
}

TEST(WritersWait, TwoReturnsStoredAtOnceAreBothStored)
{
    ReturnFixture f;
    const ReturnKind& sale = ReturnKind::sale();
    const ReturnKind& purchase = ReturnKind::purchase();
    ASSERT_EQ(f.stage(sale, QStringLiteral("A"), 2).outcome, ReturnStaging::Outcome::Added);
    ASSERT_EQ(f.stage(purchase, QStringLiteral("B"), 1, QStringLiteral("BEN")).outcome, ReturnStaging::Outcome::Added);
    const auto headerOf = [](const ReturnKind& k) {
        ReturnHeader h;
        h.date = QDate(2024, 3, 6);
        h.memo = ReturnFixture::memoOf(k);
        h.party = ReturnFixture::partyOf(k);
        h.payAccount = QStringLiteral("007-0001");
        return h;
    };
    OtherUser ben(f.companyPath, Password,
                  [&](db::Connection& c) { ReturnStore(c, purchase, QStringLiteral("BEN")).save(headerOf(purchase), false); });

    ReturnStore anna(f.db(), sale, QStringLiteral("ANNA"));
    anna.beforeCommit = [&] { ASSERT_TRUE(ben.startAndAwaitLockWait()); };
    anna.save(headerOf(sale), false);
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_TRUE(ben.waited());
    EXPECT_TRUE(ReturnStore(f.db(), sale, QStringLiteral("ANNA")).stored(ReturnFixture::memoOf(sale)));
    EXPECT_TRUE(ReturnStore(f.db(), purchase, QStringLiteral("BEN")).stored(ReturnFixture::memoOf(purchase)));
    // A sale return puts two of A back in stock, a purchase return takes one of B out.
    EXPECT_EQ(f.stock(QStringLiteral("A")), core::Money::fromUnits(12));
    EXPECT_EQ(f.stock(QStringLiteral("B")), core::Money::fromUnits(9));
}

// Several users adding lines and storing memos as fast as they can: every one waits its turn
// within the lock wait and none is refused.
TEST(WritersWait, ManyUsersStagingAndStoringAtOnceAreNeverRefused)
{
    constexpr int Users = 4;
    constexpr int MemosEach = 15;
    SaleBook f;
    const MemoHeader header = f.header();
    std::vector<std::unique_ptr<OtherUser>> users;
    for (int u = 0; u < Users; ++u) {
        const QString user = QStringLiteral("USER%1").arg(u);
        users.push_back(std::make_unique<OtherUser>(f.companyPath, Password, [user, header](db::Connection& c) {
            MemoStaging staging(c, MemoKind::sale(), user);
            MemoStore store(c, MemoKind::sale(), user);
            for (int i = 0; i < MemosEach; ++i) {
                staging.stage(trade_test::line("00100002", "1", "80"), QString());
                staging.stage(trade_test::line("00100002", "1", "5"), QString());
                store.saveNew(header);
            }
        }));
    }
    for (auto& u : users) u->start();
    for (auto& u : users) EXPECT_EQ(u->finish().toStdString(), "");
    EXPECT_EQ(count(f.db(), t::SaleMst), Users * MemosEach);
    EXPECT_EQ(count(f.db(), t::Sale), 2 * Users * MemosEach);
    EXPECT_EQ(count(f.db(), t::SaleTemp), 0);
}
