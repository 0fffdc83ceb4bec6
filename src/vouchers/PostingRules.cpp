/*
 * Implements the list reads and the single flag-writing routine shared by the cheque clearing and
 * posting lock windows, and the bank reconciliation fill. PostingLists reads a list inside a read
 * transaction and tags every row with a version from storedVersions. setDocumentFlag later
 * recomputes those versions inside its write transaction and throws StaleSelection on any
 * difference. chequeMove and postingLock build FlagChange values naming the table, the column, the
 * new value and the state a row must still be in. setDocumentFlag applies such a value chunk by
 * chunk and compares the rows matched with the numbers chosen. Each SQL statement pastes in only
 * fixed table and column names, and all numbers and values are bound.
 */
#include "vouchers/PostingRules.h"

#include "accounts/AccountBalances.h"
#include "core/DateText.h"
#include "core/Money.h"
#include "core/TextHelpers.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "reports/engine/Formula.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QSet>

namespace vouchers {

namespace {

namespace t = db::tables;
using core::Money;

// Cheque vouchers carry a kind code beginning with "B"; every test of the code asks only that.
const QString ChequeCode = QStringLiteral("SUBSTR(cRefNo, 1, 1) = 'B'");

// The stored date text of a day, used as the bound value for a single-day match.
QString day(const QDate& d) { return core::DateText::toStored(d); }

// Numbers bound as ":k0", ":k1", ...: the marks to write in an IN list, and their binds.
struct BoundNumbers {
    // For example, {"A", "B"} gives marks ":k0, :k1" with :k0 bound to A and :k1 to B. The names
    // restart in every chunk because each chunk is its own query.
    explicit BoundNumbers(const QStringList& numbers)
    {
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const QString mark = QStringLiteral(":k%1").arg(i);
            marks << mark;
            binds.append({mark, numbers[i]});
        }
    }
    QString list() const { return marks.join(QStringLiteral(", ")); }
    QStringList marks;
    db::Binds binds;
};

// The list's documents with the versions read in the list's own transaction.
QList<ListedDocument> withVersions(db::Connection& c, QList<ListedDocument> rows, const DocumentTable& documents)
{
    // A row whose number has no stored version gets an empty QByteArray from QHash::value.
    QStringList numbers;
    for (const ListedDocument& d : rows) numbers << d.number;
    const ListedVersions versions = storedVersions(c, documents, numbers);
    for (ListedDocument& d : rows) d.version = versions.value(d.number);
    return rows;
}

}  // namespace

// --- versions -----------------------------------------------------------------------------------

DocumentTable journalRows() { return {t::Journal, "VoucherNo"}; }

// Transactions, and any value outside the enum, fall through to the journal rows.
DocumentTable documentTable(PostingEntry entry)
{
    switch (entry) {
    case PostingEntry::Purchase: return {t::PurchaseMst, "tMemo", t::Purchase};
    case PostingEntry::Sale: return {t::SaleMst, "tMemo", t::Sale};
    case PostingEntry::Transactions: break;
    }
    return journalRows();
}

ListedVersions storedVersions(db::Connection& c, const DocumentTable& documents, const QStringList& numbers)
{
    ListedVersions versions;
    // For example, 900 numbers are read as chunks of 400, 400 and 100.
    for (qsizetype at = 0; at < numbers.size(); at += FlagChunk) {
        const QStringList part = numbers.mid(at, FlagChunk);
        const BoundNumbers chunk(part);
        db::Query rows = c.query(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)")
                                     .arg(QLatin1String(documents.table), QLatin1String(documents.key), chunk.list()),
                                 chunk.binds);
        while (rows.next()) versions.insert(rows.text(QLatin1String(documents.key)), db::rowDigest(rows));
        // Vouchers have no lines table, so their version is the digest of their row alone.
        if (!documents.lines) continue;
        // A memo's lines, each as stored, one after another in the order they were written.
        QHash<QString, QByteArray> lines;
        // Ordering by memo and then rowid keeps the concatenation in the same order on every read,
        // so equal lines give equal versions.
        db::Query l = c.query(QStringLiteral("SELECT * FROM %1 WHERE tMemo IN (%2) ORDER BY tMemo, rowid")
                                  .arg(QLatin1String(documents.lines), chunk.list()),
                              chunk.binds);
        while (l.next()) lines[l.text(QStringLiteral("tMemo"))] += db::rowDigest(l);
        // Only numbers that have a header row get the lines' hash appended. A memo with no lines
        // still gets the hash of empty bytes. A number with lines but no header stays absent.
        for (const QString& number : part) {
            const auto version = versions.find(number);
            if (version != versions.end())
                *version += QCryptographicHash::hash(lines.value(number), QCryptographicHash::Sha256);
        }
    }
    return versions;
}

// --- lists --------------------------------------------------------------------------------------

db::Binds PostingLists::monthRange(const QDate& month)
{
    // The month as a text range of its date texts: every day of the month sorts inside it, the
    // neighbouring months' days outside, with no month-end arithmetic.
    const QString yymm = core::DateText::toShown(month, u"yymm");
    // For example, December 2026 gives :lo "261201" and :hi "261231". The text comparison also
    // covers 30-day months and February.
    return {{QStringLiteral(":lo"), yymm + QStringLiteral("01")}, {QStringLiteral(":hi"), yymm + QStringLiteral("31")}};
}

