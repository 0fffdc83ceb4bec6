#pragma once
#include "core/Edition.h"
#include "core/Settings.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace core {

class MessageService;

// What the windows share for the whole run: the edition (set once at start), the open company,
// the logged-in user and the small hand-over values between windows. One object, created by
// main() and passed to every window that needs it.
class AppState {
public:
    AppState(Settings settings, MessageService& messages);

    // --- the edition, set once by the start routine -------------------------------------------
    const QString& AppTitle() const { return AppTitle_; }
    // No value before the start routine ran.
    std::optional<uint32_t> ThemeColor() const { return ThemeColor_; }
    const QString& BackgroundPicture() const { return BackgroundPicture_; }
    const QString& LogoPicture() const { return LogoPicture_; }
    const QString& CompanyFileExt() const { return CompanyFileExt_; }
    const QString& EditionTagline() const { return EditionTagline_; }
    bool editionSet() const { return editionSet_; }
    // Sets the six edition values; a second call raises core::Error.
    void setEdition(const QString& key, const std::optional<EditionRow>& row);

    // --- the open company -----------------------------------------------------------------------
    std::shared_ptr<db::Connection> CompanyDb;  // empty while no company is open
    QString CompanyDbPath;
    QString OpenCompanyName;
    QString TransferSourcePath;

    // --- the user -------------------------------------------------------------------------------
    QString CurrentUser;
    QString UserRole;
    QString LoginHint;  // practice hint shown by the log-in window's label Abc

    // --- hand-over values between windows -------------------------------------------------------
    QString CallerContext;  // which heads the account windows offer
    // Set by the company details window's first Save into an empty company: the user settings
    // window shown next preselects the role "Admin" for the first user, then clears it.
    bool FirstRunAdminPreselect = false;

    // Forgets whoever is logged in: user, role and log-in hint.
    void logOut();
    // Closes the open company (its connection is released when the last holder lets go) and
    // logs out.
    void closeCompany();

    // The open company's connection; raises core::Error "No company file is open." when none is.
    db::Connection& db() const;
    bool hasCompany() const { return CompanyDb != nullptr; }

    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }
    MessageService& messages() const { return *messages_; }
    // True when the current user is the privileged user, who sees every user's open documents:
    // the current ID is spelt as the privileged ID, letter case aside (core::sameSpellingAsideCase).
    bool isPrivilegedUser() const;

private:
    QString AppTitle_;
    std::optional<uint32_t> ThemeColor_;
    QString BackgroundPicture_;
    QString LogoPicture_;
    QString CompanyFileExt_;
    QString EditionTagline_;
    bool editionSet_ = false;

    Settings settings_;
    MessageService* messages_;
};

}  // namespace core
