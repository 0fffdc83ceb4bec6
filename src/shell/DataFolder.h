#pragma once
#include "core/PasswordHash.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class AppState;
}

namespace shell {

// The data folder: company files and the program's own files under dt/.
//
//   dt/                 report definitions, Practice<ext>, the version marker .korvana-version
//   dt/DTP/             the company template Accountant.sqlite
//   dt/Pic/             the edition pictures
//   dt/from/, dt/Backup/
//
// prepare() creates what is missing and never touches a file the user owns (company files,
// Practice once it exists, anything else the user put there). The files the program owns
// (template, pictures, report definitions) are written again when this program is newer than
// the one that last prepared the folder; the template also when it is missing, of an older
// schema version or made for another database password. Every file is written under a temporary name and renamed into place, so an
// interrupted start never leaves a half-written file behind.
//
// Report definitions may be changed by the user in dt/, so a newer program loses none: dt/ also
// holds what the program that prepared it shipped (a digest per definition, .korvana-reports).
// A definition the newer program ships unchanged stays as it is in dt/, the user's change
// included; one it ships changed replaces the one in dt/, which is kept beside it under the
// earlier version's name ("22rptLedgerDet.0.2.0.rpt") unless it is the earlier program's own,
// unchanged. A folder without those digests (prepared by a version from before them) keeps every
// definition it replaces that differs from the new one.
class DataFolder {
public:
    struct Options {
        QString root;            // the data folder
        QString companyFileExt;  // the edition's extension (".kpr", "ksn", ...)
        QString dbPassword;      // the company database password
        QString programVersion;  // e.g. "0.1.0"
        core::PasswordHash::Strength strength = core::PasswordHash::Strength::Interactive;
    };

    explicit DataFolder(Options options);
    // The running program's data folder, extension, password and version.
    static DataFolder forState(const core::AppState& state);

    // Creates and refreshes as above; raises core::Error naming what could not be done.
    void prepare();

    // What the last prepare() wrote (paths relative to the data folder), for the tests.
    const QStringList& written() const { return written_; }
    // The report definitions the last prepare() replaced and kept beside the new ones: the
    // definition's name in dt/ and the name it is kept under.
    struct Kept {
        QString definition;
        QString keptAs;
    };
    const QList<Kept>& kept() const { return kept_; }
    // The program's own files (the version marker, the list of shipped definitions) that were not
    // plain files and were set aside: their names and where they are now.
    const QList<Kept>& setAside() const { return setAside_; }
    // What the start tells the user about them (empty when none was kept): which definitions were
    // replaced and where the earlier ones are, and which of the program's own files were set aside.
    QString keptNotice() const;

    QString root() const { return options_.root; }
    QString dtDir() const;
    QString templatePath() const;
    QString practicePath() const;
    QString pictureDir() const;
    QString markerPath() const;

    static QString templateFileName() { return QStringLiteral("Accountant.sqlite"); }
    static QString practiceBaseName() { return QStringLiteral("Practice"); }
    // The version of the program that built this library.
    static QString currentProgramVersion();

private:
    void makeFolders();
    // Removes what an earlier run that was killed while writing left in the program's folders.
    void removeLeftovers() const;
    bool programIsNewer() const;
    // Reads the version marker (earlier_: the version that last prepared the folder, empty when
    // none says so) and the digests of the definitions that version shipped (shippedBefore_).
    void readOwnFiles();
    // A file of the program's own in the data folder, read only when it is a plain file: anything
    // else under its name (a pipe, a link, a folder) is never opened, but set aside (putAside) and
    // read as missing.
    std::optional<QByteArray> readOwnFile(const QString& path);
    // Renames what is under `path` to a free name beside it ("<name>.set-aside"), for the start's
    // notice to name.
    void putAside(const QString& path);
    void copyResources(const QString& prefix, const QString& targetDir, bool refresh);
    // The report definitions into dt/ (see above).
    void copyReports(bool refresh);
    // Renames a definition the user changed to a free name that carries the earlier version.
    void keepBeside(const QString& target);
    bool templateNeedsBuild() const;
    void buildTemplate();
    void buildPractice();
    void writeMarker();
    void noteWritten(const QString& path);

    Options options_;
    QStringList written_;
    QList<Kept> kept_;
    // The files of the program's own that were not plain files: their names and where they went.
    QList<Kept> setAside_;
    QString earlier_;
    QHash<QString, QByteArray> shippedBefore_;
};

// The start-up step: prepares the running program's data folder and says which report
// definitions it replaced and kept (DataFolder::keptNotice), also when a step failed. Raises
// core::Error.
void prepareDataFolder(const core::AppState& state);

}  // namespace shell
