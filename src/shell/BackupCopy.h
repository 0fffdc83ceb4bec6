#pragma once
#include "core/Progress.h"

#include <QDate>
#include <QString>

// Backup copies of company files: the copy's name, the check that it is new, and the copy
// itself, made with SQLite's online backup so that a file in use is copied consistently.
namespace shell::BackupCopy {

// The file name without its extension: the text before the first "."; a name without "."
// (an edition whose extension has no dot) loses the extension at its end instead.
QString baseName(const QString& fileName, const QString& companyFileExt);
// The backup name of a source file: its base name followed by the date as "yymmdd".
QString backupName(const QString& sourceFileName, const QString& companyFileExt, const QDate& date);
// True when the folder already holds a company file with this base name, or the copy's file.
bool nameTaken(const QString& folder, const QString& name, const QString& companyFileExt);
// The full path of the copy.
QString destinationPath(const QString& folder, const QString& name, const QString& companyFileExt);

// Copies the company file whole to folder/name + extension. Written under a temporary name and
// renamed into place, so a failure leaves nothing behind and an existing file is never
// replaced. A file with a second name (db::Connection::refuseSecondName) is refused, and so is
// one this program found damaged since it last opened it (db::DamagedFile::wasFound). The copy
// is checked whole before it is renamed into place (db::DamagedFile::checkWhole: every page, and
// every index against its table): a damaged company file is refused with the damaged-file notice
// (and counts as found damaged), and no copy is left. The copy and its check run on a thread of
// their own; meanwhile `progress` (may be null) is told, from the calling thread, which of the two
// runs (CopyingText, CheckingText) and how far it is, every few hundredths of a second. Its Cancel
// (core::Cancelled raised by it) stops them; nothing is left, and the Cancel is raised. Raises
// core::Error with the reason on failure.
void copy(const QString& sourcePath, const QString& folder, const QString& name, const QString& companyFileExt,
          core::Progress* progress = nullptr);

inline constexpr const char* CopyingText = "Copying the company file...";
inline constexpr const char* CheckingText = "Checking the copy: every page, and every index against its table...";
inline constexpr const char* NameTakenText = "File Exist with same Name . Please rename the file";
inline constexpr const char* NoSourceText = "Pick the company file to copy in the \"From\" list.";

}  // namespace shell::BackupCopy