QString PostingLists::chequesSql(ChequeState state)
{
    // PostFlag = 0 keeps locked vouchers out of every cheque list.
    QString sql = QStringLiteral("SELECT VoucherNo, TrnDate, sumofAmount, tName FROM %1 "
                                 "WHERE PostFlag = 0 AND nBankPost = :state AND TrnDate BETWEEN :lo AND :hi")
                      .arg(QLatin1String(t::JournalPost));
    // State 0 also holds every cash voucher: the honoured list shows cheque vouchers only.
    if (state == ChequeState::Honoured) sql += QStringLiteral(" AND ") + ChequeCode;
    return sql + QStringLiteral(" ORDER BY VoucherNo");
}

db::Binds PostingLists::chequesBinds(ChequeState state, const QDate& month)
{
    db::Binds b = monthRange(month);
    // The state is bound as its number: Honoured 0, Withheld 1, Dishonoured 2.
    b.append({QStringLiteral(":state"), static_cast<int>(state)});
    return b;
}

QList<ListedDocument> PostingLists::cheques(ChequeState state, const QDate& month) const
{
    // The inner block destroys the query before the versions are read and before the transaction
    // ends, so the list rows and their versions come from one snapshot.
    db::ReadTransaction read(c_);
    QList<ListedDocument> rows;
    {
        db::Query q = c_.query(chequesSql(state), chequesBinds(state, month));
        while (q.next()) {
            const QString no = q.value(0).toString();
            const QString text = no + QStringLiteral("  ") + core::ShortDateText(q.value(1).toString()).trimmed() +
                                 QStringLiteral("   ") + Money::fromVariant(q.value(2)).format(u"General Number") +
                                 QStringLiteral("   ") + q.value(3).toString();
            // The version starts empty; withVersions fills it in.
            rows.append({no, text, {}});
        }
    }
    rows = withVersions(c_, std::move(rows), journalRows());
    read.end();
    return rows;
}

QString PostingLists::documentsSql(PostingEntry entry)
{
    switch (entry) {
    case PostingEntry::Purchase:
    case PostingEntry::Sale:
        // The memo views hold one row per line; the distinct number, name and total is one item
        // per memo.
        return QStringLiteral("SELECT DISTINCT tMemo, nAtp, tName FROM %1 WHERE dDate = :day AND PostFlag = :locked "
                              "ORDER BY tMemo")
            .arg(QLatin1String(entry == PostingEntry::Purchase ? t::PurchaseMemo : t::SaleMemo));
    case PostingEntry::Transactions: break;
    }
    // Journal vouchers are read from the posting view, one row per voucher.
    return QStringLiteral("SELECT VoucherNo, sumofAmount, tName FROM %1 WHERE TrnDate = :day AND PostFlag = :locked "
                          "ORDER BY VoucherNo")
        .arg(QLatin1String(t::JournalPost));
}

db::Binds PostingLists::documentsBinds(const QDate& d, bool locked)
{
    // For example, locked true binds :locked to 1, so only locked documents are listed.
    return {{QStringLiteral(":day"), day(d)}, {QStringLiteral(":locked"), locked ? 1 : 0}};
}

QList<ListedDocument> PostingLists::documents(PostingEntry entry, const QDate& d, bool locked) const
{
    db::ReadTransaction read(c_);
    QList<ListedDocument> rows;
    {
        db::Query q = c_.query(documentsSql(entry), documentsBinds(d, locked));
        while (q.next()) {
            const QString no = q.value(0).toString();
            rows.append({no,
                         no + QStringLiteral("  ") + Money::fromVariant(q.value(1)).format(u"Standard") + QStringLiteral("  ") +
                             q.value(2).toString(),
                         {}});
        }
    }
    rows = withVersions(c_, std::move(rows), documentTable(entry));
    read.end();
    return rows;
}

// --- flag changes -------------------------------------------------------------------------------

FlagChange chequeMove(ChequeState from, ChequeState to)
{
    // For example, Withheld to Honoured gives condition nBankPost = 1, value 0 and balances +1.
    // Honoured to Dishonoured adds the cheque code test and gives value 2 and balances -1.
    // Withheld to Dishonoured gives balances 0.
    FlagChange c{journalRows(),
                 "nBankPost",
                 static_cast<int>(to),
                 QStringLiteral("PostFlag = 0 AND nBankPost = :from"),
                 {{QStringLiteral(":from"), static_cast<int>(from)}}};
    if (from == ChequeState::Honoured) c.condition += QStringLiteral(" AND ") + ChequeCode;
    // The balances count honoured cheques only: a move into that state adds the vouchers to
    // them, a move out of it takes them away.
    c.balances = to == ChequeState::Honoured ? +1 : from == ChequeState::Honoured ? -1 : 0;
    return c;
}

