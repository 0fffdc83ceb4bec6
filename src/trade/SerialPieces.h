#pragma once
#include "db/Connection.h"
#include "db/StagingSession.h"
#include "trade/MemoKind.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace trade {

// The serial pieces of the stored books, counted from the stored memos and returns. A line whose
// serial is "-" or "N/A" names no piece and is not counted: quantities without serials are never
// checked against the stock. Serials are compared by their keys (db/NameKeys.h): "SN-1", "sn-1",
// " SN-1 " and "SN-1" with a zero-width space after it on lines of one item name one piece.
//
// The pieces of an item's serial in stock: the purchase lines that bought it, plus the lines of
// stored sale memos whose return took the piece back, less the lines of stored sale memos that
// sold it, less the purchase lines whose return sent it back to the supplier, plus one piece of
// the opening stock when the serial was sold before any purchase named it (no purchase line, or
// the first sale dated before the first purchase; on one day the purchase is taken as the
// earlier) and the item's opening stock (tOpnStock) holds a piece more than the item's other
// such serials take. A purchase that is deleted or edited never makes a serial it brought one of
// the opening stock. A return takes back (or sends back) a memo's piece when one of its lines of the item
// names the serial in its description, or when it returns the memo's whole quantity of the item.
//
// A piece is in stock once or not at all. A store counts the pieces its change touches before it
// writes and again after (inside its transaction, before the commit): the change is refused when
// it leaves a piece below none (sold twice) or above one (in stock twice). A count already out of
// that range (stored before these checks) that the change leaves as it is or brings closer stays
// accepted, so such a memo can still be edited.
class SerialPieces {
public:
    // What the change is, for the wording of its refusal: storing a sale memo ("... is already
    // sold.", "... is not in stock: ..."), storing a purchase memo ("... is already in stock.") or
    // deleting one, where a piece left sold without its purchase names its sale
    // (soldFromPurchase()), storing a purchase memo's return, where a piece sent back while it
    // is sold names its sale (sentBackSold()), or anything else (a sale memo's delete, a sale
    // return: "... this would leave it sold twice." / "... in stock twice.").
    enum class Change { SaleMemo, PurchaseMemo, PurchaseDelete, PurchaseReturn, Other };

    // Counts the pieces of the staged lines of `owner` and, for an edit, of the stored memo they
    // replace. Refused (core::Error, twoLines()) at once when two staged lines name one piece.
    static SerialPieces ofMemoSave(db::Connection& db, const MemoKind& kind, const db::StagingOwner& owner,
                                   const QString& editedMemo);
    // Counts the pieces of a stored memo's lines: what deleting the memo (`deleting`), or storing,
    // editing or deleting its return, changes (a purchase memo's return: Change::PurchaseReturn).
    static SerialPieces ofStoredMemo(db::Connection& db, const MemoKind& kind, const QString& memo, bool deleting = false);

    // Counts the pieces again, after the change is written: raises core::Error when it leaves one
    // of them sold twice or in stock twice.
    void check() const;

    // The rule of check() for one line about to be staged in a memo of `kind` (a sale takes the
    // piece, a purchase brings it), on the stored books: refused with alreadySold() or
    // alreadyInStock() when storing the memo would be refused for this line. A line without
    // serial passes, as does a piece that `editedMemo` (the stored memo the staging edits, empty
    // for a new one) already holds: storing it again changes nothing.
    // `date` is the memo's ("yymmdd"; empty: later than every stored line).
    static void checkLineToStage(db::Connection& db, const MemoKind& kind, const QString& itemCode, const QString& serial,
                                 const QString& date, const QString& editedMemo);
    // The rule of check() for a line about to be staged in the return of the purchase memo
    // `memo`: the pieces it sends back to the supplier are in stock, else it is refused with
    // sentBackSold(), naming the piece's sale. The line sends back the memo's piece of the item
    // that its description names (`descriptionKey`, core::nameKey), or, when the return would then
    // hold the memo's whole quantity of the item (`wholeQuantity`), each of the memo's pieces of
    // it. A piece that the memo's stored return already sends back (an edit) changes nothing.
    static void checkSentBack(db::Connection& db, const QString& memo, const QString& itemCode, const QString& descriptionKey,
                              bool wholeQuantity);
    // The serials of the item's purchase lines whose piece is in stock, so that a sale line may
    // take it: each piece once, in the order of its first purchase.
    static QStringList serialsInStock(db::Connection& db, const QString& itemCode);

    // The pieces that return lines against a memo of `memo`'s kind name in their description.
    // Of an item that the memo holds by serials, a return line names no piece ("N/A", returned
    // by quantity) or one of the memo's pieces of the item, as that one piece (quantity 1) and
    // on one line of the return only; the description of an item that the memo holds without
    // serials is a text of the user's. `lines`: a SELECT of tItemCode, tDesc, tDescKey and tQuantity of
    // the return lines of the memo `number` (bound as :m beside `binds`). Raises core::Error
    // (notOnMemo(), onePiece(), twoReturnLines()).
    static void checkReturnedPieces(db::Connection& db, const MemoKind& memo, const QString& number, const QString& lines,
                                    const db::Binds& binds);

    // SQL: the stored line `l` of `lines` (a memo's line of a serial piece) is taken (or sent)
    // back by its memo's stored return in `returns`: a return line of the item names its serial,
    // or the return holds the memo's whole quantity of the item.
    static QString takenBack(const char* lines, const char* returns);
    // SQL: the serial `column` names a piece (it is not "-", "N/A" or empty, as compared).
    static QString namesAPiece(const QString& column);

    static QString alreadySold(const QString& serial, const QString& itemName);
    // A serial sold that no purchase brought and the item's opening stock does not hold.
    static QString notInStock(const QString& serial, const QString& itemName);
    // A purchase delete or edit that would leave the piece it brought sold on `sale` without it.
    static QString soldFromPurchase(const QString& serial, const QString& itemName, const QString& sale);
    // A purchase return that would send back the piece, sold on `sale` and not in stock.
    static QString sentBackSold(const QString& serial, const QString& itemName, const QString& sale);
    static QString alreadyInStock(const QString& serial, const QString& itemName);
    static QString twoLines(const QString& serial, const QString& itemName);
    static QString soldTwice(const QString& serial, const QString& itemName);
    static QString inStockTwice(const QString& serial, const QString& itemName);
    static QString onePiece(const QString& serial, const QString& itemName);
    static QString notOnMemo(const QString& serial, const QString& itemName, const QString& memo);
    static QString twoReturnLines(const QString& serial, const QString& itemName);

private:
    struct Piece {
        QString item;
        QString serial;
        QString key;   // the serial's key (core::nameKey)
        QString name;  // the item's name, for the refusal
        int before = 0;
        bool openingBefore = false;  // a piece of the opening stock before the change
        bool knownBefore = false;    // a stored purchase or sale line named it before the change
    };
    // `lines`: a SELECT of tItemCode, tDesc, tDescKey and tItemName of the lines whose pieces the
    // change touches.
    SerialPieces(db::Connection& db, Change change, const QString& lines, const db::Binds& binds);
    // The change's refusal when the piece, counted `before` the change, is counted `now` out of
    // range (below none or above one) and further out than before; none otherwise.
    static std::optional<QString> refusalOf(Change change, const QString& serial, const QString& name, int before, int now,
                                            bool knownBefore);
    // The memo of the latest sale of the item's serial whose key is `key`: the sale that holds it now.
    static QString latestSale(db::Connection& db, const QString& item, const QString& key);

    db::Connection& db_;
    Change change_;
    std::vector<Piece> pieces_;
};

}  // namespace trade
