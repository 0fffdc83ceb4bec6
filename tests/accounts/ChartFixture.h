#pragma once
#include "Fixtures.h"

#include <QString>
#include <QStringList>

// A company whose chart holds only a small known set of heads, so that tests do not depend on
// the template's rows:
//   01 CASH IN SAFE (ASSETS, cash)      02 BANKS (ASSETS, own bank)     03 LOANS (LIABILITIES)
//   04 SALES (REVENUE)                  05 RENT (EXPENSES)              06 cash box (ASSETS)
//   C CUSTOMERS  S SUPPLIERS  B CUSTOMER & SUPPLIER  E EMPLOYEES (the party heads)
namespace accounts_test {

struct ChartFixture : testing_support::AppFixture {
    ChartFixture();

    // Adds a row; level 1 when `parent` differs from `code`.
    void addRow(const QString& code, const QString& name, const QString& type, const QString& parent, int status = 5,
                int active = 0, int builtIn = 0, int custType = 0);
    // Every row of the chart, one text per row with every column, in code order.
    QStringList snapshot();
    // One column of one row as text.
    QString column(const QString& code, const QString& column);
    int rowCount();
    void setCodeMode(const QString& mode);
};

}  // namespace accounts_test
