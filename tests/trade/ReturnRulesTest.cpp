#include "ReturnFixture.h"
#include "accounts/AccountBalances.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "trade/StoreChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace trade;
using core::Money;
using trade_test::ReturnFixture;
using Outcome = ReturnStaging::Outcome;

namespace {

const ReturnKind* const Kinds[] = {&ReturnKind::sale(), &ReturnKind::purchase()};

Money units(double n) { return Money::leadingValue(QString::number(n)); }

}  // namespace

// The memo holds 5 of item A (2 + 3 on two lines) and 4 of item B; nothing of item C. The limit
// counts the stored return and the lines of the staging session, never lines that another
// user or another window of the same user has staged and not stored.
TEST(ReturnRules, QuantityLimitCountsTheStoredReturnAndTheSessionsOwnLines)
{
    struct Case {
        const char* name;
        std::function<void(ReturnFixture&, const ReturnKind&)> before;
        const char* item;
        double quantity;
        bool editing;
        Outcome outcome;
        double used;
    };
    const Case cases[] = {
        {"exactly the memo quantity", {}, "A", 5, false, Outcome::Added, 5},
        {"one more than the memo", {}, "A", 6, false, Outcome::OverLimit, 6},
        {"own staged lines count",
         [](ReturnFixture& f, const ReturnKind& k) {
             f.stage(k, "A", 2);
             f.stage(k, "A", 2);
         },
         "A", 2, false, Outcome::OverLimit, 6},
        {"another user's staged line does not count", [](ReturnFixture& f, const ReturnKind& k) { f.stage(k, "A", 3, "BEN"); },
         "A", 5, false, Outcome::Added, 5},
        {"another session of the same user does not count",
         [](ReturnFixture& f, const ReturnKind& k) {
             f.stage(k, "A", 4, {"ANNA", "other window"});
         },
         "A", 5, false, Outcome::Added, 5},
        {"a stored return must be edited first",
         [](ReturnFixture& f, const ReturnKind& k) {
             f.stage(k, "A", 3);
             f.store(k);
         },
         "A", 1, false, Outcome::EditFirst, 0},
        {"in an edit the reloaded lines count once",
         [](ReturnFixture& f, const ReturnKind& k) {
             f.stage(k, "A", 3);
             f.store(k);
             ReturnStore(f.db(), k, QStringLiteral("ANNA")).loadForEdit(ReturnFixture::memoOf(k));
         },
         "A", 2, true, Outcome::Added, 5},
        {"in an edit one more is refused",
         [](ReturnFixture& f, const ReturnKind& k) {
             f.stage(k, "A", 3);
             f.store(k);
             ReturnStore(f.db(), k, QStringLiteral("ANNA")).loadForEdit(ReturnFixture::memoOf(k));
         },
         "A", 3, true, Outcome::OverLimit, 6},
        {"a typed item the memo does not hold", {}, "C", 1, false, Outcome::OverLimit, 1},
    };
    for (const ReturnKind* kind : Kinds) {
        for (const Case& c : cases) {
            ReturnFixture f;
            if (c.before) c.before(f, *kind);
            const int before = f.count(kind->staging);
            const auto result = f.stage(*kind, QString::fromLatin1(c.item), c.quantity, QStringLiteral("ANNA"), c.editing);
            const std::string name = std::string(kind->windowName) + ": " + c.name;
            EXPECT_EQ(result.outcome, c.outcome) << name;
            if (c.outcome != Outcome::EditFirst) {
                EXPECT_EQ(result.used, units(c.used)) << name;
            }
            EXPECT_EQ(f.count(kind->staging), before + (c.outcome == Outcome::Added ? 1 : 0)) << name;
        }
    }
}

