/*
 * Helpers shared by the tests: settings that point at a data folder, company files copied from one
 * template database built once per program, page damage and a half-done write for the SQLite
 * recovery tests, and an application fixture. There is also a guard that sets TMPDIR and the
 * temporary-folder fallbacks for its lifetime, a list of the files open in a folder, and a thread
 * that checks whether a named pipe has a reader.
 */
#include "Fixtures.h"

#include "core/Edition.h"
#include "core/Error.h"
#include "core/PasswordHash.h"
#include "db/Schema.h"
#include "db/TemporaryFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <atomic>
#include <gtest/gtest.h>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

core::Settings testSettings(const QString& dataDir)
{
    core::Settings s;
    s.DataDir = dataDir;
    return s;
}

namespace {
// The temporary folder as the test program found it at its start: a test may name another for
// itself (TemporaryFolderNamed), which goes with that test.
const QString StartTemporaryFolder = QDir::tempPath();
}  // namespace

QString makeCompanyFile(const QString& folder, const QString& baseName, const QString& ext)
{
    // The template is built on the first call only, in a folder under the starting temporary
    // folder; later calls just copy it, so every company file starts from the same bytes.
    static std::unique_ptr<QTemporaryDir> templateDir;
    static QString templatePath;
    if (templatePath.isEmpty()) {
        templateDir = std::make_unique<QTemporaryDir>(QDir(StartTemporaryFolder).filePath(QStringLiteral("korvana-template-XXXXXX")));
        templatePath = templateDir->filePath(QStringLiteral("template.sqlite"));
        auto c = db::Connection::openRaw(templatePath);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast);
    }
    const QString path = QDir(folder).filePath(baseName + ext);
    // Any file of that name is removed first, because QFile::copy does not overwrite an existing
    // file.
    QFile::remove(path);
    if (!QFile::copy(templatePath, path)) throw core::Error(QStringLiteral("Could not copy the template"));
    // Each copy is left readable and writable by its owner only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString refusalOf(const std::function<void()>& attempt)
{
    try {
        attempt();
    } catch (const core::Error& e) {
        return e.text();
    }
    // With no error thrown, the returned text is "(not refused)", so an EXPECT_EQ on the error
    // text fails with a readable message.
    return QStringLiteral("(not refused)");
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty hash, not an error.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void spoilPage(const QString& path, qint64 page, bool random)
{
    // Pages are numbered from 1 as in SQLite: with 4096-byte pages, page 1 starts at offset 0 and
    // page 3 at 8192.
    const int size = db::Connection::openRaw(path)->scalar(QStringLiteral("PRAGMA page_size")).toInt();
    QByteArray bytes(size, '\0');
    if (random) {
        // The generator is seeded with the page number, so the same page always gets the same
        // random bytes from run to run.
        QRandomGenerator gen(static_cast<quint32>(page));
        for (char& b : bytes) b = static_cast<char>(gen.bounded(256));
    }
    QFile f(path);
    // A failure to open the file, to seek, or to write the whole page throws.
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * size) || f.write(bytes) != size)
        throw core::Error(QStringLiteral("Could not damage '%1'").arg(path));
}

qint64 pageOf(const QString& path, const QString& sql) { return db::Connection::openRaw(path)->scalar(sql).toLongLong(); }

void leaveHalfDoneWrite(const QString& path, const QString& journal)
{
    // The dying program: enough rows that its small cache spills pages into the file before it
    // commits. Its file and journal are kept as they stand at that moment, and put back in place
    // once it has gone.
    const QString name = QStringLiteral("dying program");
    QByteArray halfWritten, hot;
    {
        QSqlDatabase dying = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        dying.setDatabaseName(path);
        ASSERT_TRUE(dying.open());
        db::runNoStoredTriggers(dying);  // another copy of this program
        QSqlQuery q(dying);
        // A two-page cache makes the 3000 inserted rows spill changed pages into the database file
        // before any commit, while the rollback journal holds the old content of those pages.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA cache_size = 2")));
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, TrnDesc, Amount, \"User\") "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "SELECT '250301', '006-001', '020001', '00001', 'X' || (250301000 + i), 'a row of the write that never ended', "
            "i, 'BEN' FROM n")))
            << q.lastError().text().toStdString();
        QFile file(path), left(path + QStringLiteral("-journal"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && left.open(QIODevice::ReadOnly));
        // Both files are read while the transaction is still open, before the rollback restores
        // the database file.
        halfWritten = file.readAll();
        hot = left.readAll();
        ASSERT_FALSE(hot.isEmpty());
        q.exec(QStringLiteral("ROLLBACK"));
        // The query is released before close so the connection is left with no active statement.
        q = QSqlQuery();
        dying.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Writing the captured bytes back leaves the database with uncommitted pages and a hot
    // journal, as a crash in mid-write would; the journal goes to the given path, which need not
    // be path plus "-journal".
    QFile file(path), left(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(halfWritten), halfWritten.size());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    ASSERT_EQ(left.write(hot), hot.size());
}

