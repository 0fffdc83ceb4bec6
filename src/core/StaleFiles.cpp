/*
 * Records the time the program started and deletes matching leftover files that were last changed
 * before that time.
 */
#include "core/StaleFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {
namespace {

// This is set during static initialization, before any file of this run is written.
const QDateTime started = QDateTime::currentDateTimeUtc();

}  // namespace

QDateTime programStart() { return started; }

void removeStaleTemporaries(const QString& folder, const QRegularExpression& pattern)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& f : files) {
        if (!pattern.match(f.fileName()).hasMatch()) continue;
        // Both times are compared in UTC.
        if (f.lastModified().toUTC() < started) QFile::remove(f.filePath());
    }
}

}  // namespace core
