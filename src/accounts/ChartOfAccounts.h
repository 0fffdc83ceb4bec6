#pragma once
#include "core/Money.h"
#include "db/Connection.h"
#include "db/SortOrder.h"
#include "db/ValueSets.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The chart of accounts (tblChartOfAccount): heads of accounts (level 0) and the accounts filed
// under them (level 1), linked by nParCode. Every rule about codes, value sets, built-in rows and
// what each window writes lives here; the windows only read their boxes and call this class.
namespace accounts {

// --- value sets (db/ValueSets.h) ---------------------------------------------------------------

namespace AccountType = db::AccountType;
namespace Status = db::Status;
namespace CustType = db::CustType;
namespace Reserved = db::Reserved;
using db::AccountLevel;
using db::ActiveRow;
using db::HeadLevel;
using db::InactiveRow;

// The classes in the order the type lists show them.
QStringList accountTypes();

enum class RowKind { Head, PartyHead, Account };

// Longest code an account window stores (the code boxes hold at most this many characters).
inline constexpr int MaxCodeLength = 20;

// The party heads "C", "S", "B", "E".
const QStringList& partyHeads();
bool isPartyHead(const QString& code);
// A built-in head: not greater than "007", comparing character codes ("001".."007", "00" and the
// empty text are built in; "01".."99", "0070" and letters are not).
bool isBuiltInHead(const QString& code);

// --- messages -----------------------------------------------------------------------------------

namespace Msg {
inline constexpr const char* CodeExists = "The code %1 is already used in the chart of accounts.";
inline constexpr const char* NoHeadCodeLeft = "No head code is left: head codes end at 99.";
inline constexpr const char* NoAccountCodeLeft = "No account code is left under the head %1: serial numbers end at 9999.";
inline constexpr const char* CodeEmpty = "Enter the account code.";
inline constexpr const char* CodeBadCharacter = "An account code cannot hold a comma, a quote or a blank.";
inline constexpr const char* CodeTooLong = "An account code can hold at most 20 characters.";
inline constexpr const char* RowGone = "The code %1 is no longer in the chart of accounts.";
inline constexpr const char* NotOwnKind = "The code %1 belongs to another kind of account.";
inline constexpr const char* NoHead = "Choose a head of accounts first.";
inline constexpr const char* PartyAccountsElsewhere = "Customers, suppliers and employees are kept in their own account windows.";
inline constexpr const char* CommaRefused = "Sorry You Cannot Use Comma(,) Here";
inline constexpr const char* CodeRedrawn =
    "The code %1 was taken by another user meanwhile: the entry is saved under the code %2.";
}  // namespace Msg

// --- rows ---------------------------------------------------------------------------------------

// A row as the windows load it.
struct ChartRow {
    QString code, name, type, parent, address, tel, email;
    core::Money opening, balance, budget, discount;
    int status = Status::Transaction;
    int active = ActiveRow;
    int level = HeadLevel;
    int custType = CustType::General;
    bool builtIn = false;
    // The stored row as read (db::storedRowVersion): the version a Save or Delete goes ahead over.
    QByteArray version{};
};

// What the heads window saves. On a new head only code, name and type count: the rest is fixed
// (status 5, active, "N/A" texts, zero amounts). An edited head writes its loaded values back.
struct HeadEntry {
    QString code, name, type;
    QString address, tel, email;
    core::Money opening, budget;
    int status = Status::Transaction;
    int active = ActiveRow;
    // An edited head: the version it was loaded as (ChartRow::version); the save is refused with
    // core::StaleRow when the stored head is another version or gone. Not given: not checked.
    std::optional<QByteArray> version{};
};

// What an account window saves.
struct AccountEntry {
    QString code, name, type, parent;
    QString address, tel, email;
    core::Money opening, budget, discount;
    int status = Status::Transaction;
    int active = ActiveRow;
    // An edited account: the version it was loaded as (ChartRow::version), checked as a head's.
    std::optional<QByteArray> version{};
};

// How nBalance is written by a window.
enum class BalanceRule { Zero, Opening, Untouched };

// The per-window part of an account save.
struct AccountWriteRule {
    int custType = CustType::General;
    BalanceRule balance = BalanceRule::Zero;
    bool upperCaseName = false;
};

// What must not name an account that is deleted.
struct DeleteChecks {
    bool memoParty = false;  // sale and purchase memo headers naming it as their party
};

using db::SortOrder;

struct ListRow {
    QString code, name;
    int active = ActiveRow;
};

// Which heads an account window offers: a condition on level-0 rows, values bound.
struct HeadFilter {
    QString condition;
    db::Binds binds;
};
// The select of the offered heads (columns tName, tCustcode; ordered by code).
QString headListSql(const HeadFilter& filter);

// The shape of generated account codes: the general window puts "-" after the head code of the
// first account only (H-0001, H0002, ...); the party windows never do (C0001, C0002, ...).
enum class CodeShape { General, Party };

// Validates a code typed by the user; raises core::Error with the refusal text.
void checkTypedCode(const QString& code);
// Reads a number box: empty is zero; anything that is not one number raises core::Error with
// `message`.
core::Money readAmount(const QString& text, const QString& message);

class ChartOfAccounts {
public:
    explicit ChartOfAccounts(db::Connection& c) : c_(c) {}

