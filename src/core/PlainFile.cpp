/*
 * Reads a whole file only when it is a regular file within maxBytes. It opens the path without
 * following a link or waiting on a pipe, checks the opened descriptor with fstat, then reads in 64
 * KiB pieces. Every refusal clears bytes and sets the reason, so a caller gets either all the
 * content or none.
 */
#include "core/PlainFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

PlainFile PlainFile::read(const QString& path, qint64 maxBytes)
{
    PlainFile out;
    const auto refuse = [&out](Refusal why) {
        out.refusal = why;
        out.bytes.clear();
        return out;
    };
    const QByteArray name = QFile::encodeName(path);
    int fd;
    // The open is retried when a signal interrupts it.
    do fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    // With O_NOFOLLOW, a link as the last part of the path fails with ELOOP.
    if (fd < 0) return refuse(errno == ENOENT ? Refusal::Missing : errno == ELOOP ? Refusal::Link : Refusal::Unreadable);
    struct Closed {
        int fd;
        ~Closed() { ::close(fd); }
    } closed{fd};
    struct stat st {};
    // Checking the open descriptor rather than the name means the file that is checked is the file
    // that is read.
    if (::fstat(fd, &st) != 0) return refuse(Refusal::Unreadable);
    if (!S_ISREG(st.st_mode)) return refuse(Refusal::NotPlain);
    if (st.st_size > maxBytes) return refuse(Refusal::TooLarge);
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return refuse(Refusal::Unreadable);
    // In pieces, so that nothing is set aside for more than the file holds.
    out.bytes.reserve(qsizetype(st.st_size));
    for (;;) {
        const QByteArray piece = f.read(64 * 1024);
        if (f.error() != QFileDevice::NoError) return refuse(Refusal::Unreadable);
        if (piece.isEmpty()) break;
        out.bytes += piece;
        // The file can grow after fstat, so the running total enforces the limit again.
        if (out.bytes.size() > maxBytes) return refuse(Refusal::TooLarge);
    }
    return out;
}

}  // namespace core
