#include "shell/DataFolder.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/PlainFile.h"
#include "core/StaleFiles.h"
#include "db/Connection.h"
#include "db/DamagedFile.h"
#include "db/Schema.h"
#include "db/TemporaryFiles.h"
#include "db/WriterTurn.h"
#include "shell/PracticeCompany.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVersionNumber>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#ifndef KORVANA_VERSION
#define KORVANA_VERSION "0.0.0"
#endif

namespace shell {
namespace {

const QString PicturePrefix = QStringLiteral(":/pictures");
const QString ReportPrefix = QStringLiteral(":/reports");
const QString MarkerName = QStringLiteral(".korvana-version");
// What the program that prepared dt/ shipped: one line per report definition, its SHA-256 in hex
// and its name.
const QString ShippedName = QStringLiteral(".korvana-reports");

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

// What a file of the program's in the data folder holds now, read only when it is a plain file: a
// pipe, folder or link put in its place is never opened (nothing can hold the start), and counts
// as a file that differs.
std::optional<QByteArray> bytesIfPlain(const QString& path)
{
    core::PlainFile file = core::PlainFile::read(path, std::numeric_limits<qint64>::max());
    return file.ok() ? std::optional<QByteArray>(std::move(file.bytes)) : std::nullopt;
}

QByteArray digestOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// The most the version marker and the list of shipped definitions hold (a few kilobytes).
constexpr qint64 MostOwnFileBytes = 1024 * 1024;

}  // namespace

std::optional<QByteArray> DataFolder::readOwnFile(const QString& path)
{
    core::PlainFile file = core::PlainFile::read(path, MostOwnFileBytes);
    if (file.ok()) return std::move(file.bytes);
    using Refusal = core::PlainFile::Refusal;
    if (file.refusal == Refusal::NotPlain || file.refusal == Refusal::Link || file.refusal == Refusal::TooLarge)
        putAside(path);
    return std::nullopt;
}

void DataFolder::putAside(const QString& path)
{
    const QFileInfo info(path);
    for (int n = 1; n <= 100; ++n) {
        const QString name = info.fileName() + QStringLiteral(".set-aside") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        const QString aside = info.dir().filePath(name);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(path.toStdU16String()), std::filesystem::path(aside.toStdU16String()), ec);
        if (ec) break;
        setAside_.append({QDir(options_.root).relativeFilePath(path), QDir(options_.root).relativeFilePath(aside)});
        return;
    }
    throw core::Error(QStringLiteral("'%1' is not a plain file and could not be set aside.").arg(shown(path)));
}

void DataFolder::readOwnFiles()
{
    earlier_ = QVersionNumber::fromString(QString::fromUtf8(readOwnFile(markerPath()).value_or(QByteArray())).trimmed()).toString();
    shippedBefore_.clear();
    const std::optional<QByteArray> shipped = readOwnFile(QDir(dtDir()).filePath(ShippedName));
    if (!shipped) return;
    for (const QByteArray& line : shipped->split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0) shippedBefore_.insert(QString::fromUtf8(line.mid(space + 1)), line.left(space));
    }
}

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
    kept_.clear();
    setAside_.clear();
    if (options_.root.trimmed().isEmpty()) throw core::Error(QStringLiteral("No data folder is set."));
    makeFolders();
    removeLeftovers();
    readOwnFiles();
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
    step([&] { copyReports(newer); });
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
    const QVersionNumber stored = QVersionNumber::fromString(earlier_);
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
        if (exists && bytesIfPlain(target) == bytes) continue;
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder)) throw core::Error(QStringLiteral("Could not create the folder '%1'.").arg(shown(folder)));
        writeOwnedFile(target, bytes);
        noteWritten(target);
    }
}

