// A backup copy of the large book (about 600 MB): the program's copy (page by page, a few
// megabytes at a time under one read lock, on a thread of its own) and its whole check of the copy
// (every page, and every index against its table), beside the bare SQL of the same work (the
// database's backup in one step, then its integrity check) and beside the check the backup made
// before (the quick check, which compares no index with its table), in the same run.
#include "LargeBookMain.h"

#include "core/Progress.h"
#include "shell/BackupCopy.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <exception>
#include <sqlite3.h>

namespace {

QString& sourcePath()
{
    static QString path;
    return path;
}

// A folder for the copies, emptied before each.
QString emptyFolder()
{
    static QTemporaryDir dir;
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(dir.filePath(f));
    return dir.path();
}

// Counts the program's progress reports (how often the window would be drawn).
struct Counted : core::Progress {
    qint64 steps = 0;
    void step(const QString&, qint64, qint64) override { ++steps; }
};

void Backup(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = emptyFolder();
        Counted progress;
        state.ResumeTiming();
        try {
            shell::BackupCopy::copy(sourcePath(), folder, QStringLiteral("Book261231"), QStringLiteral(".kpr"), &progress);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
        state.counters["steps"] = static_cast<double>(progress.steps);
    }
}
BENCHMARK(Backup)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The database's backup of the book in one step and `check` of the copy, with `cache` (a
// statement that sets the check's page cache, or none).
void bareBackup(benchmark::State& state, const char* cache, const char* check)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = QDir(emptyFolder()).filePath(QStringLiteral("copy.kpr"));
        state.ResumeTiming();
        sqlite3 *src = nullptr, *dst = nullptr;
        sqlite3_open_v2(QFile::encodeName(sourcePath()).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE) state.SkipWithError("the backup failed");
        sqlite3_backup_finish(b);
        sqlite3_close(src);
        if (cache) sqlite3_exec(dst, cache, nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(dst, check, -1, &s, nullptr);
        if (sqlite3_step(s) != SQLITE_ROW || QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) != "ok")
            state.SkipWithError("the check failed");
        sqlite3_finalize(s);
        sqlite3_close(dst);
    }
}

// The program's check: its page cache too.
void BackupBareSql(benchmark::State& state) { bareBackup(state, "PRAGMA cache_size = -65536", "PRAGMA integrity_check(1)"); }
BENCHMARK(BackupBareSql)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The check the backup made before, as it made it.
void BackupQuickCheckBareSql(benchmark::State& state) { bareBackup(state, nullptr, "PRAGMA quick_check(1)"); }
BENCHMARK(BackupQuickCheckBareSql)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runOnLargeBook(argc, argv, sourcePath()); }
