#include "TradeFixture.h"
#include "core/Error.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "trade/ItemLookup.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/ReturnStore.h"
#include "trade/StoredAmount.h"

#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>

using namespace trade;
using core::Money;
using testing_support::refusalOf;
using trade_test::TradeFixture;
namespace t = db::tables;

namespace {

using trade_test::line;
using trade_test::m;

struct StagingSummary {
    QString item, serial, amount;
};

std::vector<StagingSummary> summary(const MemoStaging& s)
{
    std::vector<StagingSummary> out;
    for (const StagedLine& l : s.lines()) out.push_back({l.itemCode, l.serial, l.amount.toPlainString()});
    return out;
}

}  // namespace

TEST(MemoStaging, SameSerialOverwritesLinesWithoutSerialAddAndUsersStayApart)
{
    TradeFixture f;
    // Items of an opening stock: a serial no purchase brought is a piece of it.
    for (const char* item : {"A", "B"})
        f.addItem(QString::fromLatin1(item), QStringLiteral("Item"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("1"));
    MemoStaging anna(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    MemoStaging ben(f.db(), MemoKind::sale(), QStringLiteral("BEN"));

    anna.stage(line("A", "1", "10"), QStringLiteral("SN-1"));
    anna.stage(line("A", "1", "20"), QStringLiteral("SN-1"));  // same item and serial: overwritten
    anna.stage(line("A", "1", "10"), QString());               // no serial: always a new line
    anna.stage(line("A", "1", "10"), QString());
    anna.stage(line("B", "1", "5"), QStringLiteral("SN-1"));  // other item, same serial: new line
    ben.stage(line("A", "1", "70"), QStringLiteral("SN-1"));  // another user's line of the same piece

    const auto rows = summary(anna);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].item, "B");  // newest first
    EXPECT_EQ(rows[3].serial, "SN-1");
    EXPECT_EQ(rows[3].amount, "20");  // the overwritten line keeps its place
    EXPECT_EQ(rows[1].serial, "-");
    EXPECT_EQ(rows[2].serial, "-");
    EXPECT_EQ(anna.billTotal(), m("45"));
    EXPECT_EQ(ben.billTotal(), m("70"));
    // The same piece spelt in other letters or with blanks around it overwrites the line too,
    // which keeps the letters typed.
    anna.stage(line("A", "1", "20"), QStringLiteral(" sn-1 "));
    EXPECT_EQ(anna.count(), 4);
    EXPECT_EQ(summary(anna)[3].serial, "sn-1");

    // A line shown back with its stored serial "-" overwrites one of the lines without serial.
    anna.stage(line("A", "3", "30"), QStringLiteral("-"));
    EXPECT_EQ(anna.count(), 4);
    EXPECT_EQ(anna.billTotal(), m("65"));

    // Delete takes every line of the user with the item and the serial text; "" matches none.
    EXPECT_EQ(anna.remove(QStringLiteral("A"), QString()), 0);
    EXPECT_EQ(anna.remove(QStringLiteral("A"), QStringLiteral("-")), 2);
    EXPECT_EQ(anna.remove(QStringLiteral("A"), QStringLiteral("SN-1")), 1);
    EXPECT_EQ(ben.count(), 1);
    EXPECT_EQ(anna.clear(), 1);
    EXPECT_EQ(ben.count(), 1);
}

