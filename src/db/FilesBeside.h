#pragma once
#include <QString>

namespace db {

// Files the program keeps beside a company file (a window session's lock file, the writers' turn
// file) are named after the company file as the file system names it, links resolved: every
// program copy finds the same file, whichever path it opened the company by.
QString companyFileName(const QString& companyPath);
// "<company file><suffix>".
QString fileBeside(const QString& companyPath, const QString& suffix);

// A file beside a company file, opened the one way the program opens them: never through a link
// (whatever a link named so points at is left alone), used only when it is a regular file of one
// name (a folder, a pipe, a device or a second name of another file, a hard link, named so is
// never opened), for reading and writing. A file
// this opening makes takes the company file's group and permission bits, set on the open
// descriptor, so that whoever may write the company file may use it. The descriptor is closed
// when the object goes (which lets go of every lock taken on it).
class FileBeside {
public:
    enum class Opening {
        CreateNew,      // make the file; refused (Exists) when the name is taken
        Existing,       // open the file that is there; refused (Missing) when there is none
        ExistingOrNew,  // open it, or make it when there is none
    };
    // SecondName: a regular file that has another name too (a hard link), told apart from a
    // symbolic Link so that a caller may take the name back for a file of its own.
    enum class Refusal { None, Exists, Missing, Link, SecondName, NotRegular, NoAccess, Failed };

    FileBeside(const QString& companyPath, const QString& path, Opening opening);
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const QString& path() const { return path_; }
    // True when this opening made the file.
    bool created() const { return created_; }
    Refusal refusal() const { return refusal_; }
    // Why the file was refused, naming it, for the user; empty when it is open.
    QString refusalText() const;
    // True while the open file is the one the path names (nobody removed or replaced it).
    bool stillInPlace() const;
    // True when the open file has been given another name since it was opened (a hard-link copy
    // of its folder): writing it would change the file behind that name too.
    bool hasOtherName() const;

    // Takes the write lock of one byte of the open file without waiting (open-file-description
    // lock); false when another holder has it.
    bool tryLock(qint64 byte) const;

private:
    QString path_;
    int fd_ = -1;
    bool created_ = false;
    Refusal refusal_ = Refusal::None;
    int error_ = 0;
};

}  // namespace db
