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
#include <QScopeGuard>
#include <QTemporaryFile>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <utility>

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
const QString DamagedTail = QStringLiteral(" No backup copy was made of it.");
QString damagedText(const QString& sourcePath) { return db::DamagedFile::notice(sourcePath) + DamagedTail; }

bool damage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

QString sqliteText(sqlite3* h, int rc)
{
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// The pages copied at a time: a few megabytes, so a Cancel is taken within a moment.
constexpr int PagesPerStep = 1024;

// Copies every page of the source database into the (empty) destination file in one read
// transaction of the source, so the copy is one consistent state even while another connection
// writes to it: the read lock is held from the first step to the last (another program's commit
// in between would start the copy over). After each step `goOn` is told the pages copied and the
// pages in all; false stops the copy (core::Cancelled), its pages rolled back.
void backupDatabase(const QString& sourcePath, const QString& destPath, const std::function<bool(qint64, qint64)>& goOn)
{
    SqliteHandle src, dst;
    int rc = sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &src.h, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) throw core::Error(sqliteText(src.h, rc));
    sqlite3_busy_timeout(src.h, 5000);
    rc = sqlite3_open_v2(QFile::encodeName(destPath).constData(), &dst.h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) throw core::Error(sqliteText(dst.h, rc));
    const auto refuse = [&](int code, sqlite3* h) {
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) return core::Error(QString::fromLatin1(db::InUseText));
        if (damage(code)) return core::Error(damagedText(sourcePath));
        return core::Error(sqliteText(h, code));
    };
    rc = sqlite3_exec(src.h, "BEGIN; SELECT COUNT(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw refuse(sqlite3_extended_errcode(src.h), src.h);

    struct Backup {
        sqlite3_backup* b;
        ~Backup()
        {
            if (b) sqlite3_backup_finish(b);
        }
    } backup{sqlite3_backup_init(dst.h, "main", src.h, "main")};
    if (!backup.b) throw core::Error(sqliteText(dst.h, sqlite3_errcode(dst.h)));
    do {
        rc = sqlite3_backup_step(backup.b, PagesPerStep);
        const qint64 total = sqlite3_backup_pagecount(backup.b);
        if (rc == SQLITE_OK && !goOn(total - sqlite3_backup_remaining(backup.b), total)) throw core::Cancelled();
    } while (rc == SQLITE_OK);
    const int finish = sqlite3_backup_finish(std::exchange(backup.b, nullptr));
    if (rc != SQLITE_DONE) throw refuse(rc, nullptr);
    if (finish != SQLITE_OK) throw core::Error(sqliteText(dst.h, finish));
    rc = sqlite3_close(dst.h);
    dst.h = nullptr;
    if (rc != SQLITE_OK) throw core::Error(QString::fromUtf8(sqlite3_errstr(rc)));
}

// How far work on another thread has come: the index of its stage's text, and done of total.
struct Shown {
    std::atomic<int> stage{0};
    std::atomic<qint64> done{0}, total{0};
};

// Runs `work` on a thread of its own and, while it runs, tells `progress` (may be null) every few
// hundredths of a second what `shown` holds, from this thread (the windows' own). When the
// progress raises (the user's Cancel), `stop` is set, the work is waited for and the progress's
// exception raised; the work's own failure is raised as it is.
void runBeside(const std::function<void()>& work, core::Progress* progress, const Shown& shown,
               const QStringList& stages, std::atomic<bool>& stop)
{
    std::mutex m;
    std::condition_variable over;
    bool finished = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(m);
        finished = true;
        over.notify_all();
    });
    // The thread is waited for on every way out.
    const auto joined = qScopeGuard([&] {
        stop = true;
        worker.join();
    });
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m);
            if (over.wait_for(lock, std::chrono::milliseconds(25), [&] { return finished; })) break;
        }
        if (progress) progress->step(stages.value(shown.stage), shown.done, shown.total);
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

void copy(const QString& sourcePath, const QString& folder, const QString& name, const QString& ext, core::Progress* progress)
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
    // The copy page by page takes a damaged file's pages as they are: the copy is checked whole,
    // every page read and every index compared with its table (a row missing from an index reads
    // as sound page by page), before it passes for a backup. Both on a thread of their own, so
    // the window shows how far they are and takes a Cancel, also while the check reads a large
    // table in one go.
    Shown shown;
    std::atomic<bool> stop = false;
    const QString partPath = part.fileName();
    const auto work = [&] {
        backupDatabase(sourcePath, partPath, [&](qint64 done, qint64 total) {
            shown.done = done;
            shown.total = total;
            return !stop;
        });
        shown.stage = 1;
        shown.done = 0;
        shown.total = 0;
        try {
            const auto copied = db::Connection::openRaw(partPath);
            // The check looks each row of a table up in each of its indexes: a larger page cache
            // than a connection's usual 2 MB keeps the pages of a large book's indexes at hand
            // (a third less time on the ten-year book, bench/README.md).
            copied->exec(QStringLiteral("PRAGMA cache_size = -65536"));
            copied->setProgressTick([&] { return !stop.load(); });
            db::DamagedFile::checkWhole(*copied);
        } catch (const db::DbError& e) {
            if (stop) throw core::Cancelled();
            if (e.isDamaged()) throw core::Error(db::DamagedFile::found(sourcePath).text() + DamagedTail);
            throw;
        }
    };
    runBeside(work, progress, shown, {QString::fromUtf8(CopyingText), QString::fromUtf8(CheckingText)}, stop);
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
