#pragma once
#include "db/StagingSession.h"
#include "trade/MemoKind.h"

#include <QString>

namespace db {
class Connection;
}

namespace trade {

// The pieces that the serial lines of a memo take (a sale) or bring (a purchase), counted from
// the stored memos and returns. A line whose serial is "-" or "N/A" names no piece and is not
// counted: quantities without serials are never checked against the stock.
//
// The pieces of an item's serial in stock: the purchase lines that bought it, plus the lines of
// stored sale memos whose return took the piece back, less the lines of stored sale memos that
// sold it, less the purchase lines whose return sent it back to the supplier. A return takes
// back (or sends back) a memo's piece when one of its lines of the item names the serial in its
// description, or when it returns the memo's whole quantity of the item. A serial that no
// purchase line names came with the opening stock: it is one piece until it is sold.
class SerialPieces {
public:
    // Checks the staged lines of `owner` (a user's window session) against the stored books, inside the caller's
    // transaction; `editedMemo` is the stored memo they replace (empty for a new memo), whose own
    // lines do not count. Refused (core::Error) when two lines of the memo name one piece, when a
    // sale line names a piece that is not in stock ("Serial KB-24002 of USB Keyboard is already
    // sold.") or a purchase line one that is ("... is already in stock.").
    static void check(db::Connection& db, const MemoKind& kind, const db::StagingOwner& owner, const QString& editedMemo);

    static QString alreadySold(const QString& serial, const QString& itemName);
    static QString alreadyInStock(const QString& serial, const QString& itemName);
    static QString twoLines(const QString& serial, const QString& itemName);
};

}  // namespace trade
