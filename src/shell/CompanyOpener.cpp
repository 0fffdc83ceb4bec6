#include "shell/CompanyOpener.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "shell/PracticeCompany.h"
#include "shell/UserAccounts.h"

#include <QDir>

namespace shell {

CompanyOpener::Opened CompanyOpener::open(core::AppState& state, const QString& path)
{
    // Everything that can fail happens on the new connection first.
    std::shared_ptr<db::Connection> c = db::Connection::open(path, state.settings().CompanyDbPassword);
    Opened opened;
    opened.firstRun = isFirstRun(*c, state.settings().PrivilegedUser);
    opened.repaired = c->upgradeNotice();

    state.CompanyDb = std::move(c);  // releases the previous company's connection
    state.CompanyDbPath = path;
    state.TransferSourcePath = transferSourcePath(state.settings());
    state.OpenCompanyName.clear();
    state.logOut();
    return opened;
}

bool CompanyOpener::isFirstRun(db::Connection& c, const QString& privilegedUser)
{
    // The same test as the user settings window's: the first run lasts while nobody can log in.
    // A privileged user with a password can, so its company goes to the log-in and the company
    // details are never open to whoever opens the file.
    return UserAccounts(c, privilegedUser).firstRun();
}

bool CompanyOpener::isPracticeFile(const QString& fileName, const QString& companyFileExt)
{
    return fileName == QStringLiteral("Practice") + companyFileExt;
}

QString CompanyOpener::practiceHint()
{
    return QStringLiteral("Practice company: log in as user \"%1\" with password \"%2\".")
        .arg(QLatin1String(PracticeCompany::DemoUserId), QLatin1String(PracticeCompany::DemoPassword));
}

QString CompanyOpener::hintFor(const QString& fileName, const QString& companyFileExt)
{
    return isPracticeFile(fileName, companyFileExt) ? practiceHint() : QString();
}

QString CompanyOpener::transferSourcePath(const core::Settings& settings)
{
    return QDir(settings.resolvedDataDir()).filePath(QStringLiteral("dt/from/from.korvana"));
}

}  // namespace shell
