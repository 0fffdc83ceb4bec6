#include "shell/Login.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/PasswordHash.h"
#include "core/TextHelpers.h"
#include "db/CompanyInfo.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "shell/MenuTree.h"

#include <algorithm>

namespace shell {

QList<UserRow> readUsers(db::Connection& c)
{
    QList<UserRow> users;
    db::Query q = c.query(
        QStringLiteral("SELECT tName, tpass, tStat FROM %1 ORDER BY tName").arg(QString::fromLatin1(db::tables::Password)));
    while (q.next())
        users.append(UserRow{q.text(QStringLiteral("tName")), q.text(QStringLiteral("tpass")), q.text(QStringLiteral("tStat"))});
    return users;
}

std::optional<UserRow> findUser(db::Connection& c, const QString& typedId)
{
    // The database folds letter case for English letters only, and knows nothing of invisible
    // characters: IDs are compared here, by their keys. The users table is a handful of rows.
    const QString key = core::nameKey(typedId);
    if (key.isEmpty()) return std::nullopt;
    std::optional<UserRow> found;
    for (const UserRow& user : readUsers(c)) {
        if (user.name == typedId) return user;
        if (!found && core::nameKey(user.name) == key) found = user;
    }
    return found;
}

bool passwordMatches(const UserRow& user, const QString& typed)
{
    if (typed.isEmpty()) return false;
    return core::PasswordHash::verify(typed, user.passwordHash);
}

void logIn(core::AppState& state, const UserRow& user)
{
    if (!isKnownRole(user.role)) throw core::Error(QStringLiteral("The role '%1' is not known.").arg(user.role));
    const QString company = db::ReadCompanyName(state.db());
    if (!company.isEmpty()) state.OpenCompanyName = company;
    state.CurrentUser = user.name;
    state.UserRole = user.role;
}

std::chrono::milliseconds LoginThrottle::delayAfter(int failures)
{
    using namespace std::chrono_literals;
    if (failures < 2) return 0ms;
    const int doublings = std::min(failures - 2, 5);
    return std::min<std::chrono::milliseconds>(1000ms * (1 << doublings), 30000ms);
}

std::chrono::milliseconds LoginThrottle::remaining() const
{
    return std::chrono::milliseconds(std::max<qint64>(0, next_.remainingTime()));
}

void LoginThrottle::failed()
{
    ++failures_;
    next_ = QDeadlineTimer(delayAfter(failures_));
}

void LoginThrottle::succeeded()
{
    failures_ = 0;
    next_ = QDeadlineTimer(0);
}

}  // namespace shell