void DataFolder::copyReports(bool refresh)
{
    const QString shippedPath = QDir(dtDir()).filePath(ShippedName);
    const QHash<QString, QByteArray> shippedBefore = refresh ? shippedBefore_ : QHash<QString, QByteArray>();
    QByteArray shippedNow;
    QDirIterator it(ReportPrefix, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(ReportPrefix.size() + 1);
        const QString target = QDir(dtDir()).filePath(relative);
        const QByteArray bytes = readAll(source);
        const QByteArray digest = digestOf(bytes);
        shippedNow += digest + ' ' + relative.toUtf8() + '\n';
        // A link counts as there, wherever it points (QFileInfo::exists follows it).
        const bool exists = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
        if (exists && !refresh) continue;
        if (exists) {
            const std::optional<QByteArray> was = bytesIfPlain(target);
            if (was == bytes) continue;
            const auto before = shippedBefore.constFind(relative);
            const bool known = before != shippedBefore.cend();
            // The earlier program shipped this very definition: the one in dt/, whoever changed
            // it, stays.
            if (known && *before == digest) continue;
            // Anything but the earlier program's own definition is the user's: kept beside.
            if (!known || !was || digestOf(*was) != *before) keepBeside(target);
        }
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder)) throw core::Error(QStringLiteral("Could not create the folder '%1'.").arg(shown(folder)));
        writeOwnedFile(target, bytes);
        noteWritten(target);
    }
    if (refresh) writeOwnedFile(shippedPath, shippedNow);
}

void DataFolder::keepBeside(const QString& target)
{
    const QFileInfo info(target);
    const QString& earlier = earlier_;
    const QString stem = info.completeBaseName() + u'.' + (earlier.isEmpty() ? QStringLiteral("earlier") : earlier);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // A name that is taken (a definition kept at an earlier start, a file of the user's) is left
    // alone: the next free one is used.
    for (int n = 1; n <= 100; ++n) {
        const QString name = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        const QString kept = info.dir().filePath(name);
        if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink()) continue;
        if (!QFile::rename(target, kept))
            throw core::Error(QStringLiteral("Could not keep the report definition '%1' as '%2' before replacing it.")
                                  .arg(shown(target), shown(kept)));
        kept_.append({QDir(dtDir()).relativeFilePath(target), QDir(dtDir()).relativeFilePath(kept)});
        return;
    }
    throw core::Error(QStringLiteral("Could not keep the report definition '%1' before replacing it.").arg(shown(target)));
}

QString DataFolder::keptNotice() const
{
    QStringList asideLines;
    for (const Kept& k : setAside_) asideLines << QStringLiteral("%1 (now %2)").arg(k.definition, k.keptAs);
    const QString aside =
        setAside_.isEmpty() ? QString()
                            : QStringLiteral("These files of the program in '%1' were not plain files and are set aside:\n%2")
                                  .arg(shown(options_.root), asideLines.join(u'\n'));
    if (kept_.isEmpty()) return aside;
    QStringList lines;
    for (const Kept& k : kept_) lines << QStringLiteral("%1 (the earlier one is now %2)").arg(k.definition, k.keptAs);
    return (aside.isEmpty() ? QString() : aside + QStringLiteral("\n\n")) + QStringLiteral("Version %1 has replaced report definitions in '%2' that differed from its own:\n%3\n"
                          "The earlier definitions are kept beside the new ones under the names given; "
                          "a change made to one of them can be made again in the new definition.")
        .arg(options_.programVersion, shown(dtDir()), lines.join(u'\n'));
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

void prepareDataFolder(const core::AppState& state)
{
    DataFolder folder = DataFolder::forState(state);
    // The damaged-file notice names the backup copies' folder where it holds a copy of the file.
    db::DamagedFile::setCopiesFolder(QDir(folder.root()).filePath(QStringLiteral("dt/Backup")));
    const auto sayKept = [&] {
        if (!folder.keptNotice().isEmpty()) state.messages().notify(folder.keptNotice(), core::Style::Notice);
    };
    try {
        folder.prepare();
    } catch (...) {
        sayKept();
        throw;
    }
    sayKept();
}

}  // namespace shell
