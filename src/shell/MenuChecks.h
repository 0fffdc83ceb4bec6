#pragma once
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <optional>

namespace shell {

// The precondition checks of the main-window menu items that open a window only when the open
// company already holds the data that window needs (a project, an account of a kind, an item
// category, an item, a stored memo). Each check is an existence query; the first one that finds
// no row names the missing data.
class MenuChecks {
public:
    struct Check {
        QString sql;
        db::Binds binds;
        QString message;  // shown as it stands, trailing spaces included
    };
    struct ItemChecks {
        QString item;  // menu control name
        int style;     // 16 or 64
        QList<Check> checks;
    };
    struct Refusal {
        QString message;
        int style;
    };

    explicit MenuChecks(db::Connection& c) : c_(c) {}

    // Every item that has checks, with its checks in the order they run.
    static const QList<ItemChecks>& all();
    // The checks of one item, or nullptr for an item without checks.
    static const ItemChecks* forItem(const QString& item);

    // The refusal of the first check that finds nothing; nothing when every check finds a row
    // (or the item has no checks). A query that fails raises db::DbError.
    std::optional<Refusal> firstMissing(const QString& item) const;

private:
    db::Connection& c_;
};

}  // namespace shell
