/*
 * Builds the rows of the cash and bank statement, the transactions report and the ledger summary
 * as lists of FillStatement passes, which runInTransaction runs in order inside one immediate
 * transaction. Each list starts with a pass that empties the previewing user's rows. An optional
 * opening row is inserted right after it, then come the memo, return, commission and journal
 * passes, and the closing rounding pass is last. Amount expressions are wrapped by closingTallied
 * or openingTallied, so the connection's tally gathers what is written, and the closing pass reads
 * that tally to decide which rows it writes.
 */
#include "reports/MovementRows.h"

#include "accounts/AccountBalances.h"
#include "db/AmountTally.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/ValueSets.h"

#include <QScopeGuard>

namespace reports::movement {

namespace {

using db::tables::CashBankStatement;
using db::tables::ChartOfAccount;
using db::tables::Journal;
using db::tables::PurchaseMst;
using db::tables::SaleMst;
using db::tables::TransactionReport;

// The columns every pass writes, in the order of the SELECT lists below.
const QString MovementColumns =
    QStringLiteral("(tdate, AcctId, Status, tProID, Amount, Description, CtrtID, TrnDesc, VoucherNo, tuser");

// A stored amount column as a row lists it.
QString amountOf(const QString& column, Amounts amounts)
{
    // A negative shownPlaces leaves the stored column as it is. Otherwise the amount goes through
    // shownAt with those places, so the row holds what the report prints.
    return amounts.shownPlaces >= 0 ? db::sql::shownAt(column, amounts.shownPlaces) : column;
}

}  // namespace

QString closingTallied(const QString& amount, const ReportPeriod& period, const QString& day, const QString& key)
{
    // Every amount goes to ClosingSlot under `key`. Only with "All Transaction" does it carry its
    // row's day, because closingRows then dates the closing row by the latest day tallied. For a
    // bounded period the day is NULL, since the closing row takes the period's end instead.
    return db::sql::tallied(ClosingSlot, key, period.all ? day : QStringLiteral("NULL"), amount);
}

QString openingTallied(const QString& amount, const QString& key)
{
    // An opening is tallied with no day. That lets closingRows tell an account whose only row is
    // the opening (rows counted, no day) and date it OpeningDate.
    return db::sql::tallied(ClosingSlot, key, QStringLiteral("NULL"), amount);
}

QString cashBankCardStatuses()
{
    // Joined with commas so that it can be placed inside an SQL IN (...) list.
    return QStringLiteral("%1, %2, %3")
        .arg(QLatin1String(db::param::StatusCash), QLatin1String(db::param::StatusOwnBank), QLatin1String(db::param::StatusCard));
}

// A memo whose nAtp and nPaidAmount are both 0 is left out of every pass that uses this. Pass "h."
// when the header table is aliased, or nothing for the bare column names.
QString listedMemos(const QString& qualifier) { return QStringLiteral("(%1nAtp <> 0 OR %1nPaidAmount <> 0)").arg(qualifier); }

QString periodCondition(const ReportPeriod& period, const QString& column, db::Binds& binds)
{
    // "All Transaction" gives no condition and adds no binds, so the SQL must not name :from or
    // :to.
    if (period.all) return {};
    binds.append({QStringLiteral(":from"), period.startText()});
    binds.append({QStringLiteral(":to"), period.endText()});
    // The leading " AND " lets callers append this right after their own WHERE condition. BETWEEN
    // keeps both ends, so rows on the start and end days are listed.
    return QStringLiteral(" AND %1 BETWEEN :from AND :to").arg(column);
}

// The pass order matters: the emptying pass comes first, so the opening inserted at index 1
// follows it, and closingRounding stays last so that it reads a tally every other pass has filled.
std::vector<FillStatement> statementPasses(const QString& code, const ReportPeriod& period, const QString& user)
{
    std::vector<FillStatement> out;
    // Runs before any INSERT, so a user's earlier preview never mixes with this one.
    out.push_back(emptyUserRows(QStringLiteral("statement: empty the user's rows"), CashBankStatement, "tuser", user));

    // Memos paid or received through the account.
    const auto memoPass = [&](const char* table, const QString& status, const QString& sign, const QString& name) {
        db::Binds b{{QStringLiteral(":user"), user},
                    {QStringLiteral(":code"), code},
                    {QStringLiteral(":status"), status},
                    {QStringLiteral(":noProject"), NoProject}};
        // Each pass gets its own Binds, because periodCondition appends :from and :to to the list
        // it is given.
        const QString when = periodCondition(period, QStringLiteral("dDate"), b);
        out.push_back({name,
                       QStringLiteral("INSERT INTO %1 %2) SELECT dDate, tCustcode, :status, :noProject, %3, tMemo, "
                                      "tAccCode, tNote, tPgNo, :user FROM %4 WHERE tAccCode = :code AND %5%6")
                           .arg(CashBankStatement, MovementColumns,
                                closingTallied(sign + QStringLiteral("nPaidAmount"), period, QStringLiteral("dDate")),
                                QLatin1String(table), listedMemos(), when),
                       b});
    };
    // tAccCode is the account the memo was paid through. A purchase payment is money out of it, so
    // it is negated, while a sale receipt is listed as stored. AcctId holds the party and CtrtID
    // holds the statement's account.
    memoPass(PurchaseMst, KindPurchase, QStringLiteral("-"), QStringLiteral("statement: purchase payments"));
    memoPass(SaleMst, KindSale, QString(), QStringLiteral("statement: sale receipts"));

    // Journal rows naming the account: credited (money out, the debited account is the other
    // side), then debited (money in, the credited account is the other side).
    const auto journalPass = [&](const QString& ownSide, const QString& otherSide, const QString& sign, const QString& name) {
        db::Binds b{{QStringLiteral(":user"), user}, {QStringLiteral(":code"), code}, {QStringLiteral(":status"), KindJournal}};
        const QString when = periodCondition(period, QStringLiteral("TrnDate"), b);
        out.push_back({name,
                       QStringLiteral("INSERT INTO %1 %2) SELECT TrnDate, %3, :status, tProID, %4, VoucherNo, %5, TrnDesc, "
                                      "ChequeNo, :user FROM %6 WHERE %5 = :code AND %7%8")
                           .arg(CashBankStatement, MovementColumns, otherSide,
                                closingTallied(sign + QStringLiteral("Amount"), period, QStringLiteral("TrnDate")), ownSide,
                                QLatin1String(Journal), period.chequeCondition(), when),
                       b});
    };
    // The first pass is money out, where the account is credited and the debited account becomes
    // AcctId. The second is money in. A voucher with the account on both sides is listed once in
    // each pass, and the two rows net to 0.
    journalPass(QStringLiteral("TrnAccount"), QStringLiteral("CtrlAccount"), QStringLiteral("-"),
                QStringLiteral("statement: journal rows crediting the account"));
    journalPass(QStringLiteral("CtrlAccount"), QStringLiteral("TrnAccount"), QString(),
                QStringLiteral("statement: journal rows debiting the account"));
    // The closing row puts the account in CtrtID and the rounding label in AcctId, matching how
    // the passes above place the statement's own account. No stored closing is set, so closingRows
    // compares the rows' stored amounts, summed and rounded, with those amounts as shown.
    ClosingRounding closing(CashBankStatement, QStringLiteral("statement"), QStringLiteral("CtrtID"), QStringLiteral("AcctId"));
    closing.code = code;
    out.push_back(closingRounding(closing, period, user));
    return out;
}

FillStatement statementOpening(const QString& code, core::Money balance, const QString& user)
{
    // The opening amount is tallied under no key, like every other statement row, so the closing
    // rounding includes it. If no chart row has the code, the SELECT inserts nothing.
    return {QStringLiteral("statement: opening row"),
            QStringLiteral("INSERT INTO %1 (tdate, AcctId, nOpenningBal, Status, tProID, Amount, Description, CtrtID, tuser) "
                           "SELECT :day, tCustcode, :balance, :status, :noProject, %3, '-', tCustcode, :user "
                           "FROM %2 WHERE tCustcode = :code")
                .arg(CashBankStatement, ChartOfAccount, openingTallied(QStringLiteral(":balance"))),
            {{QStringLiteral(":day"), OpeningDate},
             {QStringLiteral(":balance"), balance.toVariant()},
             {QStringLiteral(":status"), KindOpening},
             {QStringLiteral(":noProject"), NoProject},
             {QStringLiteral(":user"), user},
             {QStringLiteral(":code"), code}}};
}

FillStatement emptyUserRows(const QString& name, const char* table, const char* userColumn, const QString& user)
{
    const QString t = QLatin1String(table), u = QLatin1String(userColumn);
    // The fourth and fifth values are the whole-table DELETE and the query that asks whether any
    // other user has rows. runInTransaction runs the whole-table DELETE only when that query is
    // false, for example when the table holds the previewing user's rows alone. Otherwise it
    // deletes only this user's rows.
    return {name,
            QStringLiteral("DELETE FROM %1 WHERE %2 = :user").arg(t, u),
            {{QStringLiteral(":user"), user}},
            QStringLiteral("DELETE FROM %1").arg(t),
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 < :user) OR EXISTS (SELECT 1 FROM %1 WHERE %2 > :user)")
                .arg(t, u)};
}