TEST(MemoStaging, FiguresBeyondTheStorableRangeAreRefused)
{
    TradeFixture f;
    // Items of an opening stock: a serial no purchase brought is a piece of it.
    for (const char* item : {"A", "B"})
        f.addItem(QString::fromLatin1(item), QStringLiteral("Item"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("1"));
    MemoStaging anna(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    StagedLine big = line("A", "1", "10");
    big.amount = big.rate = Money::fromRaw(LargestStoredRaw + 1);
    EXPECT_THROW(anna.stage(big, QString()), core::Error);
    EXPECT_EQ(anna.count(), 0);
    EXPECT_THROW(numberFromBox(QStringLiteral("12a"), QStringLiteral("no")), core::Error);
    EXPECT_EQ(numberFromBox(QString(), QStringLiteral("no")), Money());
    EXPECT_EQ(numberFromBox(QStringLiteral("99999999999.9999"), QStringLiteral("no")), Money::fromRaw(LargestStoredRaw));
    EXPECT_THROW(numberFromBox(QStringLiteral("100000000000"), QStringLiteral("no")), core::Error);
    // More than four decimals is refused with the box's own notice, never stored rounded.
    EXPECT_EQ(numberFromBox(QStringLiteral("12.3456"), QStringLiteral("no")), m("12.3456"));
    for (const char* text : {"12.34567", "0.00005"}) {
        try {
            numberFromBox(QString::fromLatin1(text), QStringLiteral("no"));
            ADD_FAILURE() << text;
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), "no") << text;
        }
    }

    // Lines at the limit are staged; one that takes the memo's bill past it is refused and
    // leaves the staged lines as they were (also when it would overwrite a line).
    StagedLine top = line("A", "1", "10");
    top.amount = top.rate = Money::fromRaw(LargestStoredRaw);
    anna.stage(top, QStringLiteral("SN-1"));
    StagedLine small = line("B", "1", "0.0001");
    EXPECT_THROW(anna.stage(small, QString()), core::Error);
    StagedLine replaced = top;
    replaced.amount = replaced.rate = Money::fromRaw(LargestStoredRaw - 1);
    anna.stage(replaced, QStringLiteral("SN-1"));
    EXPECT_EQ(anna.count(), 1);
    EXPECT_EQ(anna.billTotal(), Money::fromRaw(LargestStoredRaw - 1));
    anna.stage(small, QString());
    EXPECT_THROW(anna.stage(small, QString()), core::Error);
    EXPECT_EQ(anna.count(), 2);
    EXPECT_EQ(anna.billTotal(), Money::fromRaw(LargestStoredRaw));
}

TEST(ItemLookup, StockOnHandCountsEveryStoredLineOfTheItem)
{
    TradeFixture f;
    f.addItem("00100001", "Cable", "5", "8", "10");
    f.addItem("00100002", "Other", "5", "8", "100");
    f.addLine(t::Purchase, "P240101001", "00100001", "-", "5");
    f.addLine(t::Sale, "S240101001", "00100001", "-", "3");
    f.addLine(t::PurRet, "P240101001", "00100001", "-", "1");
    f.addLine(t::SaleRet, "S240101001", "00100001", "-", "2");
    f.addLine(t::Sale, "S240101001", "00100002", "-", "50");
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("ANNA")).stage(line("00100001", "4", "4"), QString());

    ItemLookup items(f.db());
    EXPECT_EQ(items.stockOnHand(QStringLiteral("00100001")).format(u"0.00"), "13.00");
    EXPECT_EQ(items.stockOnHand(QStringLiteral("nope")), Money());
    EXPECT_EQ(items.item(QStringLiteral("00100001"))->salePrice, m("8"));
    EXPECT_FALSE(items.item(QStringLiteral("0010000")).has_value());
}

