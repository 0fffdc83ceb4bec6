#pragma once
#include <QString>

namespace core {

// Program settings: values that were built in and are now kept in the user's settings file,
// with the same defaults. Read once at start; tests construct them directly.
struct Settings {
    // The company database password; a company file stores only a salted hash of it.
    QString CompanyDbPassword = QStringLiteral("Pemrostaxil8419");
    // The database password of the data-transfer source file; empty means CompanyDbPassword, so
    // that a company file of this program can be the source.
    QString TransferSourcePassword;
    // The privileged user, who sees every user's open documents.
    QString PrivilegedUser = QStringLiteral("QWTELS");
    // The data folder, which holds the company files, pictures and reports; empty means the default location.
    QString DataDir;
    // How long a save or a report fill waits for the company file while other users work on it
    // (seconds): the wait shows with Cancel after a second, and past this the work is refused
    // with the busy notice.
    int WriterWaitSeconds = 60;
    // The address "Watch Video Tutorial" opens.
    QString TutorialUrl = QStringLiteral("https://korvana.example/tutorial");

    // The settings file's values over the defaults.
    static Settings load();
    // The data folder to use: the setting, or the platform's application data folder.
    QString resolvedDataDir() const;
    // The password the data-transfer source file is opened with.
    QString resolvedTransferSourcePassword() const;
};

// What the program remembers between runs in the settings file, beside the settings: the folder
// the last PDF was saved in (empty until one is saved).
QString rememberedPdfFolder();
void rememberPdfFolder(const QString& folder);

}  // namespace core
