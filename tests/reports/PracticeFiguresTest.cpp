// The reports of the practice company agree with each other and with the balances: a date-wise
// statement or ledger closes where the "All Transaction" one does, whatever its first day and
// cheque choice; the top sheet counts the practice company's expense vouchers.
#include "Fixtures.h"
#include "accounts/AccountBalances.h"
#include "core/DateText.h"
#include "db/Tables.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"
#include "reports/TopSheet.h"
#include "shell/PracticeCompany.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

using namespace reports;

namespace {

struct PracticeFixture : testing_support::AppFixture {
    PracticeFixture() { shell::PracticeCompany::fill(db(), core::PasswordHash::Strength::Fast); }

    // The closing balance a report prints: the sum of the user's rows (opening row included).
    core::Money closing(const char* table)
    {
        return db().sum(QStringLiteral("SELECT SUM(Amount) FROM %1 WHERE tuser = 'ZOE'").arg(QLatin1String(table)));
    }
};

ReportPeriod period(bool all, const QDate& from, bool allCheques)
{
    ReportPeriod p;
    p.all = all;
    p.from = from;
    p.to = QDate(2099, 12, 31);
    p.allCheques = allCheques;
    return p;
}

}  // namespace

// For every first day and both cheque choices, the date-wise opening plus the period's rows is
// the "All Transaction" closing: the opening counts the cheques the period counts (withheld
// ones too with "Including All Cheque", never dishonoured ones). The unticked closing is the
// account's balance; the ticked one the balance with the withheld cheques, as the balance sheet
// shows it with the box ticked.
TEST(PracticeFigures, DateWiseClosingIsTheAllTransactionClosing)
{
    PracticeFixture f;
    auto& db = f.db();
    const QString user = QStringLiteral("ZOE");
    const QDate today = QDate::currentDate();
    // The bank's statement with the box ticked, from the day after the withheld cheques of five
    // weeks ago: as "All Transaction" and the balance sheet.
    movement::fillStatement(db, QStringLiteral("007-0001"), period(false, today.addDays(-33), true), true, user);
    EXPECT_EQ(f.closing(db::tables::CashBankStatement).toPlainString().toStdString(), "10894.5");

    // Today's withheld payment dishonoured: it counts nowhere.
    db.exec(QStringLiteral("UPDATE JournalMisc SET nBankPost = 2 WHERE VoucherNo LIKE 'D%' AND nBankPost = 1 AND TrnDate = :day"),
            {{QStringLiteral(":day"), core::DateText::toStored(today)}});
    using Fill = std::function<void(const QString&, const ReportPeriod&)>;
    struct Report {
        const char* name;
        const char* table;
        QStringList codes;
        Fill fill;
        bool cashBank;
    };
    const Report reports[] = {
        {"statement",
         db::tables::CashBankStatement,
         {"007-0001", "006-001", "004-0001"},
         [&](const QString& code, const ReportPeriod& p) { movement::fillStatement(db, code, p, true, user); },
         true},
        {"ledger summary",
         db::tables::LedgerSummary,
         {"C0001", "C0002", "S0001", "S0002", "B0001"},
         [&](const QString& code, const ReportPeriod& p) { movement::fillLedger(db, code, p, true, user); },
         false},
        {"ledger details",
         db::tables::LedgerDetails,
         {"C0001", "C0002", "S0001", "S0002", "B0001"},
         [&](const QString& code, const ReportPeriod& p) { movement::fillLedgerDetails(db, code, p, true, user); },
         false},
    };
    // Around the memos of January 2026, the withheld cheques of five weeks ago and today's vouchers.
    const QList<QDate> firstDays = {QDate(2000, 1, 1),  QDate(2026, 1, 5),  QDate(2026, 1, 6),  QDate(2026, 1, 7),
                                    today.addDays(-35), today.addDays(-34), today.addDays(-33), today,
                                    today.addDays(1)};
    const accounts::AccountBalances balances(db);
    for (const Report& r : reports) {
        for (const QString& code : r.codes) {
            for (bool allCheques : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(r.name), code).arg(allCheques).toStdString());
                r.fill(code, period(true, today, allCheques));
                const core::Money all = f.closing(r.table);
                accounts::BalanceOptions o;
                o.cheques = allCheques ? accounts::ChequeFilter::ClearedAndWithheld : accounts::ChequeFilter::Cleared;
                EXPECT_EQ(all.toPlainString().toStdString(),
                          (r.cashBank ? balances.cashBankBalance(code, o) : balances.partyBalance(code, o))
                              .toPlainString()
                              .toStdString());
                for (const QDate& from : firstDays) {
                    r.fill(code, period(false, from, allCheques));
                    EXPECT_EQ(f.closing(r.table).toPlainString().toStdString(), all.toPlainString().toStdString())
                        << from.toString(Qt::ISODate).toStdString();
                }
            }
        }
    }
}

// The top sheet counts the expense vouchers of the practice company's expense accounts (filed
// under the template's expense head): 750.00 rent and 120.50 electricity today.
TEST(PracticeFigures, TopSheetCountsTheExpenseVouchers)
{
    PracticeFixture f;
    const QDate today = QDate::currentDate();
    topsheet::fill(f.db(), today, today, QStringLiteral("ZOE"));
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT tExp FROM tblBalSheet WHERE tuser = 'ZOE'")).toPlainString().toStdString(),
              "870.5");
}
