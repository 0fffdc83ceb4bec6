#include "accounts/AccountBalances.h"

#include "core/Error.h"
#include "db/Tables.h"
#include "db/ValueSets.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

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

// The purchase commissions, credited to the purchase commission account alone (as the income
// statement takes them): nDiscount of every purchase memo. A statement of its own, read only for
// that account, so no other account's balance reads a purchase header it does not name.
constexpr Term PurchaseCommissions{db::tables::PurchaseMst, "nDiscount", "", "dDate", false, -1};

bool takesPurchaseCommissions(const QString& code) { return code == QLatin1String(db::Reserved::DiscountAccount); }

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

QString openingColumn(const BalanceOptions& o)
{
    return o.includeOpening
               ? QStringLiteral("(SELECT nOpnBal FROM %1 WHERE tCustcode = :code)").arg(QLatin1String(db::tables::ChartOfAccount))
               : QStringLiteral("0");
}

// One term of the account :code as a scalar subquery, a seek on its index.
QString termColumn(const Term& t, const BalanceOptions& o)
{
    QString where = QStringLiteral("%1 = :code").arg(QLatin1String(t.match));
    if (t.journal) where += QStringLiteral(" AND ") + chequeCondition(o);
    where += dateLimits(t, o);
    return QStringLiteral("(SELECT SUM(%1) FROM %2 WHERE %3)").arg(QLatin1String(t.summed), QLatin1String(t.table), where);
}

// One statement, one row: the opening balance and each term as a column of its own, added up
// exactly in Money.
template <std::size_t N>
QString balanceSql(const std::array<Term, N>& terms, const BalanceOptions& o)
{
    QStringList columns{openingColumn(o)};
    for (const Term& t : terms) columns << termColumn(t, o);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\n       "));
}

// The accounts whose balance is CashBankBalance wherever it is shown: cash, bank and card
// accounts. Every other account, and a code without a chart row, shows PartyBalance.
bool showsCashBankBalance(int status)
{
    return status == db::Status::Cash || status == db::Status::OwnBank || status == db::Status::Card;
}

