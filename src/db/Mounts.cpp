#include "db/Mounts.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <utility>

namespace db::mounts {
namespace {

QString& listPath()
{
    static QString path;
    return path;
}

}  // namespace

QString setListPath(const QString& path) { return std::exchange(listPath(), path); }

QByteArray decodedName(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size() && octal(field.at(i + 1)) && octal(field.at(i + 2)) &&
            octal(field.at(i + 3))) {
            out += char((field.at(i + 1) - '0') << 6 | (field.at(i + 2) - '0') << 3 | (field.at(i + 3) - '0'));
            i += 3;
        } else {
            out += field.at(i);
        }
    }
    return out;
}

bool deviceDiffersFromFolder(const QString& path, const struct stat& st)
{
    // The folder the file itself is in: a link of another folder (or file system) leads here.
    const QString own = QFileInfo(path).canonicalFilePath();
    if (own.isEmpty()) return false;
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(own).absolutePath()).constData(), &folder) != 0) return false;
    return folder.st_dev != st.st_dev;
}

bool ownPathIsMountPoint(const QString& path, const struct stat& st)
{
    struct statx marks {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO, &marks) == 0 &&
        (marks.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (marks.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return deviceDiffersFromFolder(path, st);
}

// A mount of one file has its device and the file's path within it as its root, never the
// device's top ("/"); the mount point of such a mount of the file's device is looked at, and no
// other (a mount of another device may be a network share that does not answer). A folder mounted
// elsewhere is no second name: its files keep their journals beside them, in the one folder.
bool mountedOverAnotherName(const QString& path, const struct stat& st)
{
    QFile list(listPath().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : listPath());
    const QByteArray lines = list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    if (lines.isEmpty()) return ownPathIsMountPoint(path, st);
    const QByteArray own = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    // Each line: id, parent id, major:minor, root, mount point, then the options.
    for (const QByteArray& line : lines.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5) continue;
        const QByteArray point = decodedName(fields.at(4));
        if (!own.isEmpty() && point == own) return true;
        const QList<QByteArray> device = fields.at(2).split(':');
        if (fields.at(3) == "/" || device.size() != 2 || makedev(device.at(0).toUInt(), device.at(1).toUInt()) != st.st_dev)
            continue;
        struct stat shown {};
        if (::stat(point.constData(), &shown) == 0 && S_ISREG(shown.st_mode) && shown.st_dev == st.st_dev &&
            shown.st_ino == st.st_ino)
            return true;
    }
    return false;
}

}  // namespace db::mounts
