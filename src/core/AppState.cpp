#include "core/AppState.h"

#include "core/Error.h"
#include "core/MessageService.h"
#include "core/TextHelpers.h"

namespace core {

void AppState::setEdition(const QString& key, const std::optional<EditionRow>& row)
{
    if (editionSet_) throw Error(QStringLiteral("The edition is set once, at start."));
    editionSet_ = true;
    AppTitle_ = key;
    messages_->setTitle(key);
    if (!row) return;
    ThemeColor_ = row->themeColor;
    BackgroundPicture_ = row->backgroundPicture;
    LogoPicture_ = row->logoPicture;
    CompanyFileExt_ = row->companyFileExt;
    if (row->tagline) EditionTagline_ = *row->tagline;
}

db::Connection& AppState::db() const
{
    if (!CompanyDb) throw Error(QStringLiteral("No company file is open."));
    return *CompanyDb;
}

bool AppState::isPrivilegedUser() const
{
    // Only the ID spelt as the privileged user's, letter case aside, is that user: a look-alike
    // ("QWTEL\u017F", an invisible character inside) merely reads as it, and never logs in.
    return !CurrentUser.isEmpty() && sameSpellingAsideCase(CurrentUser, settings_.PrivilegedUser);
}

void AppState::logOut()
{
    CurrentUser.clear();
    UserRole.clear();
    LoginHint.clear();
}

void AppState::closeCompany()
{
    CompanyDb.reset();
    CompanyDbPath.clear();
    OpenCompanyName.clear();
    logOut();
}

}  // namespace core
