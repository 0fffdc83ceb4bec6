#include "trade/SerialPieces.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "trade/StoreChecks.h"

namespace trade {

namespace t = db::tables;

namespace {

using db::tables::table;

// A serial's key: "SN-1", "sn-1" and " SN-1 " name one piece (db/NameKeys.h).
using db::sql::nameKey;

// The serial of a line names a piece: it is none of the marks of a line without one ("-" on
// memo lines, "N/A" on return lines, or nothing).
QString namesPiece(const char* column) { return SerialPieces::namesAPiece(QString::fromLatin1(column)); }

// Of the stored lines of `lines` with the piece's item and serial (alias `p`), those whose memo's
// stored return gave the piece back.
QString givenBack(const char* lines, const char* returns)
{
    return QStringLiteral("(SELECT COUNT(*) FROM %1 AS l WHERE l.tItemCode = p.tItemCode AND %2 = %3 AND %4)")
        .arg(table(lines), nameKey("l.tDesc"), nameKey("p.tDesc"), SerialPieces::takenBack(lines, returns));
}

// An aggregate of the stored lines of `lines` with the piece's item and serial (alias `p`).
QString ofThePiece(const char* aggregate, const char* lines)
{
    return QStringLiteral("(SELECT %1 FROM %2 AS l WHERE l.tItemCode = p.tItemCode AND %3 = %4)")
        .arg(QLatin1String(aggregate), table(lines), nameKey("l.tDesc"), nameKey("p.tDesc"));
}

// SQL: no purchase line of the item and serial `key` (of the item of the piece `p`) is dated on
// or before `firstSale`: the serial was sold before any purchase named it (or never bought).
QString noPurchaseBefore(const QString& key, const QString& firstSale)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 AS f WHERE f.tItemCode = p.tItemCode AND %2 = %3 AND f.dDate <= %4)")
        .arg(table(t::Purchase), nameKey("f.tDesc"), key, firstSale);
}

// SQL: how many other serials of the piece's item (alias `p`) count as pieces of the opening
// stock (sold before any purchase named them): one pass over the item's serials sold.
QString otherOpeningPieces()
{
    return QStringLiteral(
               "(SELECT COUNT(*) FROM (SELECT %2 AS k, MIN(o.dDate) AS fs FROM %1 AS o WHERE o.tItemCode = p.tItemCode "
               "AND %3 AND %2 <> %4 GROUP BY %2) AS g WHERE %5)")
        .arg(table(t::Sale), nameKey("o.tDesc"), SerialPieces::namesAPiece(QStringLiteral("o.tDesc")), nameKey("p.tDesc"),
             noPurchaseBefore(QStringLiteral("g.k"), QStringLiteral("g.fs")));
}

// SQL: every row of `pieces` (a SELECT naming a piece by tItemCode and tDescKey on each row,
// with columns of its own) with the columns that count the piece, each a seek on the lines of its
// item: bought, sold, takenBack, sentBack, firstSale, firstPurchase, openingStock, otherOpening.
// The pieces are counted first and kept (MATERIALIZED): the item's other pieces of the opening
// stock are read only for a piece that no purchase brought on or before its first sale (a piece
// never sold: on any day), from the counts already read, never by seeking the lines again.
// A caller may go on with ORDER BY on the outer query (alias `p`).
QString counted(const QString& pieces)
{
    return QStringLiteral("WITH c AS MATERIALIZED (SELECT p.*, %1 AS bought, %2 AS sold, %3 AS takenBack, %4 AS sentBack, "
                          "%5 AS firstSale, %6 AS firstPurchase, (SELECT i.tOpnStock FROM %7 AS i WHERE i.tItemCode = "
                          "p.tItemCode) AS openingStock FROM (%8) AS p) SELECT p.*, CASE WHEN p.firstPurchase IS NULL OR "
                          "p.firstPurchase > COALESCE(p.firstSale, '999999') THEN %9 ELSE 0 END AS otherOpening FROM c AS p")
        .arg(ofThePiece("COUNT(*)", t::Purchase), ofThePiece("COUNT(*)", t::Sale), givenBack(t::Sale, t::SaleRet),
             givenBack(t::Purchase, t::PurRet), ofThePiece("MIN(l.dDate)", t::Sale), ofThePiece("MIN(l.dDate)", t::Purchase),
             table(t::Item), pieces, otherOpeningPieces());
}

