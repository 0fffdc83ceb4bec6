// The stock and sale figures of the item catalogue: stock as of a day, the item history adding
// up to it, the summary sale columns, the stock values and their limit, the line profit of the
// sale cost view and the period's sale discount.
#include "reports/StockFigures.h"
#include "StockBookFixture.h"
#include "core/Error.h"

#include <gtest/gtest.h>

using namespace reports;
using core::Money;

namespace {

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

struct StockFiguresTest : ::testing::Test, testing_support::StockBookFixture {
    Money stockOf(const QString& item)
    {
        return db().sum(QStringLiteral("SELECT tStock FROM \"2tblItem\" WHERE tItemCode = :i"), {{":i", item}});
    }
    Money historySum(const QString& user)
    {
        return db().sum(QStringLiteral("SELECT SUM(Amount) FROM tbl00ItemLedger WHERE tuser = :u"), {{":u", user}});
    }
    QString historyKinds(const QString& user)
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT Status, tdate, Amount, CtrtID, Description FROM tbl00ItemLedger "
                                                "WHERE tuser = :u ORDER BY rowid"),
                                 {{":u", user}});
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.text("Status"), q.text("tdate"), q.money("Amount").toPlainString(), q.text("CtrtID"),
                            q.text("Description"));
        return out.join(QStringLiteral("; "));
    }
    QString summaryOf(const QString& item)
    {
        db::Query q = db().query(QStringLiteral("SELECT nsQny, nsTot, npQny, npTot FROM \"2tblItem\" WHERE tItemCode = :i"),
                                 {{":i", item}});
        q.next();
        return QStringLiteral("%1/%2/%3/%4")
            .arg(q.money("nsQny").toPlainString(), q.money("nsTot").toPlainString(), q.money("npQny").toPlainString(),
                 q.money("npTot").toPlainString());
    }
};

// One table: the stock of each item as of a day, the item history of the same item and day
// adding up to it, and the summary sale figures of a period (sales and returns of both users,
// the locked memo, and a return in March of a memo of February).
TEST_F(StockFiguresTest, StockHistoryAndSummaryAgree)
{
    struct Case {
        const char *item, *asOf, *stock;
        const char *from, *to, *summary;
    };
    for (const Case& c : {Case{"001001", "250315", "26.5", "250301", "250315", "7/22.75/1/3.25"},
                          Case{"001001", "250316", "125.5", "250316", "250316", "1/3.25/0/0"},
                          Case{"001001", "250228", "10", "250228", "250228", "0/0/0/0"},
                          Case{"001002", "250315", "6", "250301", "250315", "3/6/1/2"},
                          Case{"001002", "250228", "-2", "250228", "250228", "2/4/0/0"},
                          Case{"002001", "250315", "5", "250301", "250331", "0/0/0/0"}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.item), QLatin1String(c.asOf)).toStdString());
        stock::StockAsOfDate(db(), QLatin1String(c.asOf));
        EXPECT_EQ(stockOf(QLatin1String(c.item)), m(c.stock));
        stock::fillItemHistory(db(), QLatin1String(c.item), QLatin1String(c.asOf), QStringLiteral("ANNA"));
        EXPECT_EQ(historySum(QStringLiteral("ANNA")), m(c.stock));
        stock::writeSummarySaleColumns(db(), QLatin1String(c.from), QLatin1String(c.to));
        EXPECT_EQ(summaryOf(QLatin1String(c.item)), QLatin1String(c.summary));
    }
}

TEST_F(StockFiguresTest, ItemHistoryRowsAndUsers)
{
    stock::fillItemHistory(db(), QStringLiteral("001001"), QStringLiteral("250315"), QStringLiteral("BOB"));
    stock::fillItemHistory(db(), QStringLiteral("001001"), day(), QStringLiteral("ANNA"));
    // Kinds in the order written, the Part's signs, party and memo number; nothing after the day.
    EXPECT_EQ(historyKinds(QStringLiteral("ANNA")),
              "O 010101 10 001001 ; P 250301 20 S-0001 P250301009; P 250315 4.5 S-0001 P250315009; "
              "S 250310 -7 C-0002 S250310009; Y 250312 -2 S-0001 P250301009; Z 250315 1 C-0002 S250310009");
    // A refill replaces only the previewing user's rows.
    stock::fillItemHistory(db(), QStringLiteral("002001"), day(), QStringLiteral("ANNA"));
    EXPECT_EQ(historyKinds(QStringLiteral("ANNA")), "O 010101 5 002001 ");
    EXPECT_EQ(historySum(QStringLiteral("BOB")), m("26.5"));
    // An unknown item gives no row at all.
    stock::fillItemHistory(db(), QStringLiteral("NOPE"), day(), QStringLiteral("ANNA"));
    EXPECT_EQ(historyKinds(QStringLiteral("ANNA")), "");
}

