/*
 * Builds and runs the item-table fills behind the stock reports: the stock as of a day, the
 * summary sale columns and the item history rows, each as FillStatement SQL that a small wrapper
 * executes with its binds. Stock values are computed in C++ with Money from tStock, so
 * stockValueTotals reads whatever StockAsOfDate last wrote there. The item history empties the
 * user's rows, then inserts an opening row and one row per line, all inside one transaction.
 */
#include "reports/StockFigures.h"

#include "db/Tables.h"
#include "db/Transaction.h"

namespace reports::stock {

namespace {

using core::Money;
using db::tables::Item;

// The sum of one line table's quantities for the item of the UPDATE's current row, on a date
// condition over the line's dDate; 0 when there is none.
QString itemSum(const char* table, const QString& column, const QString& dateCondition)
{
    // Correlated on the UPDATE's current item row; dateCondition is pasted right after l.dDate,
    // such as "<= :asOf".
    return QStringLiteral("COALESCE((SELECT SUM(l.%1) FROM %2 AS l WHERE l.tItemCode = %3.tItemCode AND l.dDate %4), 0)")
        .arg(column, QLatin1String(table), QLatin1String(Item), dateCondition);
}

}  // namespace

FillStatement stockAsOfDateStatement(const QString& asOf)
{
    const QString upTo = QStringLiteral("<= :asOf");
    const QString q = QStringLiteral("tQuantity");
    FillStatement s;
    s.name = QStringLiteral("stock as of a day");
    // For example opening 10, purchases 5, sales 7, purchase returns 1 and sale returns 2 give
    // tStock 10 + 5 - 7 - 1 + 2 = 9.
    s.sql = QStringLiteral("UPDATE %1 SET tStock = tOpnStock + %2 - %3 - %4 + %5")
                .arg(QLatin1String(Item), itemSum(db::tables::Purchase, q, upTo), itemSum(db::tables::Sale, q, upTo),
                     itemSum(db::tables::PurRet, q, upTo), itemSum(db::tables::SaleRet, q, upTo));
    // One bind serves all four subqueries, since each uses the same :asOf name.
    s.binds = {{QStringLiteral(":asOf"), asOf}};
    return s;
}

void StockAsOfDate(db::Connection& db, const QString& asOf)
{
    const FillStatement s = stockAsOfDateStatement(asOf);
    db.exec(s.sql, s.binds);
}

ItemStockValue itemStockValue(Money stock, Money purchasePrice, Money salePrice)
{
    return {stock.times(purchasePrice), stock.times(salePrice)};
}

StockValueTotals stockValueTotals(db::Connection& db, StockValues values)
{
    // With PurchaseOnly the sale price passed is zero, so saleValue stays zero and the real sale
    // price is never multiplied.
    const bool withSale = values == StockValues::PurchaseAndSale;
    StockValueTotals t;
    db::Query q = db.query(QStringLiteral("SELECT tStock, npp, nSalePrice FROM %1").arg(QLatin1String(Item)));
    // Each item's values are rounded first and then added, so the total equals the sum of the
    // per-item values; the additions may raise the amount notice.
    while (q.next()) {
        const ItemStockValue v = itemStockValue(q.money(QStringLiteral("tStock")), q.money(QStringLiteral("npp")),
                                                withSale ? q.money(QStringLiteral("nSalePrice")) : Money());
        t.purValue += v.purValue;
        t.saleValue += v.saleValue;
    }
    return t;
}

QString reOrderWarning(Money stock, Money warningLevel)
{
    // A level of 0 or below switches the warning off: level 5 with stock 5 gives RE-ORDER, level 0
    // with stock -3 gives an empty text.
    return warningLevel > Money() && stock <= warningLevel ? ReOrderText : QString();
}

FillStatement summarySaleStatement(const QString& from, const QString& to)
{
    // Each line table's sums of the period, grouped by item once (a range of its date index),
    // joined to every item so that an item without lines gets 0.
    const auto sums = [](const char* table) {
        return QStringLiteral(
                   "(SELECT tItemCode, SUM(tQuantity) AS q, SUM(nAmount) AS a FROM %1 WHERE dDate BETWEEN :from AND :to "
                   "GROUP BY tItemCode)")
            .arg(QLatin1String(table));
    };
    FillStatement s;
    s.name = QStringLiteral("summary sale columns");
    // The LEFT JOINs start from every item, so an item without lines gets 0 in all four columns
    // instead of keeping its old values; UPDATE ... FROM matches each item to its own itemSums
    // row.
    s.sql =
        QStringLiteral("UPDATE %1 SET nsQny = itemSums.sq, nsTot = itemSums.st, npQny = itemSums.rq, npTot = itemSums.rt FROM "
                       "(SELECT i.tItemCode, COALESCE(saleSums.q, 0) AS sq, COALESCE(saleSums.a, 0) AS st, "
                       "COALESCE(returnSums.q, 0) AS rq, COALESCE(returnSums.a, 0) AS rt FROM %1 AS i "
                       "LEFT JOIN %2 AS saleSums ON saleSums.tItemCode = i.tItemCode "
                       "LEFT JOIN %3 AS returnSums ON returnSums.tItemCode = i.tItemCode) AS itemSums "
                       "WHERE itemSums.tItemCode = %1.tItemCode")
            .arg(QLatin1String(Item), sums(db::tables::Sale), sums(db::tables::SaleRet));
    s.binds = {{QStringLiteral(":from"), from}, {QStringLiteral(":to"), to}};
    return s;
}

void writeSummarySaleColumns(db::Connection& db, const QString& from, const QString& to)
{
    const FillStatement s = summarySaleStatement(from, to);
    db.exec(s.sql, s.binds);
}

std::vector<FillStatement> itemHistoryPasses(const QString& itemCode, const QString& till, const QString& user)
{
    // :item and :user go to every pass; lines adds :till for the line passes only, since the
    // opening row has no date limit.
    const db::Binds item = {{QStringLiteral(":item"), itemCode}, {QStringLiteral(":user"), user}};
    db::Binds lines = item;
    lines.append({QStringLiteral(":till"), till});
    const QString into = QStringLiteral("INSERT INTO %1 (tdate, AcctId, Status, Amount, tProID, CtrtID, Description, tuser) ")
                             .arg(QLatin1String(db::tables::ItemHistory));
    std::vector<FillStatement> out;
    // Emptying first keeps a rerun from duplicating rows; other users' rows stay.
    out.push_back(
        movement::emptyUserRows(QStringLiteral("item history: the user's rows emptied"), db::tables::ItemHistory, "tuser", user));
    db::Binds opening = item;
    opening.append({{QStringLiteral(":openingDate"), movement::OpeningDate},
                    {QStringLiteral(":kind"), movement::KindOpening},
                    {QStringLiteral(":noProject"), movement::NoProject}});
    // Selecting from the item table makes an unknown code insert no opening row; tItemCode fills
    // both AcctId and CtrtID here.
    out.push_back({QStringLiteral("item history: opening"),
                   into + QStringLiteral("SELECT :openingDate, tItemCode, :kind, tOpnStock, :noProject, tItemCode, '', :user "
                                         "FROM %1 WHERE tItemCode = :item")
                              .arg(QLatin1String(Item)),
                   opening});
    struct Kind {
        const char* table;
        // status refers to the movement constants, which outlive the loop; sign is pasted in front
        // of tQuantity.
        const QString& status;
        const char* sign;
    };
    for (const Kind& k :
         {Kind{db::tables::Purchase, movement::KindPurchase, ""}, Kind{db::tables::Sale, movement::KindSale, "-"},
          Kind{db::tables::PurRet, movement::KindPurchaseReturn, "-"}, Kind{db::tables::SaleRet, movement::KindSaleReturn, ""}}) {
        db::Binds binds = lines;
        binds.append({{QStringLiteral(":kind"), k.status}, {QStringLiteral(":noProject"), movement::NoProject}});
        // Sales and purchase returns prefix '-', so a sale of 4 becomes Amount -4 and the Amounts
        // sum to the stock at the end of till.
        out.push_back({QStringLiteral("item history: %1").arg(QLatin1String(k.table)),
                       into + QStringLiteral("SELECT dDate, tItemCode, :kind, %1tQuantity, :noProject, tCustcode, tMemo, :user "
                                             "FROM %2 WHERE tItemCode = :item AND dDate <= :till")
                                  .arg(QLatin1String(k.sign), QLatin1String(k.table)),
                       binds});
    }
    return out;
}

void fillItemHistory(db::Connection& db, const QString& itemCode, const QString& till, const QString& user)
{
    movement::runInTransaction(db, itemHistoryPasses(itemCode, till, user));
}

Money saleDiscountTotal(db::Connection& db, const QString& from, const QString& to)
{
    // Reads the sale memo masters, not their lines, so each memo's discount counts once.
    return db.sum(
        QStringLiteral("SELECT SUM(nDiscount) FROM %1 WHERE dDate BETWEEN :from AND :to").arg(QLatin1String(db::tables::SaleMst)),
        {{QStringLiteral(":from"), from}, {QStringLiteral(":to"), to}});
}

}  // namespace reports::stock