TEST(ItemLookup, SerialsOfStoredSaleLinesAreMarkedSoldOnTheirFirstPurchaseLine)
{
    TradeFixture f;
    f.addItem("00100001", "Phone", "5", "8");
    f.addLine(t::Purchase, "P240101001", "00100001", "X1", "1");
    f.addLine(t::Purchase, "P240101001", "00100001", "X2", "1");
    f.addLine(t::Purchase, "P240101001", "00100001", "N/A", "1");
    f.addLine(t::Purchase, "P240102001", "00100001", "X1", "1");  // the same serial bought again
    f.addLine(t::Purchase, "P240101001", "00100001", "-", "1");
    f.addLine(t::Purchase, "P240103001", "00100001", "-", "1");
    f.addLine(t::Sale, "S240105001", "00100001", "X1", "1");
    f.addLine(t::Sale, "S240105001", "00100001", "-", "1");
    f.addLine(t::Sale, "S240105002", "00100001", "-", "1");
    f.addLine(t::Sale, "S240105002", "00100001", "X9", "1");  // no purchase line: nothing to mark

    ItemLookup items(f.db());
    // Each piece once: X1, bought twice and sold once, is one piece in stock; "-" once per line.
    EXPECT_EQ(items.unsoldSerials(QStringLiteral("00100001")).size(), 4);
    EXPECT_EQ(items.markSoldSerials(QStringLiteral("00100001")), 2);
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "X1"), "X");
    EXPECT_EQ(f.purchaseMark("P240102001", "00100001", "X1"), "-");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "-"), "X");
    EXPECT_EQ(f.purchaseMark("P240103001", "00100001", "-"), "-");
    QStringList serials = items.unsoldSerials(QStringLiteral("00100001"));
    serials.sort();
    EXPECT_EQ(serials, (QStringList{"-", "X1", "X2"}));
    EXPECT_EQ(items.markSoldSerials(QStringLiteral("00100001")), 0);  // a second pass changes nothing
}

// The list of a serial item's pieces in stock reads each piece's lines once: the opening-stock
// rule works from the counts already read (first sale, first purchase), never seeking the lines
// again. Measured in SQLite's own steps against the counts alone (bought, sold, taken back, sent
// back, first sold, first bought) read by hand for the same pieces. Measured: the statement that
// sought the lines again took about 1.30 times the counts' steps, this one about 1.22 times; a
// ratio far from 1.22 with the same statement means the database library now plans it otherwise.
TEST(ItemLookup, TheSerialListReadsEachPiecesLinesOnce)
{
    TradeFixture f;
    f.addItem("00100001", "Phone", "50", "80", "5");
    {
        db::DbTransaction t(f.db());
        for (int i = 0; i < 400; ++i) {
            const QString serial = QStringLiteral("SN-%1").arg(i);
            f.addLine(t::Purchase, QStringLiteral("P%1").arg(240101000 + i / 8), "00100001", serial, "1", "240101");
            if (i % 4 != 0) f.addLine(t::Sale, QStringLiteral("S%1").arg(240110000 + i), "00100001", serial, "1", "240110");
        }
        t.commit();
    }
    sqlite3* h = f.db().sqlite();
    const auto steps = [h](const std::function<void()>& work) {
        qint64 n = 0;
        sqlite3_progress_handler(
            h, 10,
            [](void* count) {
                ++*static_cast<qint64*>(count);
                return 0;
            },
            &n);
        work();
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        return n;
    };
    const qint64 program = steps([&] { EXPECT_EQ(ItemLookup(f.db()).unsoldSerials(QStringLiteral("00100001")).size(), 100); });
    const QString piece = QStringLiteral("l.tItemCode = p.tItemCode AND l.tDescKey = p.tDescKey");
    const QString back = QStringLiteral("EXISTS (SELECT 1 FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode)");
    const qint64 counts = steps([&] {
        auto q = f.db().query(
            QStringLiteral("SELECT p.tDesc, (SELECT COUNT(*) FROM %1 AS l WHERE %3), (SELECT COUNT(*) FROM %2 AS l WHERE %3), "
                           "(SELECT COUNT(*) FROM %2 AS l WHERE %3 AND %4), (SELECT COUNT(*) FROM %1 AS l WHERE %3 AND %5), "
                           "(SELECT MIN(l.dDate) FROM %2 AS l WHERE %3), (SELECT MIN(l.dDate) FROM %1 AS l WHERE %3) FROM "
                           "(SELECT f.tItemCode, f.tDescKey, MIN(f.tDesc) AS tDesc, MIN(f.tMemo) AS first FROM %1 AS f "
                           "WHERE f.tItemCode = :i AND f.tDescKey NOT IN ('-', 'n/a', '') GROUP BY f.tItemCode, f.tDescKey) "
                           "AS p ORDER BY p.first, p.tDesc")
                .arg(QString::fromLatin1(t::Purchase), QString::fromLatin1(t::Sale), piece,
                     back.arg(QString::fromLatin1(t::SaleRet)), back.arg(QString::fromLatin1(t::PurRet))),
            {{":i", QStringLiteral("00100001")}});
        int rows = 0;
        while (q.next()) ++rows;
        EXPECT_EQ(rows, 400);
    });
    EXPECT_LT(program, counts * 5 / 4) << "the list: " << program << " steps, the counts alone: " << counts;
}

