#include "db/TemporaryFiles.h"

#include "db/Connection.h"
#include "db/FilesBeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace db {

namespace {

std::mutex& folderMutex()
{
    static std::mutex m;
    return m;
}

// The folder chosen last (guarded by folderMutex).
QString& chosenFolder()
{
    static QString folder;
    return folder;
}

// The texts SQLite was given before the one it has now. SQLite reads its temporary folder without
// a lock whenever it makes a temporary file, so a text it was given stays for the program's life:
// the list is never destroyed, so that its texts are still held when the program ends.
std::vector<char*>& earlierTexts()
{
    static auto* texts = new std::vector<char*>();
    return *texts;
}

// Tells SQLite where every connection keeps its temporary files; under folderMutex. Left to
// itself it would take its own environment variables and at last the current folder, which may
// be a company file's.
void tellDatabase(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (sqlite3_temp_directory && name == sqlite3_temp_directory) return;
    if (sqlite3_temp_directory) earlierTexts().push_back(sqlite3_temp_directory);
    sqlite3_temp_directory = sqlite3_mprintf("%s", name.constData());
}

// The database's file layer as every connection of the program uses it: the system's own, but a
// file the database makes without a name (a temporary table, a large sort's runs, a statement
// journal) is made in the chosen folder and nowhere else. Left to itself the database would try
// its own list of folders, which ends at the current one (a company file's folder, perhaps);
// here, with no folder chosen, the file is not made and the statement fails (Connection::failed
// names the temporary folder then).
sqlite3_vfs* systemLayer = nullptr;
sqlite3_vfs ownLayer;

// Where a file of this layer keeps its own name: after the system layer's part of the file, on a
// boundary of eight. The system layer keeps the name's pointer for the file's life (its error
// lines name the file), so the name lives as long as the file does.
int systemPart() { return (systemLayer->szOsFile + 7) & ~7; }

int openInChosenFolder(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if (name) return systemLayer->xOpen(systemLayer, name, file, flags, outFlags);
    QByteArray folder;
    {
        std::lock_guard<std::mutex> lock(folderMutex());
        folder = QFile::encodeName(chosenFolder());
    }
    if (folder.isEmpty()) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    unsigned char random[8];
    sqlite3_randomness(sizeof random, random);
    const QByteArray path = folder + "/etilqs_" + QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
    if (path.size() > systemLayer->mxPathname) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    // Two ending zeros, as the database gives every name it opens (room for its parameters).
    char* kept = reinterpret_cast<char*>(file) + systemPart();
    std::memcpy(kept, path.constData(), static_cast<size_t>(path.size()));
    kept[path.size()] = '\0';
    kept[path.size() + 1] = '\0';
    return systemLayer->xOpen(systemLayer, kept, file,
                              flags | SQLITE_OPEN_DELETEONCLOSE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_CREATE, outFlags);
}

// Makes the layer above the default of every connection opened from now on; once.
void useOwnLayer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        systemLayer = sqlite3_vfs_find(nullptr);
        if (!systemLayer) return;
        ownLayer = *systemLayer;
        ownLayer.zName = "korvana";
        ownLayer.xOpen = &openInChosenFolder;
        ownLayer.szOsFile = systemPart() + systemLayer->mxPathname + 2;
        sqlite3_vfs_register(&ownLayer, 1);
    });
}

// A folder that exists and in which a file can be made (made and removed again to find out).
bool usable(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("korvana-probe-XXXXXX")));
    return probe.open();
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// A copy's folder: "<prefix><six letters or digits>", being made or named, and its lock file,
// which exists only while locked by the program that made it (made under another name, locked,
// then named).
constexpr const char* MakingPrefix = "korvana-making-";
constexpr const char* NamedPrefix = "korvana-upgraded-";
constexpr const char* LockName = "in-use";
constexpr const char* LockingName = "locking";

// Gives the folder `from` the name `to` unless a folder or file already has it.
bool renameUnlessTaken(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse a taken name itself.
    return !QFileInfo::exists(to) && ::rename(a.constData(), b.constData()) == 0;
}

}  // namespace

QStringList TemporaryFolder::candidates()
{
    QStringList out;
    const auto add = [&out](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        // A folder named relative to the current one is never taken.
        if (!path.isEmpty() && QDir::isAbsolutePath(clean) && !out.contains(clean)) out << clean;
    };
    // The system's temporary folder as the environment names it (Qt's own name for it is empty
    // when that folder is missing, which would mean the current folder).
    const QString named = qEnvironmentVariable("TMPDIR");
    add(named.isEmpty() ? QStringLiteral("/tmp") : named);
    for (const QString& fallback : std::as_const(fallbacks)) add(fallback);
    return out;
}

QString TemporaryFolder::choose(const QStringList& tried)
{
    useOwnLayer();
    std::lock_guard<std::mutex> lock(folderMutex());
    for (const QString& folder : tried) {
        if (!usable(folder)) continue;
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        chosenFolder() = canonical.isEmpty() ? folder : canonical;
        tellDatabase(chosenFolder());
        return chosenFolder();
    }
    chosenFolder().clear();
    tellDatabase(tried.isEmpty() ? QStringLiteral("/tmp") : tried.first());
    throw DbError(unusableText(tried));
}

