#include "trade/SerialPieces.h"

#include "core/Error.h"
#include "db/Connection.h"
#include "db/Tables.h"

namespace trade {

namespace t = db::tables;

namespace {

QString table(const char* name) { return QString::fromLatin1(name); }

// The stored lines of `lines` with the staged line's item and serial, outside the memo being
// replaced (a memo number names one memo kind only, so the same test serves every table).
QString linesOfThePiece(const char* lines)
{
    return QStringLiteral("FROM %1 AS l WHERE l.tItemCode = s.tItemCode AND l.tDesc = s.tDesc AND l.tMemo <> :own")
        .arg(table(lines));
}

// Of those lines, the ones whose memo's stored return gave the piece back: a return line of the
// item names the serial, or the return holds the memo's whole quantity of the item (quantities
// are compared with a margin far below a unit: sums of stored numbers need not be exact).
QString givenBack(const char* lines, const char* returns)
{
    return QStringLiteral(
               " AND (EXISTS (SELECT 1 FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode "
               "AND r.tDesc = l.tDesc) "
               "OR (SELECT SUM(r.tQuantity) FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode) >= "
               "(SELECT SUM(q.tQuantity) FROM %1 AS q WHERE q.tMemo = l.tMemo AND q.tItemCode = l.tItemCode) - 0.00005)")
        .arg(table(lines), table(returns));
}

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

void SerialPieces::check(db::Connection& db, const MemoKind& kind, const db::StagingOwner& owner, const QString& editedMemo)
{
    const QString staging = table(kind.staging), items = table(t::Item);
    const QString ownLines = owner.where(QStringLiteral("s"));
    const QString pieceLines = ownLines + QStringLiteral(" AND s.tDesc <> '-' AND s.tDesc <> 'N/A'");
    // The item's name in the catalogue, else the one the line was staged with.
    const auto name = [&](const QString& staged) {
        return QStringLiteral("COALESCE((SELECT i.tItemName FROM %1 AS i WHERE i.tItemCode = s.tItemCode), %2) AS name")
            .arg(items, staged);
    };

    // One piece, one line: the same serial of an item twice in the memo takes (or brings) it twice.
    auto twice = db.query(QStringLiteral("SELECT s.tDesc, %1 FROM %2 AS s WHERE %3 AND s.tDesc <> '-' "
                                         "GROUP BY s.tItemCode, s.tDesc HAVING COUNT(*) > 1")
                              .arg(name(QStringLiteral("MIN(s.tItemName)")), staging, ownLines),
                          owner.binds());
    if (twice.next()) throw core::Error(twoLines(twice.text("tDesc"), twice.text("name")));

    auto q = db.query(QStringLiteral("SELECT s.tDesc, %1, "
                                     "(SELECT COUNT(*) %2) AS bought, (SELECT COUNT(*) %3) AS sold, "
                                     "(SELECT COUNT(*) %3%4) AS takenBack, (SELECT COUNT(*) %2%5) AS sentBack "
                                     "FROM %6 AS s WHERE %7")
                          .arg(name(QStringLiteral("s.tItemName")), linesOfThePiece(t::Purchase), linesOfThePiece(t::Sale),
                               givenBack(t::Sale, t::SaleRet), givenBack(t::Purchase, t::PurRet), staging, pieceLines),
                      // A new memo replaces none: an empty number (never NULL, which no line would pass).
                      owner.binds() + db::Binds{{":own", editedMemo.isNull() ? QStringLiteral("") : editedMemo}});
    while (q.next()) {
        const int bought = q.integer("bought"), sold = q.integer("sold");
        // A serial never bought came with the opening stock: a sale takes that piece, and once
        // sold it counts as a piece that left the stock.
        const bool opening = bought == 0 && (kind.sellsPieces || sold > 0);
        const int inStock = (opening ? 1 : 0) + bought + q.integer("takenBack") - sold - q.integer("sentBack");
        if (kind.sellsPieces && inStock < 1) throw core::Error(alreadySold(q.text("tDesc"), q.text("name")));
        if (!kind.sellsPieces && inStock > 0) throw core::Error(alreadyInStock(q.text("tDesc"), q.text("name")));
    }
}

}  // namespace trade
