#include "accounts/AccountBalances.h"

#include "core/Error.h"
#include "db/Tables.h"
#include "db/ValueSets.h"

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

// A balance as one statement gives it: exact when every term and the total lie within the
// amount limit (the terms are added as whole ten-thousandths, so no partial sum can overflow),
// and its size as a binary number either way, to compare two balances beyond the limit.
struct Figure {
    std::optional<Money> exact;
    long double size = 0;
};

template <std::size_t N>
Figure figure(db::Connection& c, const std::array<Term, N>& terms, const QString& code, const BalanceOptions& o)
{
    Figure f;
    db::Query q = c.query(balanceSql(terms, o), AccountBalances::binds(code, o));
    if (!q.next()) {
        f.exact = Money();
        return f;
    }
    int64_t raw = 0;  // at most nine terms of 15 digits each
    bool exact = true;
    for (std::size_t i = 0; i <= N; ++i) {
        const QVariant v = q.value(static_cast<int>(i));  // the opening balance (no chart row or no value: 0), then the terms
        const int sign = i == 0 ? 1 : terms[i - 1].sign;
        f.size += sign * static_cast<long double>(v.toDouble());
        if (!exact) continue;
        try {
            raw += sign * Money::fromVariant(v).raw();
        } catch (const core::Error&) {
            exact = false;  // a term beyond the limit
        }
    }
    const Money total = Money::fromRaw(raw);
    if (exact && total.isWithinLimit()) f.exact = total;
    return f;
}

template <std::size_t N>
Money balance(db::Connection& c, const std::array<Term, N>& terms, const QString& code, const BalanceOptions& o)
{
    const Figure f = figure(c, terms, code, o);
    if (!f.exact) throw core::Error(QString::fromLatin1(Money::TooLargeMessage));
    return *f.exact;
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

BalanceLimit::BalanceLimit(db::Connection& c, const QStringList& codes) : c_(c)
{
    QStringList seen;
    for (const QString& code : codes) {
        if (code.isEmpty() || seen.contains(code)) continue;
        seen << code;
        db::Query q = c_.query(QStringLiteral("SELECT tType, tStatus FROM %1 WHERE tCustcode = :code")
                                   .arg(QLatin1String(db::tables::ChartOfAccount)),
                               {{QStringLiteral(":code"), code}});
        bool party = true;
        bool cashBank = true;  // a code without a chart row: both rules
        if (q.next()) {
            const bool expense = q.value(0).toString() == QLatin1String(db::AccountType::Expenses);
            party = !expense;
            cashBank = expense || q.value(1).toInt() != db::Status::Transaction;
        }
        for (BalanceTerms rule : {BalanceTerms::Party, BalanceTerms::CashBank}) {
            if ((rule == BalanceTerms::Party && !party) || (rule == BalanceTerms::CashBank && !cashBank)) continue;
            Watched w{code, rule, {}};
            w.before = read(w);
            watched_ << w;
        }
    }
}

BalanceLimit::Reading BalanceLimit::read(const Watched& w) const
{
    const Figure f = w.rule == BalanceTerms::Party ? figure(c_, PartyTerms, w.code, {}) : figure(c_, CashBankTerms, w.code, {});
    return {f.exact.has_value(), f.size < 0 ? -f.size : f.size};
}

void BalanceLimit::check() const
{
    for (const Watched& w : watched_) {
        const Reading now = read(w);
        if (now.within) continue;
        // Binary sizes of one figure may differ in their last bits when the rows are read in
        // another order: only a move of more than a cent counts as further out.
        if (w.before.within || now.size > w.before.size + 0.01L) throw core::Error(QString::fromLatin1(Money::TooLargeMessage));
    }
}

}  // namespace accounts
