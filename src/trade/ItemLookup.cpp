#include "trade/ItemLookup.h"

#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "trade/SerialPieces.h"

namespace trade {

namespace t = db::tables;

using db::sql::nameKey;

std::optional<LineItem> ItemLookup::item(const QString& code) const
{
    auto q = db_.query(QStringLiteral("SELECT tItemCode, tItemName, tuNit, nSalePrice, npp, tGroupName, tStock, nReOrSize, "
                                      "nReOrLabel, nDiscount FROM %1 WHERE tItemCode = :c")
                           .arg(QString::fromLatin1(t::Item)),
                       {{":c", code}});
    if (!q.next()) return std::nullopt;
    return LineItem{q.text("tItemCode"),  q.text("tItemName"), q.text("tuNit"),      q.money("nSalePrice"), q.money("npp"),
                    q.text("tGroupName"), q.money("tStock"),   q.money("nReOrSize"), q.money("nReOrLabel"), q.money("nDiscount")};
}

QList<QPair<QString, QString>> ItemLookup::search(const QString& prefix) const
{
    // A name's beginning is compared as every name lookup compares, letter case aside (core::nameKey):
    // "cab" finds "Cable". The catalogue is read in name order, as the empty search lists it whole.
    auto q = db_.query(QStringLiteral("SELECT tItemCode, tItemName FROM %1 ORDER BY tItemName ASC").arg(QString::fromLatin1(t::Item)));
    const QString beginning = prefix.isEmpty() ? QString() : core::nameKey(prefix);
    QList<QPair<QString, QString>> out;
    while (q.next()) {
        const QString name = q.text("tItemName");
        if (prefix.isEmpty() || core::nameKey(name).startsWith(beginning)) out.append({name, q.text("tItemCode")});
    }
    return out;
}

bool ItemLookup::anyCategory() const
{
    return db_.exists(QStringLiteral("SELECT tGroupName FROM %1").arg(QString::fromLatin1(t::ItemGroup)));
}

core::Money ItemLookup::stockOnHand(const QString& code) const
{
    const QString sum = QStringLiteral("(SELECT SUM(tQuantity) FROM %1 WHERE tItemCode = :c)");
    auto q = db_.query(QStringLiteral("SELECT (SELECT tOpnStock FROM %1 WHERE tItemCode = :c) AS opening, %2 AS bought, "
                                      "%3 AS sold, %4 AS sentBack, %5 AS takenBack")
                           .arg(QString::fromLatin1(t::Item), sum.arg(QString::fromLatin1(t::Purchase)),
                                sum.arg(QString::fromLatin1(t::Sale)), sum.arg(QString::fromLatin1(t::PurRet)),
                                sum.arg(QString::fromLatin1(t::SaleRet))),
                       {{":c", code}});
    if (!q.next()) return {};
    return q.money("opening") + q.money("bought") - q.money("sold") - q.money("sentBack") + q.money("takenBack");
}

QStringList ItemLookup::unsoldSerials(const QString& code, const QString& editedMemo) const
{
    // A "-" for each line bought without serial that is still in stock, then the pieces a sale
    // may take, counted as the memo store counts them.
    auto q = db_.query(QStringLiteral("SELECT tDesc FROM %1 WHERE tItemCode = :c AND tDesc = '-' AND t1 = '-'")
                           .arg(QString::fromLatin1(t::Purchase)),
                       {{":c", code}});
    QStringList out;
    while (q.next()) out << q.text("tDesc");
    out << SerialPieces::serialsInStock(db_, code);
    if (editedMemo.isEmpty()) return out;
    auto own = db_.query(QStringLiteral("SELECT tDesc FROM %1 WHERE tMemo = :m AND tItemCode = :c AND %2 ORDER BY tDesc")
                             .arg(QString::fromLatin1(t::Sale), SerialPieces::namesAPiece(QStringLiteral("tDesc"))),
                         {{":m", editedMemo}, {":c", code}});
    QStringList keys;
    for (const QString& s : std::as_const(out)) keys << core::nameKey(s);
    while (own.next()) {
        const QString serial = own.text("tDesc");
        if (keys.contains(core::nameKey(serial))) continue;
        keys << core::nameKey(serial);
        out << serial;
    }
    return out;
}

int ItemLookup::markSoldSerials(const QString& code) const
{
    // The first purchase line of a serial is the one of the lowest memo number; it alone carries
    // the mark, whatever the other lines of that serial show.
    // The first memo of each sold serial is found in one pass over the item's purchase lines (a
    // lowest memo looked up per candidate line would read an item bought thousands of times
    // thousands of times over).
    const QString p = QString::fromLatin1(t::Purchase);
    // Each serial's first memo comes from one pass over the item's entries of the serial index;
    // whether the serial was sold is one seek per serial on the sale lines, and the lines to mark
    // are one seek per sold serial on the same index (a row-value IN over the serial's key would
    // step through every line of the item instead).
    return db_.exec(QStringLiteral("UPDATE %1 SET t1 = 'X' WHERE rowid IN (SELECT p.rowid FROM (SELECT %4 AS piece, "
                                   "MIN(f.tMemo) AS first FROM %1 AS f WHERE f.tItemCode = :c GROUP BY %4) AS g "
                                   "JOIN %1 AS p ON p.tItemCode = :c AND %3 = g.piece AND p.tMemo = g.first AND p.t1 = '-' "
                                   "WHERE EXISTS (SELECT 1 FROM %2 AS s WHERE s.tItemCode = :c AND %5 = g.piece))")
                        .arg(p, QString::fromLatin1(t::Sale), nameKey("p.tDesc"), nameKey("f.tDesc"), nameKey("s.tDesc")),
                    {{":c", code}});
}

QVariant ItemLookup::memoOfSerial(const QString& serial) const
{
    // A serial sold is normally one bought: its items come from the purchase lines' serial
    // index, and the sale lines are read by item. A serial typed at a sale that no purchase
    // line carries is looked for among all sale lines.
    // "-" stands on every line sold without a serial; it names no piece.
    const QString key = core::nameKey(serial);
    if (key.isEmpty() || key == QLatin1String("-")) return QVariant();
    const QString s = QString::fromLatin1(t::Sale), p = QString::fromLatin1(t::Purchase);
    const QVariant bought = db_.scalar(QStringLiteral("SELECT MIN(s.tMemo) FROM %1 AS s WHERE %3 = :d AND s.tItemCode IN "
                                                      "(SELECT tItemCode FROM %2 WHERE %4 = :d)")
                                           .arg(s, p, nameKey("s.tDesc"), nameKey("tDesc")),
                                       {{":d", key}});
    if (!bought.isNull()) return bought;
    return db_.scalar(QStringLiteral("SELECT MIN(tMemo) FROM %1 WHERE %2 = :d").arg(s, nameKey("tDesc")), {{":d", key}});
}

ItemLookup::StockFigures ItemLookup::stockFigures(const QString& code) const
{
    auto q = db_.query(
        QStringLiteral("SELECT nReOrSize, nReOrLabel, tStock FROM %1 WHERE tItemCode = :c").arg(QString::fromLatin1(t::Item)),
        {{":c", code}});
    if (!q.next()) return {};
    return {q.money("nReOrSize"), q.money("nReOrLabel"), q.money("tStock")};
}

}  // namespace trade
