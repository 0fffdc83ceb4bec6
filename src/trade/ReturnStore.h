#pragma once
#include "core/Money.h"
#include "db/StagingSession.h"
#include "trade/ReturnKind.h"
#include "trade/StoreChecks.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace trade {

// The refusals of the return rules, as the return windows show them.
namespace returns {
inline constexpr const char* EditFirst = "First you have to edit this Job.";
inline constexpr const char* Gone = "This return is no longer stored: another user has deleted it. Nothing was written.";
inline constexpr const char* MemoGone = "The memo of this return is no longer stored. Nothing was written.";
inline constexpr const char* NoLines = "A return needs at least one line before it can be saved.";
inline constexpr const char* OtherParty = "The memo %1 is not a memo of this party.";
inline constexpr const char* ChangedMeanwhile =
    "This return was changed meanwhile by another user. Nothing was written. Cancel and edit it again.";
// A return line of no quantity: it returns nothing, and its stored return would block the memo's
// real return.
inline constexpr const char* NoQuantity = MinimumQuantity;
}  // namespace returns

// One line of a memo as a return window lists it. `profit` is the profit per unit of a sale
// line: its rate minus the cost n1 recorded when it was sold, 0 when it has no cost.
struct MemoLine {
    QString itemCode;
    QString itemName;
    core::Money quantity;
    QString unit;
    core::Money rate;
    core::Money amount;
    core::Money profit;
};

// One staged or stored line of a return.
struct ReturnLine {
    QString memo;   // the returned memo's number
    QString party;  // tCustcode
    QString date;   // the return date of the line, "yymmdd"
    QString itemCode;
    QString itemName;
    QString description = QStringLiteral("N/A");  // tDesc: "N/A" when none was typed
    QString unit;
    core::Money quantity;
    QString project;  // tProID
    core::Money rate;
    core::Money amount;
    core::Money profit;  // extNUM1 of a sale return line
};

// The header of a return.
struct ReturnHeader {
    QDate date;
    QString memo;
    QString party;
    core::Money total;     // nBillTotal: the sum of the line amounts
    core::Money discount;  // nDiscount: as typed, reduces nothing that is stored
    core::Money amount;    // nAtp: always the total
    QString payAccount;    // tAccCode
    core::Money received;  // nPaidAmount
    core::Money due;       // nDueAdv: always the total
    QString project;
    QString pageNo;      // tPgNo
    QString note;        // tNote
    QString walkInName;  // tComCustName
    // False when a stored figure is beyond the amount limit: it reads as 0 (see storedFigure).
    bool figuresReadable = true;
    // The stored version loadForEdit read; empty for a new return. Saving or deleting the edited
    // return is refused when it no longer matches the stored return.
    QByteArray version;
};

// The reads of the memo that a return is taken against: the pick chain's lists and the figures
// line entry proposes. Each is one indexed statement.
class ReturnMemos {
public:
    ReturnMemos(db::Connection& db, const ReturnKind& kind) : db_(db), kind_(kind) {}

    // (name, code) of the parties of the memos of the date that memos() offers (`user`'s own
    // unless `everyUser`), once each, by name.
    QList<QPair<QString, QString>> parties(const QString& date, const QString& user, bool everyUser) const;
    // The party's memo numbers of the date: only `user`'s own unless `everyUser`. Locked memos
    // are listed too: a return is a document of its own, and the store takes it.
    QStringList memos(const QString& party, const QString& date, const QString& user, bool everyUser) const;
    // The lines of a memo, whoever stored it.
    std::vector<MemoLine> lines(const QString& memo) const;
    // nBalance of the party's account row; none when the party has no row.
    std::optional<core::Money> partyBalance(const QString& party) const;
    // The rate a return line of the item proposes: the returned memo's rate for it (its highest,
    // the most a line that names no piece may credit), so that the proposal is one the return
    // takes; for an item the memo does not hold, the rate of the earliest stored memo line of the
    // item with the party. None without either.
    std::optional<core::Money> earlierRate(const QString& item, const QString& party, const QString& memo) const;
    // The profit per unit of the memo's first line of the item (0 when the memo has none).
    core::Money lineProfit(const QString& memo, const QString& item) const;
    // The unit of the category with this name; empty when there is none.
    QString categoryUnit(const QString& category) const;

private:
    db::Connection& db_;
    const ReturnKind& kind_;
};

