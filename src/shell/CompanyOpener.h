#pragma once
#include <QString>

namespace core {
class AppState;
struct Settings;
}  // namespace core
namespace db {
class Connection;
}

namespace shell {

// Opening a company file: the rules behind the Open File window, without widgets.
//
// The chosen file is opened on a connection of its own and checked (it exists, is a company
// database of a known schema version, carries the hash of the company database password, and its
// user table can be read) before anything of the open company changes. Only a file that passes
// every check replaces the open company; any failure raises and leaves the state as it was.
class CompanyOpener {
public:
    struct Opened {
        // Nobody can log in to the company yet: the first-run path follows.
        bool firstRun = false;
        // What the upgrade of an older file repaired, for the user to be told; empty mostly.
        QString repaired;
    };

    // Opens the file and, once every check passed, makes it the open company: CompanyDb,
    // CompanyDbPath and TransferSourcePath change, the logged-in user, their role and the company
    // name shown in the caption are cleared. Raises core::Error (the text for the user) on any
    // failure; the state is then untouched and the company open before stays open.
    static Opened open(core::AppState& state, const QString& path);

    // True while nobody can log in (UserAccounts::firstRun): no user has a password yet, as in a
    // company fresh from the template, whatever the privileged user's ID is set to.
    static bool isFirstRun(db::Connection& c, const QString& privilegedUser);

    // The practice file is exactly "Practice" followed by the edition's extension (letter case
    // counts: "practice.kpr" is an ordinary company).
    static bool isPracticeFile(const QString& fileName, const QString& companyFileExt);
    // The one-line hint the log-in window shows for the practice company: its demo user and password.
    static QString practiceHint();
    // The hint for a chosen file name: the practice hint or empty.
    static QString hintFor(const QString& fileName, const QString& companyFileExt);

    // The data-transfer source: dt/from/from.korvana in the data folder.
    static QString transferSourcePath(const core::Settings& settings);
};

}  // namespace shell