TEST(ItemLookup, NameSearchByBeginningInNameOrder)
{
    TradeFixture f;
    f.addItem("00100003", "Cable", "1", "1");
    f.addItem("00100001", "Camera", "1", "1");
    f.addItem("00100002", "Battery", "1", "1");
    f.addItem("00100004", "Ca'n 😀", "1", "1");
    ItemLookup items(f.db());
    using Found = QList<QPair<QString, QString>>;
    EXPECT_EQ(items.search(QStringLiteral("Ca")), (Found{{"Ca'n 😀", "00100004"}, {"Cable", "00100003"}, {"Camera", "00100001"}}));
    EXPECT_EQ(items.search(QStringLiteral("Ca'n 😀")), (Found{{"Ca'n 😀", "00100004"}}));
    EXPECT_EQ(items.search(QString()).size(), 4);
    EXPECT_TRUE(items.search(QStringLiteral("x")).isEmpty());
    // The beginning as typed in any letter case, as every name lookup compares.
    f.addItem("00100005", "Éclair", "1", "1");
    EXPECT_EQ(items.search(QStringLiteral("cab")), (Found{{"Cable", "00100003"}}));
    EXPECT_EQ(items.search(QStringLiteral("CA'N")), (Found{{"Ca'n 😀", "00100004"}}));
    EXPECT_EQ(items.search(QStringLiteral("éC")), (Found{{"Éclair", "00100005"}}));
    // A beginning only: a piece from inside a name finds nothing.
    EXPECT_TRUE(items.search(QStringLiteral("amera")).isEmpty());
    // Blanks before the beginning count as names are compared: trimmed, on either side.
    f.addItem("00100006", " Webcam", "1", "1");
    EXPECT_EQ(items.search(QStringLiteral(" cab")), (Found{{"Cable", "00100003"}}));
    EXPECT_EQ(items.search(QStringLiteral("web")), (Found{{" Webcam", "00100006"}}));
}

using trade_test::SaleBook;

TEST(MemoStore, NumbersPerDateFromOneTo999)
{
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases{
        {{}, "S240315001"},
        {{"S240315009", "S240314050", "S240316001"}, "S240315010"},
        {{"S240314001"}, "S240315001"},
        {{"S240315998"}, "S240315999"},
        {{"S240315999"}, ""},  // refused
    };
    for (const auto& [stored, expected] : cases) {
        SaleBook f;
        for (const char* memo : stored) f.addHeader(t::SaleMst, memo, "C0001", "1", "0");
        f.stageMemo(QStringLiteral("ANNA"));
        MemoStore store(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
        if (*expected) {
            EXPECT_EQ(store.saveNew(f.header()), QString::fromLatin1(expected));
        } else {
            const QStringList before = f.rows(t::SaleMst);
            EXPECT_THROW(store.saveNew(f.header()), core::Error);
            EXPECT_EQ(f.rows(t::SaleMst), before);
            EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("ANNA")).count(), 2);
        }
    }
}

