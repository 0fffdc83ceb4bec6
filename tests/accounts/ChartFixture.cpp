#include "ChartFixture.h"

#include "CompanyBuilder.h"
#include "db/Tables.h"

namespace accounts_test {

namespace {
const QString Chart = QString::fromLatin1(db::tables::ChartOfAccount);
}

ChartFixture::ChartFixture()
{
    using S = testing_support::CompanyBuilder;
    testing_support::CompanyBuilder(db())
        .emptyChart()
        .head("01", "CASH IN SAFE", "ASSETS", S::Cash)
        .head("02", "BANKS", "ASSETS", S::Bank)
        .head("03", "LOANS", "LIABILITIES")
        .head("04", "SALES", "REVENUE")
        .head("05", "RENT", "EXPENSES")
        .head("06", "cash box", "ASSETS")
        .head("C", "CUSTOMERS", "ASSETS", S::General, true)
        .head("S", "SUPPLIERS", "LIABILITIES", S::General, true)
        .head("B", "CUSTOMER & SUPPLIER", "ASSETS", S::General, true)
        .head("E", "EMPLOYEES", "LIABILITIES", S::General, true);
    setCodeMode(QStringLiteral("Auto"));
}

void ChartFixture::addRow(const QString& code, const QString& name, const QString& type, const QString& parent, int status,
                          int active, int builtIn, int custType)
{
    testing_support::CompanyBuilder b(db());
    if (code == parent) b.head(code, name, type, status, builtIn != 0, active == 0);
    else b.account(code, name, parent, status, active == 0, type, custType, builtIn != 0);
}

QStringList ChartFixture::snapshot()
{
    QStringList rows;
    db::Query q = db().query(QStringLiteral("SELECT * FROM %1 ORDER BY tCustcode").arg(Chart));
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.columnCount(); ++i) cols << q.value(i).toString();
        rows << cols.join(u'|');
    }
    return rows;
}

QString ChartFixture::column(const QString& code, const QString& column)
{
    return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE tCustcode = :c").arg(column, Chart), {{":c", code}}).toString();
}

int ChartFixture::rowCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Chart)).toInt(); }

void ChartFixture::setCodeMode(const QString& mode)
{
    const QString info = QString::fromLatin1(db::tables::ComInfo);
    db().exec(QStringLiteral("DELETE FROM %1").arg(info));
    if (!mode.isNull()) db().insert(db::tables::ComInfo, {{"tName", "Test Company"}, {"CodeACC", mode}});
}

}  // namespace accounts_test
