#include "db/WriterTurn.h"

#include "db/Connection.h"
#include "db/FilesBeside.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

// The counter's lock is the file's first byte; ticket t is the byte at TicketBase + t, far past
// the counter's eight bytes (a lock may lie beyond the end of a file).
constexpr off_t CounterLock = 0;
constexpr off_t TicketBase = off_t(1) << 32;
// Tickets are counted from 0 again whenever nobody holds one, so a count this high can only be a
// damaged file: it starts again too.
constexpr qint64 MostTickets = qint64(1) << 30;

struct flock lockOf(short type, off_t start, off_t length)
{
    struct flock l;
    std::memset(&l, 0, sizeof l);
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    return l;
}

[[noreturn]] void fail(const QString& what)
{
    throw DbError(
        QStringLiteral("The company file's turn file cannot be %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace

WriterTurn::WriterTurn(QString companyPath) : company_(std::move(companyPath)) {}

WriterTurn::~WriterTurn()
{
    if (fd_ >= 0) ::close(fd_);  // closing lets any ticket go
}

QString WriterTurn::turnPath(const QString& companyPath) { return fileBeside(companyPath, QStringLiteral("-turn")); }

void WriterTurn::openFile()
{
    if (fd_ >= 0) return;
    const QByteArray path = QFile::encodeName(turnPath(company_));
    // A new turn file is readable by whoever may open the company file, as the company file is;
    // an existing one keeps its permissions.
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        QFile::setPermissions(QFile::decodeName(path), QFileInfo(companyFileName(company_)).permissions());
    } else if (errno == EEXIST) {
        fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    }
    if (fd_ < 0) fail(QStringLiteral("opened"));
}

bool WriterTurn::earlierHeld(qint64 ticket) const
{
    if (ticket <= 0) return false;
    struct flock l = lockOf(F_WRLCK, TicketBase, off_t(ticket));
    if (::fcntl(fd_, F_OFD_GETLK, &l) != 0) fail(QStringLiteral("read"));
    return l.l_type != F_UNLCK;
}

bool WriterTurn::take(const std::function<bool()>& keepWaiting)
{
    if (held()) return true;
    openFile();

    // The next ticket, under the counter's lock (held for a moment: a read and a write).
    struct flock counterLock = lockOf(F_WRLCK, CounterLock, 1);
    while (::fcntl(fd_, F_OFD_SETLKW, &counterLock) != 0)
        if (errno != EINTR) fail(QStringLiteral("locked"));
    qint64 ticket = -1;
    try {
        qint64 next = 0;
        if (::pread(fd_, &next, sizeof next, 0) != ssize_t(sizeof next)) next = 0;
        if (next < 0 || next > MostTickets || !earlierHeld(next)) next = 0;
        // The ticket is free unless the file was damaged: then the next free one is taken.
        struct flock mine = lockOf(F_WRLCK, TicketBase + off_t(next), 1);
        for (int tries = 0; ::fcntl(fd_, F_OFD_SETLK, &mine) != 0; ++tries) {
            if ((errno != EAGAIN && errno != EACCES) || tries > 1000) fail(QStringLiteral("locked"));
            mine.l_start = TicketBase + off_t(++next);
        }
        ticket = next;
        ++next;
        if (::pwrite(fd_, &next, sizeof next, 0) != ssize_t(sizeof next)) {
            const int error = errno;
            mine.l_type = F_UNLCK;
            ::fcntl(fd_, F_OFD_SETLK, &mine);
            errno = error;
            fail(QStringLiteral("written"));
        }
    } catch (...) {
        counterLock.l_type = F_UNLCK;
        ::fcntl(fd_, F_OFD_SETLK, &counterLock);
        throw;
    }
    counterLock.l_type = F_UNLCK;
    ::fcntl(fd_, F_OFD_SETLK, &counterLock);
    ticket_ = ticket;

    // The turn comes when every earlier ticket is over.
    for (int attempt = 0; earlierHeld(ticket_); ++attempt) {
        if (!keepWaiting()) {
            release();
            return false;
        }
        QThread::msleep(attempt < 10 ? 2 : 10);
    }
    return true;
}

void WriterTurn::release()
{
    if (!held()) return;
    struct flock mine = lockOf(F_UNLCK, TicketBase + off_t(ticket_), 1);
    ::fcntl(fd_, F_OFD_SETLK, &mine);
    ticket_ = -1;
}

}  // namespace db