// Quantities are exact: 2^24 + 1 units bought or sold stay 2^24 + 1.
TEST_F(StockFiguresTest, LargeQuantitiesStayExact)
{
    db().exec(
        QStringLiteral("INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity) VALUES ('250301', 'P1', '002001', "
                       "16777217)"));
    db().exec(QStringLiteral("INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, nAmount) VALUES ('250301', 'S1', "
                             "'002001', 16777217, 16777217)"));
    stock::StockAsOfDate(db(), day());
    EXPECT_EQ(stockOf(QStringLiteral("002001")), m("5"));
    stock::writeSummarySaleColumns(db(), QStringLiteral("250301"), day());
    EXPECT_EQ(summaryOf(QStringLiteral("002001")), "16777217/16777217/0/0");
}

TEST_F(StockFiguresTest, StockValuesRoundHalfEvenAndRefuseTheLimit)
{
    // A price with four decimals times a fractional stock: 0.56125 and 0.56175 to four places.
    EXPECT_EQ(stock::itemStockValue(m("0.5"), m("1.1225"), m("1.1235")).purValue, m("0.5612"));
    EXPECT_EQ(stock::itemStockValue(m("0.5"), m("1.1225"), m("1.1235")).saleValue, m("0.5618"));
    EXPECT_EQ(stock::itemStockValue(m("-2"), m("1.5"), m("0")).purValue, m("-3"));

    stock::StockAsOfDate(db(), day());
    const stock::StockValueTotals t = stock::stockValueTotals(db());
    EXPECT_EQ(t.purValue, m("72.991"));    // 26.5 x 2.5 + 6 x 1.1235
    EXPECT_EQ(t.saleValue, m("148.125"));  // 26.5 x 3.25 + 6 x 2 + 5 x 10

    // A stock within the limit whose value is not, and a value alone past it.
    EXPECT_THROW(stock::itemStockValue(m("10000000000"), m("10"), m("0")), core::Error);
    db().exec(QStringLiteral("UPDATE \"2tblItem\" SET tOpnStock = 99999999999, npp = 2 WHERE tItemCode = '002001'"));
    stock::StockAsOfDate(db(), day());
    try {
        stock::stockValueTotals(db());
        ADD_FAILURE() << "no amount notice";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.text(), QString::fromLatin1(Money::TooLargeMessage));
    }
}

TEST_F(StockFiguresTest, ReOrderWarning)
{
    EXPECT_EQ(stock::reOrderWarning(m("26.5"), m("30")), "RE-ORDER");
    EXPECT_EQ(stock::reOrderWarning(m("5"), m("5")), "RE-ORDER");
    EXPECT_EQ(stock::reOrderWarning(m("5.0001"), m("5")), "");
    EXPECT_EQ(stock::reOrderWarning(m("-3"), m("0")), "");
}

// The line profit of the sale cost view, shared by the gross profit report and the income
// statement: quantity x (rate - cost), cost the line's N1, else the item's npp, 0 without a cost.
TEST_F(StockFiguresTest, LineProfitOfTheSaleCostView)
{
    db().exec(
        QStringLiteral("INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, npp) VALUES ('LP0', 'NO COST', 'HARDWARE', "
                       "0), ('LP11', 'COST 11', 'HARDWARE', 11)"));
    struct Case {
        const char *memo, *item, *qty, *rate, *n1, *profit;
    };
    const Case cases[] = {{"L1", "LP0", "10", "15", "12", "30"},         {"L2", "LP11", "10", "15", "0", "40"},
                          {"L3", "LP0", "10", "15", "0", "0"},           {"L4", "GONE", "10", "15", "0", "0"},
                          {"L5", "LP0", "0.3", "1.0007", "1", "0.0002"}, {"L6", "LP11", "3", "10", "12.3333", "-6.9999"}};
    for (const Case& c : cases)
        db().exec(
            QStringLiteral("INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tPRate, n1) VALUES ('250401', :m, :i, "
                           ":q, :r, :n)"),
            {{":m", c.memo}, {":i", c.item}, {":q", c.qty}, {":r", c.rate}, {":n", c.n1}});
    Money total;
    for (const Case& c : cases) {
        const Money p = db().sum(QStringLiteral("SELECT LineProfit FROM qrPurRate WHERE tMemo = :m"), {{":m", c.memo}});
        EXPECT_EQ(p, m(c.profit)) << c.memo;
        total += p;
    }
    EXPECT_EQ(db().sum(QStringLiteral("SELECT SUM(LineProfit) FROM qrPurRate WHERE dDate = '250401'")), total);
}

TEST_F(StockFiguresTest, SaleDiscountOfAPeriod)
{
    EXPECT_EQ(stock::saleDiscountTotal(db(), QStringLiteral("250301"), day()), m("1.25"));
    EXPECT_EQ(stock::saleDiscountTotal(db(), QStringLiteral("250228"), QStringLiteral("250316")), m("5.75"));
    EXPECT_EQ(stock::saleDiscountTotal(db(), QStringLiteral("250401"), QStringLiteral("250430")), Money());
}

}  // namespace
