#pragma once
#include "ChartFixture.h"
#include "vouchers/VoucherKinds.h"
#include "vouchers/VoucherStore.h"

#include <QDate>

namespace vouchers_test {

// A small chart for the voucher windows, the project "00001" GENERAL of the template and the
// log-in ANNA (not the privileged user):
//   01-001 Cash (cash)  01-002 Old till (cash, inactive)  02-001 Bank (bank)  02-002 Card (card)
//   C-001 Customer  S-001 Supplier  03-001 Loan (liabilities)  04-001 Sales (revenue)
//   05-001 Rent (expenses)  006-001 (the excluded transaction account)
struct VoucherFixture : accounts_test::ChartFixture {
    VoucherFixture();

    const vouchers::VoucherKind& kind(const QString& className) const { return *vouchers::kindByClass(className); }
    vouchers::VoucherStore store(const QString& user = QStringLiteral("ANNA"), bool privileged = false)
    {
        return vouchers::VoucherStore(db(), user, privileged);
    }
    // A journal row written directly.
    void journal(const QString& no, const QString& credited, const QString& debited, const QString& amount,
                 const QString& user = QStringLiteral("ANNA"), int locked = 0, int bankPost = 0,
                 const QString& refNo = QStringLiteral("R"), const QString& desc = QStringLiteral("-"));
    int journalCount();
    // Every row of a table with every column (but `except`), sorted.
    QStringList rows(const char* table, const QString& except = {});
    QString journalColumn(const QString& no, const QString& column);
};

// A cash voucher entry of 5 January 2024.
vouchers::VoucherEntry cashEntry(const QString& debit, const QString& credit, const QString& amount);

}  // namespace vouchers_test
