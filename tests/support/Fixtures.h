#pragma once
#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/Connection.h"
#include "ui/WindowFactory.h"

#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// The settings every test uses: the default database password, a temporary data folder.
core::Settings testSettings(const QString& dataDir);

// A company file made from the template in a temporary folder (password hash made fast).
// Kept as one file per process and copied for each test, so tests stay quick.
QString makeCompanyFile(const QString& folder, const QString& baseName = QStringLiteral("Test"),
                        const QString& ext = QStringLiteral(".kpr"));

// The SHA-256 of a file's bytes (empty when it cannot be read): whether a file changed.
QByteArray fileHash(const QString& path);

// Damages one page of an SQLite file by hand: writes it over with zeros, or with random bytes.
void spoilPage(const QString& path, qint64 page, bool random = false);
// The page the statement names (its first column) in the file, read without the company checks:
// "SELECT rootpage FROM sqlite_master WHERE name = ..." or a page of the dbstat table.
qint64 pageOf(const QString& path, const QString& sql);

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

}  // namespace testing_support
