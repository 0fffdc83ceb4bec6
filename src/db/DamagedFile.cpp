#include "db/DamagedFile.h"

#include "db/Connection.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace db::DamagedFile {

namespace {

std::mutex copiesMutex;
// The folder the program saves backup copies in (guarded by copiesMutex).
QString& copiesFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

void setCopiesFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(copiesMutex);
    copiesFolder() = folder;
}

QString notice(const QString& path)
{
    QString text = QStringLiteral("The company file '%1' is damaged, and nothing more is written to it. Open a copy of it "
                                  "that you keep (one saved before the damage) in its place, or have the file repaired.")
                       .arg(QDir::toNativeSeparators(path));
    QString folder;
    {
        std::lock_guard<std::mutex> lock(copiesMutex);
        folder = copiesFolder();
    }
    // The copies folder is named only when it holds a copy of this file: "<base><yymmdd><ext>".
    const QFileInfo file(path);
    const QString base = file.fileName().section(u'.', 0, 0);
    const QString ext = file.fileName().mid(base.size());
    if (!folder.isEmpty() && !base.isEmpty()) {
        const QStringList copies = QDir(folder).entryList({base + QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9]") + ext},
                                                          QDir::Files | QDir::CaseSensitive);
        if (!copies.isEmpty())
            text += QStringLiteral(" Copies of it are kept in '%1'.").arg(QDir::toNativeSeparators(folder));
    }
    return text;
}

