#pragma once
#include <QString>

namespace db {

// Files the program keeps beside a company file (a window session's lock file, the writers' turn
// file) are named after the company file as the file system names it, links resolved: every
// program copy finds the same file, whichever path it opened the company by.
QString companyFileName(const QString& companyPath);
// "<company file><suffix>".
QString fileBeside(const QString& companyPath, const QString& suffix);

}  // namespace db
