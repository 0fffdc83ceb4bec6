#include "db/DamagedFile.h"

#include "db/Connection.h"
#include "db/Transaction.h"

#include <QDir>
#include <QList>
#include <sqlite3.h>

namespace db::DamagedFile {

QString notice(const QString& path)
{
    return QStringLiteral("The company file '%1' is damaged, and nothing more is written to it. Restore a backup copy of "
                          "it (the Backup window saves them in the data folder's dt/Backup) and open that instead.")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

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

}  // namespace

void checkRootPages(Connection& c)
{
    const DbError damaged(notice(c.path()), SQLITE_CORRUPT);
    // Under the file's read lock: nobody writes it while its pages are read, and a write another
    // program left half done has been rolled back.
    ReadTransaction read(c);
    const int pageSize = c.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const qint64 pageCount = c.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    QList<qint64> roots;
    Query q = c.query(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type IN ('table', 'index') AND rootpage > 0"));
    while (q.next()) roots.append(q.value(0).toLongLong());

    // The pages as the database's own file handle reads them (a second handle of this program on
    // the file would give up the database's locks as it closes).
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(c.sqlite(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw DbError(QStringLiteral("The company file '%1' cannot be read.").arg(QDir::toNativeSeparators(c.path())));
    QByteArray page(pageSize, '\0');
    const auto readPage = [&](qint64 number, int bytes) {
        return file->pMethods->xRead(file, page.data(), bytes, (number - 1) * pageSize) == SQLITE_OK;
    };
    if (pageSize < 512 || !readPage(1, 100)) throw damaged;
    const int usable = pageSize - static_cast<uchar>(page.at(20));
    for (const qint64 root : roots)
        if (root < 2 || root > pageCount || !readPage(root, pageSize) || !soundPage(page, usable, pageCount)) throw damaged;
}

void checkWhole(Connection& c)
{
    checkRootPages(c);
    ReadTransaction read(c);
    if (c.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() != QLatin1String("ok")) throw DbError(notice(c.path()), SQLITE_CORRUPT);
}

}  // namespace db::DamagedFile