QString TemporaryFolder::current()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex());
        if (!chosenFolder().isEmpty()) return chosenFolder();
    }
    try {
        return choose();
    } catch (const DbError&) {
        return {};
    }
}

QString TemporaryFolder::unusableText(const QStringList& tried)
{
    const QString first = shown(tried.value(0, QStringLiteral("/tmp")));
    QStringList others;
    for (qsizetype i = 1; i < tried.size(); ++i) others << shown(tried.at(i));
    const QString neither =
        others.isEmpty() ? QString()
                         : QStringLiteral(", and neither can %1")
                               .arg(others.size() == 1 ? others.first()
                                                       : others.mid(0, others.size() - 1).join(QStringLiteral(", ")) +
                                                             QStringLiteral(" or ") + others.last());
    return QStringLiteral("The temporary folder '%1' does not exist or cannot be written%2: the program has nowhere to keep "
                          "its work files. Nothing was changed.")
        .arg(first, neither);
}

QString TemporaryFolder::fullText()
{
    return QStringLiteral("The temporary folder '%1' is full: the program's work files do not fit in it. Make room there and "
                          "try again. Nothing was changed.")
        .arg(shown(current()));
}

std::function<void(const QString& folder)> CopyFolder::whileMaking;

CopyFolder::CopyFolder()
{
    const auto refuse = [](const QString& why) { return DbError(QStringLiteral("the temporary copy %1").arg(why)); };
    const QString temp = TemporaryFolder::choose();
    const auto step = [this](const QString& folder) {
        if (whileMaking) whileMaking(folder);
        if (!QFileInfo(folder).isDir()) throw DbError(QStringLiteral("the temporary copy's folder was removed while it was made."));
        path_ = folder;
    };
    // A name taken meanwhile by a leftover of the same letters: made again under new ones.
    bool named = false;
    for (int attempt = 0; attempt < 3 && !named; ++attempt) {
        QByteArray pattern = QFile::encodeName(QDir(temp).filePath(QLatin1String(MakingPrefix) + QStringLiteral("XXXXXX")));
        // Owner-only (mkdtemp makes it 0700), under the name no start removes.
        if (!::mkdtemp(pattern.data()))
            throw refuse(QStringLiteral("cannot be made in '%1' (%2).").arg(shown(temp), QString::fromLocal8Bit(strerror(errno))));
        const QString making = QFile::decodeName(pattern);
        try {
            step(making);
            // The lock file takes its name once locked: a lock file of that name is always held
            // by a running program.
            const QString locking = QDir(making).filePath(QLatin1String(LockingName));
            auto lock = std::make_unique<FileBeside>(locking, locking, FileBeside::Opening::CreateNew);
            if (!lock->isOpen() || !lock->tryLock(0) ||
                !QFile::rename(locking, QDir(making).filePath(QLatin1String(LockName))))
                throw refuse(QStringLiteral("cannot be locked."));
            lock_ = std::move(lock);
            step(making);
            const QString name = QDir(temp).filePath(QLatin1String(NamedPrefix) + QFileInfo(making).fileName().right(6));
            if (!renameUnlessTaken(making, name)) {
                lock_.reset();
                QDir(making).removeRecursively();
                continue;
            }
            named = true;
            step(name);
        } catch (...) {
            lock_.reset();
            QDir(making).removeRecursively();
            throw;
        }
    }
    if (!named) throw refuse(QStringLiteral("cannot be named."));
}

CopyFolder::~CopyFolder()
{
    // Removed while still locked: a start meanwhile leaves it alone, or removes what is left.
    QDir(path_).removeRecursively();
}

QString CopyFolder::filePath(const QString& name) const { return QDir(path_).filePath(name); }

void CopyFolder::removeLeftovers()
{
    QStringList folders = TemporaryFolder::candidates();
    const QString current = TemporaryFolder::current();
    if (!current.isEmpty() && !folders.contains(current)) folders << current;
    for (const QString& temp : folders) {
        for (const char* prefix : {NamedPrefix, MakingPrefix}) {
            const bool named = prefix == NamedPrefix;
            const QFileInfoList found =
                QDir(temp).entryInfoList({QLatin1String(prefix) + QStringLiteral("??????")},
                                         QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
            for (const QFileInfo& folder : found) {
                if (folder.ownerId() != ::geteuid()) continue;
                const QString lockPath = QDir(folder.filePath()).filePath(QLatin1String(LockName));
                const FileBeside lock(lockPath, lockPath, FileBeside::Opening::Existing);
                // A lock nobody holds belongs to a program that ended. A named folder without its
                // lock file is what a removal left halfway; a folder being made has none yet.
                const bool ended =
                    lock.isOpen() ? lock.tryLock(0) : named && lock.refusal() == FileBeside::Refusal::Missing;
                if (ended) QDir(folder.filePath()).removeRecursively();
            }
        }
    }
}

}  // namespace db