TEST(ReturnRules, StockFollowsSaveEditCancelAndDelete)
{
    for (const ReturnKind* kind : Kinds) {
        ReturnFixture f;
        const QString memo = ReturnFixture::memoOf(*kind);
        const int s = kind->stockSign;
        ReturnStore store(f.db(), *kind, QStringLiteral("ANNA"));
        const std::string name = kind->windowName;

        // Two lines of one item store two rows and move the stock by both.
        f.stage(*kind, "A", 2);
        f.stage(*kind, "A", 1);
        f.stage(*kind, "B", 1);
        EXPECT_EQ(f.store(*kind), Money::fromUnits(40)) << name;
        EXPECT_EQ(f.count(kind->lines), 3) << name;
        EXPECT_EQ(f.stock("A"), Money::fromUnits(10 + 3 * s)) << name;
        EXPECT_EQ(f.stock("B"), Money::fromUnits(10 + s)) << name;
        EXPECT_EQ(f.count(kind->staging), 0) << name;

        // Edit copies the lines into staging and moves no stock; Cancel drops them again.
        ASSERT_TRUE(store.loadForEdit(memo)) << name;
        EXPECT_EQ(f.count(kind->staging, QStringLiteral("tuser = 'ANNA'")), 3) << name;
        EXPECT_EQ(f.stock("A"), Money::fromUnits(10 + 3 * s)) << name;
        ReturnStaging(f.db(), *kind, QStringLiteral("ANNA")).clear();
        EXPECT_EQ(f.stock("A"), Money::fromUnits(10 + 3 * s)) << name;
        EXPECT_EQ(f.count(kind->lines), 3) << name;

        // Edit, change, Save: the stock reflects the new lines only.
        store.loadForEdit(memo);
        ReturnStaging(f.db(), *kind, QStringLiteral("ANNA")).remove(ReturnFixture::partyOf(*kind), QStringLiteral("A"));
        f.stage(*kind, "A", 1, QStringLiteral("ANNA"), true);
        f.store(*kind, true);
        EXPECT_EQ(f.count(kind->lines), 2) << name;
        EXPECT_EQ(f.count(kind->header), 1) << name;
        EXPECT_EQ(f.stock("A"), Money::fromUnits(10 + s)) << name;
        EXPECT_EQ(f.stock("B"), Money::fromUnits(10 + s)) << name;

        // Delete (from an edit) puts the stock back where it started.
        store.loadForEdit(memo);
        store.remove(memo);
        EXPECT_EQ(f.stock("A"), Money::fromUnits(10)) << name;
        EXPECT_EQ(f.stock("B"), Money::fromUnits(10)) << name;
        EXPECT_EQ(f.count(kind->lines) + f.count(kind->header) + f.count(kind->staging), 0) << name;
    }
}

TEST(ReturnRules, StoredHeaderKeepsTheTotalAsAmountAndDue)
{
    ReturnFixture f;
    const ReturnKind& k = ReturnKind::sale();
    ReturnLine line;
    line.memo = ReturnFixture::memoOf(k);
    line.party = QStringLiteral("C0001");
    line.itemCode = QStringLiteral("A");
    line.quantity = Money::fromUnits(1);
    line.rate = line.amount = units(10.25);
    ReturnStaging staging(f.db(), k, QStringLiteral("ANNA"));
    staging.stage(line, false);
    line.rate = line.amount = units(20.5);
    line.description.clear();
    staging.stage(line, false);
    ReturnHeader h;
    h.date = QDate(2024, 2, 29);
    h.memo = line.memo;
    h.party = line.party;
    h.discount = Money::fromUnits(20);
    h.received = Money::fromUnits(5);
    h.payAccount = QStringLiteral("007-0001");
    ReturnStore(f.db(), k, QStringLiteral("ANNA")).save(h, false);
    EXPECT_EQ(f.rows(k.header), QStringList{"240229|S240305001|C0001|30.75|20|30.75|007-0001|1|5|30.75||||ANNA|"});
    EXPECT_EQ(f.count(k.lines, QStringLiteral("tDesc = 'N/A'")), 2);
    const auto back = ReturnStore(f.db(), k, QStringLiteral("ANNA")).header(line.memo);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date, QDate(2024, 2, 29));
}

