#include "shell/Login.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/PasswordHash.h"
#include "core/TextHelpers.h"
#include "db/CompanyInfo.h"
#include "db/Connection.h"
#include "db/StagingSession.h"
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

bool isPrivilegedRow(const QList<UserRow>& users, const UserRow& row, const QString& privileged)
{
    if (row.name == privileged) return true;
    if (!core::sameSpellingAsideCase(row.name, privileged)) return false;
    if (std::any_of(users.cbegin(), users.cend(), [&](const UserRow& u) { return u.name == privileged; })) return false;
    return std::count_if(users.cbegin(), users.cend(),
                         [&](const UserRow& u) { return core::sameSpellingAsideCase(u.name, privileged); }) == 1;
}

bool passwordMatches(const UserRow& user, const QString& typed)
{
    if (typed.isEmpty()) return false;
    return core::PasswordHash::verify(typed, user.passwordHash);
}

namespace {

// A file written before user IDs were compared by their keys may hold a row that reads as the
// privileged user without being spelt so (a role that may not name that user added "QWTEL\u017F"
// or "qwtel\u0131s"). Such a row never logs in, whether or not the file holds the privileged
// user's own row. Of the rows spelt as the ID in letter case alone, only the privileged user's
// row (shell::isPrivilegedRow) does.
void refuseSecondSpellingOfThePrivileged(core::AppState& state, const UserRow& user)
{
    const QString& privileged = state.settings().PrivilegedUser;
    const QString key = core::nameKey(privileged);
    if (core::nameKey(user.name) != key || isPrivilegedRow(readUsers(state.db()), user, privileged)) return;
    // Shown, the two IDs may look the same: the characters beyond plain ASCII are named, so that
    // an Admin knows which row it is.
    const QStringList odd = core::codePointsBeyondAscii(user.name);
    const QString holds = odd.isEmpty() ? QString() : QStringLiteral(": its ID holds %1").arg(odd.join(QStringLiteral(", ")));
    throw core::Error(QString::fromLatin1(LookAlikeRefusal).arg(user.name, privileged, holds));
}

}  // namespace

void logIn(core::AppState& state, const UserRow& user)
{
    if (!isKnownRole(user.role)) throw core::Error(QStringLiteral("The role '%1' is not known.").arg(user.role));
    refuseSecondSpellingOfThePrivileged(state, user);
    const QString company = db::ReadCompanyName(state.db());
    // The lines the user left in windows that ended without a save (closed while another user
    // held the file, or in a program that was killed) go now, unless the file is busy this moment.
    db::StagingSession::removeEndedOf(state.db(), user.name);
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
