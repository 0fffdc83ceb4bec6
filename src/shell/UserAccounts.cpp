#include "shell/UserAccounts.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "shell/MenuTree.h"

#include <algorithm>

namespace shell {

namespace {
QString comInfoTable() { return QString::fromLatin1(db::tables::ComInfo); }
const QString Admin = QStringLiteral("Admin");
}  // namespace

UserAccounts::UserAccounts(db::Connection& c, QString privilegedUser, core::PasswordHash::Strength strength)
    : c_(c), privileged_(std::move(privilegedUser)), strength_(strength)
{}

const QString& UserAccounts::adminRole() { return Admin; }

const QStringList& UserAccounts::roles()
{
    static const QStringList list = {Admin, QStringLiteral("Operator"), QStringLiteral("Sale"), QStringLiteral("Purchase"),
                                     QStringLiteral("Accounts")};
    return list;
}

std::optional<UserRow> UserAccounts::find(const QString& id) { return findUser(c_, id); }

bool UserAccounts::firstRun()
{
    const QList<UserRow> users = readUsers(c_);
    return std::none_of(users.cbegin(), users.cend(), [this](const UserRow& u) {
        // A row without a password never logs in: the template's privileged row (under whatever
        // ID the template was made with), and any other row nobody has set a password for.
        if (u.passwordHash.isEmpty()) return false;
        // A row that merely reads as the privileged ID never logs in either.
        return !isPrivileged(u.name) || core::sameSpellingAsideCase(u.name, privileged_);
    });
}

bool UserAccounts::isAdmin(const QString& user)
{
    if (user.isEmpty()) return false;
    const auto row = find(user);
    return row && row->role == Admin && !row->passwordHash.isEmpty();
}

bool UserAccounts::isPrivilegedUser(const QString& user)
{
    if (user.isEmpty() || !core::sameSpellingAsideCase(user, privileged_)) return false;
    const auto row = find(user);
    return row && core::sameSpellingAsideCase(row->name, privileged_) && !row->passwordHash.isEmpty();
}

bool UserAccounts::managesUsers(const QString& user)
{
    if (user.isEmpty()) return false;
    const auto row = find(user);
    if (!row || row->passwordHash.isEmpty()) return false;
    const auto switches = roleSwitches(row->role);
    return switches && switches->contains(QPair<QString, bool>(QStringLiteral("mnuPass"), true));
}

bool UserAccounts::isPrivileged(const QString& id) const { return core::nameKey(id) == core::nameKey(privileged_); }

bool UserAccounts::passwordMatches(const UserRow& row, const QString& password) { return shell::passwordMatches(row, password); }

std::optional<UserRow> UserAccounts::find(const QString& id, QByteArray& version)
{
    // Every stored column of every user, in the order of their IDs and then as db::storedRowVersion
    // reads a user's rows: the row shown and its version come from one read.
    version.clear();
    struct Read {
        UserRow row;
        QByteArray digest;
    };
    QList<Read> rows;
    db::Query q =
        c_.query(QStringLiteral("SELECT * FROM %1 ORDER BY tName, rowid").arg(QString::fromLatin1(db::tables::Password)));
    while (q.next())
        rows.append({UserRow{q.text(QStringLiteral("tName")), q.text(QStringLiteral("tpass")), q.text(QStringLiteral("tStat"))},
                     db::rowDigest(q)});
    // The user findUser picks: the ID as typed exactly, else the first whose key is the same.
    const QString key = core::nameKey(id);
    if (key.isEmpty()) return std::nullopt;
    std::optional<UserRow> found;
    for (const Read& r : rows) {
        if (r.row.name == id) {
            found = r.row;
            break;
        }
        if (!found && core::nameKey(r.row.name) == key) found = r.row;
    }
    if (!found) return std::nullopt;
    for (const Read& r : rows)
        if (r.row.name == found->name) version += r.digest;
    return found;
}

QByteArray UserAccounts::version(const QString& id)
{
    const std::optional<UserRow> row = find(id);
    if (!row) return {};
    return db::storedRowVersion(c_, {db::tables::Password, {{QStringLiteral("tName"), row->name}}});
}

void UserAccounts::requireLoaded(const QString& id, const std::optional<QByteArray>& loaded)
{
    if (loaded && version(id) != *loaded) throw core::StaleRow(QString::fromLatin1(db::RowChangedMeanwhile));
}

int UserAccounts::otherUsableAdmins(const QString& exceptId)
{
    const QString key = core::nameKey(exceptId);
    const QList<UserRow> users = readUsers(c_);
    return static_cast<int>(std::count_if(users.cbegin(), users.cend(), [&](const UserRow& u) {
        return u.role == Admin && !u.passwordHash.isEmpty() && core::nameKey(u.name) != key;
    }));
}

void UserAccounts::checkPrivilegedChange(const QString& id, const QString& actingUser)
{
    // The privileged user sees and changes every user's documents: whoever could name a user so
    // (in any spelling of the ID) would take those rights. Only an Admin or that user may.
    if (isPrivileged(id) && !isAdmin(actingUser) && !isPrivilegedUser(actingUser))
        throw core::Error(QStringLiteral("Only an Admin or the user '%1' can add or change the user '%1'.").arg(privileged_));
}

void UserAccounts::checkChange(const QString& id, const QString& role, const QString& actingUser)
{
    checkChange(id, role, actingUser, find(core::nameText(id)));
}

void UserAccounts::checkChange(const QString& typedId, const QString& role, const QString& actingUser,
                               const std::optional<UserRow>& existing)
{
    // An ID is stored without the blanks and invisible characters at its ends.
    const QString id = core::nameText(typedId);
    if (id.isEmpty()) throw core::Error(QStringLiteral("You must Type User ID"));
    // An ID that turns the direction of its text could show as another user's.
    core::checkNameText(id, QStringLiteral("User ID"));
    const bool admin = isAdmin(actingUser);
    const bool manager = admin || managesUsers(actingUser);
    // While nobody can log in, the first user (an Admin) is added by whoever opened the company.
    const bool first = firstRun();
    if (!first) checkPrivilegedChange(id, actingUser);
    if (!existing) {
        if (first) {
            if (role != Admin) throw core::Error(QStringLiteral("The first user must be an Admin."));
        } else if (!manager) {
            throw core::Error(QStringLiteral("Your role cannot add users."));
        } else if (role == Admin && !admin) {
            throw core::Error(QStringLiteral("Only an Admin can grant the role Admin."));
        }
    } else {
        // An Admin's row is changed by an Admin only (its own password with the old one aside:
        // that user is an Admin).
        if (existing->role == Admin && !admin) throw core::Error(QStringLiteral("Only an Admin can change an Admin's settings."));
        if (role != existing->role) {
            if (role == Admin && !admin) throw core::Error(QStringLiteral("Only an Admin can grant the role Admin."));
            if (!manager) throw core::Error(QStringLiteral("Your role cannot change a user's role."));
            if (existing->role == Admin && !existing->passwordHash.isEmpty() && otherUsableAdmins(existing->name) == 0)
                throw core::Error(QStringLiteral("The last Admin must keep the role Admin."));
        }
    }
    if (!roles().contains(role)) throw core::Error(QStringLiteral("Choose a role from the list."));
}

QStringList UserAccounts::grantableRoles(const QString& actingUser)
{
    if (isAdmin(actingUser)) return roles();
    if (firstRun()) return {Admin};
    if (managesUsers(actingUser)) {
        QStringList list = roles();
        list.removeAll(Admin);
        return list;
    }
    const auto row = actingUser.isEmpty() ? std::nullopt : find(actingUser);
    if (row && !row->passwordHash.isEmpty() && roles().contains(row->role)) return {row->role};
    return {};
}

void UserAccounts::save(const Change& ch)
{
    const QString id = core::nameText(ch.id);
    // The refusals that need no password come first: the slow hash is not worked for nothing.
    checkChange(ch.id, ch.role, ch.actingUser);
    if (ch.newPassword.isEmpty()) throw core::Error(QStringLiteral("You must type password"));
    // Hashing is slow on purpose; do it before the write lock is taken.
    const QString hash = core::PasswordHash::hash(ch.newPassword, strength_);

    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    requireLoaded(id, ch.loaded);
    const auto existing = find(id);
    checkChange(id, ch.role, ch.actingUser, existing);
    if (!existing) {
        c_.insert(db::tables::Password,
                  {{QStringLiteral("tName"), id}, {QStringLiteral("tpass"), hash}, {QStringLiteral("tStat"), ch.role}});
    } else {
        if (!isAdmin(ch.actingUser) && !passwordMatches(*existing, ch.oldPassword))
            throw core::Error(QStringLiteral("Password Mismatched"));
        c_.update(db::tables::Password, {{QStringLiteral("tName"), existing->name}},
                  {{QStringLiteral("tpass"), hash}, {QStringLiteral("tStat"), ch.role}});
    }
    t.commit();
}

int UserAccounts::remove(const QString& id, const QString& role, const QString& actingUser,
                         const std::optional<QByteArray>& loaded)
{
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    requireLoaded(id, loaded);
    const bool admin = isAdmin(actingUser);
    if (!admin && !managesUsers(actingUser)) throw core::Error(QStringLiteral("Your role cannot delete users."));
    // The privileged user's row stays. A file from before IDs were compared by their keys may hold
    // a row that only reads as that ID (a look-alike letter, an invisible character): such a row
    // goes, by an Admin or the privileged user.
    if (isPrivileged(id)) {
        const auto row = find(id);
        if (!row || isPrivilegedRow(readUsers(c_), *row, privileged_))
            throw core::Error(QStringLiteral("The user '%1' cannot be deleted.").arg(privileged_));
        checkPrivilegedChange(id, actingUser);
    }
    const auto row = find(id);
    if (!row || row->role != role) return 0;
    if (row->role == Admin && !admin) throw core::Error(QStringLiteral("Only an Admin can delete an Admin."));
    if (row->role == Admin && !row->passwordHash.isEmpty() && otherUsableAdmins(row->name) == 0)
        throw core::Error(QStringLiteral("The last Admin cannot be deleted."));
    const int n = c_.deleteWhere(db::tables::Password, {{QStringLiteral("tName"), row->name}, {QStringLiteral("tStat"), role}});
    t.commit();
    return n;
}

UserAccounts::ExitOutcome UserAccounts::exit()
{
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    if (!firstRun()) return ExitOutcome::ShowLogIn;
    // Nobody ever completed the first run: forget the company details too, so that the next
    // opening starts the first run from the beginning.
    c_.exec(QStringLiteral("DELETE FROM %1").arg(comInfoTable()));
    t.commit();
    return ExitOutcome::FirstRunAbandoned;
}

}  // namespace shell
