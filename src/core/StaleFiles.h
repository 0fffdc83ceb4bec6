#pragma once
#include <QDateTime>
#include <QRegularExpression>
#include <QString>

// Temporary files that a writer of this program leaves behind when the program is killed
// before the file was renamed into place or removed.
namespace core {

// When the running program started (taken as the program loads).
QDateTime programStart();

// Removes the plain files of `folder` whose whole name matches `pattern` and that were last
// changed before the running program started: a writer's own leftovers from an earlier run.
// A file that cannot be removed stays; the writer's work goes on either way.
void removeStaleTemporaries(const QString& folder, const QRegularExpression& pattern);

}  // namespace core
