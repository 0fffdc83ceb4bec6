/*
 * Builds a test company whose chart holds a fixed set of heads, with helpers to add rows, read the
 * chart back and set the company's code mode. The constructor empties the chart, adds six ordinary
 * heads and the four party heads, then leaves one company-info row in Auto mode.
 */
#include "ChartFixture.h"

#include "CompanyBuilder.h"
#include "db/Tables.h"

namespace accounts_test {

namespace {
const QString Chart = QString::fromLatin1(db::tables::ChartOfAccount);
}

ChartFixture::ChartFixture()
{
    testing_support::CompanyBuilder(db())
        .emptyChart()
        .head("01", "CASH IN SAFE", "ASSETS", {.status = db::Status::Cash})
        .head("02", "BANKS", "ASSETS", {.status = db::Status::OwnBank})
        .head("03", "LOANS", "LIABILITIES")
        .head("04", "SALES", "REVENUE")
        .head("05", "RENT", "EXPENSES")
        .head("06", "cash box", "ASSETS")
        .head("C", "CUSTOMERS", "ASSETS", {.builtIn = true})
        .head("S", "SUPPLIERS", "LIABILITIES", {.builtIn = true})
        .head("B", "CUSTOMER & SUPPLIER", "ASSETS", {.builtIn = true})
        .head("E", "EMPLOYEES", "LIABILITIES", {.builtIn = true});
    setCodeMode(QStringLiteral("Auto"));
}

void ChartFixture::addRow(const QString& code, const QString& name, const QString& type, const QString& parent, int status,
                          int active, int builtIn, int custType)
{
    testing_support::CompanyBuilder b(db());
    // The active argument counts 0 as active, so passing 1 stores an inactive row, as the
    // head-edit test does for 070002.
    const testing_support::ChartRow row{
        .status = status, .active = active == 0, .type = type, .partyKind = custType, .builtIn = builtIn != 0};
    // A code equal to its parent becomes a head; any other code becomes an account under that
    // parent.
    if (code == parent) b.head(code, name, type, row);
    else b.account(code, name, parent, row);
}

QStringList ChartFixture::snapshot()
{
    QStringList rows;
    // Ordering by code and joining every column lets two snapshots compare equal only when nothing
    // changed, which is how tests prove a refused save wrote nothing.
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
    // Deleting first leaves at most one company-info row; a null mode leaves none, while an empty
    // non-null string still inserts one.
    db().exec(QStringLiteral("DELETE FROM %1").arg(info));
    if (!mode.isNull()) db().insert(db::tables::ComInfo, {{"tName", "Test Company"}, {"CodeACC", mode}});
}

}  // namespace accounts_test
