#include "ChartFixture.h"

#include "db/Tables.h"

namespace accounts_test {

namespace {
const QString Chart = QString::fromLatin1(db::tables::ChartOfAccount);
}

ChartFixture::ChartFixture()
{
    db().exec(QStringLiteral("DELETE FROM %1").arg(Chart));
    addRow("01", "CASH IN SAFE", "ASSETS", "01", 6);
    addRow("02", "BANKS", "ASSETS", "02", 7);
    addRow("03", "LOANS", "LIABILITIES", "03");
    addRow("04", "SALES", "REVENUE", "04");
    addRow("05", "RENT", "EXPENSES", "05");
    addRow("06", "cash box", "ASSETS", "06");
    addRow("C", "CUSTOMERS", "ASSETS", "C", 5, 0, 1);
    addRow("S", "SUPPLIERS", "LIABILITIES", "S", 5, 0, 1);
    addRow("B", "CUSTOMER & SUPPLIER", "ASSETS", "B", 5, 0, 1);
    addRow("E", "EMPLOYEES", "LIABILITIES", "E", 5, 0, 1);
    setCodeMode(QStringLiteral("Auto"));
}

void ChartFixture::addRow(const QString& code, const QString& name, const QString& type, const QString& parent, int status,
                          int active, int builtIn, int custType)
{
    db().insert(db::tables::ChartOfAccount, {{"tCustcode", code},
                                             {"tName", name},
                                             {"tType", type},
                                             {"nParCode", parent},
                                             {"tStatus", status},
                                             {"tActive", active},
                                             {"nLevel", code == parent ? 0 : 1},
                                             {"nBuiltIn", builtIn},
                                             {"nCustType", custType}});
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
