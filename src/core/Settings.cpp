/*
 * Loads the settings from the QSettings file over the built-in defaults. It resolves the two
 * settings whose empty value stands for another value, and keeps the last PDF folder under a key
 * of its own.
 */
#include "core/Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace core {

Settings Settings::load()
{
    Settings s;
    QSettings file;
    // A key missing from the file keeps the default, which is passed as the fallback.
    s.CompanyDbPassword = file.value(QStringLiteral("CompanyDbPassword"), s.CompanyDbPassword).toString();
    s.TransferSourcePassword = file.value(QStringLiteral("TransferSourcePassword"), s.TransferSourcePassword).toString();
    s.PrivilegedUser = file.value(QStringLiteral("PrivilegedUser"), s.PrivilegedUser).toString();
    s.DataDir = file.value(QStringLiteral("DataDir"), s.DataDir).toString();
    s.TutorialUrl = file.value(QStringLiteral("TutorialUrl"), s.TutorialUrl).toString();
    bool ok = false;
    const int wait = file.value(QStringLiteral("WriterWaitSeconds"), s.WriterWaitSeconds).toInt(&ok);
    // A wait that is not a number, zero or negative leaves the default of 60 seconds in place.
    if (ok && wait > 0) s.WriterWaitSeconds = wait;
    return s;
}

namespace {
const char* const PdfFolderKey = "LastPdfFolder";
}

QString rememberedPdfFolder() { return QSettings().value(QLatin1String(PdfFolderKey)).toString(); }

void rememberPdfFolder(const QString& folder) { QSettings().setValue(QLatin1String(PdfFolderKey), folder); }

QString Settings::resolvedDataDir() const
{
    if (!DataDir.isEmpty()) return DataDir;
    // When DataDir is empty, the platform's per-application data folder is used.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString Settings::resolvedTransferSourcePassword() const
{
    // An empty transfer password falls back to the company password.
    return TransferSourcePassword.isEmpty() ? CompanyDbPassword : TransferSourcePassword;
}

}  // namespace core