// What counted() reads of a piece.
struct Counts {
    explicit Counts(const db::Query& q)
        : bought(q.integer("bought")), sold(q.integer("sold")), takenBack(q.integer("takenBack")),
          sentBack(q.integer("sentBack")), firstSale(q.text("firstSale")), firstPurchase(q.text("firstPurchase")),
          openingStock(q.value(QStringLiteral("openingStock")).toDouble()), otherOpening(q.integer("otherOpening"))
    {}

    // A serial sold before any purchase named it came with the item's opening stock, as long as
    // that stock holds a piece more than the item's other such serials take. Stored dates
    // ("yymmdd" of 2000-2099) compare as texts.
    bool opening() const
    {
        return sold > 0 && (bought == 0 || firstSale < firstPurchase) && otherOpening + 1 <= openingStock + 0.00005;
    }

    // A stored purchase or sale line names the serial.
    bool known() const { return bought > 0 || sold > 0; }

    // The pieces in stock; without `openingAllowed` the serial is no piece of the opening stock
    // (a change that may not make it one).
    int inStock(bool openingAllowed = true) const
    {
        return (openingAllowed && opening() ? 1 : 0) + bought + takenBack - sold - sentBack;
    }

    // The counts with one more sale line (or purchase line) of the piece dated `date`; a line
    // without a date is taken as later than every stored line.
    Counts withLine(bool sale, const QString& date) const
    {
        Counts c = *this;
        const QString day = date.isEmpty() ? QStringLiteral("999999") : date;
        QString& first = sale ? c.firstSale : c.firstPurchase;
        if (first.isEmpty() || day < first) first = day;
        ++(sale ? c.sold : c.bought);
        return c;
    }

    int bought, sold, takenBack, sentBack;
    QString firstSale, firstPurchase;  // "yymmdd", empty without such a line
    double openingStock;               // the item's opening stock (tOpnStock)
    int otherOpening;                  // the item's other serials that count as pieces of its opening stock
};

// A compound SELECT holds at most a few hundred parts: the pieces are counted again in groups.
constexpr std::size_t GroupSize = 200;

}  // namespace

QString SerialPieces::takenBack(const char* lines, const char* returns)
{
    // Most lines have no return: one seek says so before the return's lines are looked at.
    // Quantities are compared with a margin far below a unit: sums of stored numbers need not be
    // exact.
    return QStringLiteral(
               "(EXISTS (SELECT 1 FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode) "
               "AND (EXISTS (SELECT 1 FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode AND %3 = %4) "
               "OR (SELECT SUM(r.tQuantity) FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode) >= "
               "(SELECT SUM(q.tQuantity) FROM %1 AS q WHERE q.tMemo = l.tMemo AND q.tItemCode = l.tItemCode) - 0.00005))")
        .arg(table(lines), table(returns), nameKey("r.tDesc"), nameKey("l.tDesc"));
}

QString SerialPieces::namesAPiece(const QString& column)
{
    return QStringLiteral("%1 NOT IN ('-', 'n/a', '')").arg(db::sql::nameKey(column));
}

QString SerialPieces::alreadySold(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 is already sold.").arg(serial, itemName);
}

QString SerialPieces::alreadyInStock(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 is already in stock.").arg(serial, itemName);
}

QString SerialPieces::twoLines(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 stands on two lines of this memo.").arg(serial, itemName);
}

QString SerialPieces::soldTwice(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 is already sold: this would leave it sold twice.").arg(serial, itemName);
}

QString SerialPieces::inStockTwice(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 is already in stock: this would leave it in stock twice.").arg(serial, itemName);
}

QString SerialPieces::onePiece(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 is one piece: its line's quantity must be 1.").arg(serial, itemName);
}

QString SerialPieces::notOnMemo(const QString& serial, const QString& itemName, const QString& memo)
{
    return QStringLiteral("Memo %3 holds no serial %1 of %2.").arg(serial, itemName, memo);
}

QString SerialPieces::notInStock(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 is not in stock: no purchase brought it, and the item's opening stock holds no "
                          "piece for it.")
        .arg(serial, itemName);
}

QString SerialPieces::soldFromPurchase(const QString& serial, const QString& itemName, const QString& sale)
{
    return QStringLiteral("Serial %1 of %2 was sold on %3: the purchase that brought it cannot be deleted or changed to "
                          "leave it out.")
        .arg(serial, itemName, sale);
}

QString SerialPieces::sentBackSold(const QString& serial, const QString& itemName, const QString& sale)
{
    return QStringLiteral("Serial %1 of %2 was sold on %3: it cannot be sent back to the supplier.").arg(serial, itemName, sale);
}

