/*
 * Fills the top sheet table for one user with one row per day of a period and each day's trade and
 * voucher figures. dayTexts turns a date range into stored day texts, and statements turns those
 * into an ordered list. The list empties the user's rows, inserts the day rows in chunks, then
 * runs one UPDATE whose correlated sums read each row's own tdate. fill runs the list in one
 * transaction. The UPDATE must come last, because it only reaches rows that the inserts have
 * already written.
 */
#include "reports/TopSheet.h"

#include "core/DateText.h"
#include "db/Tables.h"
#include "db/ValueSets.h"

#include <algorithm>

namespace reports::topsheet {

namespace {

using db::tables::TopSheet;

// Days per INSERT: two binds each stays well under the engine's limit of bound values.
constexpr int DaysPerInsert = 300;

// The sum of one column over one table's rows of the row's day; 0 without rows.
QString daySum(const QString& column, const char* table, const QString& dateColumn, const QString& more = {})
{
    // Builds a correlated subquery: the outer table's tdate is the row being updated, so each row
    // sums only that day's documents. `more` is appended as it stands, so it must begin with "
    // AND". COALESCE turns the NULL that SUM gives over no rows into 0. Example: column nBillTotal
    // with date column dDate gives COALESCE((SELECT SUM(nBillTotal) FROM <table> WHERE dDate =
    // <top sheet>.tdate), 0).
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2 WHERE %3 = %4.tdate%5), 0)")
        .arg(column, QLatin1String(table), dateColumn, QLatin1String(TopSheet), more);
}

}  // namespace

std::pair<QDate, QDate> monthRange(const QDate& day)
{
    // Example: a day in February of a leap year gives the 1st and the 29th, because daysInMonth
    // counts that year's February.
    const QDate first(day.year(), day.month(), 1);
    return {first, QDate(day.year(), day.month(), first.daysInMonth())};
}

QStringList dayTexts(const QDate& from, const QDate& to)
{
    QStringList days;
    // The loop stops at `to` or at the first invalid date, so an invalid `from` also yields an
    // empty list. Example: 30 January to 2 February gives four texts.
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) days << core::DateText::toStored(d);
    return days;
}

std::vector<FillStatement> statements(const QStringList& days, const QString& user)
{
    using namespace db::tables;
    std::vector<FillStatement> out;
    // The one :user bind that every statement below starts from.
    const db::Binds who{{QStringLiteral(":user"), user}};
    // Emptying first lets the fill be run again for the same user without doubling any day.
    out.push_back(movement::emptyUserRows(QStringLiteral("top sheet: empty the user's rows"), TopSheet, "tuser", user));
    // Each chunk becomes its own INSERT. Example: 700 days give starts 0, 300 and 600, so three
    // statements of 300, 300 and 100 rows.
    for (qsizetype start = 0; start < days.size(); start += DaysPerInsert) {
        db::Binds b = who;
        QStringList values;
        for (qsizetype i = start; i < std::min(days.size(), start + DaysPerInsert); ++i) {
            // Names restart at :d0 in each chunk (i - start), because every statement carries its
            // own binds.
            const QString name = QStringLiteral(":d%1").arg(i - start);
            values << QStringLiteral("(:user, %1)").arg(name);
            b.append({name, days[i]});
        }
        out.push_back({QStringLiteral("top sheet: one row per day"),
                       QStringLiteral("INSERT INTO %1 (tuser, tdate) VALUES ").arg(QLatin1String(TopSheet)) + values.join(u','),
                       b});
    }
    // With no days, only the emptying statement is returned: the loop added no INSERT, and the
    // UPDATE is skipped as well.
    if (days.isEmpty()) return out;

    const QString flowDate = QStringLiteral("TrnDate");
    const char* flow = JournalFlow;
    // The voucher kinds by the first letter of their numbers, and the party heads of suppliers.
    db::Binds figures = who;
    // The LIKE patterns and head codes are bound as values rather than written into the statement
    // text.
    figures.append({{QStringLiteral(":receipts"), QStringLiteral("R%")},
                    {QStringLiteral(":expenses"), QStringLiteral("X%")},
                    {QStringLiteral(":payments"), QStringLiteral("D%")},
                    {QStringLiteral(":supplierHead"), QStringLiteral("S")},
                    {QStringLiteral(":bothHead"), QStringLiteral("B")}});
    // A single UPDATE sets every row of the user. tCustCol adds the sale amounts paid to the
    // receipt vouchers, and tPartyPay adds the purchase amounts paid to the payment vouchers. The
    // db::param codes are the only parts written into the text.
    out.push_back(
        {QStringLiteral("top sheet: the day's figures"),
         QStringLiteral("UPDATE %1 SET tSale = %2, tPur = %3, tSaleCom = %4, tCustCol = %5 + %6, tExp = %7, tPartyPay = %8 + %9, "
                        "tCB = 0 WHERE tuser = :user")
             .arg(QLatin1String(TopSheet), daySum(QStringLiteral("nBillTotal"), SaleMst, QStringLiteral("dDate")),
                  daySum(QStringLiteral("nBillTotal"), PurchaseMst, QStringLiteral("dDate")),
                  daySum(QStringLiteral("nDiscount"), SaleMst, QStringLiteral("dDate")),
                  daySum(QStringLiteral("nPaidAmount"), SaleMst, QStringLiteral("dDate")),
                  daySum(QStringLiteral("Amount"), flow, flowDate,
                         QStringLiteral(" AND nCustType IN (%1, %2) AND VoucherNo LIKE :receipts")
                             .arg(QLatin1String(db::param::CustCustomer), QLatin1String(db::param::CustBoth))),
                  daySum(QStringLiteral("Amount"), flow, flowDate,
                         QStringLiteral(" AND tblChartOfAccount_1_nParCode = %1 AND VoucherNo LIKE :expenses")
                             .arg(QLatin1String(db::param::ExpenseHead))),
                  daySum(QStringLiteral("nPaidAmount"), PurchaseMst, QStringLiteral("dDate")),
                  daySum(QStringLiteral("Amount"), flow, flowDate,
                         QStringLiteral(" AND tblChartOfAccount_1_nParCode IN (:supplierHead, :bothHead) "
                                        "AND VoucherNo LIKE :payments"))),
         figures});
    return out;
}

void fill(db::Connection& db, const QDate& from, const QDate& to, const QString& user)
{
    // The order is fixed: days from the range, then the statements, then one transaction, so a
    // failure leaves the user's earlier rows in place.
    movement::runInTransaction(db, statements(dayTexts(from, to), user));
}

}  // namespace reports::topsheet