TEST(MemoStore, SaveMovesTheUsersLinesMarksSerialsAndEmptiesOnlyHisStaging)
{
    SaleBook f;
    f.stageMemo(QStringLiteral("ANNA"));
    f.stageMemo(QStringLiteral("BEN"));
    MemoStore store(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    const QString number = store.saveNew(f.header());
    EXPECT_EQ(number, "S240315001");

    auto q = f.db().query(QStringLiteral("SELECT dDate, tCustcode, nAtp, nPaidAmount, nDueAdv, nBankPost, tuser, PostFlag, "
                                         "tAccCode, tProID FROM %1 WHERE tMemo = :m")
                              .arg(QString::fromLatin1(t::SaleMst)),
                          {{":m", number}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("dDate"), "240315");
    EXPECT_EQ(q.text("tCustcode"), "C0001");
    EXPECT_EQ(q.money("nAtp"), m("85"));
    EXPECT_EQ(q.money("nDueAdv"), m("35"));
    EXPECT_EQ(q.integer("nBankPost"), 1);
    EXPECT_EQ(q.text("tuser"), "ANNA");
    EXPECT_EQ(q.integer("PostFlag"), 0);
    EXPECT_EQ(q.text("tProID"), "00001");

    EXPECT_EQ(f.db()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tMemo = :m AND dDate = '240315' AND tuser = 'ANNA'")
                              .arg(QString::fromLatin1(t::Sale)),
                          {{":m", number}})
                  .toInt(),
              2);
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT SUM(n1) FROM %1").arg(QString::fromLatin1(t::Sale))), m("2"));
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "X");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-2"), "-");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100002", "-"), "X");
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("ANNA")).count(), 0);
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).count(), 2);
}

TEST(MemoStore, RefusalsAndFailuresLeaveEverythingAsItWas)
{
    struct Case {
        const char* what;
        const char* party;
        bool failAtCommit;
        const char* message;  // empty: any text
    };
    const std::vector<Case> cases{
        {"a supplier-only account", "S0001", false, "No Customer Found"},
        {"a party text holding a name", "Alpha Stores, C0001", false, "No Customer Found"},
        {"a code that is no account", "C9", false, "No Customer Found"},
        {"a failure after every row was written", "C0001", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaleBook f;
        f.stageMemo(QStringLiteral("ANNA"));
        const QStringList staging = f.rows(t::SaleTemp), purchases = f.rows(t::Purchase);
        MemoStore store(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
        if (c.failAtCommit) store.beforeCommit = [] { throw core::Error(QStringLiteral("disk full")); };
        try {
            store.saveNew(f.header(c.party));
            ADD_FAILURE() << "saved";
        } catch (const core::Error& e) {
            if (*c.message) {
                EXPECT_EQ(e.text(), QString::fromLatin1(c.message));
            }
        }
        EXPECT_EQ(f.rows(t::SaleTemp), staging);
        EXPECT_EQ(f.rows(t::Purchase), purchases);
        EXPECT_TRUE(f.rows(t::SaleMst).isEmpty());
        EXPECT_TRUE(f.rows(t::Sale).isEmpty());
        EXPECT_EQ(f.db().transactionDepth(), 0);
    }

    SaleBook f;  // no staged line
    EXPECT_THROW(MemoStore(f.db(), MemoKind::sale(), QStringLiteral("ANNA")).saveNew(f.header()), core::Error);
}

// --- stored memos: day list, edit, save of an edit, delete ------------------------------------

namespace {

// The book above with one stored memo of ANNA selling SN-1 and a cable, saved through the store.
struct StoredSale : SaleBook {
    StoredSale()
    {
        stageMemo(QStringLiteral("ANNA"));
        number = MemoStore(db(), MemoKind::sale(), QStringLiteral("ANNA")).saveNew(header());
    }
    MemoStore store(const char* user = "ANNA", bool everyUser = false)
    {
        return MemoStore(db(), MemoKind::sale(), QString::fromLatin1(user), everyUser);
    }
    QStringList book() { return memoBook(); }
    QString number;
};

}  // namespace

TEST(StoredMemos, DayListHoldsTheOpenMemosOfTheDayHighestFirstOwnOrEveryUsers)
{
    SaleBook f;
    f.addParty("C0002", "O'Neil \"Best\" Ltd", 7);
    const auto header = [&](const char* memo, const char* party, const char* bill, const char* user, int locked,
                            const char* date = "240315") {
        f.db().insert(t::SaleMst, {{"dDate", date},
                                   {"tMemo", memo},
                                   {"tCustcode", party},
                                   {"nBillTotal", bill},
                                   {"tuser", user},
                                   {"PostFlag", locked}});
    };
    header("S240315001", "C0001", "1500", "ANNA", 0);
    header("S240315002", "C0002", "1234.5", "BEN", 0);
    header("S240315003", "C0001", "7", "ANNA", 0);
    header("S240315004", "C0001", "8", "ANNA", 1);            // locked by posting
    header("S240316001", "C0001", "9", "ANNA", 0, "240316");  // another day
    header("S240315005", "C9999", "10", "ANNA", 0);           // party account gone

    const auto texts = [&](const char* user, bool everyUser) {
        QStringList out;
        for (const MemoListEntry& e :
             MemoStore(f.db(), MemoKind::sale(), QString::fromLatin1(user), everyUser).dayList(QDate(2024, 3, 15)))
            out << e.text();
        return out;
    };
    EXPECT_EQ(texts("ANNA", false),
              (QStringList{"S240315005,  [ :10 ]", "S240315003,  [ Alpha Stores:7 ]", "S240315001,  [ Alpha Stores:1500 ]"}));
    EXPECT_EQ(texts("QWTELS", true),
              (QStringList{"S240315005,  [ :10 ]", "S240315003,  [ Alpha Stores:7 ]",
                           "S240315002,  [ O'Neil \"Best\" Ltd:1234.5 ]", "S240315001,  [ Alpha Stores:1500 ]"}));
    EXPECT_TRUE(texts("CARL", false).isEmpty());
}

TEST(StoredMemos, EditThenCancelLeavesTheBookAsItWasAndOnlyThisUsersStagingGoes)
{
    StoredSale f;
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).stage(line("00100002", "3", "15"), QString());
    const QStringList before = f.book();

    MemoStaging anna(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    const MemoHeader h = f.store().loadForEdit(f.number);
    EXPECT_EQ(h.date, QDate(2024, 3, 15));
    EXPECT_EQ(h.party, "C0001");
    EXPECT_EQ(h.total, m("85"));
    EXPECT_EQ(h.received, m("50"));
    EXPECT_EQ(h.payAccount, "07-0001");
    const auto lines = anna.lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const StagedLine& l : lines) EXPECT_EQ(l.memo, f.number);
    EXPECT_EQ(anna.billTotal(), m("85"));
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "X");  // still sold until Save

    // Lines changed during the edit, then Cancel: only the user's staging rows are dropped.
    anna.remove(QStringLiteral("00100002"), QStringLiteral("-"));
    anna.stage(line("00100001", "1", "80"), QStringLiteral("SN-2"));
    anna.clear();
    EXPECT_EQ(f.book(), before);
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).count(), 1);
}

