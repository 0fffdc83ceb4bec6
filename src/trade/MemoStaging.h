#pragma once
#include "core/Money.h"
#include "trade/MemoKind.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace db {
class Connection;
class Query;
}  // namespace db

namespace trade {

// One staged line of a memo window.
struct StagedLine {
    qint64 id = 0;                         // extNUM1: grows with each new row
    QString memo = QStringLiteral("NIL");  // the memo being edited, "NIL" for a new one
    QString party;                         // the memo's party code
    QString date;                          // "yymmdd" at staging
    QString itemCode;
    QString itemName;
    QString serial = QStringLiteral("-");  // tDesc: "-" when none
    QString unit;
    core::Money quantity;
    QString warranty = QStringLiteral("-");  // tProID on memo lines
    core::Money rate;
    core::Money amount;
    core::Money cost;  // n1: the item's purchase price (sale lines only)
};

// The staging lines of one user in one memo kind's staging table. Every read, write and delete
// is limited to that user's rows, so users staging memos at the same time never meet.
class MemoStaging {
public:
    MemoStaging(db::Connection& db, const MemoKind& kind, QString user);

    // The user's lines, newest first.
    std::vector<StagedLine> lines() const;
    // Stages a line. `serialAsTyped` is the serial box's text: the line overwrites the user's
    // first staged line of the same item with exactly that serial, else it is added. An empty
    // serial is stored as "-" but never matches, so each line without a serial is a new line.
    // Returns the id of the row written. Refused (core::Error) for an item that the catalogue
    // does not hold and for a quantity, rate or amount below zero.
    qint64 stage(StagedLine line, const QString& serialAsTyped);
    // Removes the user's lines of the item with exactly this serial text; returns how many went.
    int remove(const QString& itemCode, const QString& serialText);
    // Removes every line of the user.
    int clear();
    // Sum of the amounts of the user's lines (0 without lines).
    core::Money billTotal() const;
    int count() const;
    // A digest of the user's lines as they stand: a window keeps the one of the lines it shows,
    // so that a save can tell that another copy of the program working under the same user
    // changed them meanwhile.
    QByteArray version() const;

private:
    db::Connection& db_;
    const MemoKind& kind_;
    QString user_;
};

// A digest of every value of every row a query yields, in its order.
QByteArray rowsDigest(db::Query& rows);

}  // namespace trade