// The staging lines of one window session of a user in a return kind's staging table, and the
// quantity limit of a memo line.
class ReturnStaging {
public:
    ReturnStaging(db::Connection& db, const ReturnKind& kind, db::StagingOwner owner);

    enum class Outcome { Added, OverLimit, EditFirst };
    struct Result {
        Outcome outcome;
        core::Money used;  // returned so far (stored, staged in this session) with this line
        QString unit;      // the unit of the memo's line the line returns, in which it is staged
    };
    // Stages a line in the unit of the memo's line it returns (Result::unit), or refuses it: a
    // line of no quantity (core::Error, returns::NoQuantity), one that takes the session's total
    // past what a company file holds (core::Error, the too-large message), one that no line entry
    // makes (checkLineFigures: a figure below zero), one at a rate above the memo's for it, of an
    // amount above its quantity at that rate or that, with what the return already credits for
    // the item, credits more than the memo charged for it, or that takes what the return credits
    // in all past the memo's stored total (core::Error, ReturnStore::rateAbove, amountAbove,
    // creditAbove, totalAbove), one naming a piece the memo does not hold,
    // or holds on another line of the return, or of a quantity other than 1 (core::Error,
    // SerialPieces::checkReturnedPieces), one of a purchase return that sends back a piece sold
    // meanwhile (core::Error, SerialPieces::sentBackSold), EditFirst while the memo has a stored return that this
    // session is not editing; OverLimit when the memo's quantity of the item is smaller than what
    // this session has staged for it, plus what is stored (outside an edit, whose staged lines are
    // the stored ones), plus this line. Lines other sessions have staged are not counted: they are
    // not stored, and a session that ended without saving blocks nobody. A return is stored once
    // per memo, so of two sessions returning the same memo only the first to save stores its lines
    // (the other is refused with EditFirst).
    Result stage(const ReturnLine& line, bool editing);
    // The session's lines, in the order they were staged.
    std::vector<ReturnLine> lines() const;
    // Sum of the amounts of the session's lines (0 without lines).
    core::Money total() const;
    // Removes the session's lines of the party and item, of any memo; returns how many went.
    int remove(const QString& party, const QString& item);
    int clear();

private:
    db::Connection& db_;
    const ReturnKind& kind_;
    db::StagingOwner owner_;
};

// What the stored return of a memo takes (or sends) back, which an edit of the memo must keep on
// it: of each item the quantity the return holds, and each serial piece the return takes back (a
// return line of the item names its serial, or the return holds the memo's whole quantity of the
// item). Read inside the edit's transaction before it writes; check() after the edited memo is
// written, before the commit.
class ReturnedGoods {
public:
    ReturnedGoods(db::Connection& db, const MemoKind& kind, const QString& memo);

    // Raises core::Error with the wording of ReturnStore::heldByReturn when the edited memo holds
    // less of an item than its return takes back, or no longer gives back a piece the return
    // took back; with ReturnStore::rateAbove or creditAbove when the return credits more than
    // the edited memo charges for an item, and with totalAbove when it credits more than the
    // edited memo's total and the edit lowered that total.
    void check() const;

private:
    struct Piece {
        QString item, serial, key, name, unit;
    };
    db::Connection& db_;
    const ReturnKind& kind_;
    QString memo_;
    std::vector<Piece> pieces_;
    std::optional<core::Money> totalBefore_;  // the memo's stored total before the edit (none: beyond the amount limit)
};

