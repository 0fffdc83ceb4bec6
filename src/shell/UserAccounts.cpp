#include "shell/UserAccounts.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "shell/MenuTree.h"

namespace shell {

namespace {
QString passwordTable() { return QString::fromLatin1(db::tables::Password); }
QString comInfoTable() { return QString::fromLatin1(db::tables::ComInfo); }
const QString Admin = QStringLiteral("Admin");
}  // namespace

UserAccounts::UserAccounts(db::Connection& c, QString privilegedUser, core::PasswordHash::Strength strength)
    : c_(c), privileged_(std::move(privilegedUser)), strength_(strength)
{}

const QStringList& UserAccounts::roles()
{
    static const QStringList list = {Admin, QStringLiteral("Operator"), QStringLiteral("Sale"), QStringLiteral("Purchase"),
                                     QStringLiteral("Accounts")};
    return list;
}

std::optional<UserRow> UserAccounts::find(const QString& id) { return findUser(c_, id); }

bool UserAccounts::firstRun()
{
    return !c_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE LOWER(tName) <> LOWER(:priv) OR tpass <> ''").arg(passwordTable()),
                      {{QStringLiteral(":priv"), privileged_}});
}

bool UserAccounts::isAdmin(const QString& user)
{
    if (user.isEmpty()) return false;
    return c_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE LOWER(tName) = LOWER(:id) AND tStat = :admin AND tpass <> ''")
                         .arg(passwordTable()),
                     {{QStringLiteral(":id"), user}, {QStringLiteral(":admin"), Admin}});
}

bool UserAccounts::managesUsers(const QString& user)
{
    if (user.isEmpty()) return false;
    const auto row = find(user);
    if (!row || row->passwordHash.isEmpty()) return false;
    const auto switches = roleSwitches(row->role);
    return switches && switches->contains(QPair<QString, bool>(QStringLiteral("mnuPass"), true));
}

bool UserAccounts::isPrivileged(const QString& id) const { return id.compare(privileged_, Qt::CaseInsensitive) == 0; }

bool UserAccounts::passwordMatches(const UserRow& row, const QString& password) { return shell::passwordMatches(row, password); }

int UserAccounts::otherUsableAdmins(const QString& exceptId)
{
    return c_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tStat = :admin AND tpass <> '' AND LOWER(tName) <> LOWER(:id)")
                    .arg(passwordTable()),
                {{QStringLiteral(":admin"), Admin}, {QStringLiteral(":id"), exceptId}})
        .toInt();
}

void UserAccounts::save(const Change& ch)
{
    if (ch.id.isEmpty()) throw core::Error(QStringLiteral("You must Type User ID"));
    core::checkWholeText(ch.id, QStringLiteral("User ID"));
    if (!roles().contains(ch.role)) throw core::Error(QStringLiteral("Choose a role from the list."));
    if (ch.newPassword.isEmpty()) throw core::Error(QStringLiteral("You must type password"));
    // Hashing is slow on purpose; do it before the write lock is taken.
    const QString hash = core::PasswordHash::hash(ch.newPassword, strength_);

    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    const bool admin = isAdmin(ch.actingUser);
    const bool manager = admin || managesUsers(ch.actingUser);
    const auto existing = find(ch.id);
    if (!existing) {
        if (firstRun()) {
            if (ch.role != Admin) throw core::Error(QStringLiteral("The first user must be an Admin."));
        } else if (!manager) {
            throw core::Error(QStringLiteral("Your role cannot add users."));
        } else if (ch.role == Admin && !admin) {
            throw core::Error(QStringLiteral("Only an Admin can grant the role Admin."));
        }
        c_.insert(db::tables::Password,
                  {{QStringLiteral("tName"), ch.id}, {QStringLiteral("tpass"), hash}, {QStringLiteral("tStat"), ch.role}});
    } else {
        if (!admin && !passwordMatches(*existing, ch.oldPassword)) throw core::Error(QStringLiteral("Password Mismatched"));
        // An Admin's row is changed by an Admin only (its own password with the old one aside:
        // that user is an Admin).
        if (existing->role == Admin && !admin) throw core::Error(QStringLiteral("Only an Admin can change an Admin's settings."));
        if (ch.role != existing->role) {
            if (ch.role == Admin && !admin) throw core::Error(QStringLiteral("Only an Admin can grant the role Admin."));
            if (!manager) throw core::Error(QStringLiteral("Your role cannot change a user's role."));
            if (existing->role == Admin && !existing->passwordHash.isEmpty() && otherUsableAdmins(existing->name) == 0)
                throw core::Error(QStringLiteral("The last Admin must keep the role Admin."));
        }
        c_.update(db::tables::Password, {{QStringLiteral("tName"), existing->name}},
                  {{QStringLiteral("tpass"), hash}, {QStringLiteral("tStat"), ch.role}});
    }
    t.commit();
}

int UserAccounts::remove(const QString& id, const QString& role, const QString& actingUser)
{
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    const bool admin = isAdmin(actingUser);
    if (!admin && !managesUsers(actingUser)) throw core::Error(QStringLiteral("Your role cannot delete users."));
    if (isPrivileged(id)) throw core::Error(QStringLiteral("The user '%1' cannot be deleted.").arg(privileged_));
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