QString SerialPieces::twoReturnLines(const QString& serial, const QString& itemName)
{
    return QStringLiteral("Serial %1 of %2 stands on two lines of this return.").arg(serial, itemName);
}

void SerialPieces::checkReturnedPieces(db::Connection& db, const MemoKind& memo, const QString& number, const QString& lines,
                                       const db::Binds& binds)
{
    // The return lines naming something of an item that the memo holds by serials; for each, how
    // many of the memo's lines of the item hold it and how many return lines name it.
    const QString memoLines = table(memo.lines);
    auto q = db.query(
        QStringLiteral("SELECT x.tItemCode, x.tDesc, x.tQuantity, COALESCE((SELECT i.tItemName FROM %1 AS i "
                       "WHERE i.tItemCode = x.tItemCode), x.tItemCode) AS name, "
                       "(SELECT COUNT(*) FROM %2 AS l WHERE l.tMemo = :m AND l.tItemCode = x.tItemCode AND %3 = %4) AS held, "
                       "(SELECT COUNT(*) FROM (%5) AS y WHERE y.tItemCode = x.tItemCode AND %6 = %4) AS named "
                       "FROM (%5) AS x WHERE %7 AND EXISTS (SELECT 1 FROM %2 AS l WHERE l.tMemo = :m "
                       "AND l.tItemCode = x.tItemCode AND %8)")
            .arg(table(t::Item), memoLines, nameKey("l.tDesc"), nameKey("x.tDesc"), lines, nameKey("y.tDesc"),
                 namesPiece("x.tDesc"), namesPiece("l.tDesc")),
        binds + db::Binds{{":m", number}});
    while (q.next()) {
        const QString serial = q.text("tDesc"), name = q.text("name");
        if (q.integer("held") == 0) throw core::Error(notOnMemo(serial, name, number));
        if (q.money("tQuantity") != core::Money::fromUnits(1)) throw QuantityRefusal(onePiece(serial, name));
        if (q.integer("named") > 1) throw core::Error(twoReturnLines(serial, name));
    }
}

SerialPieces::SerialPieces(db::Connection& db, Change change, const QString& lines, const db::Binds& binds)
    : db_(db), change_(change)
{
    // One piece per item and serial as compared; its name is the serial as one of the lines spells it.
    auto q = db_.query(
        counted(QStringLiteral("SELECT g.tItemCode, g.tDesc, g.tDescKey, COALESCE((SELECT i.tItemName FROM %1 AS i "
                               "WHERE i.tItemCode = g.tItemCode), g.tItemName) AS name FROM (SELECT x.tItemCode, %4 AS tDescKey, "
                               "MIN(x.tDesc) AS tDesc, MIN(x.tItemName) AS tItemName FROM (%2) AS x WHERE %3 "
                               "GROUP BY x.tItemCode, %4) AS g")
                    .arg(table(t::Item), lines, namesPiece("x.tDesc"), nameKey("x.tDesc"))),
        binds);
    while (q.next()) {
        const Counts c(q);
        pieces_.push_back(
            {q.text("tItemCode"), q.text("tDesc"), q.text("tDescKey"), q.text("name"), c.inStock(), c.opening(), c.known()});
    }
}

SerialPieces SerialPieces::ofMemoSave(db::Connection& db, const MemoKind& kind, const db::StagingOwner& owner,
                                      const QString& editedMemo)
{
    const QString staging = table(kind.staging), items = table(t::Item);
    const QString ownLines = owner.where(QStringLiteral("s"));
    db::Binds binds = owner.binds();
    const db::Binds edited{{":edited", editedMemo.isNull() ? QStringLiteral("") : editedMemo}};
    // One piece, one line: the same serial of an item twice in the memo takes (or brings) it
    // twice. A stored memo that already holds a piece on two lines (two spellings stored before
    // serials were compared as read) may keep them, not add a third.
    auto twice = db.query(
        QStringLiteral(
            "SELECT g.tDesc, COALESCE((SELECT i.tItemName FROM %1 AS i WHERE i.tItemCode = g.tItemCode), g.tItemName) "
            "AS name FROM (SELECT s.tItemCode, %5 AS tDescKey, MIN(s.tDesc) AS tDesc, MIN(s.tItemName) AS tItemName, "
            "COUNT(*) AS n FROM %2 AS s WHERE %3 AND %4 GROUP BY s.tItemCode, %5) AS g WHERE g.n > 1 AND g.n > (SELECT COUNT(*) "
            "FROM %6 AS e WHERE e.tMemo = :edited AND e.tItemCode = g.tItemCode AND %7 = %8)")
            .arg(items, staging, ownLines, namesPiece("s.tDesc"), nameKey("s.tDesc"), table(kind.lines), nameKey("e.tDesc"),
                 nameKey("g.tDesc")),
        binds + edited);
    if (twice.next()) throw core::Error(twoLines(twice.text("tDesc"), twice.text("name")));

    QString lines =
        QStringLiteral("SELECT s.tItemCode, s.tDesc, s.tDescKey, s.tItemName FROM %1 AS s WHERE %2").arg(staging, ownLines);
    if (!editedMemo.isEmpty()) {
        lines += QStringLiteral(" UNION ALL SELECT tItemCode, tDesc, tDescKey, tItemName FROM %1 WHERE tMemo = :edited")
                     .arg(table(kind.lines));
        binds += edited;
    }
    return SerialPieces(db, kind.sellsPieces ? Change::SaleMemo : Change::PurchaseMemo, lines, binds);
}

