#include "trade/SerialPieces.h"

#include "core/Error.h"
#include "db/Connection.h"
#include "db/Tables.h"

namespace trade {

namespace t = db::tables;

namespace {

QString table(const char* name) { return QString::fromLatin1(name); }

// Of the stored lines of `lines` with the piece's item and serial (alias `p`), those whose memo's
// stored return gave the piece back: a return line of the item names the serial, or the return
// holds the memo's whole quantity of the item (quantities are compared with a margin far below a
// unit: sums of stored numbers need not be exact).
QString givenBack(const char* lines, const char* returns)
{
    return QStringLiteral(
               "(SELECT COUNT(*) FROM %1 AS l WHERE l.tItemCode = p.tItemCode AND l.tDesc = p.tDesc "
               "AND (EXISTS (SELECT 1 FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode "
               "AND r.tDesc = l.tDesc) "
               "OR (SELECT SUM(r.tQuantity) FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode) >= "
               "(SELECT SUM(q.tQuantity) FROM %1 AS q WHERE q.tMemo = l.tMemo AND q.tItemCode = l.tItemCode) - 0.00005))")
        .arg(table(lines), table(returns));
}

// An aggregate of the stored lines of `lines` with the piece's item and serial (alias `p`).
QString ofThePiece(const char* aggregate, const char* lines)
{
    return QStringLiteral("(SELECT %1 FROM %2 AS l WHERE l.tItemCode = p.tItemCode AND l.tDesc = p.tDesc)")
        .arg(QLatin1String(aggregate), table(lines));
}

// The columns that count the piece `p` (each a seek on the lines of its item).
QString counts()
{
    return QStringLiteral("%1 AS bought, %2 AS sold, %3 AS takenBack, %4 AS sentBack, %5 AS firstSale, %6 AS firstPurchase")
        .arg(ofThePiece("COUNT(*)", t::Purchase), ofThePiece("COUNT(*)", t::Sale), givenBack(t::Sale, t::SaleRet),
             givenBack(t::Purchase, t::PurRet), ofThePiece("MIN(l.dDate)", t::Sale), ofThePiece("MIN(l.dDate)", t::Purchase));
}

// The pieces in stock, from the columns of counts().
int inStock(const db::Query& q)
{
    const int bought = q.integer("bought"), sold = q.integer("sold");
    // A serial sold before any purchase named it came with the opening stock: one piece more.
    // Stored dates ("yymmdd" of 2000-2099) compare as texts.
    const bool opening = sold > 0 && (bought == 0 || q.text("firstSale") < q.text("firstPurchase"));
    return (opening ? 1 : 0) + bought + q.integer("takenBack") - sold - q.integer("sentBack");
}

// A compound SELECT holds at most a few hundred parts: the pieces are counted again in groups.
constexpr std::size_t GroupSize = 200;

}  // namespace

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

SerialPieces::SerialPieces(db::Connection& db, Change change, const QString& lines, const db::Binds& binds)
    : db_(db), change_(change)
{
    auto q = db_.query(
        QStringLiteral("SELECT p.tItemCode, p.tDesc, COALESCE((SELECT i.tItemName FROM %1 AS i WHERE i.tItemCode = p.tItemCode), "
                       "p.tItemName) AS name, %2 FROM (SELECT x.tItemCode, x.tDesc, MIN(x.tItemName) AS tItemName FROM (%3) AS x "
                       "WHERE x.tDesc <> '-' AND x.tDesc <> 'N/A' GROUP BY x.tItemCode, x.tDesc) AS p")
            .arg(table(t::Item), counts(), lines),
        binds);
    while (q.next()) pieces_.push_back({q.text("tItemCode"), q.text("tDesc"), q.text("name"), inStock(q)});
}

SerialPieces SerialPieces::ofMemoSave(db::Connection& db, const MemoKind& kind, const db::StagingOwner& owner,
                                      const QString& editedMemo)
{
    const QString staging = table(kind.staging), items = table(t::Item);
    const QString ownLines = owner.where(QStringLiteral("s"));
    // One piece, one line: the same serial of an item twice in the memo takes (or brings) it twice.
    auto twice = db.query(QStringLiteral("SELECT s.tDesc, COALESCE((SELECT i.tItemName FROM %1 AS i WHERE i.tItemCode = "
                                         "s.tItemCode), MIN(s.tItemName)) AS name FROM %2 AS s WHERE %3 AND s.tDesc <> '-' "
                                         "GROUP BY s.tItemCode, s.tDesc HAVING COUNT(*) > 1")
                              .arg(items, staging, ownLines),
                          owner.binds());
    if (twice.next()) throw core::Error(twoLines(twice.text("tDesc"), twice.text("name")));

    QString lines = QStringLiteral("SELECT s.tItemCode, s.tDesc, s.tItemName FROM %1 AS s WHERE %2").arg(staging, ownLines);
    db::Binds binds = owner.binds();
    if (!editedMemo.isEmpty()) {
        lines +=
            QStringLiteral(" UNION ALL SELECT tItemCode, tDesc, tItemName FROM %1 WHERE tMemo = :edited").arg(table(kind.lines));
        binds.append({":edited", editedMemo});
    }
    return SerialPieces(db, kind.sellsPieces ? Change::SaleMemo : Change::PurchaseMemo, lines, binds);
}

SerialPieces SerialPieces::ofStoredMemo(db::Connection& db, const MemoKind& kind, const QString& memo)
{
    return SerialPieces(db, Change::Other,
                        QStringLiteral("SELECT tItemCode, tDesc, tItemName FROM %1 WHERE tMemo = :memo").arg(table(kind.lines)),
                        {{":memo", memo}});
}

void SerialPieces::check() const
{
    for (std::size_t first = 0; first < pieces_.size(); first += GroupSize) {
        const std::size_t end = std::min(pieces_.size(), first + GroupSize);
        QStringList parts;
        db::Binds binds;
        for (std::size_t i = first; i < end; ++i) {
            const QString n = QString::number(i);
            parts << QStringLiteral("SELECT :n%1 AS n, :i%1 AS tItemCode, :d%1 AS tDesc").arg(n);
            binds += db::Binds{{QStringLiteral(":n") + n, static_cast<qlonglong>(i)},
                               {QStringLiteral(":i") + n, pieces_[i].item},
                               {QStringLiteral(":d") + n, pieces_[i].serial}};
        }
        auto q = db_.query(
            QStringLiteral("SELECT p.n, %1 FROM (%2) AS p").arg(counts(), parts.join(QStringLiteral(" UNION ALL "))), binds);
        while (q.next()) {
            const Piece& piece = pieces_.at(static_cast<std::size_t>(q.value(QStringLiteral("n")).toLongLong()));
            const int now = inStock(q);
            if (now < 0 && now < piece.before)
                throw core::Error(change_ == Change::SaleMemo ? alreadySold(piece.serial, piece.name)
                                                              : soldTwice(piece.serial, piece.name));
            if (now > 1 && now > piece.before)
                throw core::Error(change_ == Change::PurchaseMemo ? alreadyInStock(piece.serial, piece.name)
                                                                  : inStockTwice(piece.serial, piece.name));
        }
    }
}

}  // namespace trade
