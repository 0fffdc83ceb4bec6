// A new company file, as Create New File makes it from the data folder's template: exactly the
// tables and views the program names, the built-in rows, and nothing of a company yet.
#include "Fixtures.h"

#include "accounts/ChartOfAccounts.h"
#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "shell/DataFolder.h"
#include "shell/NewCompanyFile.h"

#include <QDir>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

template <std::size_t N>
QSet<QString> namesOf(const std::array<const char*, N>& names)
{
    QSet<QString> out;
    for (const char* n : names) out.insert(QString::fromLatin1(n));
    return out;
}

// Names as the file holds them, without the database's own tables.
QSet<QString> namesIn(const QStringList& listed)
{
    QSet<QString> out;
    for (const QString& n : listed)
        if (!n.startsWith(QStringLiteral("sqlite_"))) out.insert(n);
    return out;
}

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

    // Every table and view has its name in db/Tables.h, and every name there is in the file.
    EXPECT_EQ(namesIn(c->handle().tables(QSql::Tables)), namesOf(db::tables::allTableNames));
    EXPECT_EQ(namesIn(c->handle().tables(QSql::Views)), namesOf(db::tables::allViewNames));

    // The heads and accounts the program names directly.
    using namespace accounts::Reserved;
    struct Expected {
        const char* code;
        int level;
    };
    const Expected reserved[] = {
        {"C", 0},
        {"S", 0},
        {"B", 0},
        {"E", 0},
        {ExpenseHead, 0},
        {ExcludedAccount, 1},
        {PurchaseAccount, 1},
        {SalesAccount, 1},
        {OtherIncomeAccount, 1},
        {ClosingStockAccount, 1},
        {SaleReturnProfitAccount, 1},
        {DiscountAccount, 1},
        {VatAccount, 1},
        {CashCustomer, 1},
    };
    for (const Expected& r : reserved) {
        db::Query q = c->query(QStringLiteral("SELECT nBuiltIn, nLevel, nParCode FROM tblChartOfAccount WHERE tCustcode = :c"),
                               {{QStringLiteral(":c"), QString::fromLatin1(r.code)}});
        ASSERT_TRUE(q.next()) << "missing " << r.code;
        EXPECT_EQ(q.integer(QStringLiteral("nBuiltIn")), 1) << r.code;
        EXPECT_EQ(q.integer(QStringLiteral("nLevel")), r.level) << r.code;
        if (r.level == 0) {
            EXPECT_EQ(q.text(QStringLiteral("nParCode")), QString::fromLatin1(r.code)) << r.code;
        }
    }
    // Cash, own bank and card accounts need a head of their status; the built-in heads end at "007".
    for (int status : {accounts::Status::Cash, accounts::Status::OwnBank, accounts::Status::Card}) {
        EXPECT_TRUE(c->exists(QStringLiteral("SELECT 1 FROM tblChartOfAccount WHERE nLevel = 0 AND tStatus = :s"),
                              {{QStringLiteral(":s"), status}}))
            << "no head of status " << status;
    }
    db::Query heads = c->query(QStringLiteral("SELECT tCustcode FROM tblChartOfAccount WHERE nLevel = 0"));
    while (heads.next()) {
        const QString code = heads.text(QStringLiteral("tCustcode"));
        EXPECT_TRUE(accounts::isBuiltInHead(code) || accounts::isPartyHead(code)) << code.toStdString();
    }
    // Every account sits under a head of the template and takes its class and status.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount a WHERE a.nLevel = 1 AND NOT EXISTS "
                                       "(SELECT 1 FROM tblChartOfAccount h WHERE h.nLevel = 0 AND h.tCustcode = a.nParCode "
                                       "AND h.tType = a.tType AND h.tStatus = a.tStatus)"))
                  .toInt(),
              0);
    // The generators start past the template's rows.
    accounts::ChartOfAccounts chart(*c);
    EXPECT_EQ(chart.nextHeadCode(), QStringLiteral("08"));
    EXPECT_EQ(chart.nextAccountCode(QStringLiteral("C"), accounts::CodeShape::Party), QStringLiteral("C0001"));

    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblComInfo")).toInt(), 0);
    EXPECT_GE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblProDes")).toInt(), 1);
    db::Query users = c->query(QStringLiteral("SELECT tName, tpass FROM tblPassword"));
    QStringList names;
    while (users.next()) {
        names << users.text(QStringLiteral("tName"));
        // No password opens the privileged user's row until an administrator sets one.
        for (const QString& guess : {QString(), users.text(QStringLiteral("tName")), o.dbPassword})
            EXPECT_FALSE(core::PasswordHash::verify(guess, users.text(QStringLiteral("tpass"))));
    }
    EXPECT_EQ(names, QStringList{core::Settings().PrivilegedUser});
}

}  // namespace