    bool exists(const QString& code);
    std::optional<ChartRow> find(const QString& code);

    // The code the heads window gives a new head: the highest numeric head code plus one, two
    // digits, skipping codes in use. Past "99" raises core::Error(NoHeadCodeLeft).
    QString nextHeadCode();
    // The next code for a new account under `head`: the highest serial among the codes of the
    // exact shape (head, "-" for the general shape, four digits) plus one, skipping codes in use.
    // Past serial 9999 raises core::Error(NoAccountCodeLeft). Never returns a code that exists.
    QString nextAccountCode(const QString& head, CodeShape shape);

    // Active heads other than the party heads, for the heads window's grid.
    QList<ListRow> activeHeads(SortOrder order);
    // Accounts (active and inactive) of one head.
    QList<ListRow> accountsOf(const QString& head, SortOrder order);
    // The type and status of a head, or nothing when there is no such row.
    std::optional<QPair<QString, int>> headTypeAndStatus(const QString& head);

    // A new head: one INSERT, refused when the code exists anywhere in the chart, is built in or
    // is a party head. With `redrawTakenCode` (a code the generator proposed at Add), a code
    // taken meanwhile by another user is replaced by the next free one inside the same write
    // transaction. Returns the code stored.
    QString addHead(const HeadEntry& e, bool redrawTakenCode = false);
    // An edited head (refused with core::StaleRow when e.version is given and no longer stored):
    // one transaction that updates the head (only level-0 rows that are neither
    // built in nor party heads) and gives all its accounts, inactive ones too, its class and
    // status.
    void saveHead(const HeadEntry& e);
    enum class HeadDelete { Deleted, BuiltIn, HasAccounts, Gone };
    // Checks and delete in one transaction; with `loaded` (ChartRow::version) refused with
    // core::StaleRow, nothing deleted, when the stored head is another version or gone.
    HeadDelete deleteHead(const QString& code, const std::optional<QByteArray>& loaded = std::nullopt);
    bool headHasAccounts(const QString& code);

    // A new account under e.parent: one INSERT, refused when the code exists anywhere; with
    // `redrawTakenCode` a generated code taken meanwhile is replaced by the next free one inside
    // the write transaction. The head must still stand as the window listed it (a head of class
    // e.type and status e.status): one another user removed or changed meanwhile is refused with
    // core::StaleRow, nothing written. Returns the code stored.
    QString addAccount(const AccountEntry& e, const AccountWriteRule& rule, bool redrawTakenCode = false);
    // An edited account (refused as saveHead is when e.version is no longer stored): an UPDATE of
    // the loaded code, limited to level-1 rows of e.parent,
    // writing only the window's columns (never nBuiltIn, Debit, Credit).
    void saveAccount(const AccountEntry& e, const AccountWriteRule& rule);
    enum class AccountDelete { Deleted, BuiltIn, InUse, Gone };
    // Checks (built in, journal on both sides, memo headers as paying account and, when asked,
    // as party) and the delete of a level-1 row of `head`, in one transaction; with `loaded`
    // refused as deleteHead is when the stored account is another version or gone.
    AccountDelete deleteAccount(const QString& code, const QString& head, const DeleteChecks& checks,
                                const std::optional<QByteArray>& loaded = std::nullopt);
    // The same checks without the delete (Deleted = nothing stands in the way).
    AccountDelete checkAccountDelete(const QString& code, const QString& head, const DeleteChecks& checks);

    // The company's account code mode (CodeACC); empty when there is no company row.
    QString codeMode();
    // True when the code mode, upper-cased, is "AUTO".
    bool generatedCodes();

private:
    // ApplyHeadToAccounts: the head's class and status written into all its accounts; runs
    // inside the head's save transaction.
    void applyHeadToAccounts(const HeadEntry& e);
    db::Row accountColumns(const AccountEntry& e, const AccountWriteRule& rule) const;
    void checkPartyClass(const AccountEntry& e, const AccountWriteRule& rule) const;
    // Raises core::StaleRow unless e.parent is a stored head of e's class and status.
    void requireHeadAsListed(const AccountEntry& e);
    // Raises core::StaleRow when `loaded` is given and the stored row of `code` is not that version.
    void requireLoaded(const QString& code, const std::optional<QByteArray>& loaded);
    bool usedByDocuments(const QString& code, const DeleteChecks& checks);
    // The highest serial among the codes `prefix` followed by four digits; 0 when none.
    int highestSerial(const QString& prefix);

    db::Connection& c_;
};

}  // namespace accounts