TEST(StoredMemos, SaveOfAnEditKeepsTheNumberReplacesTheLinesAndKeepsTheSerialsRight)
{
    StoredSale f;
    f.addLine(t::Purchase, "P240101001", "00100001", "SN-3", "1");
    f.store().loadForEdit(f.number);
    MemoStaging anna(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    anna.remove(QStringLiteral("00100001"), QStringLiteral("SN-1"));  // released
    anna.stage(line("00100001", "1", "90"), QStringLiteral("SN-3"));  // newly sold
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).stage(line("00100002", "1", "5"), QString());

    MemoHeader h = f.header();
    h.date = QDate(2024, 3, 20);  // ignored: an edited memo keeps its date
    h.bill = m("95");
    h.total = m("95");
    h.received = m("95");
    h.balance = m("0");
    f.store().saveEdited(f.number, h);

    EXPECT_EQ(f.rows(t::SaleMst).size(), 1);
    auto q = f.db().query(
        QStringLiteral("SELECT dDate, nAtp, nPaidAmount FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(t::SaleMst)),
        {{":m", f.number}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("dDate"), "240315");
    EXPECT_EQ(q.money("nPaidAmount"), m("95"));
    QStringList lines;
    auto l = f.db().query(QStringLiteral("SELECT tItemCode, tDesc, dDate FROM %1 WHERE tMemo = :m ORDER BY tItemCode, tDesc")
                              .arg(QString::fromLatin1(t::Sale)),
                          {{":m", f.number}});
    while (l.next()) lines << l.text("tItemCode") + " " + l.text("tDesc") + " " + l.text("dDate");
    EXPECT_EQ(lines, (QStringList{"00100001 SN-3 240315", "00100002 - 240315"}));
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "-");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-3"), "X");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100002", "-"), "X");  // kept line stays sold
    EXPECT_EQ(anna.count(), 0);
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).count(), 1);
}

