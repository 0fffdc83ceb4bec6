#pragma once
// What the system's mounts say of a company file: whether a mount gives it a second name
// (Connection::refuseSecondName).

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace db::mounts {

// True when the file `st` (named `path`) has a second name by a mount. Read from the system's list
// of mounts: the file's own path is a mount point, or a mount elsewhere shows this very file (the
// file bound onto another path, seen from the name it came from). Where the list cannot be read,
// only the first can be told: the file's own path is a mount point (ownPathIsMountPoint).
bool mountedOverAnotherName(const QString& path, const struct stat& st);

// True when the file's own path is a mount point, told without the list of mounts: by the mark
// that the system puts on a mount's root (Linux 5.8 on), or where it puts none, by the file's
// device differing from its folder's (deviceDiffersFromFolder).
bool ownPathIsMountPoint(const QString& path, const struct stat& st);
// True when the file `st` (named `path`) lies on another device than the folder it is in: a file
// mounted from another file system onto its path. A file bound onto a path of its own file system
// keeps the device, and a name that is a link is followed to the file's own folder.
bool deviceDiffersFromFolder(const QString& path, const struct stat& st);

// A name as the list of mounts writes it, decoded: a blank, a tab, a line break and a backslash
// are written as a backslash and three octal digits ("\040" a blank).
QByteArray decodedName(const QByteArray& field);

// The list of mounts read: the system's (/proc/self/mountinfo) unless another file is named here
// (an empty name: the system's again). Returns the one named before.
QString setListPath(const QString& path);

}  // namespace db::mounts
