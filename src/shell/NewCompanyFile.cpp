#include "shell/NewCompanyFile.h"

#include "core/Error.h"
#include "core/StaleFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace shell::NewCompanyFile {
namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Puts what was written on the disk, so that a full disk is seen before the file is named.
bool syncToDisk(QFileDevice& f)
{
#ifdef Q_OS_WIN
    return ::_commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

}  // namespace

QString fileName(const QString& typedName, const QString& companyFileExt) { return typedName + companyFileExt; }

QString shownPath(const QString& folder, const QString& typedName)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(u'/')) path += u'/';
    return shown(path + typedName);
}

bool nameInUse(const QString& folder, const QString& fileName)
{
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString createFromTemplate(const QString& templatePath, const QString& folder, const QString& fileName)
{
    const QString failed = QStringLiteral("The company file could not be created: ");

    // A name must be a name within the folder, never a path that leads elsewhere (whatever
    // separators the platform knows).
    const QDir dir(folder);
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(QChar(0)) || fileName == QStringLiteral(".") ||
        fileName == QStringLiteral("..") ||
        QDir::cleanPath(QFileInfo(dir.filePath(fileName)).absolutePath()) != QDir::cleanPath(dir.absolutePath()))
        throw core::Error(failed + QStringLiteral("the file system does not accept the name '%1'.").arg(fileName));

    QFile source(templatePath);
    if (!QFileInfo(templatePath).isFile() || !source.open(QIODevice::ReadOnly))
        throw core::Error(failed +
                          QStringLiteral("the company template '%1' is missing or cannot be read.").arg(shown(templatePath)));

    if (!dir.exists()) throw core::Error(failed + QStringLiteral("the folder '%1' does not exist.").arg(shown(folder)));
    const QString target = dir.filePath(fileName);
    if (QFileInfo::exists(target) || nameInUse(folder, fileName))
        throw core::Error(failed + QStringLiteral("'%1' exists already.").arg(shown(target)));

    // What an earlier Create New File left when the program was killed in the middle goes first.
    static const QRegularExpression leftover(QStringLiteral("^\\.korvana-new-[A-Za-z0-9]{6}(-journal)?$"));
    core::removeStaleTemporaries(dir.path(), leftover);
    QTemporaryFile tmp(dir.filePath(QStringLiteral(".korvana-new-XXXXXX")));
    if (!tmp.open())
        throw core::Error(failed +
                          QStringLiteral("the folder '%1' cannot be written to (%2).").arg(shown(folder), tmp.errorString()));

    // Copy in pieces, checking each write (a full disk fails here, never silently).
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            throw core::Error(failed + QStringLiteral("the company template could not be read (%1).").arg(source.errorString()));
        if (n == 0) break;
        if (tmp.write(buffer, n) != n)
            throw core::Error(failed + QStringLiteral("writing to '%1' failed (%2).").arg(shown(folder), tmp.errorString()));
    }
    if (!tmp.flush() || !syncToDisk(tmp))
        throw core::Error(failed + QStringLiteral("writing to '%1' failed (%2).").arg(shown(folder), tmp.errorString()));
    tmp.close();
    if (tmp.error() != QFileDevice::NoError)
        throw core::Error(failed + QStringLiteral("writing to '%1' failed (%2).").arg(shown(folder), tmp.errorString()));

    // The new file keeps the temporary file's permissions: readable and writable by its owner
    // only (0600), as it holds the books and the password hashes.

    // Renamed into place only while the name is free: an existing file is never replaced.
    if (!QFile::rename(tmp.fileName(), target)) {
        if (QFileInfo::exists(target)) throw core::Error(failed + QStringLiteral("'%1' exists already.").arg(shown(target)));
        throw core::Error(failed + QStringLiteral("the file system does not accept the name '%1'.").arg(fileName));
    }
    tmp.setAutoRemove(false);
    return target;
}

}  // namespace shell::NewCompanyFile