SerialPieces SerialPieces::ofStoredMemo(db::Connection& db, const MemoKind& kind, const QString& memo, bool deleting)
{
    const Change change = kind.sellsPieces ? Change::Other : deleting ? Change::PurchaseDelete : Change::PurchaseReturn;
    return SerialPieces(
        db, change,
        QStringLiteral("SELECT tItemCode, tDesc, tDescKey, tItemName FROM %1 WHERE tMemo = :memo").arg(table(kind.lines)),
        {{":memo", memo}});
}

void SerialPieces::checkLineToStage(db::Connection& db, const MemoKind& kind, const QString& itemCode, const QString& serial,
                                    const QString& date, const QString& editedMemo)
{
    const db::Binds binds{{":stageItem", itemCode}, {":stageSerial", core::nameKey(serial)}};
    auto q = db.query(counted(QStringLiteral("SELECT st.tItemCode, st.tDescKey, COALESCE((SELECT i.tItemName FROM %1 AS i WHERE "
                                             "i.tItemCode = st.tItemCode), st.tItemCode) AS name FROM (SELECT :stageItem AS "
                                             "tItemCode, :stageSerial AS %3) AS st WHERE %2")
                                  .arg(table(t::Item), namesPiece("st.tDesc"), nameKey("tDesc"))),
                      binds);
    if (!q.next()) return;  // no piece: a line without serial
    // The memo being edited already takes (or brings) the piece: storing it again changes nothing.
    if (!editedMemo.isEmpty() &&
        db.exists(QStringLiteral("SELECT 1 FROM %1 AS e WHERE e.tMemo = :m AND e.tItemCode = :stageItem AND %2 = :stageSerial")
                      .arg(table(kind.lines), nameKey("e.tDesc")),
                  db::Binds{{":m", editedMemo}} + binds))
        return;
    const Counts now(q);
    const Change change = kind.sellsPieces ? Change::SaleMemo : Change::PurchaseMemo;
    if (const auto refusal =
            refusalOf(change, serial, q.text("name"), now.inStock(), now.withLine(kind.sellsPieces, date).inStock(), now.known()))
        throw core::Error(*refusal);
}

void SerialPieces::checkSentBack(db::Connection& db, const QString& memo, const QString& itemCode, const QString& descriptionKey,
                                 bool wholeQuantity)
{
    // The memo's pieces of the item that the line sends back, less those its stored return
    // already sent back: each is counted as the stock holds it now.
    auto q = db.query(
        counted(QStringLiteral("SELECT g.tItemCode, g.tDesc, g.tDescKey, COALESCE((SELECT i.tItemName FROM %1 AS i "
                               "WHERE i.tItemCode = g.tItemCode), g.tItemName) AS name FROM (SELECT l.tItemCode, l.tDescKey, "
                               "MIN(l.tDesc) AS tDesc, MIN(l.tItemName) AS tItemName FROM %2 AS l WHERE l.tMemo = :m "
                               "AND l.tItemCode = :i AND %3 AND (:whole = 1 OR l.tDescKey = :dk) AND NOT %4 "
                               "GROUP BY l.tItemCode, l.tDescKey) AS g")
                    .arg(table(t::Item), table(t::Purchase), namesPiece("l.tDesc"), takenBack(t::Purchase, t::PurRet))),
        {{":m", memo}, {":i", itemCode}, {":dk", descriptionKey}, {":whole", wholeQuantity ? 1 : 0}});
    while (q.next()) {
        const Counts now(q);
        // Sending the piece back takes one from the stock: refused where none is left, as check()
        // refuses it at Save.
        if (now.inStock() > 0) continue;
        const QString sale = latestSale(db, q.text("tItemCode"), q.text("tDescKey"));
        const QString serial = q.text("tDesc"), name = q.text("name");
        throw core::Error(sale.isEmpty() ? soldTwice(serial, name) : sentBackSold(serial, name, sale));
    }
}

