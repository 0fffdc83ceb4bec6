#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class FileBeside;

// The folder of the program's temporary files: the temporary tables, sorts and journals of every
// connection (a report's work rows among them) and the upgraded copies of transfer sources. It is
// the system's temporary folder ($TMPDIR when it names a folder by its absolute path, else /tmp),
// else the first of /var/tmp, /usr/tmp and /tmp that exists and in which a file can be made; never
// the current folder or a company file's folder. It is looked at again before every report and
// every data transfer, so a folder removed or made read-only while the program runs gives way to
// the next one. Every temporary file of every connection is made in the chosen folder and nowhere
// else (the database's own search would end at the current folder): with none usable the work is
// refused with unusableText.
class TemporaryFolder {
public:
    // The folders tried, in order: the system's temporary folder, then the usual fallbacks.
    static QStringList candidates();
    // The usual fallbacks: /var/tmp, /usr/tmp and /tmp (tests name others).
    inline static QStringList fallbacks{QStringLiteral("/var/tmp"), QStringLiteral("/usr/tmp"), QStringLiteral("/tmp")};
    // Chooses the first usable folder of `tried` for every temporary file of the program and
    // returns it (its canonical path). When none can be used it raises DbError with unusableText
    // and the database keeps its temporary files nowhere but in the first folder tried (where
    // they cannot be made): never in the current folder.
    static QString choose(const QStringList& tried = candidates());
    // The folder chosen last; chosen now (without raising) when none was.
    static QString current();
    // What the user reads when no folder can be used, naming the first tried.
    static QString unusableText(const QStringList& tried);
    // What the user reads when the temporary folder ran out of room, naming it.
    static QString fullText();
};

// The folder of an upgraded copy of a transfer source (Connection::openReadOnly): its owner's
// only, in the temporary folder, with a lock file that stays locked for as long as the copy is
// read. It is made under a name that no start of the program removes ("korvana-making-..."), its
// lock file is locked before it takes that name, and only then does the folder take the name a
// start looks at ("korvana-upgraded-..."): a program that starts while another makes its copy
// never takes that copy for a leftover. Removed with what it holds when the object goes.
class CopyFolder {
public:
    // Raises DbError with the reason when the folder cannot be made.
    CopyFolder();
    ~CopyFolder();
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;

    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

    // Removes the copy folders that programs of this user left in any of the temporary folders
    // when they ended without removing them (killed in the middle of a data transfer): a folder
    // whose lock nobody holds, or a named one without its lock file. A copy still being read or
    // made, by any program, stays. Called at start.
    static void removeLeftovers();

    // Called with the folder's path after each step of its making: made, locked, named (tests: a
    // program that starts at that moment).
    static std::function<void(const QString& folder)> whileMaking;

private:
    QString path_;
    std::unique_ptr<FileBeside> lock_;
};

}  // namespace db
