#include "db/FilesBeside.h"

#include <QFileInfo>

namespace db {

QString companyFileName(const QString& companyPath)
{
    const QFileInfo info(companyPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString fileBeside(const QString& companyPath, const QString& suffix) { return companyFileName(companyPath) + suffix; }

}  // namespace db
