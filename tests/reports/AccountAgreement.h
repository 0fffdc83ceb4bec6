#pragma once
// Every report of an account's movements agrees with the others and with the account's balance,
// account by account over a whole book: the ledger summary and the ledger details of an account
// list the same documents, each with the same amount, and close on the balance shown beside the
// account; the cash and bank statement of a cash, bank or card account and the transaction report
// list the same documents with the same amounts, and the statement closes on the balance.
#include "accounts/AccountBalances.h"
#include "core/Money.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QString>

namespace testing_support {

// "All Transaction" and the days from..to, cleared cheques only (the balance's own rule).
inline QList<reports::ReportPeriod> agreementPeriods(const QDate& from, const QDate& to)
{
    reports::ReportPeriod all;
    reports::ReportPeriod range;
    range.all = false;
    range.from = from;
    range.to = to;
    return {all, range};
}

// Document number (memo, returned memo or voucher) -> the sum of the rows a report lists for it,
// each as it is printed (to the cent), in a work table's rows of `user` (`userColumn`), the
// opening and closing rows left out; `extra` narrows the rows (a condition with binds).
inline QMap<QString, QString> documentSums(db::Connection& db, const char* table, const char* userColumn, const QString& user,
                                           const QString& extra = {}, const db::Binds& extraBinds = {})
{
    db::Binds binds = extraBinds;
    binds.append({QStringLiteral(":u"), user});
    db::Query q = db.query(QStringLiteral("SELECT Description, Amount FROM %1 WHERE %2 = :u AND Status NOT IN ('O', 'R')%3")
                               .arg(QLatin1String(table), QLatin1String(userColumn), extra),
                           binds);
    QMap<QString, core::Money> sums;
    while (q.next()) sums[q.text("Description")] += q.money("Amount").shown();
    QMap<QString, QString> out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) out.insert(it.key(), it.value().toPlainString());
    return out;
}

// The closing balance a report of the user's rows prints: the sum of its rows as printed;
// `extra` narrows the rows (the transaction report's rows of one account).
inline core::Money userTotal(db::Connection& db, const char* table, const QString& user, const char* userColumn = "tuser",
                             const QString& extra = {}, const db::Binds& extraBinds = {})
{
    db::Binds binds = extraBinds;
    binds.append({QStringLiteral(":u"), user});
    db::Query q = db.query(
        QStringLiteral("SELECT Amount FROM %1 WHERE %2 = :u%3").arg(QLatin1String(table), QLatin1String(userColumn), extra),
        binds);
    core::Money total;
    while (q.next()) total += q.money("Amount").shown();
    return total;
}

// Checks every account of the open book (level 1 of the chart) in "All Transaction" and in the
// period from..to.
inline void expectAccountReportsAgree(db::Connection& db, const QDate& from, const QDate& to)
{
    using namespace reports::movement;
    const QString user = QStringLiteral("AGREE");
    const accounts::AccountBalances balances(db);
    QList<QPair<QString, bool>> accounts;  // code, cash, bank or card
    {
        db::Query q = db.query(QStringLiteral("SELECT tCustcode, tStatus FROM %1 WHERE nLevel = %2 ORDER BY tCustcode")
                                   .arg(QLatin1String(db::tables::ChartOfAccount), QLatin1String(db::param::AccountLevel)));
        while (q.next()) {
            const int status = q.value(1).toInt();
            accounts.append(
                {q.text("tCustcode"), status == db::Status::Cash || status == db::Status::OwnBank || status == db::Status::Card});
        }
    }
    ASSERT_FALSE(accounts.isEmpty());
    // Another user's rows stand in every work table before this user's (as a later fill's rows
    // always come after them): each fill empties and counts its own user's rows alone.
    const QString other = QStringLiteral("OTHER");
    const reports::ReportPeriod everything = agreementPeriods(from, to).front();
    fillTransactions(db, everything, true, other);
    for (const auto& [code, cashBank] : accounts) {
        if (cashBank) fillStatement(db, code, everything, true, other);
        else {
            fillLedger(db, code, everything, true, other);
            fillLedgerDetails(db, code, everything, true, other);
        }
    }
    for (const reports::ReportPeriod& period : agreementPeriods(from, to)) {
        fillTransactions(db, period, false, user);
        for (const auto& [code, cashBank] : accounts) {
            SCOPED_TRACE((code + (period.all ? QStringLiteral(" all") : QStringLiteral(" range"))).toStdString());
            if (cashBank) {
                fillStatement(db, code, period, true, user);
                const QMap<QString, QString> statement = documentSums(db, db::tables::CashBankStatement, "tuser", user);
                EXPECT_EQ(documentSums(db, db::tables::TransactionReport, "tRptUser", user, QStringLiteral(" AND CtrtID = :c"),
                                       {{QStringLiteral(":c"), code}}),
                          statement);
                if (period.all) {
                    EXPECT_EQ(userTotal(db, db::tables::CashBankStatement, user).toPlainString(),
                              balances.shownBalance(code).shown().toPlainString());
                    // The transaction report, without opening rows, nets the account's movement.
                    accounts::BalanceOptions movement;
                    movement.includeOpening = false;
                    EXPECT_EQ(userTotal(db, db::tables::TransactionReport, user, "tRptUser", QStringLiteral(" AND CtrtID = :c"),
                                        {{QStringLiteral(":c"), code}})
                                  .toPlainString(),
                              balances.cashBankBalance(code, movement).shown().toPlainString());
                }
                continue;
            }
            fillLedger(db, code, period, true, user);
            fillLedgerDetails(db, code, period, true, user);
            EXPECT_EQ(documentSums(db, db::tables::LedgerDetails, "tuser", user),
                      documentSums(db, db::tables::LedgerSummary, "tuser", user));
            const core::Money summary = userTotal(db, db::tables::LedgerSummary, user);
            EXPECT_EQ(userTotal(db, db::tables::LedgerDetails, user).toPlainString(), summary.toPlainString());
            if (period.all) {
                EXPECT_EQ(summary.toPlainString(), balances.shownBalance(code).shown().toPlainString());
            }
        }
    }
}

}  // namespace testing_support
