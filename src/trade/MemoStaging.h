#pragma once
#include "core/Money.h"
#include "db/StagingSession.h"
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

// The staging lines of one window session of a user in one memo kind's staging table. Every
// read, write and delete is limited to that user's rows of that session, so users, and windows
// or program copies of one user, staging memos at the same time never meet.
class MemoStaging {
public:
    MemoStaging(db::Connection& db, const MemoKind& kind, db::StagingOwner owner);

    // The session's lines, newest first.
    std::vector<StagedLine> lines() const;
    // Stages a line. `serialAsTyped` is the serial box's text, kept without the blanks around it:
    // the line overwrites the session's first staged line of the same item with that serial (as
    // serials are compared: in any letters), else it is added. An empty serial is stored as "-"
    // but never matches, so each line without a serial is a new line. Returns the id of the row
    // written. Refused (core::Error) for an item that the catalogue does not hold, for figures
    // the line entry never makes (checkLineFigures: a quantity of 0, a figure below zero), for a line naming a serial piece with a
    // quantity other than 1, and for a serial piece that the memo, once stored,
    // could not take (a sale) or bring (a purchase): SerialPieces::checkLineToStage, the store's
    // own rule, with `line.memo` the stored memo being edited ("NIL" for a new one).
    qint64 stage(StagedLine line, const QString& serialAsTyped);
    // Removes the session's lines of the item with this serial text (as serials are compared);
    // returns how many went.
    int remove(const QString& itemCode, const QString& serialText);
    // Removes every line of the session.
    int clear();
    // Sum of the amounts of the session's lines (0 without lines).
    core::Money billTotal() const;
    int count() const;

    const db::StagingOwner& owner() const { return owner_; }

private:
    // The statement text with the staging table as %1 and the owner's condition as %2.
    QString sql(const char* text) const;

    db::Connection& db_;
    const MemoKind& kind_;
    db::StagingOwner owner_;
};

// The version of a stored document (a memo or a return) under `number`: a digest of its header
// row and of the named columns of its lines, in the order they were written. An edit that loaded
// one version is refused when another session has stored a different one since.
QByteArray storedVersion(db::Connection& db, const char* header, const char* lines, const QString& lineColumns,
                         const QString& number);

}  // namespace trade
