// The program's balance and stock rules read the generated book as a recomputation from its rows
// does: every account and every item, summed here row by row in exact money.
#include "SmallBook.h"

#include "accounts/AccountBalances.h"
#include "core/Money.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/ValueSets.h"
#include "reports/StockFigures.h"
#include "trade/ItemLookup.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

namespace t = db::tables;
using core::Money;
QString table(const char* name) { return QString::fromLatin1(name); }

struct Recomputed {
    QHash<QString, Money> party, cashBank;
};

// Adds `sign` times `column` of every row of `sql` to the account named in `codeColumn`.
void addRows(db::Connection& c, const QString& sql, const char* codeColumn, const char* column, int sign,
             QHash<QString, Money>& into)
{
    db::Query q = c.query(sql);
    while (q.next()) {
        const Money v = q.money(QString::fromLatin1(column));
        Money& total = into[q.text(QString::fromLatin1(codeColumn))];
        total = sign > 0 ? total + v : total - v;
    }
}

Recomputed recompute(db::Connection& c)
{
    Recomputed r;
    const QString chart = QStringLiteral("SELECT tCustcode, nOpnBal FROM %1").arg(table(t::ChartOfAccount));
    addRows(c, chart, "tCustcode", "nOpnBal", +1, r.party);
    addRows(c, chart, "tCustcode", "nOpnBal", +1, r.cashBank);
    const QString purchases = QStringLiteral("SELECT tCustcode, tAccCode, nAtp, nPaidAmount FROM %1").arg(table(t::PurchaseMst));
    const QString sales = QStringLiteral("SELECT tCustcode, tAccCode, nAtp, nPaidAmount FROM %1").arg(table(t::SaleMst));
    addRows(c, purchases, "tCustcode", "nAtp", -1, r.party);
    addRows(c, purchases, "tCustcode", "nPaidAmount", +1, r.party);
    addRows(c, sales, "tCustcode", "nAtp", +1, r.party);
    addRows(c, sales, "tCustcode", "nPaidAmount", -1, r.party);
    addRows(c, QStringLiteral("SELECT tCustcode, nAtp FROM %1").arg(table(t::PurRetMst)), "tCustcode", "nAtp", +1, r.party);
    addRows(c, QStringLiteral("SELECT tCustcode, nAtp FROM %1").arg(table(t::SaleRetMst)), "tCustcode", "nAtp", -1, r.party);
    // Every purchase commission is credited to the purchase commission account.
    addRows(c,
            QStringLiteral("SELECT %1 AS tCustcode, nDiscount FROM %2")
                .arg(QLatin1String(db::param::DiscountAccount), table(t::PurchaseMst)),
            "tCustcode", "nDiscount", -1, r.party);
    addRows(c, purchases, "tAccCode", "nPaidAmount", -1, r.cashBank);
    addRows(c, sales, "tAccCode", "nPaidAmount", +1, r.cashBank);
    const QString journal =
        QStringLiteral("SELECT TrnAccount, CtrlAccount, Amount FROM %1 WHERE nBankPost = 0").arg(table(t::Journal));
    for (auto* rule : {&r.party, &r.cashBank}) {
        addRows(c, journal, "TrnAccount", "Amount", -1, *rule);
        addRows(c, journal, "CtrlAccount", "Amount", +1, *rule);
    }
    return r;
}

TEST(RulesAgree, BalancesOfEveryAccount)
{
    db::Connection& c = testing_support::smallBook();
    const Recomputed r = recompute(c);
    const accounts::AccountBalances balances(c);
    int accounts = 0, withJournal = 0;
    db::Query q = c.query(QStringLiteral("SELECT tCustcode FROM %1 WHERE nLevel = 1").arg(table(t::ChartOfAccount)));
    while (q.next()) {
        const QString code = q.text(QStringLiteral("tCustcode"));
        EXPECT_EQ(balances.partyBalance(code), r.party.value(code)) << qPrintable(code);
        EXPECT_EQ(balances.cashBankBalance(code), r.cashBank.value(code)) << qPrintable(code);
        ++accounts;
        if (r.party.value(code) != r.cashBank.value(code)) ++withJournal;
    }
    EXPECT_GT(accounts, 200);
    EXPECT_GT(withJournal, 100);  // the two rules differ where memos name the account
}

