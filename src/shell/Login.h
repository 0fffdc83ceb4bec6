#pragma once
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace core {
class AppState;
}
namespace db {
class Connection;
}

namespace shell {

// A user of the open company as tblPassword stores it.
struct UserRow {
    QString name;          // tName in its stored letter case
    QString passwordHash;  // tpass: an argon2id hash ("$argon2id$..."), empty = no usable password
    QString role;          // tStat
};

// Every user of the company, in the order of their IDs. Raises db::DbError when the query fails.
QList<UserRow> readUsers(db::Connection& c);

// Finds a user by ID: IDs are one when their name keys are (core::nameKey: blanks and invisible
// characters aside, letter case folded fully, so "ſ" is "s" and "ı" is "i"). A row whose stored
// ID is the typed text exactly comes first. Raises db::DbError when the query fails.
std::optional<UserRow> findUser(db::Connection& c, const QString& typedId);

// True when `row` of `users` is the privileged user's row: it is spelt exactly as `privileged`,
// or, when no row is, it is the only row spelt as `privileged` in another letter case
// (core::sameSpellingAsideCase). A row that merely reads as the ID (a look-alike letter, an
// invisible character) never is.
bool isPrivilegedRow(const QList<UserRow>& users, const UserRow& row, const QString& privileged);

// True when the typed password matches the user's stored hash; an empty password never matches.
bool passwordMatches(const UserRow& user, const QString& typed);

// The refusal of a second spelling of the privileged user's ID at log-in: the stored ID, the
// privileged ID, and what its ID holds (empty, or ": its ID holds U+017F"). It says how an Admin
// deletes such a row in the User Setting window, where Delete waits for the user's own password,
// offered once the focus leaves the Old Password box (Enter).
inline constexpr const char* LookAlikeRefusal =
    "The user '%1' reads as the user '%2' and cannot log in%3. An Admin can delete it in the User Setting window: "
    "type its ID exactly as shown here, press Edit, leave Old Password empty, type a new password in New Password and "
    "press Save; then type the ID again, press Edit, type that new password in Old Password, press Enter and press "
    "Delete.";

// Logs the user in: reads the company name (kept as it was when the company settings table has
// no row) and removes the user's staging rows of window sessions that have ended, without
// waiting for the file (db::StagingSession::removeEndedOf), then sets OpenCompanyName,
// CurrentUser (the stored ID) and UserRole. Nothing changes when reading the company name or
// the removal fails (db::DbError is raised). The role must be a known one, and
// a second spelling of the privileged user's ID that a file from before the name keys holds is
// refused (core::Error): only the row spelt as the ID logs in as that user then.
void logIn(core::AppState& state, const UserRow& user);

// Slows down guessing: after repeated failed password checks the next check waits a growing
// delay. There is no lock-out; a successful check clears the count.
class LoginThrottle {
public:
    // The wait before the next check after `failures` failed checks in a row: none after the
    // first, then 1 s, 2 s, 4 s, ... up to 30 s.
    static std::chrono::milliseconds delayAfter(int failures);

    // How long the next check must still wait; zero when it may run now.
    std::chrono::milliseconds remaining() const;
    void failed();
    void succeeded();
    int failures() const { return failures_; }

private:
    int failures_ = 0;
    QDeadlineTimer next_{0};
};

}  // namespace shell
