#pragma once
#include "core/Money.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
}

namespace trade {

// What a memo line takes from the item catalogue.
struct LineItem {
    QString code;
    QString name;
    QString unit;
    core::Money salePrice;      // proposed rate of a sale line
    core::Money purchasePrice;  // npp: the cost staged with a sale line
    QString category;           // tGroupName: the category's name
    core::Money stock;          // tStock: the stored stock figure
    core::Money reorderSize;    // nReOrSize
    core::Money reorderLevel;   // nReOrLabel
    core::Money discount;       // nDiscount
};

// The memo windows' reads of the item catalogue and the item's stock: each one statement.
class ItemLookup {
public:
    explicit ItemLookup(db::Connection& db) : db_(db) {}

    std::optional<LineItem> item(const QString& code) const;
    // (name, code) of the items whose name begins with `prefix`, letter case aside (every item
    // for an empty prefix), in name order.
    QList<QPair<QString, QString>> search(const QString& prefix) const;
    // True when the catalogue has at least one category.
    bool anyCategory() const;

    // Opening stock + purchased - sold - returned to suppliers + returned by customers, over
    // every stored line of the item (staged lines do not count).
    core::Money stockOnHand(const QString& code) const;
    // The serials a sale line of the item may take, as the memo store counts its pieces
    // (SerialPieces): "-" for each purchase line bought without one still in stock, then each
    // piece in stock once (never "N/A"), then the serials of the item that the stored memo being
    // edited sells, which are offered back to it.
    QStringList unsoldSerials(const QString& code, const QString& editedMemo = QString()) const;
    // Every serial that stands on a stored sale line of the item counts as sold: the first
    // purchase line of the item with that serial is marked, once. Returns the lines marked.
    int markSoldSerials(const QString& code) const;
    // The lowest number of the stored sale memos with a line carrying the serial (as compared: by
    // its key), whatever their date, user or lock; null when none does or the serial names no piece.
    QVariant memoOfSerial(const QString& serial) const;

    // The item's re-order size and level and its stored stock figure (zeros for no such item).
    struct StockFigures {
        core::Money reorderSize;
        core::Money reorderLevel;
        core::Money storedStock;
    };
    StockFigures stockFigures(const QString& code) const;

private:
    db::Connection& db_;
};

}  // namespace trade
