#pragma once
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
// replaced. A file with a second name (a hard link) is refused, and so is one this program found
// damaged since it last opened it (db::DamagedFile::wasFound). The copy is read whole before it is
// renamed into place: a damaged company file is refused with the damaged-file notice, and no copy
// is left. Raises core::Error with the reason
// on failure.
void copy(const QString& sourcePath, const QString& folder, const QString& name, const QString& companyFileExt);

inline constexpr const char* NameTakenText = "File Exist with same Name . Please rename the file";
inline constexpr const char* NoSourceText = "Pick the company file to copy in the \"From\" list.";

}  // namespace shell::BackupCopy