namespace {

// A file as the system knows it: its name with links resolved, and the file behind it (so a
// file made later under the same name is another).
struct Identity {
    QString name;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QString& path)
{
    struct stat st {};
    const QString name = QFileInfo(path).canonicalFilePath();
    if (name.isEmpty() || ::stat(QFile::encodeName(name).constData(), &st) != 0) return std::nullopt;
    return Identity{name, quint64(st.st_dev), quint64(st.st_ino)};
}

std::mutex foundMutex;
// The files found damaged since they were last opened (guarded by foundMutex).
QList<Identity>& foundFiles()
{
    static QList<Identity> files;
    return files;
}


int be16(const uchar* p) { return p[0] << 8 | p[1]; }
qint64 be32(const uchar* p) { return qint64(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// True when `page` holds a sound b-tree page header by the rules of the database's file format:
// the checks SQLite makes of a page as it first reads it, so a page that passes here is one that
// SQLite reads without complaint at its header. `usable` bytes of each page are in use.
bool soundPage(const QByteArray& page, int usable, qint64 pageCount)
{
    const auto* d = reinterpret_cast<const uchar*>(page.constData());
    // 2 and 10: an index's interior and leaf page (also a table without row ids); 5 and 13: a table's.
    const int kind = d[0] & ~8;
    const bool leaf = (d[0] & 8) != 0;
    if (kind != 2 && kind != 5) return false;
    const int header = leaf ? 8 : 12;
    const int cells = be16(d + 3);
    if (cells > (page.size() - 8) / 6) return false;
    const int firstCell = header + 2 * cells;
    const int lastCell = usable - 4;
    const int top = be16(d + 5) == 0 ? 65536 : be16(d + 5);
    if (!leaf) {
        const qint64 child = be32(d + 8);
        if (child < 2 || child > pageCount) return false;
    }
    for (int i = 0; i < cells; ++i) {
        const int at = be16(d + header + 2 * i);
        if (at < firstCell || at > lastCell - (leaf ? 0 : 1)) return false;
    }
    // The free blocks: after the first cell, in order, inside the page.
    qint64 free = d[7] + qint64(top);
    int at = be16(d + 1);
    if (at > 0) {
        if (at < top) return false;
        int next = 0, size = 0;
        for (;;) {
            if (at > lastCell) return false;
            next = be16(d + at);
            size = be16(d + at + 2);
            free += size;
            if (next <= at + size + 3) break;
            at = next;
        }
        if (next > 0 || at + size > usable) return false;
    }
    return free <= usable && free >= firstCell;
}

// The pages of an open file, read as the database's own file handle reads them (a second handle of
// this program on the file would give up the database's locks as it closes); under a read
// transaction of the caller's.
class Pages {
public:
    explicit Pages(Connection& c)
    {
        pageSize_ = c.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        count_ = c.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        if (sqlite3_file_control(c.sqlite(), "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK || !file_ ||
            !file_->pMethods)
            throw DbError(QStringLiteral("The company file '%1' cannot be read.").arg(QDir::toNativeSeparators(c.path())));
        page_.resize(qMax(pageSize_, 100));
        if (pageSize_ < 512 || !read(1, 100)) throw found(c.path());
        usable_ = pageSize_ - static_cast<uchar>(page_.at(20));
    }
    // Reads the first `bytes` of page `number` into page(); false when it cannot be read.
    bool read(qint64 number, int bytes)
    {
        return number >= 1 && number <= qMax<qint64>(count_, 1) &&
               file_->pMethods->xRead(file_, page_.data(), bytes, (number - 1) * pageSize_) == SQLITE_OK;
    }
    const QByteArray& page() const { return page_; }
    const uchar* bytes() const { return reinterpret_cast<const uchar*>(page_.constData()); }
    int pageSize() const { return pageSize_; }
    int usable() const { return usable_; }
    qint64 count() const { return count_; }

private:
    sqlite3_file* file_ = nullptr;
    QByteArray page_;
    int pageSize_ = 0;
    int usable_ = 0;
    qint64 count_ = 0;
};

// True when the list of free pages is as the file's header says: its first page and its length
// within the file, every page it names within the file, and as many of them as the header counts.
// A store that takes a free page trusts that list; a wrong one stops it as damaged.
bool soundFreeList(Pages& pages)
{
    if (!pages.read(1, 100)) return false;
    const qint64 first = be32(pages.bytes() + 32);
    const qint64 counted = be32(pages.bytes() + 36);
    if (counted >= pages.count() || (first == 0) != (counted == 0)) return false;
    const qint64 mostLeaves = pages.usable() / 4 - 2;
    qint64 seen = 0;
    for (qint64 trunk = first; trunk != 0;) {
        // More pages than counted ends a list that runs in a circle too.
        if (++seen > counted || trunk < 2 || !pages.read(trunk, pages.pageSize())) return false;
        const uchar* d = pages.bytes();
        const qint64 next = be32(d);
        const qint64 leaves = be32(d + 4);
        if (leaves > mostLeaves || seen + leaves > counted) return false;
        for (qint64 i = 0; i < leaves; ++i) {
            const qint64 leaf = be32(d + 8 + 4 * i);
            if (leaf < 2 || leaf > pages.count()) return false;
        }
        seen += leaves;
        trunk = next;
    }
    return seen == counted;
}

}  // namespace

DbError found(const QString& path)
{
    if (const auto identity = identityOf(path)) {
        std::lock_guard<std::mutex> lock(foundMutex);
        if (!foundFiles().contains(*identity)) foundFiles().append(*identity);
    }
    return DbError(notice(path), SQLITE_CORRUPT);
}

bool wasFound(const QString& path)
{
    const auto identity = identityOf(path);
    std::lock_guard<std::mutex> lock(foundMutex);
    return identity && foundFiles().contains(*identity);
}

void openedAgain(const QString& path)
{
    const auto identity = identityOf(path);
    std::lock_guard<std::mutex> lock(foundMutex);
    if (identity) foundFiles().removeAll(*identity);
}

void checkRootPages(Connection& c)
{
    // Under the file's read lock: nobody writes it while its pages are read, and a write another
    // program left half done has been rolled back.
    ReadTransaction read(c);
    QList<qint64> roots;
    Query q = c.query(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type IN ('table', 'index') AND rootpage > 0"));
    while (q.next()) roots.append(q.value(0).toLongLong());
    Pages pages(c);
    for (const qint64 root : roots)
        if (root < 2 || !pages.read(root, pages.pageSize()) || !soundPage(pages.page(), pages.usable(), pages.count()))
            throw found(c.path());
}

void checkWhole(Connection& c)
{
    checkRootPages(c);
    ReadTransaction read(c);
    Pages pages(c);
    if (!soundFreeList(pages)) throw found(c.path());
    if (c.scalar(QStringLiteral("PRAGMA integrity_check(1)")).toString() != QLatin1String("ok")) throw found(c.path());
}

}  // namespace db::DamagedFile
