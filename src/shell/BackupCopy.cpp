#include "shell/BackupCopy.h"

#include "core/DateText.h"
#include "core/Error.h"
#include "core/StaleFiles.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace shell::BackupCopy {

QString baseName(const QString& fileName, const QString& ext)
{
    if (fileName.contains(u'.')) return core::TextBeforeDot(fileName);
    if (!ext.isEmpty() && fileName.endsWith(ext) && fileName.size() > ext.size()) return fileName.chopped(ext.size());
    return fileName;
}

QString backupName(const QString& sourceFileName, const QString& ext, const QDate& date)
{
    return baseName(sourceFileName, ext) + date.toString(QStringLiteral("yyMMdd"));
}

bool nameTaken(const QString& folder, const QString& name, const QString& ext)
{
    const QDir dir(folder);
    if (QFileInfo::exists(destinationPath(folder, name, ext))) return true;
    const QStringList files = dir.entryList({QStringLiteral("*") + ext}, QDir::Files | QDir::CaseSensitive);
    for (const QString& f : files)
        if (baseName(f, ext) == name) return true;
    return false;
}

QString destinationPath(const QString& folder, const QString& name, const QString& ext)
{
    return QDir(folder).filePath(name + ext);
}

namespace {

// Closes an SQLite handle on every path out.
struct SqliteHandle {
    sqlite3* h = nullptr;
    ~SqliteHandle()
    {
        if (h) sqlite3_close(h);
    }
};

// The refusal to copy a damaged company file: a copy of it would pass for a sound backup.
QString damagedText(const QString& sourcePath)
{
    return db::DamagedFile::notice(sourcePath) + QStringLiteral(" No backup copy was made of it.");
}

bool damage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

QString sqliteText(sqlite3* h, int rc)
{
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// Copies every page of the source database into the (empty) destination file in one read
// transaction of the source, so the copy is one consistent state even while another connection
// writes to it.
void backupDatabase(const QString& sourcePath, const QString& destPath)
{
    SqliteHandle src, dst;
    int rc = sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &src.h, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) throw core::Error(sqliteText(src.h, rc));
    sqlite3_busy_timeout(src.h, 5000);
    rc = sqlite3_open_v2(QFile::encodeName(destPath).constData(), &dst.h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) throw core::Error(sqliteText(dst.h, rc));

    sqlite3_backup* b = sqlite3_backup_init(dst.h, "main", src.h, "main");
    if (!b) throw core::Error(sqliteText(dst.h, sqlite3_errcode(dst.h)));
    rc = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw core::Error(QString::fromLatin1(db::InUseText));
    if (damage(rc)) throw core::Error(damagedText(sourcePath));
    if (rc != SQLITE_DONE) throw core::Error(QString::fromUtf8(sqlite3_errstr(rc)));
    if (finish != SQLITE_OK) throw core::Error(sqliteText(dst.h, finish));
    rc = sqlite3_close(dst.h);
    dst.h = nullptr;
    if (rc != SQLITE_OK) throw core::Error(QString::fromUtf8(sqlite3_errstr(rc)));
}

}  // namespace

void copy(const QString& sourcePath, const QString& folder, const QString& name, const QString& ext)
{
    if (sourcePath.isEmpty() || QFileInfo(sourcePath).fileName().isEmpty()) throw core::Error(QString::fromUtf8(NoSourceText));
    if (!QFileInfo(sourcePath).isFile()) throw core::Error(QStringLiteral("The file '%1' does not exist.").arg(sourcePath));
    if (name.isEmpty()) throw core::Error(QStringLiteral("Type a backup name."));
    // The copy goes into the chosen folder and nowhere else.
    if (name.contains(u'/') || name.contains(u'\\'))
        throw core::Error(QStringLiteral("A backup name cannot contain \"/\" or \"\\\"."));
    if (!QFileInfo(folder).isDir()) throw core::Error(QStringLiteral("The folder '%1' does not exist.").arg(folder));
    const QString dest = destinationPath(folder, name, ext);
    if (nameTaken(folder, name, ext)) throw core::Error(QString::fromUtf8(NameTakenText));
    // A file with a second name may hold a write broken off through the other name, whose
    // journal this copy would not see; a file found damaged would be copied as broken as it is.
    db::Connection::refuseSecondName(sourcePath);
    if (db::DamagedFile::wasFound(sourcePath)) throw core::Error(damagedText(sourcePath));

    // What an earlier copy left when the program was killed in the middle goes first.
    static const QRegularExpression leftover(QStringLiteral("^\\..+-[A-Za-z0-9]{6}\\.part(-journal)?$"));
    core::removeStaleTemporaries(folder, leftover);

    QTemporaryFile part(QDir(folder).filePath(QStringLiteral(".%1-XXXXXX.part").arg(name)));
    if (!part.open()) throw core::Error(QStringLiteral("Could not write in the folder '%1': %2").arg(folder, part.errorString()));
    part.close();
    backupDatabase(sourcePath, part.fileName());
    // The copy page by page takes a damaged file's pages as they are: every page of the copy is
    // read before it passes for a backup.
    try {
        db::DamagedFile::checkWhole(*db::Connection::openRaw(part.fileName()));
    } catch (const db::DbError& e) {
        if (e.isDamaged()) throw core::Error(damagedText(sourcePath));
        throw;
    }
    // The copy is readable by whoever may read the company file, no more and no less.
    QFile::setPermissions(part.fileName(), QFile::permissions(sourcePath));
    // rename() never replaces an existing file; the temporary file goes away with `part` on
    // every path where it was not renamed.
    if (!part.rename(dest)) {
        if (QFileInfo::exists(dest)) throw core::Error(QString::fromUtf8(NameTakenText));
        throw core::Error(QStringLiteral("Could not write '%1': %2").arg(dest, part.errorString()));
    }
    part.setAutoRemove(false);
}

}  // namespace shell::BackupCopy
