#pragma once
#include "transfer/TableCopy.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace transfer {

// What the rows of one copy command must leave as the keys of the names they write guard it
// (db/NameKeys.h): a serial piece of the company has one history, a category or unit has one
// name (one spelling of its key; and one category row per name), and a memo holds a serial on one
// line. The rows are checked against the target as it stands inside the command's transaction
// and against the rows of the command written before them; names are compared by the keys the
// copy computes, whatever keys the source holds.
class KeyClashes {
public:
    KeyClashes(db::Connection& source, db::Connection& target, const Command& c);

    // Why the row (its values in the command's column order) may not be written, or empty. Reads
    // the target as it stood before the row.
    QString clashOf(const QVariantList& values);
    // Takes note of a row written; `rowKey` is its row key (a line's memo number).
    void written(const QString& rowKey, const QVariantList& values);

    // A refused row: its row key and the reason.
    struct Clash {
        QString rowKey;
        QString reason;
    };
    // After the last row is written (and the target's indexes are in place): the first serial
    // piece of the rows written that the target holds on a memo line the source does not hold,
    // a piece with a history of its own in the company that the copy would make a second one.
    // `tick` is called between pieces; when it returns false the check stops (nullopt).
    std::optional<Clash> pieceClash(const std::function<bool()>& tick);

private:
    enum class Kind { Serial, Category, Unit };
    struct NameColumn {
        Kind kind;
        int name;  // the name's index in a row's values
        int key;   // its key's
    };
    // The spellings of a category or unit name by its key, and for a category the code of the
    // category row of that name: the company's, and those of the rows this command wrote.
    struct Held {
        QSet<QString> spellings;
        QHash<QString, QString> ofSource;  // a spelling only rows of this command wrote: the first
                                           // one's row key
        QString category;
        bool categoryOfSource = false;  // `category` is a row this command wrote
    };
    struct Piece {
        QString item;
        QString key;
        QString serial;
        QString memo;  // the first source row that names it
    };

    const Held& held(Kind kind, const QString& key);
    // True when the source holds the serial `key` of `item` on memo `memo` of `table`.
    bool sourceHolds(const char* table, const QString& memo, const QString& item, const QString& key);
    QString text(const QVariantList& values, int index) const;

    db::Connection& source_;
    db::Connection& target_;
    const Command& c_;
    QList<NameColumn> names_;
    int memo_ = -1;
    int item_ = -1;
    int code_ = -1;
    // Categories and units met so far, by key.
    QHash<QString, Held> held_[2];
    // Serial lines: "memo / item / key" written, the pieces written in their order.
    QSet<QString> memoLines_;
    QSet<QString> pieceKeys_;
    QList<Piece> pieces_;
    QSet<QString> memosWritten_;
    QHash<QString, QSet<QString>> sourceLines_;
};

}  // namespace transfer
