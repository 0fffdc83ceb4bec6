#include "db/WriterTurn.h"

#include "db/Connection.h"
#include "db/FilesBeside.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

std::function<void()> WriterTurn::insideCounterLock;

WriterTurn::WriterTurn(QString companyPath) : company_(std::move(companyPath)) {}

// Closing the file lets any ticket go.
WriterTurn::~WriterTurn() = default;

QString WriterTurn::turnPath(const QString& companyPath) { return fileBeside(companyPath, QStringLiteral("-turn")); }

bool WriterTurn::openFile()
{
    // A turn file removed or replaced since it was opened (a clean-up of the shared folder) is
    // no longer the one the writers that start now take their tickets in: this writer goes to
    // the file its name names now, so that every writer keeps one order. One given a second name
    // meanwhile (a hard-link copy of the folder) is left as well: its name here is replaced below
    // and the file stays with the other name. No ticket is held here.
    if (fd_ >= 0 && (!file_->stillInPlace() || file_->hasOtherName())) {
        file_.reset();
        fd_ = -1;
    }
    if (fd_ >= 0) return true;
    const QString path = turnPath(company_);
    for (int replaced = 0;; ++replaced) {
        auto file = std::make_unique<FileBeside>(company_, path, FileBeside::Opening::ExistingOrNew);
        if (file->isOpen()) {
            file_ = std::move(file);
            fd_ = file_->fd();
            return true;
        }
        // A turn file this user may not write keeps nobody from the company file: the writer goes
        // without a ticket (and asks again next time).
        if (file->refusal() == FileBeside::Refusal::NoAccess) return false;
        // A turn file with a second name (the folder copied with hard links, as some backups do)
        // is replaced by a fresh one of its own, as a turn file removed meanwhile is: its name is
        // removed without the file being opened, so the file behind the other name is neither
        // read nor written, and made again. Two programs doing so at once end in one file: the
        // making is exclusive, and a program whose fresh file the other's removal took away
        // finds the other's file at its next look (take() looks again after its ticket).
        if (file->refusal() == FileBeside::Refusal::SecondName && replaced < 5) {
            if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) continue;
        }
        // Another program removed the name between this one finding it there and opening it (it
        // was replacing a turn file with a second name): the next look makes or finds its fresh one.
        if (file->refusal() == FileBeside::Refusal::Missing && replaced < 5) continue;
        throw DbError(QStringLiteral("The company file's turn file cannot be used. ") + file->refusalText());
    }
}

bool WriterTurn::earlierHeld(qint64 ticket) const
{
    if (ticket <= 0) return false;
    struct flock l = lockOf(F_WRLCK, TicketBase, off_t(ticket));
    if (::fcntl(fd_, F_OFD_GETLK, &l) != 0) fail(QStringLiteral("read"));
    return l.l_type != F_UNLCK;
}

qint64 WriterTurn::drawTicket()
{
    qint64 next = 0;
    if (::pread(fd_, &next, sizeof next, 0) != ssize_t(sizeof next)) next = 0;
    if (next < 0 || next > MostTickets || !earlierHeld(next)) next = 0;
    // The ticket is free unless the file was damaged: then the next free one is taken.
    struct flock mine = lockOf(F_WRLCK, TicketBase + off_t(next), 1);
    for (int tries = 0; ::fcntl(fd_, F_OFD_SETLK, &mine) != 0; ++tries) {
        if ((errno != EAGAIN && errno != EACCES) || tries > 1000) fail(QStringLiteral("locked"));
        mine.l_start = TicketBase + off_t(++next);
    }
    const qint64 ticket = next;
    ++next;
    if (::pwrite(fd_, &next, sizeof next, 0) != ssize_t(sizeof next)) {
        const int error = errno;
        mine.l_type = F_UNLCK;
        ::fcntl(fd_, F_OFD_SETLK, &mine);
        if (error == ENOSPC || error == EDQUOT) {
            // No room on the company file's disk: the store could not have been written either.
            // A turn file made just now, still empty, goes again, so the disk is left as it was
            // (the next writer makes it afresh).
            struct stat st {};
            if (file_->created() && ::fstat(fd_, &st) == 0 && st.st_size == 0 && file_->stillInPlace())
                ::unlink(QFile::encodeName(file_->path()).constData());
            throw Connection::diskFull(company_);
        }
        errno = error;
        fail(QStringLiteral("written"));
    }
    return ticket;
}

bool WriterTurn::take(const std::function<bool()>& keepWaiting)
{
    if (held()) return true;
    for (;;) {
        if (!openFile()) return true;
        if (!drawInTurnFile(keepWaiting)) return false;
        // A ticket in a file that has lost its name since (another program replaced it) is in
        // nobody else's order: it is given up and drawn again in the file the name names now.
        if (file_->stillInPlace()) break;
        release();
        if (!keepWaiting()) return false;
    }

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

bool WriterTurn::drawInTurnFile(const std::function<bool()>& keepWaiting)
{
    // The counter's lock is held by a writer for a moment (a read and a write), but a writer
    // stopped there (a debugger, a suspended machine, a slow share) must not stop the others
    // for longer than they wait for anything: the lock is asked for without blocking, and the
    // wait ends at the ceiling or on Cancel as every wait for the turn does.
    struct flock counterLock = lockOf(F_WRLCK, CounterLock, 1);
    for (int attempt = 0; ::fcntl(fd_, F_OFD_SETLK, &counterLock) != 0; ++attempt) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) fail(QStringLiteral("locked"));
        if (!keepWaiting()) return false;
        QThread::msleep(attempt < 10 ? 1 : 5);
    }
    qint64 ticket = -1;
    try {
        if (insideCounterLock) insideCounterLock();
        ticket = drawTicket();
    } catch (...) {
        counterLock.l_type = F_UNLCK;
        ::fcntl(fd_, F_OFD_SETLK, &counterLock);
        throw;
    }
    counterLock.l_type = F_UNLCK;
    ::fcntl(fd_, F_OFD_SETLK, &counterLock);
    ticket_ = ticket;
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
