/*
 * Fills a chart fixture's database with the accounts the voucher tests use and adds helpers that
 * write and read journal rows directly, without going through VoucherStore. The constructor sets
 * the logged-in user and adds the accounts. journal() inserts a raw row so that a test can set up
 * locked, foreign or cheque-state rows. journalCount, rows and journalColumn read JournalMisc
 * back, so a test can check that a refused store left the book unchanged.
 */
#include "VoucherFixture.h"

#include "core/AppState.h"
#include "db/Tables.h"

namespace vouchers_test {

VoucherFixture::VoucherFixture()
{
    // ANNA matches the default user of store() and journal(), so rows written either way belong to
    // the same user.
    state->CurrentUser = QStringLiteral("ANNA");
    addRow("01-001", "Cash", "ASSETS", "01", 6);
    addRow("01-002", "Old till", "ASSETS", "01", 6, 1);
    addRow("02-001", "Bank", "ASSETS", "02", 7);
    addRow("02-002", "Card", "ASSETS", "02", 8);
    addRow("C-001", "Customer", "ASSETS", "C", 5, 0, 0, 7);
    addRow("S-001", "Supplier", "LIABILITIES", "S", 5, 0, 0, 8);
    addRow("03-001", "Loan", "LIABILITIES", "03");
    addRow("04-001", "Sales", "REVENUE", "04");
    addRow("05-001", "Rent", "EXPENSES", "05");
    addRow("006", "CASH HEAD", "ASSETS", "006");
    addRow("006-001", "Excluded", "ASSETS", "006");
}

void VoucherFixture::journal(const QString& no, const QString& credited, const QString& debited, const QString& amount,
                             const QString& user, int locked, int bankPost, const QString& refNo, const QString& desc)
{
    // The date is cut from the number: in "R240105001", mid(1, 6) gives "240105". The credited
    // code goes to TrnAccount and the debited code to CtrlAccount.
    db().insert(db::tables::Journal, {{"VoucherNo", no},
                                      {"TrnDate", no.mid(1, 6)},
                                      {"TrnAccount", credited},
                                      {"CtrlAccount", debited},
                                      {"tProID", "00001"},
                                      {"Amount", amount.toDouble()},
                                      {QString::fromLatin1(db::tables::JournalUser), user},
                                      {"PostFlag", locked},
                                      {"nBankPost", bankPost},
                                      {"cRefNo", refNo},
                                      {"TrnDesc", desc}});
}

// Counts every journal row, which is how tests show that a refused store added or removed nothing.
int VoucherFixture::journalCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(); }

QStringList VoucherFixture::rows(const char* table, const QString& except)
{
    QStringList out;
    // The table name is pasted into the SQL text and is not bound.
    db::Query q = db().query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.columnCount(); ++i)
            if (q.columnName(i) != except) cols << q.value(i).toString();
        out << cols.join(u'|');
    }
    // Sorting makes the comparison independent of the order SELECT returns rows in.
    out.sort();
    return out;
}

QString VoucherFixture::journalColumn(const QString& no, const QString& column)
{
    // The column name is pasted in, so callers can pass a quoted name such as "\"User\"".
    return db().scalar(QStringLiteral("SELECT %1 FROM JournalMisc WHERE VoucherNo = :n").arg(column), {{":n", no}}).toString();
}

vouchers::VoucherEntry cashEntry(const QString& debit, const QString& credit, const QString& amount)
{
    vouchers::VoucherEntry e;
    // Fixing the date at 5 January 2024 makes stored numbers fall on day 240105, for example
    // R240105001.
    e.date = QDate(2024, 1, 5);
    e.debitCode = debit;
    e.creditCode = credit;
    e.projectCode = QStringLiteral("00001");
    e.amountText = amount;
    return e;
}

}  // namespace vouchers_test
