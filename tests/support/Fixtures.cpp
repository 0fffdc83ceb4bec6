#include "Fixtures.h"

#include "core/Edition.h"
#include "core/Error.h"
#include "core/PasswordHash.h"
#include "db/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace testing_support {

core::Settings testSettings(const QString& dataDir)
{
    core::Settings s;
    s.DataDir = dataDir;
    return s;
}

QString makeCompanyFile(const QString& folder, const QString& baseName, const QString& ext)
{
    static QTemporaryDir templateDir;
    static QString templatePath;
    if (templatePath.isEmpty()) {
        templatePath = templateDir.filePath(QStringLiteral("template.sqlite"));
        auto c = db::Connection::openRaw(templatePath);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast);
    }
    const QString path = QDir(folder).filePath(baseName + ext);
    QFile::remove(path);
    if (!QFile::copy(templatePath, path)) throw core::Error(QStringLiteral("Could not copy the template"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void spoilPage(const QString& path, qint64 page, bool random)
{
    const int size = db::Connection::openRaw(path)->scalar(QStringLiteral("PRAGMA page_size")).toInt();
    QByteArray bytes(size, '\0');
    if (random) {
        QRandomGenerator gen(static_cast<quint32>(page));
        for (char& b : bytes) b = static_cast<char>(gen.bounded(256));
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * size) || f.write(bytes) != size)
        throw core::Error(QStringLiteral("Could not damage '%1'").arg(path));
}

qint64 pageOf(const QString& path, const QString& sql) { return db::Connection::openRaw(path)->scalar(sql).toLongLong(); }

AppFixture::AppFixture(bool openCompany)
{
    state = std::make_unique<core::AppState>(testSettings(dir.path()), messages);
    core::applyEdition(*state, QStringLiteral("KorvanaPrime"));
    env = std::make_unique<ui::Env>(*state);
    if (openCompany) {
        companyPath = makeCompanyFile(dir.path());
        state->CompanyDbPath = companyPath;
        state->CompanyDb = db::Connection::open(companyPath, state->settings().CompanyDbPassword);
    }
}

}  // namespace testing_support
