#include "accounts/AccountBalances.h"

#include "db/Tables.h"

#include <QStringList>
#include <array>

namespace accounts {

namespace {

using core::Money;

// One term of a balance: the sum of a column over the rows of a table that name the account in
// a given column. Journal terms also carry the cheque filter.
struct Term {
    const char* table;
    const char* summed;
    const char* match;
    const char* dateColumn;
    bool journal;
    int sign;
};

constexpr std::array PartyTerms{
    Term{db::tables::PurchaseMst, "nAtp", "tCustcode", "dDate", false, -1},         // purchases
    Term{db::tables::PurchaseMst, "nPaidAmount", "tCustcode", "dDate", false, +1},  // paid on purchases
    Term{db::tables::SaleMst, "nAtp", "tCustcode", "dDate", false, +1},             // sales
    Term{db::tables::SaleMst, "nPaidAmount", "tCustcode", "dDate", false, -1},      // received on sales
    Term{db::tables::PurRetMst, "nAtp", "tCustcode", "dDate", false, +1},           // purchase returns
    Term{db::tables::SaleRetMst, "nAtp", "tCustcode", "dDate", false, -1},          // sale returns
    Term{db::tables::Journal, "Amount", "TrnAccount", "TrnDate", true, -1},         // journal credits
    Term{db::tables::Journal, "Amount", "CtrlAccount", "TrnDate", true, +1},        // journal debits
};

constexpr std::array CashBankTerms{
    Term{db::tables::PurchaseMst, "nPaidAmount", "tAccCode", "dDate", false, -1},  // paid out with purchases
    Term{db::tables::SaleMst, "nPaidAmount", "tAccCode", "dDate", false, +1},      // received with sales
    Term{db::tables::Journal, "Amount", "TrnAccount", "TrnDate", true, -1},        // journal credits
    Term{db::tables::Journal, "Amount", "CtrlAccount", "TrnDate", true, +1},       // journal debits
};

QString chequeCondition(const BalanceOptions& o)
{
    return o.cheques == ChequeFilter::Cleared ? QStringLiteral("nBankPost = 0") : QStringLiteral("nBankPost IN (0, 1)");
}

QString dateLimits(const Term& t, const BalanceOptions& o)
{
    QString where;
    const QLatin1String date(t.dateColumn);
    if (!o.from.isEmpty()) where += QStringLiteral(" AND %1 >= :from").arg(date);
    if (!o.before.isEmpty()) where += QStringLiteral(" AND %1 < :before").arg(date);
    if (!o.through.isEmpty()) where += QStringLiteral(" AND %1 <= :through").arg(date);
    return where;
}

// One statement, one row: the opening balance and each term as a column of its own (scalar
// subqueries, each a seek on its index), added up exactly in Money.
template <std::size_t N>
QString balanceSql(const std::array<Term, N>& terms, const BalanceOptions& o)
{
    QStringList columns;
    columns << (o.includeOpening ? QStringLiteral("(SELECT nOpnBal FROM %1 WHERE tCustcode = :code)")
                                       .arg(QLatin1String(db::tables::ChartOfAccount))
                                 : QStringLiteral("0"));
    for (const Term& t : terms) {
        QString where = QStringLiteral("%1 = :code").arg(QLatin1String(t.match));
        if (t.journal) where += QStringLiteral(" AND ") + chequeCondition(o);
        where += dateLimits(t, o);
        columns
            << QStringLiteral("(SELECT SUM(%1) FROM %2 WHERE %3)").arg(QLatin1String(t.summed), QLatin1String(t.table), where);
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\n       "));
}

// The grouped form: each term summed per matching code, then the terms added per code on
// their side (a term that lowers the balance is a credit).
template <std::size_t N>
QStringList groupedTerms(const std::array<Term, N>& terms, const BalanceOptions& o, bool journalOnly)
{
    QStringList parts;
    for (const Term& t : terms) {
        if (journalOnly && !t.journal) continue;
        QString where = (t.journal ? QStringLiteral(" AND ") + chequeCondition(o) : QString()) + dateLimits(t, o);
        if (!where.isEmpty()) where = QStringLiteral(" WHERE") + where.mid(4);  // drop the first " AND"
        const QString sum = QStringLiteral("SUM(%1)").arg(QLatin1String(t.summed));
        parts << QStringLiteral("SELECT %1 AS code, %2 AS debit, %3 AS credit FROM %4%5 GROUP BY %1")
                     .arg(QLatin1String(t.match), t.sign > 0 ? sum : QStringLiteral("0"), t.sign > 0 ? QStringLiteral("0") : sum,
                          QLatin1String(t.table), where);
    }
    return parts;
}

template <std::size_t N>
Money balance(db::Connection& c, const std::array<Term, N>& terms, const QString& code, const BalanceOptions& o)
{
    db::Query q = c.query(balanceSql(terms, o), AccountBalances::binds(code, o));
    if (!q.next()) return Money();
    Money total = Money::fromVariant(q.value(0));  // no chart row or no value: 0
    for (std::size_t i = 0; i < N; ++i) {
        const Money term = Money::fromVariant(q.value(static_cast<int>(i) + 1));
        total = terms[i].sign > 0 ? total + term : total - term;
    }
    return total;
}

}  // namespace

QString AccountBalances::partyBalanceSql(const BalanceOptions& options) { return balanceSql(PartyTerms, options); }

QString AccountBalances::cashBankBalanceSql(const BalanceOptions& options) { return balanceSql(CashBankTerms, options); }

db::Binds AccountBalances::binds(const QString& code, const BalanceOptions& o)
{
    db::Binds b{{QStringLiteral(":code"), code}};
    b.append(groupedBinds(o));
    return b;
}

QString AccountBalances::groupedSql(BalanceTerms terms, const BalanceOptions& options)
{
    const QStringList parts = terms == BalanceTerms::CashBank ? groupedTerms(CashBankTerms, options, false)
                                                              : groupedTerms(PartyTerms, options, terms == BalanceTerms::Journal);
    return QStringLiteral("SELECT code, SUM(debit) AS debit, SUM(credit) AS credit FROM (\n  ") +
           parts.join(QStringLiteral("\n  UNION ALL ")) + QStringLiteral("\n) AS terms GROUP BY code");
}

db::Binds AccountBalances::groupedBinds(const BalanceOptions& o)
{
    db::Binds b;
    if (!o.from.isEmpty()) b.append({QStringLiteral(":from"), o.from});
    if (!o.before.isEmpty()) b.append({QStringLiteral(":before"), o.before});
    if (!o.through.isEmpty()) b.append({QStringLiteral(":through"), o.through});
    return b;
}

Money AccountBalances::partyBalance(const QString& code, const BalanceOptions& options) const
{
    return balance(c_, PartyTerms, code, options);
}

Money AccountBalances::cashBankBalance(const QString& code, const BalanceOptions& options) const
{
    return balance(c_, CashBankTerms, code, options);
}

}  // namespace accounts
