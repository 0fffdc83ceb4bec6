#include "db/FilesBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

QString companyFileName(const QString& companyPath)
{
    const QFileInfo info(companyPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString fileBeside(const QString& companyPath, const QString& suffix) { return companyFileName(companyPath) + suffix; }

namespace {

// Never through a link, never blocking on a pipe, never inherited by a program started from here.
constexpr int SafeFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int openRetrying(const QByteArray& path, int flags)
{
    int fd;
    do fd = ::open(path.constData(), flags, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Why a file of this kind is not used: a link (a symbolic one, or a second name of another file,
// whose writes would change that file, the company file itself perhaps), anything but a plain
// file; None for a plain file of one name. A file removed since it was opened has no name left:
// the callers that care ask stillInPlace().
FileBeside::Refusal refusalOf(const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) return FileBeside::Refusal::Link;
    if (!S_ISREG(st.st_mode)) return FileBeside::Refusal::NotRegular;
    return st.st_nlink > 1 ? FileBeside::Refusal::SecondName : FileBeside::Refusal::None;
}

}  // namespace

FileBeside::FileBeside(const QString& companyPath, const QString& path, Opening opening) : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    if (opening != Opening::Existing) {
        fd_ = openRetrying(name, SafeFlags | O_CREAT | O_EXCL);
        created_ = fd_ >= 0;
        if (fd_ < 0 && (errno != EEXIST || opening == Opening::CreateNew)) {
            error_ = errno;
            refusal_ = errno == EEXIST ? Refusal::Exists : Refusal::Failed;
        }
    }
    if (fd_ < 0 && refusal_ == Refusal::None) {
        // What the name names is looked at before it is opened, so that nothing but a plain file
        // of its own is ever opened: closing a descriptor of the company file (a second name of
        // it here) would end every lock this program holds on it.
        struct stat named;
        if (::lstat(name.constData(), &named) == 0 && (refusal_ = refusalOf(named)) != Refusal::None) return;
        fd_ = openRetrying(name, SafeFlags);
    }
    if (fd_ < 0) {
        if (refusal_ == Refusal::None) {
            error_ = errno;
            refusal_ = errno == ENOENT ? Refusal::Missing : Refusal::Failed;
        }
        // O_NOFOLLOW refuses a link with ELOOP; a folder cannot be opened for writing.
        if (error_ == ELOOP || error_ == EMLINK) refusal_ = Refusal::Link;
        else if (error_ == EISDIR) refusal_ = Refusal::NotRegular;
        else if (error_ == EACCES || error_ == EPERM) refusal_ = Refusal::NoAccess;
        return;
    }

    // The file opened is checked again: the name may have been given to another file meanwhile.
    struct stat own;
    const bool statted = ::fstat(fd_, &own) == 0;
    if (!statted || refusalOf(own) != Refusal::None) {
        error_ = errno;
        refusal_ = statted ? refusalOf(own) : Refusal::NotRegular;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (!created_) return;
    // The company file's group and permission bits, on this very file whatever its name names
    // by now. A maker outside the company file's group cannot give the file that group: it then
    // keeps the maker's group, without the group's bits.
    struct stat company;
    if (::stat(QFile::encodeName(companyFileName(companyPath)).constData(), &company) != 0) return;
    const bool companyGroup = own.st_gid == company.st_gid || ::fchown(fd_, uid_t(-1), company.st_gid) == 0;
    const mode_t bits = company.st_mode & (companyGroup ? 0777 : 0707);
    if (::fchmod(fd_, bits) != 0) {
        // The file stays owner-only, as it was made.
    }
}

FileBeside::~FileBeside()
{
    if (fd_ >= 0) ::close(fd_);
}

QString FileBeside::refusalText() const
{
    const QString shown = QDir::toNativeSeparators(path_);
    switch (refusal_) {
    case Refusal::None: return {};
    case Refusal::Link:
    case Refusal::SecondName:
        return QStringLiteral("'%1' beside the company file is a link. The program keeps a plain file of its own there and "
                              "follows no link; nothing was written. Remove the link and try again.")
            .arg(shown);
    case Refusal::NotRegular:
        return QStringLiteral("'%1' beside the company file is not a plain file. The program keeps a plain file of its own "
                              "there; nothing was written. Remove it and try again.")
            .arg(shown);
    case Refusal::Exists:
    case Refusal::Missing:
    case Refusal::NoAccess:
    case Refusal::Failed: break;
    }
    return QStringLiteral("'%1' beside the company file cannot be opened: %2")
        .arg(shown, QString::fromLocal8Bit(std::strerror(error_)));
}

bool FileBeside::stillInPlace() const
{
    struct stat open, named;
    return fd_ >= 0 && ::fstat(fd_, &open) == 0 && ::lstat(QFile::encodeName(path_).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool FileBeside::hasOtherName() const
{
    struct stat open;
    return fd_ >= 0 && ::fstat(fd_, &open) == 0 && open.st_nlink > 1;
}

bool FileBeside::tryLock(qint64 byte) const
{
    struct flock l;
    std::memset(&l, 0, sizeof l);
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = off_t(byte);
    l.l_len = 1;
    int rc;
    do rc = ::fcntl(fd_, F_OFD_SETLK, &l);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

}  // namespace db