// The same test in SQL on the account :code: one seek on the chart's key, which the database
// makes once per place it stands in a statement.
QString cashBankKind()
{
    return QStringLiteral("(SELECT tStatus FROM %1 WHERE tCustcode = :code) IN (%2, %3, %4)")
        .arg(QLatin1String(db::tables::ChartOfAccount), QLatin1String(db::param::StatusCash),
             QLatin1String(db::param::StatusOwnBank), QLatin1String(db::param::StatusCard));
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

// One column of a balance statement: exact (in ten-thousandths) when within the amount limit,
// and its binary value either way.
struct Value {
    std::optional<int64_t> raw;
    long double approx = 0;
};

// A column that counts 0: a term the account does not take.
Value zero()
{
    Value v;
    v.raw = 0;
    return v;
}

Value valueOf(const QVariant& v)
{
    Value out;
    out.approx = v.toDouble();
    try {
        out.raw = Money::fromVariant(v).raw();
    } catch (const core::Error&) {}  // beyond the limit
    return out;
}

// The purchase commissions within the options' days: for the purchase commission account, 0 for
// any other.
Value purchaseCommissions(db::Connection& c, const QString& code, const BalanceOptions& o)
{
    if (!takesPurchaseCommissions(code)) return zero();
    QString where = dateLimits(PurchaseCommissions, o);
    if (!where.isEmpty()) where = QStringLiteral(" WHERE") + where.mid(4);  // drop the first " AND"
    return valueOf(c.scalar(QStringLiteral("SELECT SUM(%1) FROM %2%3")
                                .arg(QLatin1String(PurchaseCommissions.summed), QLatin1String(PurchaseCommissions.table), where),
                            AccountBalances::groupedBinds(o)));
}

// A balance added up from its columns: exact when every column and the total lie within the
// amount limit (the columns are added as whole ten-thousandths, so no partial sum can overflow),
// and its size as a binary number either way, to compare two balances beyond the limit.
struct Figure {
    std::optional<Money> exact;
    long double size = 0;
};

Figure total(const std::vector<std::pair<const Value*, int>>& columns)
{
    int64_t raw = 0;  // at most eleven columns of 15 digits each
    bool exact = true;
    long double approx = 0;
    for (const auto& [v, sign] : columns) {
        approx += sign * v->approx;
        if (v->raw) raw += sign * *v->raw;
        else exact = false;
    }
    Figure f;
    f.size = approx < 0 ? -approx : approx;
    if (exact && Money::fromRaw(raw).isWithinLimit()) f.exact = Money::fromRaw(raw);
    return f;
}

template <std::size_t N>
Money balance(db::Connection& c, const std::array<Term, N>& terms, const QString& code, const BalanceOptions& o,
              const Value& commissions = zero())
{
    db::Query q = c.query(balanceSql(terms, o), AccountBalances::binds(code, o));
    if (!q.next()) return Money();
    std::array<Value, N + 1> values;  // the opening balance (no chart row or no value: 0), then the terms
    std::vector<std::pair<const Value*, int>> columns;
    for (std::size_t i = 0; i <= N; ++i) {
        values[i] = valueOf(q.value(static_cast<int>(i)));
        columns.emplace_back(&values[i], i == 0 ? 1 : terms[i - 1].sign);
    }
    columns.emplace_back(&commissions, PurchaseCommissions.sign);
    const Figure f = total(columns);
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
    return balance(c_, PartyTerms, code, options, purchaseCommissions(c_, code, options));
}

Money AccountBalances::cashBankBalance(const QString& code, const BalanceOptions& options) const
{
    return balance(c_, CashBankTerms, code, options);
}

namespace {

// The value with `delta` ten-thousandths taken away.
Value minus(Value v, int64_t delta)
{
    v.approx -= static_cast<long double>(delta) / Money::Scale;
    const long double units = v.approx * Money::Scale;
    if (v.raw) v.raw = *v.raw - delta;
    else if (units >= -Money::MaxRaw && units <= Money::MaxRaw) v.raw = std::llround(units);
    if (v.raw && (*v.raw > Money::MaxRaw || *v.raw < -Money::MaxRaw)) v.raw.reset();
    return v;
}

// The journal terms, which both rules share: PartyTerms' last two are CashBankTerms' last two.
constexpr std::size_t CreditTerm = 6;
constexpr std::size_t DebitTerm = 7;
static_assert(std::string_view(PartyTerms[CreditTerm].match) == "TrnAccount" && PartyTerms[CreditTerm].journal);
static_assert(std::string_view(PartyTerms[DebitTerm].match) == "CtrlAccount" && PartyTerms[DebitTerm].journal);
static_assert(CashBankTerms.size() == 4 && CashBankTerms[2].journal && CashBankTerms[3].journal);

// Everything the limit reads of one account, in one statement: its status (which rule the windows
// show it with), the opening balance, the terms of PartyBalance and the two memo terms of
// CashBankBalance.
struct AccountTerms {
    bool party = true;  // a code without a chart row: both rules
    bool cashBank = true;
    Value opening;
    std::array<Value, PartyTerms.size()> partyTerms;
    std::array<Value, 2> cashMemos;
    Value commissions = zero();  // PurchaseCommissions, for the purchase commission account
};

QString limitSql()
{
    const BalanceOptions all;
    QStringList columns{
        QStringLiteral("(SELECT tStatus FROM %1 WHERE tCustcode = :code)").arg(QLatin1String(db::tables::ChartOfAccount)),
        openingColumn(all)};
    for (const Term& t : PartyTerms) columns << termColumn(t, all);
    for (std::size_t i = 0; i < AccountTerms{}.cashMemos.size(); ++i) columns << termColumn(CashBankTerms[i], all);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\n       "));
}

// The opening balance, the PartyBalance terms and the two memo terms of CashBankBalance, in the
// columns of a statement from `col` on.
void readValues(const db::Query& q, int col, AccountTerms& a)
{
    a.opening = valueOf(q.value(col++));
    for (Value& v : a.partyTerms) v = valueOf(q.value(col++));
    for (Value& v : a.cashMemos) v = valueOf(q.value(col++));
}

AccountTerms readTerms(db::Connection& c, const QString& code)
{
    AccountTerms a;
    db::Query q = c.query(limitSql(), AccountBalances::binds(code, {}));
    if (!q.next()) return a;
    if (!q.value(0).isNull()) {
        // Every window shows an account with the rule of its kind (AccountBalances::shownBalance).
        a.cashBank = showsCashBankBalance(q.value(0).toInt());
        a.party = !a.cashBank;
    }
    readValues(q, 1, a);
    a.commissions = purchaseCommissions(c, code, {});
    return a;
}

// The shown balance's statement: whether :code is a cash, bank or card account, then the columns
// of readValues. The memo terms of the rule the account does not show stay NULL, unsummed.
QString shownSql()
{
    const QString kind = cashBankKind();
    const BalanceOptions all;
    QStringList columns{QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(kind), openingColumn(all)};
    for (const Term& t : PartyTerms)
        columns << (t.journal ? termColumn(t, all)
                              : QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(kind, termColumn(t, all)));
    for (std::size_t i = 0; i < AccountTerms{}.cashMemos.size(); ++i)
        columns << QStringLiteral("CASE WHEN %1 THEN %2 END").arg(kind, termColumn(CashBankTerms[i], all));
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\n       "));
}

// The balances the account is shown with: [0] PartyBalance, [1] CashBankBalance.
std::array<std::optional<Figure>, 2> readings(const AccountTerms& a)
{
    std::array<std::optional<Figure>, 2> out;
    if (a.party) {
        std::vector<std::pair<const Value*, int>> columns{{&a.opening, 1}};
        for (std::size_t i = 0; i < PartyTerms.size(); ++i) columns.emplace_back(&a.partyTerms[i], PartyTerms[i].sign);
        columns.emplace_back(&a.commissions, PurchaseCommissions.sign);
        out[0] = total(columns);
    }
    if (a.cashBank)
        out[1] = total({{&a.opening, 1},
                        {&a.cashMemos[0], CashBankTerms[0].sign},
                        {&a.cashMemos[1], CashBankTerms[1].sign},
                        {&a.partyTerms[CreditTerm], PartyTerms[CreditTerm].sign},
                        {&a.partyTerms[DebitTerm], PartyTerms[DebitTerm].sign}});
    return out;
}

// True when a figure leaves the limit: beyond it now, and within it before or now further out.
// Binary sizes of one figure may differ in their last bits when the rows are read in another
// order: only a move of more than a cent counts as further out.
bool leaves(const Figure& before, const Figure& now) { return !now.exact && (before.exact || now.size > before.size + 0.01L); }

Figure readFigure(db::Connection& c, const QString& sql, const db::Binds& binds)
{
    const Value v = valueOf(c.scalar(sql, binds));
    return total({{&v, 1}});
}

[[noreturn]] void tooLarge() { throw core::Error(QString::fromLatin1(Money::TooLargeMessage)); }

}  // namespace

struct BalanceLimit::Watched {
    QString code;  // an account's balances, or
    AccountTerms accountTerms;
    std::array<std::optional<Figure>, 2> accountBefore;
    QString sql;  // another figure: one value
    db::Binds binds;
    Figure before;
};

BalanceLimit::BalanceLimit(db::Connection& c, const QStringList& codes) : c_(c)
{
    QStringList seen;
    for (const QString& code : codes) {
        if (code.isEmpty() || seen.contains(code)) continue;
        seen << code;
        Watched w;
        w.code = code;
        w.accountTerms = readTerms(c_, code);
        w.accountBefore = readings(w.accountTerms);
        watched_.push_back(std::move(w));
    }
}

BalanceLimit::~BalanceLimit() = default;

void BalanceLimit::watch(const QString& sql, const db::Binds& binds)
{
    Watched w;
    w.sql = sql;
    w.binds = binds;
    w.before = readFigure(c_, sql, binds);
    watched_.push_back(std::move(w));
}

void BalanceLimit::check() const
{
    for (const Watched& w : watched_) {
        if (!w.sql.isEmpty()) {
            if (leaves(w.before, readFigure(c_, w.sql, w.binds))) tooLarge();
            continue;
        }
        const auto now = readings(readTerms(c_, w.code));
        for (std::size_t r = 0; r < now.size(); ++r)
            if (now[r] && leaves(w.accountBefore[r].value_or(Figure{Money(), 0}), *now[r])) tooLarge();
    }
}

QString BalanceLimit::termsSql() { return limitSql(); }

Money AccountBalances::shownBalance(const QString& code) const
{
    db::Query q = c_.query(shownSql(), binds(code));
    if (!q.next()) return Money();
    AccountTerms a;
    a.cashBank = q.value(0).toInt() == 1;
    a.party = !a.cashBank;
    readValues(q, 1, a);
    if (a.party) a.commissions = purchaseCommissions(c_, code, {});
    const std::optional<Figure> f = readings(a)[a.cashBank ? 1 : 0];
    if (!f || !f->exact) tooLarge();
    return *f->exact;
}

void BalanceLimit::check(const QList<MemoChange>& changes) const
{
    for (const Watched& w : watched_) {
        if (!w.sql.isEmpty()) {
            if (leaves(w.before, readFigure(c_, w.sql, w.binds))) tooLarge();
            continue;
        }
        // The terms as they are after the write: each header row's amounts added to (or, removed,
        // taken from) the terms of the party and paying account it names.
        AccountTerms now = w.accountTerms;
        for (const MemoChange& ch : changes) {
            const auto amount = [&](const Term& t) {
                const int64_t raw = std::string_view(t.summed) == "nAtp" ? ch.total.raw() : ch.paid.raw();
                return ch.added ? -raw : raw;  // taken away: minus() subtracts
            };
            for (std::size_t i = 0; i < PartyTerms.size(); ++i) {
                const Term& t = PartyTerms[i];
                if (!t.journal && std::string_view(t.table) == ch.header && ch.party == w.code)
                    now.partyTerms[i] = minus(now.partyTerms[i], amount(t));
            }
            for (std::size_t i = 0; i < now.cashMemos.size(); ++i) {
                const Term& t = CashBankTerms[i];
                if (std::string_view(t.table) == ch.header && ch.payAccount == w.code)
                    now.cashMemos[i] = minus(now.cashMemos[i], amount(t));
            }
        }
        const auto is = readings(now);
        for (std::size_t r = 0; r < is.size(); ++r)
            if (is[r] && leaves(w.accountBefore[r].value_or(Figure{Money(), 0}), *is[r])) tooLarge();
    }
}

void BalanceLimit::checkJournalWrite(db::Connection& c, const QList<JournalChange>& changes)
{
    QStringList seen;
    for (const JournalChange& ch : changes)
        for (const QString& code : {ch.debit, ch.credit}) {
            if (code.isEmpty() || seen.contains(code)) continue;
            seen << code;
            const AccountTerms now = readTerms(c, code);
            // The journal terms as they were: what the write added taken away, what it removed
            // given back.
            AccountTerms before = now;
            for (const JournalChange& x : changes) {
                const int64_t delta = x.added ? x.amount.raw() : -x.amount.raw();
                if (x.credit == code) before.partyTerms[CreditTerm] = minus(before.partyTerms[CreditTerm], delta);
                if (x.debit == code) before.partyTerms[DebitTerm] = minus(before.partyTerms[DebitTerm], delta);
            }
            const auto was = readings(before);
            const auto is = readings(now);
            for (std::size_t r = 0; r < is.size(); ++r)
                if (is[r] && leaves(was[r].value_or(Figure{Money(), 0}), *is[r])) tooLarge();
        }
}

}  // namespace accounts
