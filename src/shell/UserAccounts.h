#pragma once
#include "core/PasswordHash.h"
#include "shell/Login.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace shell {

// The users of a company and who may change them. Passwords are stored as argon2id hashes.
// The rights: a user whose role has the "User Setting" menu (Admin, Accounts) adds users, deletes
// users and changes roles; but only an Admin grants the role Admin, changes or deletes an
// Admin's row, or changes a role to or from Admin. Outside that, a user's password changes only
// with the old password (an Admin needs none). While no user can log in yet (the first run),
// anyone may add the first user, who becomes the Admin. The privileged user's row is never
// deleted, and the last Admin who can log in is never deleted or demoted. A user whose ID is the
// privileged user's (by the key, in any spelling) is added or changed only by an Admin or by the
// privileged user.
//
// User IDs are compared by their name keys (core::nameKey) everywhere except whether a row is the
// privileged user (shell::isPrivilegedRow), and stored without the blanks and invisible characters
// at their ends.
class UserAccounts {
public:
    UserAccounts(db::Connection& c, QString privilegedUser,
                 core::PasswordHash::Strength strength = core::PasswordHash::Strength::Interactive);

    static const QStringList& roles();  // "Admin", "Operator", "Sale", "Purchase", "Accounts"
    static const QString& adminRole();  // "Admin"

    // The user with this ID, compared by the keys (shell::findUser).
    std::optional<UserRow> find(const QString& id);
    // The same, with `version` set from the same read to what version() gives (empty: none).
    std::optional<UserRow> find(const QString& id, QByteArray& version);
    // The stored row of the user with this ID as read now (db::storedRowVersion), empty when
    // there is none: what a window keeps of the user it looked up.
    QByteArray version(const QString& id);
    // True while no user can log in: no row with a password, but rows that merely read as the
    // privileged ID (a look-alike letter, an invisible character). The company's first run has
    // not been completed then.
    bool firstRun();
    // True when `user` is an Admin of this company who can log in.
    bool isAdmin(const QString& user);
    // True when `user` can log in and the role menu table gives their role "User Setting".
    bool managesUsers(const QString& user);
    // True when `id` is the privileged user's ID in any spelling (the keys are one): such an ID is
    // named only by an Admin or the privileged user.
    bool isPrivileged(const QString& id) const;
    // True when `user` is the privileged user and can log in: the ID is spelt as the privileged
    // user's (letter case aside, core::sameSpellingAsideCase), not merely read as it.
    bool isPrivilegedUser(const QString& user);
    // The roles `actingUser` may give a user, in the list's order: every role for an Admin, all but
    // "Admin" for the other roles that manage users, "Admin" alone for the company's first user,
    // and otherwise the acting user's own role (kept when changing their own password).
    QStringList grantableRoles(const QString& actingUser);
    static bool passwordMatches(const UserRow& row, const QString& password);

    struct Change {
        QString id;  // as typed; a new user is stored with it, without blanks at its ends
        QString role;
        QString newPassword;
        QString oldPassword;  // needed to change a password unless an Admin acts
        QString actingUser;   // the logged-in user, or empty
        // The user's row as the window looked it up (version(); empty: no user had the ID). When
        // given, the save is refused with core::StaleRow, nothing written, once the stored row
        // is another version: another user added, changed or deleted that user meanwhile.
        std::optional<QByteArray> loaded{};
    };
    // Adds the user or changes the password and role of the existing one, in one transaction.
    // A refusal raises core::Error with the reason.
    void save(const Change& change);
    // The refusals of save that do not depend on the passwords, for the user `id` given the role
    // `role` by `actingUser`: a window asks before the passwords are typed. Raises core::Error.
    void checkChange(const QString& id, const QString& role, const QString& actingUser);

    // Deletes the user whose ID and role match; returns the number of rows deleted (0 when none
    // matches). A refusal raises core::Error with the reason; with `loaded` (version()) a row
    // changed or removed meanwhile is refused as save() refuses it.
    int remove(const QString& id, const QString& role, const QString& actingUser,
               const std::optional<QByteArray>& loaded = std::nullopt);

    // What the user settings window's Exit does.
    enum class ExitOutcome {
        ShowLogIn,         // a user can log in
        FirstRunAbandoned  // nobody can: the company details were emptied for a new first run
    };
    ExitOutcome exit();

private:
    // checkChange for the stored row `existing` of the ID (none for a new user).
    void checkChange(const QString& id, const QString& role, const QString& actingUser, const std::optional<UserRow>& existing);
    int otherUsableAdmins(const QString& exceptId);
    void requireLoaded(const QString& id, const std::optional<QByteArray>& loaded);
    // Refuses a change of the user `id` when it is the privileged user's ID and the acting user is
    // neither an Admin nor the privileged user.
    void checkPrivilegedChange(const QString& id, const QString& actingUser);

    db::Connection& c_;
    QString privileged_;
    core::PasswordHash::Strength strength_;
};

}  // namespace shell