FlagChange postingLock(PostingEntry entry, bool lock)
{
    // Locking sets 1 where PostFlag is still 0, and unlocking does the reverse. balances stays 0,
    // so no journal rows are read for the balance check.
    return {documentTable(entry), "PostFlag", lock ? 1 : 0, QStringLiteral("PostFlag = :from"),
            {{QStringLiteral(":from"), lock ? 0 : 1}}};
}

void setDocumentFlag(db::Connection& c, const FlagChange& change, const QStringList& numbers, const ListedVersions& listed,
                     const std::function<void()>& beforeCommit)
{
    // Duplicates are dropped so that the matched count can equal the count of numbers. For
    // example, {"A", "A", "B"} needs 2 matched rows. The order QSet gives does not matter, because
    // each number is handled on its own.
    const QStringList unique = QSet<QString>(numbers.begin(), numbers.end()).values();
    const QLatin1String table(change.documents.table);
    // The transaction opens before the versions are checked, so the check and the updates see the
    // same rows.
    db::DbTransaction tx(c, db::DbTransaction::Mode::Immediate);
    // Each document as it was listed, or none of them.
    if (!listed.isEmpty()) {
        const ListedVersions stored = storedVersions(c, change.documents, unique);
        for (const QString& number : unique) {
            const auto version = listed.constFind(number);
            // A number no longer stored reads as an empty version, which differs from any digest
            // the list read.
            if (version != listed.cend() && stored.value(number) != *version) throw StaleSelection();
        }
    }
    int matched = 0;
    // The journal rows the change adds to the balances or takes from them, as they were.
    QList<accounts::JournalChange> moved;
    for (qsizetype at = 0; at < unique.size(); at += FlagChunk) {
        const BoundNumbers chunk(unique.mid(at, FlagChunk));
        // The change's own binds (such as :from) are joined with this chunk's marks. :value is
        // added after the SELECT, which does not use it.
        db::Binds binds = change.binds + chunk.binds;
        const QString chosen =
            QStringLiteral("%1 IN (%2) AND %3").arg(QLatin1String(change.documents.key), chunk.list(), change.condition);
        // The journal rows are read before the UPDATE, so they are taken as they stood in the
        // state the condition picks.
        if (change.balances != 0) {
            db::Query rows = c.query(QStringLiteral("SELECT CtrlAccount, TrnAccount, Amount FROM %1 WHERE %2").arg(table, chosen),
                                     binds);
            while (rows.next())
                moved.append({rows.text("CtrlAccount"), rows.text("TrnAccount"), rows.money("Amount"), change.balances > 0});
        }
        binds.append({QStringLiteral(":value"), change.value});
        // The counts of rows each UPDATE touched are summed across all chunks.
        matched +=
            c.exec(QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3").arg(table, QLatin1String(change.column), chosen), binds);
    }
    // Each number is the key of one row: fewer rows than numbers means another user got there first.
    if (matched != unique.size()) throw StaleSelection();
    // No balance the program shows may pass the amount limit.
    if (!moved.isEmpty()) accounts::BalanceLimit::checkJournalWrite(c, moved);
    // The hook runs after every update and check and just before the commit, so a throw from it
    // also leaves nothing written.
    if (beforeCommit) beforeCommit();
    tx.commit();
}

// --- bank reconciliation ------------------------------------------------------------------------

namespace BankReconciliation {

// Only cheque vouchers of the month are copied, in every cheque state. nBankPost goes into
// nOpenningBal and the voucher number into Description, and each row is tagged with the user.
QString fillSql()
{
    return QStringLiteral("INSERT INTO %1 (tdate, AcctId, nOpenningBal, Status, Amount, Description, TrnDesc, CtrtID, tuser) "
                          "SELECT TrnDate, 'XXX', nBankPost, 'O', sumofAmount, VoucherNo, tName, 'XXX', :user FROM %2 "
                          "WHERE PostFlag = 0 AND %3 AND TrnDate BETWEEN :lo AND :hi ORDER BY VoucherNo")
        .arg(QLatin1String(t::CashBankFlow), QLatin1String(t::JournalPost), ChequeCode);
}

void fill(db::Connection& c, const QString& user, const QDate& month)
{
    // The delete and the insert share one transaction, so the user's rows are replaced together or
    // not at all.
    db::DbTransaction tx(c);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE tuser = :user").arg(QLatin1String(t::CashBankFlow)),
           {{QStringLiteral(":user"), user}});
    db::Binds binds = PostingLists::monthRange(month);
    binds.append({QStringLiteral(":user"), user});
    c.exec(fillSql(), binds);
    tx.commit();
}

// The C locale keeps the month name in English whatever the system locale is.
QString monthName(const QDate& month) { return QLocale::c().toString(month, QStringLiteral("MMMM-yyyy")); }

QString title(const QDate& month) { return QStringLiteral("Bank Reconciliation report of '") + monthName(month) + u'\''; }

// Builds the report's title formula from a fixed prefix and the month name, through
// reports::Formula::text.
QString formula(const QDate& month)
{
    return reports::Formula::text(QStringLiteral("RptTitle =  "),
                                  {QStringLiteral("Bank Reconciliation report of   "), monthName(month)});
}

}  // namespace BankReconciliation

}  // namespace vouchers