TEST(StoredMemos, MemoLockedOrDeletedMeanwhileOrAnotherUsersIsRefusedAndNothingChanges)
{
    struct Case {
        const char* what;
        const char* meanwhile;  // run on a second connection between Edit and Save
        QString refusal;        // what the notice says became of the memo
    };
    const std::vector<Case> cases{
        {"locked by posting", "UPDATE \"8Salemst\" SET PostFlag = 1", MemoStore::lockedMeanwhile()},
        {"deleted", "DELETE FROM \"8Salemst\"", MemoStore::removedMeanwhile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredSale f;
        f.store().loadForEdit(f.number);
        {
            auto other = db::Connection::open(f.companyPath, f.state->settings().CompanyDbPassword);
            other->exec(QString::fromLatin1(c.meanwhile));
        }
        const QStringList before = f.book();
        for (const auto& attempt :
             std::vector<std::function<void()>>{[&] { f.store().saveEdited(f.number, f.header()); },
                                                [&] { f.store().remove(f.number); }, [&] { f.store().loadForEdit(f.number); }}) {
            EXPECT_EQ(refusalOf(attempt), c.refusal);
            EXPECT_EQ(f.book(), before);
        }
    }

    // An ordinary user cannot reach another user's memo; the privileged user can.
    StoredSale f;
    EXPECT_THROW(f.store("BEN").loadForEdit(f.number), core::Error);
    EXPECT_EQ(f.store("QWTELS", true).loadForEdit(f.number).party, "C0001");
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("QWTELS")).count(), 2);
}

// Every refusal of a memo or return another user locked, deleted or changed meanwhile says that
// nothing was written, as the master data's does: the user need not guess whether a Save or
// Delete went half through.
TEST(StoredMemos, RefusalsOverAnotherUsersWorkSayNothingWasWritten)
{
    for (const QString& text : {MemoStore::lockedMeanwhile(), MemoStore::removedMeanwhile(), MemoStore::changedMeanwhile(),
                                QString::fromLatin1(returns::Gone), QString::fromLatin1(returns::MemoGone),
                                QString::fromLatin1(returns::ChangedMeanwhile), QString::fromLatin1(db::RowChangedMeanwhile)})
        EXPECT_TRUE(text.contains(QLatin1String(" Nothing was written"))) << text.toStdString();
}

TEST(StoredMemos, DeleteIsRefusedWithAReturnElseRemovesTheMemoAndReleasesItsSerials)
{
    StoredSale f;
    f.addHeader(t::SaleRetMst, f.number, "C0001", "80", "0");
    f.store().loadForEdit(f.number);
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).stage(line("00100002", "1", "5"), QString());
    const QStringList before = f.book();
    EXPECT_TRUE(f.store().hasReturn(f.number));
    try {
        f.store().remove(f.number);
        ADD_FAILURE() << "deleted";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.text(), "Can not be deleted before you delete Sales return.");
    }
    EXPECT_EQ(f.book(), before);

    f.db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t::SaleRetMst)));
    // A second memo selling the cable keeps its "-" piece sold.
    f.stageMemo(QStringLiteral("CARL"), QString());
    f.db().exec(
        QStringLiteral("DELETE FROM %1 WHERE tuser = 'CARL' AND tItemCode = '00100001'").arg(QString::fromLatin1(t::SaleTemp)));
    MemoStore(f.db(), MemoKind::sale(), QStringLiteral("CARL"))
        .saveNew(trade_test::memoHeader("C0001", QDate(2024, 3, 15), "5", "0"));
    f.store().remove(f.number);
    EXPECT_FALSE(
        f.db().exists(QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(t::Sale)), {{":m", f.number}}));
    EXPECT_FALSE(f.db().exists(QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(t::SaleMst)),
                               {{":m", f.number}}));
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "-");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100002", "-"), "X");
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("ANNA")).count(), 0);
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).count(), 1);
}