// Stored returns: one per memo, under the memo's number. Save, edit and delete each write in one
// short transaction and keep the items' stored stock figure (tStock) in step with the stored
// lines: a stored line has moved it by the kind's sign times its quantity.
class ReturnStore {
public:
    ReturnStore(db::Connection& db, const ReturnKind& kind, db::StagingOwner owner);

    bool stored(const QString& memo) const;
    std::optional<ReturnHeader> header(const QString& memo) const;

    // Stores the session's staged lines of `h.memo` and the header; the session's staging is
    // emptied. Outside an edit a memo with a stored return is refused (EditFirst); in an edit the
    // stored return must still be there (Gone) and is replaced, its stock effect taken off first.
    // Refused too without a staged line (NoLines), when the memo is gone (MemoGone) or is not the
    // party's (OtherParty), a figure is beyond the storable range or below zero, a line names an
    // item the catalogue does not hold or is one no line entry makes (checkLineFigures), the lines
    // of an item pass the memo's quantity of it (overLimit) or credit more than the memo charged
    // for it (creditAbove) or in all more than the memo's stored total, after its commission and
    // VAT (totalAbove), a line's rate is above the memo's (rateAbove) or its amount above its
    // quantity at the memo's rate (amountAbove), a line names a piece the
    // memo does not hold, or twice, or not as one piece (SerialPieces::checkReturnedPieces), a
    // purchase return sends back a piece that is sold (SerialPieces::sentBackSold), the
    // payment account or project does not exist, or the party's balance would pass the amount
    // limit. An edit whose `h.version` (when given) is no longer the stored version is refused with
    // ChangedMeanwhile: another session saved the return since it was loaded, and its changes are
    // not overwritten unseen. Returns the stored total.
    core::Money save(const ReturnHeader& h, bool editing);
    // The refusal of a quantity beyond the memo's: "You Cann't Take Return <quantity> <unit> of
    // <item> ".
    static QString overLimit(core::Money quantity, const QString& unit, const QString& itemName);
    // The refusal of an edit of a memo that would leave it less of an item, or not the piece,
    // than its stored return takes back.
    static QString heldByReturn(core::Money quantity, const QString& unit, const QString& itemName, const QString& memo);
    // The refusal of a return line's rate above the memo's rate for it (the rate of the memo's
    // line of the piece it names, else the memo's highest rate for the item).
    static QString rateAbove(core::Money rate, core::Money memoRate, const QString& itemName);
    // The refusal of a return line's amount above its quantity at the memo's rate for it: the
    // user may type a lower amount than the entry proposes, never a higher credit.
    static QString amountAbove(core::Money amount, core::Money quantity, core::Money memoRate, const QString& itemName);
    // The refusal of return lines of an item that credit more than the memo charged for it.
    static QString creditAbove(core::Money credited, core::Money charged, const QString& itemName);
    // The refusal of a return that credits more in all than its memo's stored total.
    static QString totalAbove(core::Money credited, core::Money memoTotal, const QString& memo);
    // Edit: copies the stored lines into the session's staging rows and returns the header with
    // the version it read; none (nothing copied) when the memo has no stored return. Stock and
    // stored rows stay as they are until Save.
    std::optional<ReturnHeader> loadForEdit(const QString& memo);
    // Deletes the stored return (Gone when it is not there): its stock effect is taken off, its
    // lines, header and the session's staging rows of the memo are removed. Refused with
    // ChangedMeanwhile when `version` (the one an edit loaded, when given) is no longer stored.
    void remove(const QString& memo, const QByteArray& version = {});

    // Called inside the transaction of save and remove just before the commit (tests force a
    // failure here).
    std::function<void()> beforeCommit;

private:
    void checkWithinTheMemo(const QString& memo) const;
    void moveStock(const QString& memo, int sign);
    void dropStored(const QString& memo);
    // Refuses (core::StaleRow, ChangedMeanwhile) when `loaded` is given and the stored return is
    // another version.
    void checkVersion(const QString& memo, const QByteArray& loaded) const;

    db::Connection& db_;
    const ReturnKind& kind_;
    db::StagingOwner owner_;
};

}  // namespace trade