AppFixture::AppFixture(bool openCompany)
{
    // The state's data folder is this fixture's own temporary folder, so no two fixtures share
    // one.
    state = std::make_unique<core::AppState>(testSettings(dir.path()), messages);
    core::applyEdition(*state, QStringLiteral("KorvanaPrime"));
    env = std::make_unique<ui::Env>(*state);
    if (openCompany) {
        companyPath = makeCompanyFile(dir.path());
        state->CompanyDbPath = companyPath;
        // The connection is opened with the settings' password, the same default password the
        // template was created with.
        state->CompanyDb = db::Connection::open(companyPath, state->settings().CompanyDbPassword);
    }
}

TemporaryFolderNamed::TemporaryFolderNamed(const QString& folder, const QStringList* fallbacks)
    : was_(qgetenv("TMPDIR")), fallbacks_(db::TemporaryFolder::fallbacks)
{
    qputenv("TMPDIR", QFile::encodeName(folder));
    if (fallbacks) db::TemporaryFolder::fallbacks = *fallbacks;
}

TemporaryFolderNamed::~TemporaryFolderNamed()
{
    // A TMPDIR that was unset before is unset again, not set to an empty value.
    if (was_.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", was_);
    db::TemporaryFolder::fallbacks = fallbacks_;
    try {
        // The temporary folder is chosen again under the restored environment, and any error is
        // swallowed so the destructor never throws.
        db::TemporaryFolder::choose();
    } catch (...) {
    }
}

QList<QPair<QString, qint64>> openFilesIn(const QString& folder)
{
    QList<QPair<QString, qint64>> out;
    // A trailing slash is added to the canonical path so that a sibling folder with a longer name,
    // such as /tmp/ab next to /tmp/a, does not match.
    const QString prefix = QDir(folder).canonicalPath() + u'/';
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        char target[4096];
        // readlink does not end the text with a null, so one byte is kept spare and the length n
        // is used; n is at most 4095.
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0) continue;
        const QString name = QFile::decodeName(QByteArray(target, int(n)));
        struct stat st {};
        // stat on the descriptor's link follows it to the open file and gives that file's current
        // size.
        if (name.startsWith(prefix) && ::stat(link.constData(), &st) == 0) out.append({name, qint64(st.st_size)});
    }
    return out;
}

struct PipeReaderCatcher::Looking {
    std::atomic<bool> stop{false}, held{false};
    std::thread writer;
};

PipeReaderCatcher::PipeReaderCatcher(const QString& pipe, int afterMs) : looking_(std::make_unique<Looking>())
{
    Looking* l = looking_.get();
    looking_->writer = std::thread([l, name = QFile::encodeName(pipe), afterMs] {
        // Long enough for a reader to open it; polled until stopped, for at most 10 s.
        for (int waited = 0; waited < 10000 && !l->stop; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waited < afterMs) continue;
            // Opening a FIFO write-only with O_NONBLOCK succeeds only while a reader has it open,
            // so a successful open proves there was a reader; attempts run every 20 ms from
            // afterMs on.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                l->held = true;
                ::close(fd);
                return;
            }
        }
    });
}

// The destructor stops and joins the thread too, so the thread never outlives the state it reads.
PipeReaderCatcher::~PipeReaderCatcher() { held(); }

bool PipeReaderCatcher::held()
{
    // Setting stop before the join lets the thread end after its current 20 ms sleep; the result
    // tells whether any open succeeded.
    looking_->stop = true;
    if (looking_->writer.joinable()) looking_->writer.join();
    return looking_->held;
}

}  // namespace testing_support
