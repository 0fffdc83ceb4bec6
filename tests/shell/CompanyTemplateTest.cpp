// A new company file, as Create New File makes it from the data folder's template: every table
// and view, the built-in rows, and nothing of a company yet.
#include "Fixtures.h"

#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "shell/DataFolder.h"
#include "shell/NewCompanyFile.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CompanyTemplate, ANewCompanyHoldsTheWholeSchemaAndOnlyTheBuiltInRows)
{
    QTemporaryDir dir;
    shell::DataFolder::Options o;
    o.root = dir.path();
    o.companyFileExt = QStringLiteral(".kpr");
    o.dbPassword = core::Settings().CompanyDbPassword;
    o.programVersion = QStringLiteral("1.0.0");
    o.strength = core::PasswordHash::Strength::Fast;
    shell::DataFolder folder(o);
    folder.prepare();
    const QString path =
        shell::NewCompanyFile::createFromTemplate(folder.templatePath(), dir.path(), QStringLiteral("Fresh.kpr"));
    auto c = db::Connection::open(path, o.dbPassword);

    const QStringList tables = c->handle().tables(QSql::Tables);
    for (const char* t : db::tables::allTableNames) EXPECT_TRUE(tables.contains(QLatin1String(t))) << "table " << t;
    const QStringList views = c->handle().tables(QSql::Views);
    for (const char* v : db::tables::allViewNames) EXPECT_TRUE(views.contains(QLatin1String(v))) << "view " << v;

    for (const char* code : {"006-001", "020001", "050001", "005-001", "060001", "002-016", "020014", "020015", "C-0001"}) {
        db::Query q = c->query(QStringLiteral("SELECT nBuiltIn, nLevel FROM tblChartOfAccount WHERE tCustcode = :c"),
                               {{QStringLiteral(":c"), QString::fromLatin1(code)}});
        ASSERT_TRUE(q.next()) << "missing " << code;
        EXPECT_EQ(q.integer(QStringLiteral("nBuiltIn")), 1) << code;
        EXPECT_EQ(q.integer(QStringLiteral("nLevel")), 1) << code;
    }

    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblComInfo")).toInt(), 0);
    db::Query users = c->query(QStringLiteral("SELECT tName FROM tblPassword"));
    QStringList names;
    while (users.next()) names << users.text(QStringLiteral("tName"));
    EXPECT_EQ(names, QStringList{core::Settings().PrivilegedUser});
}

}  // namespace
