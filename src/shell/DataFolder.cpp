#include "shell/DataFolder.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/StaleFiles.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/TemporaryFiles.h"
#include "db/WriterTurn.h"
#include "shell/PracticeCompany.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVersionNumber>

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#ifndef KORVANA_VERSION
#define KORVANA_VERSION "0.0.0"
#endif

namespace shell {
namespace {

const QString PicturePrefix = QStringLiteral(":/pictures");
const QString ReportPrefix = QStringLiteral(":/reports");
const QString MarkerName = QStringLiteral(".korvana-version");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw core::Error(QStringLiteral("Could not read '%1'.").arg(shown(path)));
    return f.readAll();
}

// Moves a finished temporary file over a file the program owns, in one step.
void replaceOwnedFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    if (ec) throw core::Error(QStringLiteral("Could not write '%1': %2").arg(shown(to), QString::fromStdString(ec.message())));
}

// A temporary file next to `target` (".<name>.korvana-tmp-XXXXXX"), created empty, open and
// readable by its owner only (0600), as is the file renamed from it;
// removed when the guard goes unless it has been renamed into place. Left behind only when
// the program is killed meanwhile: prepare() removes such leftovers on the next start.
std::unique_ptr<QTemporaryFile> temporaryBeside(const QString& target)
{
    const QFileInfo info(target);
    auto tmp = std::make_unique<QTemporaryFile>(
        QDir(info.absolutePath()).filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".korvana-tmp-XXXXXX")));
    if (!tmp->open())
        throw core::Error(
            QStringLiteral("Could not write in the folder '%1': %2").arg(shown(info.absolutePath()), tmp->errorString()));
    return tmp;
}

// Writes a file the program owns: under a temporary name, then renamed over the old one.
void writeOwnedFile(const QString& path, const QByteArray& bytes)
{
    auto tmp = temporaryBeside(path);
    if (tmp->write(bytes) != bytes.size() || !tmp->flush())
        throw core::Error(QStringLiteral("Could not write '%1': %2").arg(shown(path), tmp->errorString()));
    tmp->close();
    replaceOwnedFile(tmp->fileName(), path);
    tmp->setAutoRemove(false);
}

}  // namespace

DataFolder::DataFolder(Options options) : options_(std::move(options)) {}

DataFolder DataFolder::forState(const core::AppState& state)
{
    Options o;
    o.root = state.settings().resolvedDataDir();
    o.companyFileExt = state.CompanyFileExt();
    o.dbPassword = state.settings().CompanyDbPassword;
    o.programVersion = currentProgramVersion();
    return DataFolder(o);
}

QString DataFolder::currentProgramVersion() { return QStringLiteral(KORVANA_VERSION); }

QString DataFolder::dtDir() const { return QDir(options_.root).filePath(QStringLiteral("dt")); }
QString DataFolder::templatePath() const { return QDir(options_.root).filePath(QStringLiteral("dt/DTP/") + templateFileName()); }
QString DataFolder::practicePath() const { return QDir(dtDir()).filePath(practiceBaseName() + options_.companyFileExt); }
QString DataFolder::pictureDir() const { return QDir(options_.root).filePath(QStringLiteral("dt/Pic")); }
QString DataFolder::markerPath() const { return QDir(dtDir()).filePath(MarkerName); }

void DataFolder::noteWritten(const QString& path) { written_ << QDir(options_.root).relativeFilePath(path); }

void DataFolder::prepare()
{
    written_.clear();
    if (options_.root.trimmed().isEmpty()) throw core::Error(QStringLiteral("No data folder is set."));
    makeFolders();
    removeLeftovers();
    const bool newer = programIsNewer();

    // Each step runs even when an earlier one failed; the failures are reported together and
    // the version marker stays as it was, so the next start tries again.
    QStringList failures;
    auto step = [&failures](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            failures << QString::fromUtf8(e.what());
        }
    };
    step([&] { copyResources(PicturePrefix, pictureDir(), newer); });
    step([&] { copyResources(ReportPrefix, dtDir(), newer); });
    step([&] {
        if (newer || templateNeedsBuild()) buildTemplate();
    });
    step([&] {
        if (!QFileInfo::exists(practicePath())) buildPractice();
    });
    if (!failures.isEmpty()) throw core::Error(failures.join(u'\n'));
    if (newer) writeMarker();
}