namespace {

// The binds of each row a closing rounding pass writes, from what `tally` holds: its statement's
// `binds` with :day, :amount and :account set.
std::vector<db::Binds> closingRows(const TalliedClosing& c, const db::Binds& binds, const db::AmountTally& tally)
{
    std::vector<db::Binds> out;
    // Each entry is one key of ClosingSlot: an account code for the transactions report, or a
    // single unkeyed entry for the statement and ledgers.
    std::vector<std::pair<QByteArray, db::AmountTally::Entry>> entries = tally.entries(ClosingSlot);
    // A report of one account tallies every row under no key; its row is written even when it
    // tallied nothing (a stored closing with no rows).
    if (c.oneAccount && entries.empty()) entries.emplace_back(QByteArray(), db::AmountTally::Entry());
    for (const auto& [key, e] : entries) {
        // The stored closing as shown less the rows as shown: the stored closing is given, or
        // is the rows' stored amounts summed.
        const int places = tally.places();
        // With places = 2, a stored closing of 100.005 is rounded to the tally's places before it
        // is compared with the rows as shown.
        const std::int64_t closing = c.stored ? c.stored->rounded(places).raw() : db::AmountTally::roundedUnits(e.units, places);
        // For example, rows shown as 1.62 and 1.62 under a closing rounded to 3.25 leave 1 unit of
        // the cent, which becomes a closing row of 0.01.
        const std::int64_t units = closing - e.shown;
        // Equal sums write no row, so a report whose rows already add up gets no "Rounding" line.
        if (units == 0) continue;
        db::Binds b = binds;
        for (auto& [name, value] : b) {
            // units is in the tally's raw scale (Money::fromRaw), while the places decide only how
            // the comparison is rounded.
            if (name == QLatin1String(":amount")) value = core::Money::fromRaw(units).toVariant();
            else if (name == QLatin1String(":day"))
                // "All Transaction": the latest day of the account's rows other than the opening
                // row; with the opening row alone, its day.
                value = !c.day.isEmpty() ? c.day
                        : !e.day.empty() ? QString::fromStdString(e.day)
                        : e.rows > 0     ? OpeningDate
                                         : QStringLiteral("");
            else if (name == QLatin1String(":account") && !c.oneAccount)
                value = e.nullKey ? QVariant() : QVariant(QString::fromUtf8(key));
        }
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace

// Returns a pass whose rows are unknown until it runs: its `tallied` callback turns the tally into
// one set of binds per row. runInTransaction calls it in list order, so it sees only what earlier
// passes tallied.
FillStatement closingRounding(const ClosingRounding& closing, const ReportPeriod& period, const QString& user)
{
    const QString table = QLatin1String(closing.table), userColumn = QLatin1String(closing.userColumn);
    TalliedClosing tallied;
    tallied.stored = closing.stored;
    // A bounded period dates every closing row on its last day, whatever days the rows had.
    if (!period.all) tallied.day = period.endText();
    // An empty code means one closing row per account key. Without it, the single row is for the
    // given account.
    tallied.oneAccount = !closing.code.isEmpty();
    FillStatement pass{closing.report + QStringLiteral(": closing rounding"),
                       QStringLiteral("INSERT INTO %1 (tdate, Status, Amount, %2, %3, %4) "
                                      "VALUES (:day, :status, :amount, :account, :rounding, :user)")
                           .arg(table, closing.accountColumn, closing.labelColumn, userColumn),
                       {{QStringLiteral(":user"), user},
                        {QStringLiteral(":status"), KindClosingRounding},
                        {QStringLiteral(":rounding"), RoundingLabel},
                        {QStringLiteral(":day"), QVariant()},
                        {QStringLiteral(":amount"), QVariant()},
                        {QStringLiteral(":account"), tallied.oneAccount ? QVariant(closing.code) : QVariant()}}};
    // Both the settings and the binds are captured by value, so the callback does not depend on
    // `closing` or `tallied` outliving this call.
    pass.tallied = [c = tallied, binds = pass.binds](const db::AmountTally& tally) { return closingRows(c, binds, tally); };
    return pass;
}

void runInTransaction(db::Connection& db, const std::vector<FillStatement>& statements, int places)
{
    // Immediate: the check for other users' rows and the emptying it chooses see the same table.
    db::DbTransaction t(db, db::DbTransaction::Mode::Immediate);
    // The tally is reset with the places of this fill, so the shown amounts and the closing
    // comparison use the same rounding.
    db.tally().clear(places);
    // What the fill tallied goes with it (a ledger's memos may be thousands).
    const auto forget = qScopeGuard([&db] { db.tally().clear(); });
    for (const FillStatement& s : statements) {
        if (s.tallied) {
            // An empty list from the callback writes nothing. Every returned bind set runs the
            // same SQL once.
            for (const db::Binds& row : s.tallied(db.tally())) db.exec(s.sql, row);
            continue;
        }
        // `others` is tested inside the same immediate transaction as the emptying, so no other
        // user's rows can appear between the check and the whole-table DELETE.
        if (!s.whole.isEmpty() && !db.scalar(s.others, s.binds).toBool()) db.exec(s.whole);
        else db.exec(s.sql, s.binds);
    }
    // Reached only after every pass has succeeded.
    t.commit();
}

void fillStatement(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening, const QString& user,
                   int places)
{
    std::vector<FillStatement> passes = statementPasses(code, period, user);
    // The opening goes after the emptying pass and before the memo passes. Its balance is read
    // before the transaction starts.
    if (withOpening) passes.insert(passes.begin() + 1, statementOpening(code, cashBankOpening(db, code, period), user));
    runInTransaction(db, passes, places);
}

// Covers every cash, bank and card account at once. Each row is keyed by its account, so the
// closing pass writes one row per account.
std::vector<FillStatement> transactionPasses(const ReportPeriod& period, const QString& user)
{
    std::vector<FillStatement> out;
    out.push_back(emptyUserRows(QStringLiteral("transactions: empty the user's rows"), TransactionReport, "tRptUser", user));

    // The memos the statements list, whatever their account or lock.
    const auto memoPass = [&](const char* table, const QString& status, const QString& sign, const QString& name) {
        db::Binds b{
            {QStringLiteral(":user"), user}, {QStringLiteral(":status"), status}, {QStringLiteral(":noProject"), NoProject}};
        const QString when = periodCondition(period, QStringLiteral("dDate"), b);
        // The memo's own tuser goes into tuser, and the previewing user into tRptUser. The
        // emptying and the closing pass therefore use tRptUser.
        out.push_back({name,
                       QStringLiteral("INSERT INTO %1 %2, tRptUser) SELECT dDate, tCustcode, :status, :noProject, %3, "
                                      "tMemo, tAccCode, tNote, tPgNo, tuser, :user FROM %4 WHERE %5%6")
                           .arg(TransactionReport, MovementColumns,
                                closingTallied(sign + QStringLiteral("nPaidAmount"), period, QStringLiteral("dDate"),
                                               QStringLiteral("tAccCode")),
                                QLatin1String(table), listedMemos(), when),
                       b});
    };
    memoPass(PurchaseMst, KindPurchase, QStringLiteral("-"), QStringLiteral("transactions: purchase payments"));
    memoPass(SaleMst, KindSale, QString(), QStringLiteral("transactions: sale receipts"));

    // Journal rows with a cash, bank or card account (status 6, 7 or 8) on the named side. The
    // chart drives the join (CROSS JOIN keeps that order), so each account's rows come from
    // its side's journal index. A transfer between two such accounts gives a row in each pass.
    const auto journalPass = [&](const QString& ownSide, const QString& otherSide, const QString& sign, const QString& name) {
        db::Binds b{{QStringLiteral(":user"), user}, {QStringLiteral(":status"), KindJournal}};
        const QString when = periodCondition(period, QStringLiteral("j.TrnDate"), b);
        out.push_back({name,
                       QStringLiteral("INSERT INTO %1 %2, tRptUser) SELECT j.TrnDate, j.%3, :status, j.tProID, %4, "
                                      "j.VoucherNo, j.%5, j.TrnDesc, j.ChequeNo, j.\"User\", :user "
                                      "FROM %6 AS c CROSS JOIN %7 AS j "
                                      "WHERE c.tStatus IN (%10) AND j.%5 = c.tCustcode AND %8%9")
                           .arg(TransactionReport, MovementColumns, otherSide,
                                closingTallied(sign + QStringLiteral("j.Amount"), period, QStringLiteral("j.TrnDate"),
                                               QStringLiteral("j.") + ownSide),
                                ownSide, ChartOfAccount, QLatin1String(Journal),
                                period.chequeCondition(QStringLiteral("j.nBankPost")), when, cashBankCardStatuses()),
                       b});
    };
    journalPass(QStringLiteral("TrnAccount"), QStringLiteral("CtrlAccount"), QStringLiteral("-"),
                QStringLiteral("transactions: money out"));
    journalPass(QStringLiteral("CtrlAccount"), QStringLiteral("TrnAccount"), QString(), QStringLiteral("transactions: money in"));
    // Each account's rows close on what they stand for (the report nets them per account).
    ClosingRounding closing(TransactionReport, QStringLiteral("transactions"), QStringLiteral("CtrtID"),
                            QStringLiteral("AcctId"));
    // tuser here holds the row's own user, so the closing row must be written and emptied by
    // tRptUser.
    closing.userColumn = "tRptUser";
    out.push_back(closingRounding(closing, period, user));
    return out;
}

std::vector<FillStatement> transactionOpenings(db::Connection& db, const ReportPeriod& period, const QString& user)
{
    // Card accounts get no opening row. A company has a handful of cash and bank accounts.
    QStringList codes;
    // Only accounts at nLevel = AccountLevel with a cash or own-bank status are read, in code
    // order, so the opening rows come in that order.
    db::Query q = db.query(QStringLiteral("SELECT tCustcode FROM %1 WHERE nLevel = %2 AND tStatus IN (%3, %4) ORDER BY tCustcode")
                               .arg(ChartOfAccount, QLatin1String(db::param::AccountLevel), QLatin1String(db::param::StatusCash),
                                    QLatin1String(db::param::StatusOwnBank)));
    while (q.next()) codes << q.value(0).toString();
    std::vector<FillStatement> out;
    for (const QString& code : codes) {
        // Each balance is a separate read before the transaction starts.
        const core::Money balance = cashBankOpening(db, code, period);
        out.push_back(
            {QStringLiteral("transactions: opening row"),
             QStringLiteral("INSERT INTO %1 (tdate, AcctId, nOpenningBal, Status, tProID, Amount, Description, CtrtID, "
                            "tRptUser) SELECT :day, tCustcode, :balance, :status, :noProject, %3, '-', tCustcode, "
                            ":user FROM %2 WHERE tCustcode = :code")
                 .arg(TransactionReport, ChartOfAccount, openingTallied(QStringLiteral(":balance"), QStringLiteral("tCustcode"))),
             {{QStringLiteral(":day"), OpeningDate},
              {QStringLiteral(":balance"), balance.toVariant()},
              {QStringLiteral(":status"), KindOpening},
              {QStringLiteral(":noProject"), NoProject},
              {QStringLiteral(":user"), user},
              {QStringLiteral(":code"), code}}});
    }
    return out;
}

void fillTransactions(db::Connection& db, const ReportPeriod& period, bool withOpening, const QString& user, int places)
{
    std::vector<FillStatement> passes = transactionPasses(period, user);
    if (withOpening) {
        std::vector<FillStatement> openings = transactionOpenings(db, period, user);
        // The openings go after the emptying pass, in account order, and before the memo passes.
        passes.insert(passes.begin() + 1, openings.begin(), openings.end());
    }
    runInTransaction(db, passes, places);
}

}  // namespace reports::movement

namespace reports::movement {

std::vector<FillStatement> ledgerPasses(const QString& code, const ReportPeriod& period, const QString& user)
{
    using db::tables::LedgerSummary;
    std::vector<FillStatement> out;
    // The summary lists a memo as one row of its total, not its lines.
    out.push_back(emptyUserRows(QStringLiteral("ledger: empty the user's rows"), LedgerSummary, "tuser", user));

    // One pass over a party's headers: `what` gives the Amount, CtrtID, TrnDesc and tProID
    // expressions of its rows.
    const auto headerPass = [&](const QString& name, const char* table, const QString& status, const QString& amount,
                                const QString& other, const QString& text, const QString& project, bool memo) {
        db::Binds b{{QStringLiteral(":user"), user}, {QStringLiteral(":code"), code}, {QStringLiteral(":status"), status}};
        // An `other` that starts with ':' is bound to a fixed label: ":purchase" gives PURCHASE,
        // ":sale" gives SALE, and any other gives "Item Return". Anything else is used as a
        // column.
        if (other.startsWith(u':'))
            b.append({other, other == u":purchase" ? QStringLiteral("PURCHASE")
                             : other == u":sale"   ? QStringLiteral("SALE")
                                                   : QStringLiteral("Item Return")});
        // The returns pass ":noProject" and so carry NoProject. Memos pass the column tProID and
        // keep their own project.
        if (project.startsWith(u':')) b.append({project, NoProject});
        const QString when = periodCondition(period, QStringLiteral("dDate"), b);
        out.push_back(
            {name,
             QStringLiteral("INSERT INTO %1 (tdate, AcctId, Status, Amount, Description, CtrtID, TrnDesc, tProID, tuser) "
                            "SELECT dDate, tCustcode, :status, %2, tMemo, %3, %4, %5, :user FROM %6 "
                            "WHERE tCustcode = :code%7%8")
                 .arg(LedgerSummary, closingTallied(amount, period, QStringLiteral("dDate")), other, text, project,
                      QLatin1String(table), memo ? QStringLiteral(" AND ") + listedMemos() : QString(), when),
             b});
    };
    // The party's side: a purchase is negative and its payment positive, while a sale is positive
    // and its receipt negative. Purchase returns are positive and sale returns negative.
    headerPass(QStringLiteral("ledger: purchases"), PurchaseMst, KindPurchase, QStringLiteral("-nAtp"),
               QStringLiteral(":purchase"), QStringLiteral("tNote"), QStringLiteral("tProID"), true);
    headerPass(QStringLiteral("ledger: purchase payments"), PurchaseMst, KindLedgerMovement, QStringLiteral("nPaidAmount"),
               QStringLiteral("tAccCode"), QStringLiteral("tNote"), QStringLiteral("tProID"), true);
    headerPass(QStringLiteral("ledger: sales"), SaleMst, KindSale, QStringLiteral("nAtp"), QStringLiteral(":sale"),
               QStringLiteral("tPgNo"), QStringLiteral("tProID"), true);
    headerPass(QStringLiteral("ledger: sale receipts"), SaleMst, KindLedgerMovement, QStringLiteral("-nPaidAmount"),
               QStringLiteral("tAccCode"), QStringLiteral("tPgNo"), QStringLiteral("tProID"), true);
    headerPass(QStringLiteral("ledger: purchase returns"), db::tables::PurRetMst, KindPurchaseReturn, QStringLiteral("nAtp"),
               QStringLiteral(":itemReturn"), QStringLiteral("tNote"), QStringLiteral(":noProject"), false);
    headerPass(QStringLiteral("ledger: sale returns"), db::tables::SaleRetMst, KindSaleReturn, QStringLiteral("-nAtp"),
               QStringLiteral(":itemReturn"), QStringLiteral("tNote"), QStringLiteral(":noProject"), false);

    // Gives no passes unless the ledger is the discount account's.
    for (FillStatement& s : purchaseCommissionPasses(LedgerSummary, QStringLiteral("ledger"), code, period, user, KindPurchase))
        out.push_back(std::move(s));
    for (FillStatement& s : ledgerJournalPasses(LedgerSummary, QStringLiteral("ledger"), code, period, user))
        out.push_back(std::move(s));
    // No stored closing is set, so closingRows rounds the sum of the rows' stored amounts and
    // compares it with the rows as shown.
    ClosingRounding closing(LedgerSummary, QStringLiteral("ledger"), QStringLiteral("AcctId"), QStringLiteral("CtrtID"));
    closing.code = code;
    out.push_back(closingRounding(closing, period, user));
    return out;
}

std::vector<FillStatement> purchaseCommissionPasses(const char* table, const QString& report, const QString& code,
                                                    const ReportPeriod& period, const QString& user, const QString& status,
                                                    const QString& project, Amounts amounts)
{
    // Commissions are listed only in the discount account's own ledger, from every purchase with
    // an nDiscount, whatever the party. The party goes to CtrtID, and the amount is negated.
    if (code != QLatin1String(db::Reserved::DiscountAccount)) return {};
    db::Binds b{{QStringLiteral(":user"), user}, {QStringLiteral(":code"), code}, {QStringLiteral(":status"), status}};
    // With an empty project, each memo's own tProID is used and :project is never bound.
    if (!project.isEmpty()) b.append({QStringLiteral(":project"), project});
    const QString when = periodCondition(period, QStringLiteral("dDate"), b);
    return {{report + QStringLiteral(": purchase commissions"),
             QStringLiteral("INSERT INTO %1 (tdate, AcctId, Status, Amount, Description, CtrtID, TrnDesc, tProID, tuser) "
                            "SELECT dDate, :code, :status, %5, tMemo, tCustcode, tNote, %2, :user FROM %3 "
                            "WHERE nDiscount <> 0%4")
                 .arg(QLatin1String(table), project.isEmpty() ? QStringLiteral("tProID") : QStringLiteral(":project"),
                      QLatin1String(PurchaseMst), when,
                      closingTallied(QStringLiteral("-") + amountOf(QStringLiteral("nDiscount"), amounts), period,
                                     QStringLiteral("dDate"))),
             b}};
}

// Used by both the ledger summary and the ledger details, and the Amounts decide whether the
// amounts are listed as stored or as shown.
std::vector<FillStatement> ledgerJournalPasses(const char* table, const QString& report, const QString& code,
                                               const ReportPeriod& period, const QString& user, Amounts amounts)
{
    std::vector<FillStatement> out;
    // Journal rows naming the account; a voucher naming it on both sides gives a row in each.
    const auto journalPass = [&](const QString& ownSide, const QString& otherSide, const QString& sign, const QString& name) {
        db::Binds b{
            {QStringLiteral(":user"), user}, {QStringLiteral(":code"), code}, {QStringLiteral(":status"), KindLedgerMovement}};
        const QString when = periodCondition(period, QStringLiteral("TrnDate"), b);
        // TrnDesc is cut to its first 200 characters, and the voucher number goes into both
        // Description and VoucherNo.
        out.push_back(
            {report + name,
             QStringLiteral("INSERT INTO %1 (tdate, AcctId, Status, Amount, Description, CtrtID, TrnDesc, tProID, VoucherNo, "
                            "tuser) SELECT TrnDate, %2, :status, %3, VoucherNo, %4, SUBSTR(TrnDesc, 1, 200), tProID, "
                            "VoucherNo, :user FROM %5 WHERE %2 = :code AND %6%7")
                 .arg(QLatin1String(table), ownSide,
                      closingTallied(sign + amountOf(QStringLiteral("Amount"), amounts), period, QStringLiteral("TrnDate")),
                      otherSide, QLatin1String(Journal), period.chequeCondition(), when),
             b});
    };
    // A voucher with the account on both sides gives one negative row and one positive row, and
    // they cancel.
    journalPass(QStringLiteral("TrnAccount"), QStringLiteral("CtrlAccount"), QStringLiteral("-"),
                QStringLiteral(": journal rows crediting the account"));
    journalPass(QStringLiteral("CtrlAccount"), QStringLiteral("TrnAccount"), QString(),
                QStringLiteral(": journal rows debiting the account"));
    return out;
}

FillStatement ledgerOpening(const QString& code, core::Money balance, const QString& user)
{
    // The ledger summary's opening, written to LedgerSummary under the report name "ledger".
    return ledgerOpening(db::tables::LedgerSummary, QStringLiteral("ledger"), code, balance, user);
}

FillStatement ledgerOpening(const char* table, const QString& report, const QString& code, core::Money balance,
                            const QString& user, Amounts amounts)
{
    // nOpenningBal keeps the balance unrounded. Amount, which is also what is tallied, is rounded
    // to shownPlaces when they are 0 or more. At 2 places, for example, 10.005 stays 10.005 in
    // nOpenningBal and goes to the tally as shown.
    return {report + QStringLiteral(": opening row"),
            QStringLiteral("INSERT INTO %1 (tdate, AcctId, nOpenningBal, Status, Amount, Description, CtrtID, tuser) "
                           "SELECT :day, tCustcode, :balance, :status, %3, tName, tCustcode, :user "
                           "FROM %2 WHERE tCustcode = :code")
                .arg(QLatin1String(table), ChartOfAccount, openingTallied(QStringLiteral(":amount"))),
            {{QStringLiteral(":day"), OpeningDate},
             {QStringLiteral(":balance"), balance.toVariant()},
             {QStringLiteral(":amount"), (amounts.shownPlaces >= 0 ? balance.rounded(amounts.shownPlaces) : balance).toVariant()},
             {QStringLiteral(":status"), KindOpening},
             {QStringLiteral(":user"), user},
             {QStringLiteral(":code"), code}}};
}

void fillLedger(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening, const QString& user,
                int places)
{
    // The places reach only runInTransaction, since these passes list the amounts as stored.
    std::vector<FillStatement> passes = ledgerPasses(code, period, user);
    if (withOpening) passes.insert(passes.begin() + 1, ledgerOpening(code, ledgerOpeningBalance(db, code, period), user));
    runInTransaction(db, passes, places);
}

namespace {
QString memoProject(db::Connection& db, const char* table, const QString& memo)
{
    // The project of the memo numbered `memo`, read through scalar from the given header table and
    // returned as text.
    return db
        .scalar(QStringLiteral("SELECT tProID FROM %1 WHERE tMemo = :memo").arg(QLatin1String(table)),
                {{QStringLiteral(":memo"), memo}})
        .toString();
}
}  // namespace

QString PurchaseMemoProject(db::Connection& db, const QString& memo) { return memoProject(db, PurchaseMst, memo); }
QString SaleMemoProject(db::Connection& db, const QString& memo) { return memoProject(db, SaleMst, memo); }

}  // namespace reports::movement

namespace reports::movement {

namespace {
// The cheques an opening counts: those its period rows count, so that the opening and the
// period add up to the balance at the period's end.
accounts::ChequeFilter openingCheques(const ReportPeriod& period)
{
    // With allCheques, withheld cheques count as well as cleared ones. Otherwise only cleared
    // cheques count, the same as in the period's own rows.
    return period.allCheques ? accounts::ChequeFilter::ClearedAndWithheld : accounts::ChequeFilter::Cleared;
}

core::Money openingBalanceOf(db::Connection& db, const QString& code)
{
    // The nOpnBal of the chart rows with this code, summed by db.sum.
    return db.sum(QStringLiteral("SELECT nOpnBal FROM %1 WHERE tCustcode = :code").arg(ChartOfAccount),
                  {{QStringLiteral(":code"), code}});
}
}  // namespace

core::Money cashBankOpening(db::Connection& db, const QString& code, const ReportPeriod& period)
{
    const core::Money opening = openingBalanceOf(db, code);
    // "All Transaction" has no start, so the opening is the stored nOpnBal alone, and the period's
    // rows hold every movement.
    if (period.all) return opening;
    // The movement before the period's start is added, so the opening plus the period's rows reach
    // the balance at the period's end.
    return opening + accounts::AccountBalances(db).cashBankOpeningSum(code, period.startText(), openingCheques(period));
}

core::Money ledgerOpeningBalance(db::Connection& db, const QString& code, const ReportPeriod& period)
{
    const core::Money opening = openingBalanceOf(db, code);
    if (period.all) return opening;
    // The same as cashBankOpening, but with the party's ledger movement before the start.
    return opening + accounts::AccountBalances(db).ledgerOpeningSum(code, period.startText(), openingCheques(period));
}

core::Money ledgerClosingBalance(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening)
{
    accounts::BalanceOptions o;
    // Without the opening, the balance begins at the period's start, so it matches rows that list
    // the period alone.
    o.includeOpening = withOpening;
    o.cheques = openingCheques(period);
    if (!period.all) {
        o.through = period.endText();
        // With "All Transaction", neither bound is set and the whole history is summed.
        if (!withOpening) o.from = period.startText();
    }
    return accounts::AccountBalances(db).partyBalance(code, o);
}

}  // namespace reports::movement
