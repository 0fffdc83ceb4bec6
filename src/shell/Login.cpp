#include "shell/Login.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/PasswordHash.h"
#include "db/CompanyInfo.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "shell/MenuTree.h"

#include <algorithm>

namespace shell {

std::optional<UserRow> findUser(db::Connection& c, const QString& typedId)
{
    db::Query q = c.query(QStringLiteral("SELECT tName, tpass, tStat FROM %1 WHERE UPPER(tName) = UPPER(:id) "
                                         "ORDER BY CASE WHEN tName = :exact THEN 0 ELSE 1 END, tName")
                              .arg(QString::fromLatin1(db::tables::Password)),
                          {{QStringLiteral(":id"), typedId}, {QStringLiteral(":exact"), typedId}});
    if (q.next())
        return UserRow{q.text(QStringLiteral("tName")), q.text(QStringLiteral("tpass")), q.text(QStringLiteral("tStat"))};

    // The database folds letter case for English letters only; an ID with other letters
    // ("Ärger" typed as "ärger") is compared here with full case folding. The users table is a
    // handful of rows.
    bool plain = true;
    for (QChar ch : typedId) plain = plain && ch.unicode() < 128;
    if (plain) return std::nullopt;
    db::Query all = c.query(
        QStringLiteral("SELECT tName, tpass, tStat FROM %1 ORDER BY tName").arg(QString::fromLatin1(db::tables::Password)));
    while (all.next()) {
        if (all.text(QStringLiteral("tName")).compare(typedId, Qt::CaseInsensitive) == 0)
            return UserRow{all.text(QStringLiteral("tName")), all.text(QStringLiteral("tpass")),
                           all.text(QStringLiteral("tStat"))};
    }
    return std::nullopt;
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