// Stock on hand: opening stock + bought - sold - returned to suppliers + returned by customers.
TEST(RulesAgree, StockOfEveryItem)
{
    db::Connection& c = testing_support::smallBook();
    QHash<QString, Money> stock;
    addRows(c, QStringLiteral("SELECT tItemCode, tOpnStock FROM %1").arg(table(t::Item)), "tItemCode", "tOpnStock", +1, stock);
    addRows(c, QStringLiteral("SELECT tItemCode, tQuantity FROM %1").arg(table(t::Purchase)), "tItemCode", "tQuantity", +1,
            stock);
    addRows(c, QStringLiteral("SELECT tItemCode, tQuantity FROM %1").arg(table(t::Sale)), "tItemCode", "tQuantity", -1, stock);
    addRows(c, QStringLiteral("SELECT tItemCode, tQuantity FROM %1").arg(table(t::PurRet)), "tItemCode", "tQuantity", -1, stock);
    addRows(c, QStringLiteral("SELECT tItemCode, tQuantity FROM %1").arg(table(t::SaleRet)), "tItemCode", "tQuantity", +1, stock);
    const trade::ItemLookup items(c);
    int moved = 0;
    db::Query q = c.query(QStringLiteral("SELECT tItemCode, tOpnStock FROM %1").arg(table(t::Item)));
    while (q.next()) {
        const QString code = q.text(QStringLiteral("tItemCode"));
        EXPECT_EQ(items.stockOnHand(code), stock.value(code)) << qPrintable(code);
        if (stock.value(code) != q.money(QStringLiteral("tOpnStock"))) ++moved;
    }
    EXPECT_GT(moved, 100);

    // The stock report's figure after the last day is the same stock on hand.
    db::DbTransaction work(c);
    reports::stock::StockAsOfDate(c, QStringLiteral("991231"));
    db::Query s = c.query(QStringLiteral("SELECT tItemCode, tStock FROM %1").arg(table(t::Item)));
    while (s.next()) EXPECT_EQ(s.money(QStringLiteral("tStock")), stock.value(s.text(QStringLiteral("tItemCode"))));
}

// nPreDue of every memo is the party's balance by the shared rule before that memo: what is
// dated before its day, plus the party's earlier memos of the same kind that day.
TEST(RulesAgree, PreviousBalanceOfEveryMemo)
{
    db::Connection& c = testing_support::smallBook();
    const accounts::AccountBalances balances(c);
    int checked = 0, sameDay = 0;
    for (const auto& [header, sign] : {std::pair{t::SaleMst, +1}, std::pair{t::PurchaseMst, -1}}) {
        QHash<QString, Money> before;  // party + day -> balance before the next memo of that day
        db::Query q = c.query(
            QStringLiteral("SELECT tCustcode, dDate, tMemo, nAtp, nPaidAmount, nPreDue FROM %1 ORDER BY tCustcode, dDate, tMemo")
                .arg(table(header)));
        while (q.next()) {
            const QString party = q.text(QStringLiteral("tCustcode")), day = q.text(QStringLiteral("dDate"));
            const QString key = party + u'/' + day;
            accounts::BalanceOptions o;
            o.before = day;
            if (!before.contains(key)) before.insert(key, balances.partyBalance(party, o));
            else ++sameDay;
            EXPECT_EQ(q.money(QStringLiteral("nPreDue")), before.value(key)) << qPrintable(q.text(QStringLiteral("tMemo")));
            const Money own = q.money(QStringLiteral("nAtp")) - q.money(QStringLiteral("nPaidAmount"));
            before[key] = sign > 0 ? before.value(key) + own : before.value(key) - own;
            ++checked;
        }
    }
    EXPECT_GT(checked, 3000);
    EXPECT_GT(sameDay, 0);
}

}  // namespace