void DataFolder::makeFolders()
{
    QDir root(options_.root);
    for (const char* sub : {"dt", "dt/DTP", "dt/Pic", "dt/from", "dt/Backup"}) {
        const QString s = QString::fromLatin1(sub);
        if (!root.mkpath(s)) throw core::Error(QStringLiteral("Could not create the folder '%1'.").arg(shown(root.filePath(s))));
    }
}

void DataFolder::removeLeftovers() const
{
    static const QRegularExpression leftover(QStringLiteral("^\\..+\\.korvana-tmp-[A-Za-z0-9]{6}(-journal|-turn)?$"));
    for (const QString& folder : {dtDir(), QFileInfo(templatePath()).absolutePath(), pictureDir()})
        core::removeStaleTemporaries(folder, leftover);
    // The upgraded copies of older transfer sources that a killed program left in the system's
    // temporary folder.
    db::CopyFolder::removeLeftovers();
}

bool DataFolder::programIsNewer() const
{
    QFile f(markerPath());
    if (!f.open(QIODevice::ReadOnly)) return true;
    const QVersionNumber stored = QVersionNumber::fromString(QString::fromUtf8(f.readAll()).trimmed());
    return stored.isNull() || stored < QVersionNumber::fromString(options_.programVersion);
}

void DataFolder::copyResources(const QString& prefix, const QString& targetDir, bool refresh)
{
    QDirIterator it(prefix, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(prefix.size() + 1);
        const QString target = QDir(targetDir).filePath(relative);
        const bool exists = QFileInfo::exists(target);
        if (exists && !refresh) continue;
        const QByteArray bytes = readAll(source);
        if (exists) {
            QFile old(target);
            if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) continue;
        }
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder)) throw core::Error(QStringLiteral("Could not create the folder '%1'.").arg(shown(folder)));
        writeOwnedFile(target, bytes);
        noteWritten(target);
    }
}

bool DataFolder::templateNeedsBuild() const
{
    if (!QFileInfo::exists(templatePath())) return true;
    try {
        auto c = db::Connection::openRaw(templatePath());
        if (db::Schema::versionOf(*c) < db::Schema::CurrentVersion) return true;
        // A template made for another database password would give company files that no
        // longer open (the password setting has changed since).
        const QString hash = c->scalar(QStringLiteral("SELECT value FROM meta WHERE key = :k"),
                                       {{QStringLiteral(":k"), QStringLiteral("db_password_hash")}})
                                 .toString();
        return !core::PasswordHash::verify(options_.dbPassword, hash);
    } catch (const std::exception&) {
        return true;  // not readable as a template: it is ours, build it again
    }
}

void DataFolder::buildTemplate()
{
    const QString target = templatePath();
    auto tmp = temporaryBeside(target);
    tmp->close();
    {
        auto c = db::Connection::openRaw(tmp->fileName());
        db::Schema::createCompany(*c, options_.dbPassword, options_.strength);
    }
    QFile::remove(tmp->fileName() + QStringLiteral("-journal"));
    replaceOwnedFile(tmp->fileName(), target);
    tmp->setAutoRemove(false);
    noteWritten(target);
}

void DataFolder::buildPractice()
{
    const QString target = practicePath();
    const QByteArray bytes = readAll(templatePath());
    auto tmp = temporaryBeside(target);
    if (tmp->write(bytes) != bytes.size() || !tmp->flush())
        throw core::Error(QStringLiteral("Could not write '%1': %2").arg(shown(target), tmp->errorString()));
    tmp->close();
    {
        auto c = db::Connection::open(tmp->fileName(), options_.dbPassword);
        PracticeCompany::fill(*c, options_.strength);
    }
    // Nobody else knows the temporary file: its journal and its writers' turn file go with it.
    QFile::remove(tmp->fileName() + QStringLiteral("-journal"));
    QFile::remove(db::WriterTurn::turnPath(tmp->fileName()));
    // A file the user owns: renamed into place only while the name is free.
    if (!QFile::rename(tmp->fileName(), target)) {
        if (QFileInfo::exists(target)) return;
        throw core::Error(QStringLiteral("Could not write '%1'.").arg(shown(target)));
    }
    // Like every file written here, it keeps the temporary file's permissions: its owner's
    // only (0600).
    tmp->setAutoRemove(false);
    noteWritten(target);
}

void DataFolder::writeMarker() { writeOwnedFile(markerPath(), options_.programVersion.toUtf8() + '\n'); }

void prepareDataFolder(const core::AppState& state) { DataFolder::forState(state).prepare(); }

}  // namespace shell
