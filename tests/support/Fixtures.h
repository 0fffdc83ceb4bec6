#pragma once
#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/Connection.h"
#include "ui/WindowFactory.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testing_support {

// The settings every test uses: the default database password, a temporary data folder.
core::Settings testSettings(const QString& dataDir);

// A company file made from the template in a temporary folder (password hash made fast).
// Kept as one file per process and copied for each test, so tests stay quick.
QString makeCompanyFile(const QString& folder, const QString& baseName = QStringLiteral("Test"),
                        const QString& ext = QStringLiteral(".kpr"));

// The text of the core::Error that `attempt` raises, or "(not refused)" when it raises none.
QString refusalOf(const std::function<void()>& attempt);

// The SHA-256 of a file's bytes (empty when it cannot be read): whether a file changed.
QByteArray fileHash(const QString& path);

// Damages one page of an SQLite file by hand: writes it over with zeros, or with random bytes.
void spoilPage(const QString& path, qint64 page, bool random = false);
// The page the statement names (its first column) in the file, read without the company checks:
// "SELECT rootpage FROM sqlite_master WHERE name = ..." or a page of the dbstat table.
qint64 pageOf(const QString& path, const QString& sql);

// Leaves a company file as a program killed halfway through a write leaves it: pages of the write
// already in the file, the pages they replaced in a journal at `journal` (beside the file, or
// beside another name of it), which whoever opens the file by that name next rolls back.
void leaveHalfDoneWrite(const QString& path, const QString& journal);

// An application state with a scripted message service, the "KorvanaPrime" edition and a
// temporary data folder; optionally with a fresh company open.
struct AppFixture {
    explicit AppFixture(bool openCompany = true);
    QTemporaryDir dir;
    core::ScriptedMessageService messages;
    std::unique_ptr<core::AppState> state;
    std::unique_ptr<ui::Env> env;
    db::Connection& db() { return state->db(); }
    QString companyPath;
};

// The system's temporary folder named `folder` ($TMPDIR) for as long as this lives, with the
// usual fallbacks replaced by `fallbacks`; the earlier name and fallbacks, and the program's
// choice of its temporary folder, come back when it goes.
struct TemporaryFolderNamed {
    explicit TemporaryFolderNamed(const QString& folder, const QStringList* fallbacks = nullptr);
    ~TemporaryFolderNamed();
    TemporaryFolderNamed(const TemporaryFolderNamed&) = delete;
    TemporaryFolderNamed& operator=(const TemporaryFolderNamed&) = delete;

private:
    QByteArray was_;
    QStringList fallbacks_;
};

// A writer for a pipe named like a file the program reads: once `afterMs` have passed it opens the
// pipe without waiting, which succeeds only when something holds it open for reading (and ends
// that reader's wait for a writer, so a test fails instead of hanging). held(): whether one did.
class PipeReaderCatcher {
public:
    explicit PipeReaderCatcher(const QString& pipe, int afterMs = 1000);
    ~PipeReaderCatcher();
    PipeReaderCatcher(const PipeReaderCatcher&) = delete;
    PipeReaderCatcher& operator=(const PipeReaderCatcher&) = delete;
    // Stops looking and says whether a reader held the pipe.
    bool held();

private:
    struct Looking;
    std::unique_ptr<Looking> looking_;
};

// The files this process holds open in `folder` (its canonical path), with their sizes: the
// database's temporary files show as "<folder>/etilqs_... (deleted)".
QList<QPair<QString, qint64>> openFilesIn(const QString& folder);

}  // namespace testing_support