TEST(ReturnRules, RefusalsAndFailuresLeaveEveryTableAsItWas)
{
    ReturnFixture f;
    const ReturnKind& k = ReturnKind::purchase();
    const auto snapshot = [&] { return f.rows(k.header) + f.rows(k.lines) + f.rows(k.staging) + f.rows(db::tables::Item); };
    ReturnStore store(f.db(), k, QStringLiteral("ANNA"));

    // An empty return is not stored.
    auto before = snapshot();
    EXPECT_THROW(f.store(k), core::Error);
    EXPECT_EQ(snapshot(), before);

    // A failure before the commit rolls back lines, stock, header and staging.
    f.stage(k, "A", 2);
    before = snapshot();
    store.beforeCommit = [] { throw core::Error(QStringLiteral("disk full")); };
    trade::ReturnHeader h;
    h.memo = ReturnFixture::memoOf(k);
    h.party = ReturnFixture::partyOf(k);
    h.date = QDate(2024, 3, 6);
    EXPECT_THROW(store.save(h, false), core::Error);
    EXPECT_EQ(snapshot(), before);
    store.beforeCommit = nullptr;
    store.save(h, false);

    // A second save of the memo outside an edit, a second header row, and an edit or delete of
    // a return that is gone are all refused.
    f.stage(k, "B", 1, QStringLiteral("ANNA"));  // EditFirst: not staged
    before = snapshot();
    try {
        store.save(h, false);
        ADD_FAILURE() << "second save stored";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.text(), QString::fromLatin1(returns::EditFirst));
    }
    EXPECT_THROW(f.db().insert(k.header, {{"dDate", "240306"}, {"tMemo", h.memo}, {"tCustcode", h.party}}), std::exception);
    EXPECT_EQ(snapshot(), before);
    store.loadForEdit(h.memo);
    ReturnStore(f.db(), k, QStringLiteral("BEN")).loadForEdit(h.memo);
    ReturnStore(f.db(), k, QStringLiteral("BEN")).remove(h.memo);
    EXPECT_THROW(store.save(h, true), core::Error);
    EXPECT_THROW(store.remove(h.memo), core::Error);
    EXPECT_EQ(f.stock("A"), Money::fromUnits(10));
    // Only the deleting user's staging rows went.
    EXPECT_EQ(f.count(k.staging, QStringLiteral("tuser = 'ANNA'")), 1);
    EXPECT_EQ(f.count(k.staging, QStringLiteral("tuser = 'BEN'")), 0);
}

TEST(ReturnRules, MemoReadsOfThePickChain)
{
    ReturnFixture f;
    const ReturnKind& k = ReturnKind::sale();
    f.addMemo(k, QStringLiteral("S240305002"), QStringLiteral("C0001"), QStringLiteral("240305"), QStringLiteral("BEN"));
    f.addMemoLine(k, QStringLiteral("S240305002"), QStringLiteral("C"), 1, 25, 0);
    // A party whose memos of the date are all BEN's offers ANNA nothing to return.
    f.addMemo(k, QStringLiteral("S240305003"), QStringLiteral("S0001"), QStringLiteral("240305"), QStringLiteral("BEN"));
    ReturnMemos memos(f.db(), k);
    const QList<QPair<QString, QString>> anna{{"Beta Traders", "C0001"}};
    const QList<QPair<QString, QString>> everyone{{"Acme Supply", "S0001"}, {"Beta Traders", "C0001"}};
    EXPECT_EQ(memos.parties(QStringLiteral("240305"), "ANNA", false), anna);
    EXPECT_EQ(memos.parties(QStringLiteral("240305"), "ANNA", true), everyone);  // once each, though C0001 has two memos
    EXPECT_TRUE(memos.parties(QStringLiteral("240306"), "ANNA", true).isEmpty());
    EXPECT_EQ(memos.memos("C0001", "240305", "ANNA", false), QStringList{"S240305001"});
    EXPECT_EQ(memos.memos("C0001", "240305", "ANNA", true), (QStringList{"S240305001", "S240305002"}));

    const auto lines = memos.lines(QStringLiteral("S240305001"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].profit, Money::fromUnits(20));                         // 120 - 100
    EXPECT_EQ(lines[2].profit, Money::fromUnits(30));                         // 80 - 50
    EXPECT_EQ(memos.lines(QStringLiteral("S240305002"))[0].profit, Money());  // no cost: 0
    EXPECT_EQ(memos.lineProfit(QStringLiteral("S240305001"), QStringLiteral("B")), Money::fromUnits(30));
    EXPECT_EQ(memos.lineProfit(QStringLiteral("S240305001"), QStringLiteral("C")), Money());
    EXPECT_EQ(memos.earlierRate(QStringLiteral("B"), QStringLiteral("C0001"), QStringLiteral("S240305001")), Money::fromUnits(80));
    // An item the memo does not hold: the party's earliest line of it.
    EXPECT_EQ(memos.earlierRate(QStringLiteral("B"), QStringLiteral("C0001"), QStringLiteral("S240305002")), Money::fromUnits(80));
    EXPECT_FALSE(memos.earlierRate(QStringLiteral("B"), QStringLiteral("S0001"), QStringLiteral("S240305003")));
    EXPECT_EQ(memos.categoryUnit(QStringLiteral("GENERAL")), QStringLiteral("box"));
    EXPECT_FALSE(memos.partyBalance(QStringLiteral("X' OR '1'='1")));
}