TEST(StoredMemos, SerialListOffersTheEditedMemosOwnSerials)
{
    StoredSale f;
    ItemLookup items(f.db());
    items.markSoldSerials(QStringLiteral("00100001"));
    EXPECT_EQ(items.unsoldSerials(QStringLiteral("00100001")), QStringList{"SN-2"});
    EXPECT_EQ(items.unsoldSerials(QStringLiteral("00100001"), f.number), (QStringList{"SN-2", "SN-1"}));
}

TEST(StoredMemos, PurchaseEditKeepsThePiecesSoldMeanwhileMarkedSold)
{
    StoredSale f;  // sells SN-1 of P240101001
    f.addParty("S0002", "Beta Supply", 8);
    f.db().insert(t::PurchaseMst, {{"dDate", "240101"}, {"tMemo", "P240101001"}, {"tCustcode", "S0002"}, {"tuser", "ANNA"}});
    MemoStore purchases(f.db(), MemoKind::purchase(), QStringLiteral("ANNA"));
    const QByteArray loaded = purchases.loadForEdit(QStringLiteral("P240101001")).version;
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::purchase(), QStringLiteral("ANNA")).count(), 3);
    // SN-2 sold while the purchase is being edited: its line's sold mark is part of the memo, so
    // the edit loaded before the sale is refused as changed meanwhile; loaded again, it is stored.
    f.addLine(t::Sale, "S240102001", "00100001", "SN-2", "1");
    f.db().exec(QStringLiteral("UPDATE %1 SET t1 = 'X' WHERE tDesc = 'SN-2'").arg(QString::fromLatin1(t::Purchase)));
    // The bill is the sum of the stored lines: two phones at 50 and ten cables at 2.
    MemoHeader h = trade_test::memoHeader("S0002", QDate(2024, 1, 1), "120", "0");
    h.version = loaded;
    try {
        purchases.saveEdited(QStringLiteral("P240101001"), h);
        ADD_FAILURE() << "stored";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.text(), MemoStore::changedMeanwhile());
    }
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-2"), "X");
    h.version = purchases.loadForEdit(QStringLiteral("P240101001")).version;
    purchases.saveEdited(QStringLiteral("P240101001"), h);
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "X");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-2"), "X");
}

TEST(StoredMemos, AMemoSavedMeanwhileInAnotherSessionIsNotOverwrittenUnseen)
{
    StoredSale f;
    // The privileged user and the memo's owner open the same memo; the owner saves first.
    MemoStore boss = f.store("QWTELS", true);
    const QByteArray bossLoaded = boss.loadForEdit(f.number).version;
    MemoHeader annas = f.store().loadForEdit(f.number);
    EXPECT_EQ(annas.version, bossLoaded);
    annas.received = m("85");
    annas.balance = m("0");
    f.store().saveEdited(f.number, annas);

    const QStringList before = f.book();
    MemoHeader stale = f.header();
    stale.version = bossLoaded;
    for (const auto& attempt : std::vector<std::function<void()>>{[&] { boss.saveEdited(f.number, stale); },
                                                                  [&] { boss.remove(f.number, bossLoaded); }}) {
        try {
            attempt();
            ADD_FAILURE() << "not refused";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), MemoStore::changedMeanwhile());
        }
        EXPECT_EQ(f.book(), before);
    }
    // Opened again, the memo as it now stands is saved.
    stale.version = boss.loadForEdit(f.number).version;
    boss.saveEdited(f.number, stale);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT tuser FROM %1").arg(QString::fromLatin1(t::SaleMst))).toString(), "QWTELS");
}