QStringList SerialPieces::serialsInStock(db::Connection& db, const QString& itemCode)
{
    // The item's pieces named on its purchase lines, each counted once, in the order of their
    // first purchase; a piece is offered when a sale of it now would be stored.
    auto q = db.query(counted(QStringLiteral("SELECT f.tItemCode, %3 AS tDescKey, MIN(f.tDesc) AS tDesc, MIN(f.tMemo) AS "
                                             "first FROM %1 AS f WHERE f.tItemCode = :c AND %2 GROUP BY f.tItemCode, %3")
                                  .arg(table(t::Purchase), namesPiece("f.tDesc"), nameKey("f.tDesc"))) +
                          QStringLiteral(" ORDER BY p.first, p.tDesc"),
                      {{":c", itemCode}});
    QStringList out;
    while (q.next()) {
        const Counts now(q);
        const int after = now.withLine(true, QString()).inStock();
        // Refused below none only when the sale takes the count further down (see refuse()).
        if (after >= 0 || after >= now.inStock()) out << q.text("tDesc");
    }
    return out;
}

std::optional<QString> SerialPieces::refusalOf(Change change, const QString& serial, const QString& name, int before, int now,
                                               bool knownBefore)
{
    if (now < 0 && now < before) {
        if (change == Change::SaleMemo) return knownBefore ? alreadySold(serial, name) : notInStock(serial, name);
        return soldTwice(serial, name);
    }
    if (now > 1 && now > before)
        return change == Change::PurchaseMemo ? alreadyInStock(serial, name) : inStockTwice(serial, name);
    return std::nullopt;
}

QString SerialPieces::latestSale(db::Connection& db, const QString& item, const QString& key)
{
    return db
        .scalar(QStringLiteral("SELECT tMemo FROM %1 WHERE tItemCode = :i AND %2 = :k ORDER BY dDate DESC, tMemo DESC LIMIT 1")
                    .arg(table(t::Sale), nameKey("tDesc")),
                {{":i", item}, {":k", key}})
        .toString();
}

void SerialPieces::check() const
{
    for (std::size_t first = 0; first < pieces_.size(); first += GroupSize) {
        const std::size_t end = std::min(pieces_.size(), first + GroupSize);
        QStringList parts;
        db::Binds binds;
        for (std::size_t i = first; i < end; ++i) {
            const QString n = QString::number(i);
            parts << QStringLiteral("SELECT :n%1 AS n, :i%1 AS tItemCode, :d%1 AS %2").arg(n, nameKey("tDesc"));
            binds += db::Binds{{QStringLiteral(":n") + n, static_cast<qlonglong>(i)},
                               {QStringLiteral(":i") + n, pieces_[i].item},
                               {QStringLiteral(":d") + n, pieces_[i].key}};
        }
        auto q = db_.query(counted(parts.join(QStringLiteral(" UNION ALL "))), binds);
        while (q.next()) {
            const Piece& piece = pieces_.at(static_cast<std::size_t>(q.value(QStringLiteral("n")).toLongLong()));
            // A purchase that is deleted or changed never turns a piece it brought into one of the
            // opening stock: the sale that took the piece stays a sale of the purchased piece.
            const bool purchase = change_ == Change::PurchaseMemo || change_ == Change::PurchaseDelete;
            const int now = Counts(q).inStock(!purchase || piece.openingBefore);
            const auto refusal = refusalOf(change_, piece.serial, piece.name, piece.before, now, piece.knownBefore);
            if (!refusal) continue;
            if (purchase && now < 0)
                throw core::Error(soldFromPurchase(piece.serial, piece.name, latestSale(db_, piece.item, piece.key)));
            if (change_ == Change::PurchaseReturn && now < 0) {
                const QString sale = latestSale(db_, piece.item, piece.key);
                if (!sale.isEmpty()) throw core::Error(sentBackSold(piece.serial, piece.name, sale));
            }
            throw core::Error(*refusal);
        }
    }
}

}  // namespace trade