// A return line is staged in the unit of the memo line it returns, picked as its rate limit is:
// the line of the piece its description names, else the item's line at the highest rate. "N/A"
// and "-" name no piece, even where a memo line of the item carries the same text.
TEST(ReturnRules, ALineTakesTheUnitOfTheMemoLineWhoseRateLimitsIt)
{
    const struct {
        const char* description;
        const char* unit;
    } cases[] = {{"", "dozen"}, {"n/a", "dozen"}, {"-", "dozen"}, {"sn-9", "box"}};
    for (const ReturnKind* kind : Kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind->windowName) + ": \"" + c.description + "\"");
            ReturnFixture f;
            const QString memo = ReturnFixture::memoOf(*kind);
            const std::tuple<const char*, const char*, int> memoLines[] = {
                {"N/A", "each", 10}, {"-", "pack", 12}, {"-", "dozen", 20}, {"SN-9", "box", 5}};
            for (const auto& [serial, unit, rate] : memoLines) {
                f.addMemoLine(*kind, memo, QStringLiteral("C"), 1, rate, 0, QString::fromLatin1(serial));
                f.db().exec(QStringLiteral("UPDATE %1 SET tuNit = :u WHERE tMemo = :m AND tItemCode = 'C' AND tPRate = :r")
                                .arg(QString::fromLatin1(kind->memo.lines)),
                            {{":u", QString::fromLatin1(unit)}, {":m", memo}, {":r", rate}});
            }
            ReturnLine line;
            line.memo = memo;
            line.party = ReturnFixture::partyOf(*kind);
            line.date = QStringLiteral("240306");
            line.itemCode = QStringLiteral("C");
            line.itemName = QStringLiteral("Cheese");
            line.description = QString::fromLatin1(c.description);
            line.unit = QStringLiteral("kg");
            line.quantity = Money::fromUnits(1);
            line.rate = Money::fromUnits(5);
            line.amount = line.rate;
            const auto result = ReturnStaging(f.db(), *kind, QStringLiteral("ANNA")).stage(line, false);
            EXPECT_EQ(result.outcome, Outcome::Added);
            EXPECT_EQ(result.unit, QString::fromLatin1(c.unit));
            EXPECT_EQ(f.count(kind->staging, QStringLiteral("tuNit = '%1'").arg(QString::fromLatin1(c.unit))), 1);
        }
    }
}

