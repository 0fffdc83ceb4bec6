/*
 * Creates the generated small book once per test process, in a temporary folder that lives until
 * exit, then hands out one shared connection to it or connections to separate numbered copies,
 * which tests can change without touching the shared book.
 */
#include "SmallBook.h"

#include "Fixtures.h"
#include "LargeBook.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testing_support {

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& smallBookPath()
{
    static const QString path = [] {
        const QString p = makeCompanyFile(folder().path(), QStringLiteral("SmallBook"));
        bench::fillLargeBook(p, bench::LargeBookSize::small());
        return p;
    }();
    return path;
}

}  // namespace

db::Connection& smallBook()
{
    static const std::shared_ptr<db::Connection> c = db::Connection::open(smallBookPath(), core::Settings().CompanyDbPassword);
    return *c;
}

std::shared_ptr<db::Connection> smallBookCopy()
{
    static int serial = 0;
    // The serial makes each copy a new file (Copy1.kpr, Copy2.kpr, …), so QFile::copy never meets
    // an existing target.
    const QString path = QDir(folder().path()).filePath(QStringLiteral("Copy%1.kpr").arg(++serial));
    if (!QFile::copy(smallBookPath(), path)) throw core::Error(QStringLiteral("Could not copy the small book"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return db::Connection::open(path, core::Settings().CompanyDbPassword);
}

}  // namespace testing_support
