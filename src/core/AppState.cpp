#include "core/AppState.h"

#include "core/Error.h"
#include "core/MessageService.h"
#include "core/TextHelpers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace core {

namespace {
// A long report holds its rows and pages in blocks of a few hundred kilobytes to some megabytes.
// The allocator would map each such block from the system and give it back when freed, so every
// page of it is faulted in afresh: a tenth of a long report's processor time on a virtual
// machine. Blocks under 32 MB come from the allocator's own heap instead, which the report's
// launch hands back to the system when it ends (malloc_trim). Set once, as the program starts.
void keepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    static const bool set = mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1;
    (void)set;
#endif
}
}  // namespace

AppState::AppState(Settings settings, MessageService& messages) : settings_(std::move(settings)), messages_(&messages)
{
    keepLargeBlocksInTheHeap();
}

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