// What the return window's key filters keep out is refused by the rules as well, and nothing moves.
TEST(ReturnRules, StoreRefusesWhatNoWindowCouldHaveEntered)
{
    const QString numeric = QString::fromLatin1(NumericRefusal);
    for (const ReturnKind* k : Kinds) {
        SCOPED_TRACE(k->windowName);
        ReturnFixture f;
        const auto snapshot = [&] {
            return f.rows(k->header) + f.rows(k->lines) + f.rows(k->staging) + f.rows(db::tables::Item);
        };
        // Line entry: a quantity below zero would move the stock the wrong way; an item that is
        // not in the catalogue.
        const auto before = snapshot();
        // A line of no quantity returns nothing, and its stored return would block the memo's real one.
        for (const auto& [item, quantity, refusal] :
             std::vector<std::tuple<const char*, double, QString>>{{"A", -2, numeric},
                                                                   {"Z", 1, QStringLiteral(" 'Z' is not valid Item Code")},
                                                                   {"A", 0, QString::fromLatin1(returns::NoQuantity)},
                                                                   {"C", 0, QString::fromLatin1(returns::NoQuantity)}}) {
            try {
                f.stage(*k, item, quantity);
                ADD_FAILURE() << "staged";
            } catch (const core::Error& e) {
                EXPECT_EQ(e.text(), refusal);
            }
        }
        EXPECT_EQ(snapshot(), before);
        // A description names a piece: one that shows as another is refused, naming its box.
        try {
            ReturnLine turned;
            turned.memo = ReturnFixture::memoOf(*k);
            turned.party = ReturnFixture::partyOf(*k);
            turned.itemCode = QStringLiteral("A");
            turned.description = QStringLiteral("SN") + QChar(0x2067) + QStringLiteral("-1");
            turned.quantity = turned.rate = turned.amount = Money::fromUnits(1);
            ReturnStaging(f.db(), *k, QStringLiteral("ANNA")).stage(turned, false);
            ADD_FAILURE() << "staged";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), core::directionControlRefusal(QStringLiteral("Description"), 0x2067));
        }
        EXPECT_EQ(snapshot(), before);

        // Two lines whose amounts add up past what a company file holds (a memo stored by another
        // program, whose lines do too): the second is refused and the session's total stays that
        // of the first.
        for (const char* item : {"B", "C"})
            f.addMemoLine(*k, ReturnFixture::memoOf(*k), QString::fromLatin1(item), 1, 60000000000);
        ReturnStaging staging(f.db(), *k, QStringLiteral("ANNA"));
        ReturnLine big;
        big.memo = ReturnFixture::memoOf(*k);
        big.party = ReturnFixture::partyOf(*k);
        big.itemCode = QStringLiteral("C");
        big.quantity = Money::fromUnits(1);
        big.rate = big.amount = Money::fromUnits(60000000000);
        ASSERT_EQ(staging.stage(big, false).outcome, Outcome::Added);
        const auto oneBig = snapshot();
        big.itemCode = QStringLiteral("B");
        try {
            staging.stage(big, false);
            ADD_FAILURE() << "staged";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(Money::TooLargeMessage));
        }
        EXPECT_EQ(snapshot(), oneBig);
        EXPECT_EQ(staging.total(), Money::fromUnits(60000000000));
        staging.clear();
        // The memo as it was: without the two large lines and what they added to its figures.
        f.db().exec(QStringLiteral("DELETE FROM %1 WHERE tPRate = 60000000000").arg(QString::fromLatin1(k->memo.lines)));
        f.db().exec(QStringLiteral("UPDATE %1 SET nBillTotal = nBillTotal - 120000000000, nAtp = nAtp - 120000000000, "
                                   "nDueAdv = nDueAdv - 120000000000")
                        .arg(QString::fromLatin1(k->memo.header)));

        // Save, after a line of 2 of item A was staged.
        struct Case {
            const char* what;
            std::function<void(ReturnHeader&)> change;
            QString refusal;
        };
        const std::vector<Case> cases{
            {"a discount below zero", [](ReturnHeader& h) { h.discount = Money::fromUnits(-1); }, numeric},
            {"a received amount below zero", [](ReturnHeader& h) { h.received = Money::fromUnits(-1); }, numeric},
            {"another party than the memo's", [](ReturnHeader& h) { h.party = QStringLiteral("X0001"); },
             QStringLiteral("The memo %1 is not a memo of this party.").arg(ReturnFixture::memoOf(*k))},
            {"a payment account that does not exist", [](ReturnHeader& h) { h.payAccount = QStringLiteral("99-9999"); },
             QStringLiteral("The payment account 99-9999 is not a cash, bank or card account.")},
            {"a party balance that the return takes past the limit",
             [&](ReturnHeader& h) {
                 // A sale return lowers the customer's balance, a purchase return raises the
                 // supplier's: the balance is set at that end of the limit.
                 const Money balance = accounts::AccountBalances(f.db()).shownBalance(h.party);
                 f.db().exec(QStringLiteral("UPDATE %1 SET nOpnBal = nOpnBal + :b - :now WHERE tCustcode = :c")
                                 .arg(QString::fromLatin1(db::tables::ChartOfAccount)),
                             {{":b", k->profit ? -99999999999.9999 : 99999999999.9999},
                              {":now", balance.toVariant()},
                              {":c", h.party}});
             },
             QString::fromLatin1(Money::TooLargeMessage)},
            {"more than the memo holds now (its line was changed meanwhile)",
             [&](ReturnHeader&) {
                 f.db().exec(QStringLiteral("UPDATE %1 SET tQuantity = 0.5 WHERE tItemCode = 'A'")
                                 .arg(QString::fromLatin1(k->memo.lines)));
             },
             ReturnStore::overLimit(Money::fromUnits(2), QStringLiteral("pcs"), QStringLiteral("Apple Juice"))},
            {"a note with half of a character",
             [](ReturnHeader& h) { h.note = QStringLiteral("Damaged ") + QString::fromUtf16(u"\U0001F600").left(1); },
             core::brokenTextRefusal(QStringLiteral("Note"))},
            {"a walk-in customer's name that shows as another",
             [](ReturnHeader& h) { h.walkInName = QStringLiteral("An") + QChar(0x2069) + QStringLiteral("na"); },
             core::directionControlRefusal(QStringLiteral("Mobile"), 0x2069)},
            {"a staged line of no quantity (from a program that allowed it)",
             [&](ReturnHeader&) {
                 f.db().exec(QStringLiteral("UPDATE %1 SET tQuantity = 0").arg(QString::fromLatin1(k->staging)));
             },
             QString::fromLatin1(returns::NoQuantity)},
        };
        ASSERT_EQ(f.stage(*k, "A", 2).outcome, Outcome::Added);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ReturnHeader h;
            h.date = QDate(2024, 3, 6);
            h.memo = ReturnFixture::memoOf(*k);
            h.party = ReturnFixture::partyOf(*k);
            h.payAccount = QStringLiteral("006-001");
            c.change(h);
            const auto staged = snapshot();
            try {
                ReturnStore(f.db(), *k, QStringLiteral("ANNA")).save(h, false);
                ADD_FAILURE() << "stored";
            } catch (const core::Error& e) {
                EXPECT_EQ(e.text(), c.refusal);
            }
            EXPECT_EQ(snapshot(), staged);
        }
    }
}

