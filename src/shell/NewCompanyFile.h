#pragma once
#include <QString>

namespace shell {

// Making a company file from the company template (no widgets).
namespace NewCompanyFile {

// The file name of a new company: the name as typed with the edition's extension appended.
QString fileName(const QString& typedName, const QString& companyFileExt);

// The path the create window shows: the folder, one separator, the typed name (no extension).
QString shownPath(const QString& folder, const QString& typedName);

// True when the folder holds an entry of this file name, the names compared without regard to
// letter case (a file system that ignores case would take the one for the other).
bool nameInUse(const QString& folder, const QString& fileName);

// Copies the template into the folder under the file name: the bytes go to a temporary file
// in the target folder, which is then renamed into place only while the name is free. Raises
// core::Error with a text for the user when the copy cannot be made (template missing, folder
// missing or not writable, a name the file system refuses, disk full, the name taken); nothing
// is left behind in the folder then. Returns the new file's path.
QString createFromTemplate(const QString& templatePath, const QString& folder, const QString& fileName);

}  // namespace NewCompanyFile
}  // namespace shell