// A return credits no more than its memo charged: each line at most the memo's rate for it (the
// rate of the memo's line of the piece it names, else the memo's highest rate of the item), and
// the lines of an item no more than the memo's lines of it. Refused where the line is added, with
// the memo's rate in the notice, and by the store (a line staged by a program that allowed more).
TEST(ReturnRules, AReturnCreditsNoMoreThanItsMemoCharged)
{
    struct Line {
        const char* item;
        const char* quantity;
        const char* rate;
        const char* description;  // "" for none
        const char* amount = nullptr;  // typed over the proposed quantity times rate
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        const char* rateInStaging;  // when set, the last line's staged rate (and amount) is changed to it before the save
        QString refusal;            // empty: stored
        const char* amountInStaging = nullptr;  // when set, the last line's staged amount is changed to it before the save
    };
    const std::vector<Case> cases{
        {"at the memo's rate", {{"B", "4", "80", ""}}, nullptr, ""},
        {"below it", {{"B", "1", "79.99", ""}}, nullptr, ""},
        {"above it",
         {{"B", "1", "999", ""}},
         nullptr,
         ReturnStore::rateAbove(Money::fromUnits(999), Money::fromUnits(80), "Bread")},
        {"a ten-thousandth above it",
         {{"A", "1", "120.0001", ""}},
         nullptr,
         ReturnStore::rateAbove(*Money::parse(u"120.0001"), Money::fromUnits(120), "Apple Juice")},
        {"above it, staged by a program that allowed it",
         {{"B", "1", "80", ""}},
         "999",
         ReturnStore::rateAbove(Money::fromUnits(999), Money::fromUnits(80), "Bread")},
        {"a piece at its own line's rate", {{"D", "1", "15", "SN-D1"}}, nullptr, ""},
        {"a piece at the rate of another piece's line",
         {{"D", "1", "20", "SN-D1"}},
         nullptr,
         ReturnStore::rateAbove(Money::fromUnits(20), Money::fromUnits(15), "Dates")},
        {"no piece named: the highest rate of the item", {{"D", "1", "20", ""}}, nullptr, ""},
        {"every unit at the highest rate credits more than was charged",
         {{"D", "1", "20", ""}, {"D", "1", "20", ""}},
         nullptr,
         ReturnStore::creditAbove(Money::fromUnits(40), Money::fromUnits(35), "Dates")},
        {"an amount typed below the one proposed", {{"B", "2", "80", "", "100"}}, nullptr, ""},
        {"an amount typed above its quantity at the memo's rate",
         {{"B", "1", "80", "", "999"}},
         nullptr,
         ReturnStore::amountAbove(Money::fromUnits(999), Money::fromUnits(1), Money::fromUnits(80), "Bread")},
        {"an amount above it, staged by a program that allowed it",
         {{"B", "1", "80", ""}},
         nullptr,
         ReturnStore::amountAbove(Money::fromUnits(81), Money::fromUnits(1), Money::fromUnits(80), "Bread"),
         "81"},
    };
    for (const ReturnKind* k : Kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k->windowName) + ": " + c.what);
            ReturnFixture f;
            f.addItem(QStringLiteral("D"), QStringLiteral("Dates"), QStringLiteral("10"), QStringLiteral("20"));
            f.addMemoLine(*k, ReturnFixture::memoOf(*k), QStringLiteral("D"), 1, 15, 10, QStringLiteral("SN-D1"));
            f.addMemoLine(*k, ReturnFixture::memoOf(*k), QStringLiteral("D"), 1, 20, 10, QStringLiteral("SN-D2"));
            const auto snapshot = [&] { return f.rows(k->header) + f.rows(k->lines) + f.rows(k->staging); };
            QStringList before;
            try {
                ReturnStaging staging(f.db(), *k, QStringLiteral("ANNA"));
                for (const Line& l : c.lines) {
                    ReturnLine line;
                    line.memo = ReturnFixture::memoOf(*k);
                    line.party = ReturnFixture::partyOf(*k);
                    line.itemCode = QString::fromLatin1(l.item);
                    line.itemName = f.db()
                                        .scalar(QStringLiteral("SELECT tItemName FROM %1 WHERE tItemCode = :i")
                                                    .arg(QString::fromLatin1(db::tables::Item)),
                                                {{":i", line.itemCode}})
                                        .toString();
                    line.description = QString::fromLatin1(l.description);
                    line.quantity = *Money::parse(QString::fromLatin1(l.quantity));
                    line.rate = *Money::parse(QString::fromLatin1(l.rate));
                    line.amount = l.amount ? *Money::parse(QString::fromLatin1(l.amount)) : line.rate.times(line.quantity);
                    before = snapshot();
                    ASSERT_EQ(staging.stage(line, false).outcome, Outcome::Added);
                }
                if (c.rateInStaging)
                    f.db().exec(QStringLiteral("UPDATE %1 SET tPRate = :r, nAmount = :r * tQuantity")
                                    .arg(QString::fromLatin1(k->staging)),
                                {{":r", Money::parse(QString::fromLatin1(c.rateInStaging))->toVariant()}});
                if (c.amountInStaging)
                    f.db().exec(QStringLiteral("UPDATE %1 SET nAmount = :a").arg(QString::fromLatin1(k->staging)),
                                {{":a", Money::parse(QString::fromLatin1(c.amountInStaging))->toVariant()}});
                before = snapshot();
                f.store(*k);
                EXPECT_TRUE(c.refusal.isEmpty()) << "stored";
            } catch (const core::Error& e) {
                EXPECT_EQ(e.text(), c.refusal);
                EXPECT_EQ(snapshot(), before);
            }
            EXPECT_EQ(f.db().transactionDepth(), 0);
        }
    }
}

// A return credits no more in all than its memo's stored total: a commission takes the total
// below the bill (a memo of 920 here, charged as set below), and the party was charged no more.
// Refused where the line is added, naming the memo's total, and by the store when the memo's
// total was lowered after the lines were staged.
TEST(ReturnRules, AReturnCreditsNoMoreThanItsMemosTotal)
{
    struct Line {
        const char* item;
        int quantity;
        int rate;
    };
    struct Case {
        const char* what;
        int total;  // the memo's stored total (its bill is 920)
        std::vector<Line> lines;
        int totalAtSave;  // the memo's total lowered to this after staging (-1: left)
    };
    const auto above = [](int credited, int total) {
        return [=](const QString& memo) { return ReturnStore::totalAbove(Money::fromUnits(credited), Money::fromUnits(total), memo); };
    };
    const std::vector<std::pair<Case, std::function<QString(const QString&)>>> cases{
        {{"within the total", 100, {{"B", 1, 80}}, -1}, {}},
        {{"up to the total", 160, {{"B", 2, 80}}, -1}, {}},
        {{"the second line past the total", 100, {{"B", 1, 80}, {"B", 1, 80}}, -1}, above(160, 100)},
        {{"a total of 1 after a commission of 919", 1, {{"B", 1, 80}}, -1}, above(80, 1)},
        {{"the total lowered after the line was staged", 920, {{"B", 2, 80}}, 100}, above(160, 100)},
    };
    for (const ReturnKind* k : Kinds) {
        for (const auto& [c, refusal] : cases) {
            SCOPED_TRACE(std::string(k->windowName) + ": " + c.what);
            ReturnFixture f;
            const QString memo = ReturnFixture::memoOf(*k);
            const auto setTotal = [&](int total) {
                f.db().exec(QStringLiteral("UPDATE %1 SET nDiscount = nBillTotal - :t, nAtp = :t, nDueAdv = :t WHERE tMemo = :m")
                                .arg(QString::fromLatin1(k->memo.header)),
                            {{":t", total}, {":m", memo}});
            };
            setTotal(c.total);
            const auto snapshot = [&] { return f.rows(k->header) + f.rows(k->lines) + f.rows(k->staging) + f.rows(db::tables::Item); };
            QStringList before = snapshot();
            bool saving = false;
            try {
                for (const Line& l : c.lines) {
                    ReturnLine line;
                    line.memo = memo;
                    line.party = ReturnFixture::partyOf(*k);
                    line.itemCode = QString::fromLatin1(l.item);
                    line.itemName = QStringLiteral("Bread");
                    line.quantity = Money::fromUnits(l.quantity);
                    line.rate = Money::fromUnits(l.rate);
                    line.amount = line.rate.times(line.quantity);
                    before = snapshot();
                    ASSERT_EQ(ReturnStaging(f.db(), *k, QStringLiteral("ANNA")).stage(line, false).outcome, Outcome::Added);
                }
                if (c.totalAtSave >= 0) setTotal(c.totalAtSave);
                before = snapshot();
                saving = true;
                f.store(*k);
                EXPECT_FALSE(refusal) << "stored";
            } catch (const core::Error& e) {
                ASSERT_TRUE(refusal) << e.text().toStdString();
                EXPECT_EQ(e.text(), refusal(memo));
                // Where the line is added; by the store only when the total fell after that.
                EXPECT_EQ(saving, c.totalAtSave >= 0);
                EXPECT_EQ(snapshot(), before);
            }
        }
    }
}
