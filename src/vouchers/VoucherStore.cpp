#include "vouchers/VoucherStore.h"

#include "accounts/AccountBalances.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/DocumentNumber.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "vouchers/PostingRules.h"

#include <QLocale>
#include <QStringBuilder>
#include <span>
#include <vector>

namespace vouchers {

namespace {

using core::Money;
namespace t = db::tables;

const QString JournalUser = QString::fromLatin1(t::JournalUser);

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

QString nameCode(const QString& name, const QString& code) { return name % QLatin1String(", ") % code; }

constexpr int Dishonoured = static_cast<int>(ChequeState::Dishonoured);

// A stored amount as read back; none when it lies beyond the amount limit (a file that came from
// elsewhere), which the list and the edit still show and replace.
std::optional<Money> storedAmount(const QVariant& v)
{
    try {
        return Money::fromVariant(v);
    } catch (const core::Error&) {
        return std::nullopt;
    }
}

void requireRow(db::Connection& c, const char* table, const char* column, const QString& code, const char* message)
{
    if (code.isEmpty()) return;
    if (!c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :code").arg(QLatin1String(table), QLatin1String(column)),
                  {{QStringLiteral(":code"), code}}))
        throw core::Error(QString::fromLatin1(message).arg(code));
}

}  // namespace

Money VoucherStore::amountOf(const VoucherEntry& e)
{
    const QString text = e.amountText.trimmed();
    // The amount box takes digits and one "." only (a stored negative amount comes back with its
    // sign on an edit): thousands separators, a "+" or anything else are not read at all, never
    // as the number some of the text makes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!(ch >= u'0' && ch <= u'9') && ch != u'.' && !(ch == u'-' && i == 0))
            throw core::Error(QString::fromLatin1(msg::InvalidInput));
    }
    if (Money::isTooLarge(text)) throw core::Error(QString::fromLatin1(Money::TooLargeMessage));
    const std::optional<Money> m = Money::parse(text);
    if (!m) throw core::Error(QString::fromLatin1(msg::InvalidInput));
    return *m;
}

JournalRow VoucherStore::rowFor(const VoucherKind& kind, const VoucherEntry& e, const QString& voucherNo) const
{
    JournalRow r;
    r.TrnDate = core::DateText::toStored(e.date);
    r.TrnAccount = e.creditCode;
    r.CtrlAccount = e.debitCode;
    r.tProID = e.projectCode;
    r.VoucherNo = voucherNo;
    r.Payee = orDash(e.payee);
    r.ChequeNo = orDash(e.chequeNo);
    r.Amount = amountOf(e);
    r.PostFlag = 0;
    r.vouflag = 0;
    if (e.cheque) {
        r.TrnDesc = QLocale::c().toString(e.issueDate, QStringLiteral("dd-MMM-yy"));
        r.nBankPost = 1;
        r.cRefNo = kind.chequeCode;
    } else {
        r.TrnDesc = orDash(e.description);
        r.nBankPost = 0;
        r.cRefNo = kind.cashCode;
    }
    r.User = user_;
    return r;
}

QString VoucherStore::store(const VoucherKind& kind, const VoucherEntry& e, const std::optional<JournalRow>& replacing)
{
    if (e.debitCode.isEmpty()) throw core::Error(QString::fromLatin1(msg::NoAccount).arg(kind.debit.caption));
    if (e.creditCode.isEmpty()) throw core::Error(QString::fromLatin1(msg::NoAccount).arg(kind.credit.caption));
    if (kind.behaviour.projectRequired && e.projectCode.isEmpty()) throw core::Error(QString::fromLatin1(msg::NoProject));
    const Money amount = amountOf(e);
    if (e.cheque && !e.issueDate.isValid()) throw core::Error(QStringLiteral("The cheque's issue date is not valid."));
    // The texts typed, each named by its box's caption in the voucher windows. The payee names
    // who took or brought the money, so it may not show as another name; the narration is free text.
    core::checkWholeTexts({{QStringLiteral("Chq./Receipt No."), e.chequeNo}});
    core::checkNameText(e.payee, QStringLiteral("Carrier"));
    core::checkWholeTexts({{QStringLiteral("Description"), e.description}});

    db::DbTransaction tx(c_, db::DbTransaction::Mode::Immediate);
    requireRow(c_, t::ChartOfAccount, "tCustcode", e.debitCode, msg::NoSuchAccount);
    requireRow(c_, t::ChartOfAccount, "tCustcode", e.creditCode, msg::NoSuchAccount);
    requireRow(c_, t::Project, "tProID", e.projectCode, msg::NoSuchProject);
    // The replaced row as read, which is the row as stored now.
    if (replacing) requireUnchanged(*replacing);
    const std::optional<JournalRow>& old = replacing;
    if (amount.isNegative() && !(old && !old->amountBeyondLimit && old->Amount == amount))
        throw core::Error(QString::fromLatin1(msg::InvalidInput));

    // The figures the voucher changes stay within the amount limit: the day total of its kind and
    // date, read before the write, and the balances of its accounts (and of the replaced
    // version's), read after it. A replaced row whose amount cannot be read exactly (a file from
    // elsewhere) has its accounts read before the write as well.
    const bool oldUnreadable = old && old->amountBeyondLimit;
    accounts::BalanceLimit limit(c_, oldUnreadable ? QStringList{e.debitCode, e.creditCode, old->CtrlAccount, old->TrnAccount}
                                                   : QStringList{});
    limit.watch(dayTotalSql(), dayBinds(kind.letter, core::DateText::toStored(e.date)));

    if (replacing && !removeOpen(*replacing)) throw core::StaleRow(staleRefusal(replacing->VoucherNo));
    const QString number = db::DocumentNumber::next(c_, db::series::Voucher, kind.letter, e.date);
    JournalRow r = rowFor(kind, e, number);
    // A dishonoured cheque stays out of every balance: an edit that keeps it a cheque (or a kind
    // without the Cheque box, where the user cannot say otherwise) keeps its state.
    if (old && old->nBankPost == Dishonoured && (e.cheque || !kind.behaviour.chequeBoxShown)) r.nBankPost = Dishonoured;
    c_.insert(t::Journal, {{QStringLiteral("TrnDate"), r.TrnDate},
                           {QStringLiteral("TrnAccount"), r.TrnAccount},
                           {QStringLiteral("CtrlAccount"), r.CtrlAccount},
                           {QStringLiteral("tProID"), r.tProID},
                           {QStringLiteral("VoucherNo"), r.VoucherNo},
                           {QStringLiteral("Payee"), r.Payee},
                           {QStringLiteral("ChequeNo"), r.ChequeNo},
                           {QStringLiteral("TrnDesc"), r.TrnDesc},
                           {QStringLiteral("Amount"), r.Amount.toVariant()},
                           {QStringLiteral("PostFlag"), r.PostFlag},
                           {QStringLiteral("vouflag"), r.vouflag},
                           {QStringLiteral("nBankPost"), r.nBankPost},
                           {QStringLiteral("cRefNo"), r.cRefNo},
                           {JournalUser, r.User}});
    limit.check();
    if (!oldUnreadable) {
        QList<accounts::JournalChange> changes;
        if (r.nBankPost == 0) changes.append({r.CtrlAccount, r.TrnAccount, r.Amount, true});
        if (old && old->nBankPost == 0) changes.append({old->CtrlAccount, old->TrnAccount, old->Amount, false});
        accounts::BalanceLimit::checkJournalWrite(c_, changes);
    }
    if (beforeCommit) beforeCommit();
    tx.commit();
    return number;
}

void VoucherStore::remove(const JournalRow& loaded)
{
    db::DbTransaction tx(c_, db::DbTransaction::Mode::Immediate);
    requireUnchanged(loaded);
    if (!removeOpen(loaded)) throw core::StaleRow(staleRefusal(loaded.VoucherNo));
    if (beforeCommit) beforeCommit();
    tx.commit();
}

bool VoucherStore::removeOpen(const JournalRow& loaded)
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE VoucherNo = :no AND PostFlag = 0").arg(QLatin1String(t::Journal));
    db::Binds binds{{QStringLiteral(":no"), loaded.VoucherNo}};
    if (!privileged_) {
        sql += QStringLiteral(" AND %1 = :user").arg(JournalUser);
        binds.append({QStringLiteral(":user"), user_});
    }
    return c_.exec(sql, binds) == 1;
}

namespace {

// Every stored column of one journal row, so that its version covers them all.
QString rowSql() { return QStringLiteral("SELECT * FROM %1 WHERE VoucherNo = :no").arg(QLatin1String(t::Journal)); }

}  // namespace

std::optional<JournalRow> VoucherStore::load(const QString& voucherNo) const
{
    db::Query q = c_.query(rowSql(), {{QStringLiteral(":no"), voucherNo}});
    if (!q.next()) return std::nullopt;
    JournalRow r;
    r.TrnDate = q.text(QStringLiteral("TrnDate"));
    r.TrnAccount = q.text(QStringLiteral("TrnAccount"));
    r.CtrlAccount = q.text(QStringLiteral("CtrlAccount"));
    r.tProID = q.text(QStringLiteral("tProID"));
    r.VoucherNo = q.text(QStringLiteral("VoucherNo"));
    r.Payee = q.text(QStringLiteral("Payee"));
    r.ChequeNo = q.text(QStringLiteral("ChequeNo"));
    r.TrnDesc = q.text(QStringLiteral("TrnDesc"));
    const std::optional<Money> amount = storedAmount(q.value(QStringLiteral("Amount")));
    r.Amount = amount.value_or(Money());
    r.amountBeyondLimit = !amount;
    r.PostFlag = q.integer(QStringLiteral("PostFlag"));
    r.vouflag = q.integer(QStringLiteral("vouflag"));
    r.nBankPost = q.integer(QStringLiteral("nBankPost"));
    r.cRefNo = q.text(QStringLiteral("cRefNo"));
    r.User = q.text(QStringLiteral("User"));
    r.version = db::rowDigest(q);
    return r;
}

bool VoucherStore::unchanged(const JournalRow& loaded) const
{
    if (loaded.version.isEmpty()) return false;
    db::Query q = c_.query(rowSql(), {{QStringLiteral(":no"), loaded.VoucherNo}});
    return q.next() && db::rowDigest(q) == loaded.version;
}

void VoucherStore::requireUnchanged(const JournalRow& loaded) const
{
    if (!unchanged(loaded)) throw core::StaleRow(staleRefusal(loaded.VoucherNo));
}

QString VoucherStore::staleRefusal(const QString& voucherNo) const
{
    const std::optional<JournalRow> now = load(voucherNo);
    if (!now) return QString::fromLatin1(msg::VoucherRemoved);
    if (now->PostFlag != 0) return QString::fromLatin1(msg::VoucherLocked);
    return QString::fromLatin1(msg::VoucherChanged);
}

db::Binds VoucherStore::dayBinds(const QString& letter, const QString& dateKey)
{
    return {{QStringLiteral(":lo"), letter + dateKey + QStringLiteral("000")},
            {QStringLiteral(":hi"), db::DocumentNumber::last(letter, dateKey)}};
}

// The kind and date are one range of the voucher number's unique key: letter, date, serial. The
// number always carries the voucher's own date (TrnDate), so the range alone selects the day.
// The names of both accounts and of the project, then every stored column of the journal row:
// the listed values are among them, and the version is all of them (an edit opened from the list
// replaces only the row the list showed). The voucher list's saved query with the journal's
// columns, in one pass over the day's rows.
constexpr int DayListNames = 3;

QString VoucherStore::dayListSql(bool privileged)
{
    QString sql = QStringLiteral("SELECT COALESCE(c.tName, ''), COALESCE(d.tName, ''), COALESCE(p.tProName, ''), j.* FROM %1 j "
                                 "LEFT JOIN %2 c ON c.tCustcode = j.TrnAccount "
                                 "LEFT JOIN %2 d ON d.tCustcode = j.CtrlAccount "
                                 "LEFT JOIN %3 p ON p.tProID = j.tProID "
                                 "WHERE j.VoucherNo BETWEEN :lo AND :hi AND j.PostFlag = 0")
                      .arg(QLatin1String(t::Journal), QLatin1String(t::ChartOfAccount), QLatin1String(t::Project));
    if (!privileged) sql += QStringLiteral(" AND j.%1 = :user").arg(JournalUser);
    return sql + QStringLiteral(" ORDER BY j.VoucherNo");
}

QString VoucherStore::dayTotalSql()
{
    return QStringLiteral("SELECT SUM(Amount) FROM %1 WHERE VoucherNo BETWEEN :lo AND :hi").arg(QLatin1String(t::Journal));
}

QString VoucherStore::printListSql()
{
    return QStringLiteral("SELECT DISTINCT VoucherNo FROM %1 WHERE TrnDate = :date AND PostFlag = 0 ORDER BY VoucherNo")
        .arg(QLatin1String(t::Journal));
}

QList<VoucherListRow> VoucherStore::dayList(const VoucherKind& kind, const QString& dateKey) const
{
    db::Binds binds = dayBinds(kind.letter, dateKey);
    if (!privileged_) binds.append({QStringLiteral(":user"), user_});
    db::Query q = c_.query(dayListSql(privileged_), binds);
    // Each value of a row is read once, for the listed fields and the row's version alike; the
    // listed columns are found once.
    const int columns = q.columnCount();
    const auto at = [&q](const char* column) { return q.indexOf(QLatin1String(column)); };
    const int voucherNo = at("VoucherNo"), credit = at("TrnAccount"), debit = at("CtrlAccount"), project = at("tProID"),
              stored = at("Amount"), chequeNo = at("ChequeNo"), payee = at("Payee"), description = at("TrnDesc");
    std::vector<QVariant> v(static_cast<size_t>(columns));
    const std::span<const QVariant> journalRow = std::span<const QVariant>(v).subspan(DayListNames);
    // Room for every number the day can hold (serials 000 to 999): the rows are never moved to a
    // larger list as it grows.
    QList<VoucherListRow> rows;
    rows.reserve(db::DocumentNumber::LastSerial + 1);
    while (q.next()) {
        for (int i = 0; i < columns; ++i) v[size_t(i)] = q.value(i);
        VoucherListRow& r = rows.emplaceBack();
        r.voucherNo = v[voucherNo].toString();
        r.creditCode = v[credit].toString();
        r.debitCode = v[debit].toString();
        r.projectCode = v[project].toString();
        r.credited = nameCode(v[0].toString(), r.creditCode);
        r.debited = nameCode(v[1].toString(), r.debitCode);
        r.project = nameCode(v[2].toString(), r.projectCode);
        const std::optional<Money> amount = storedAmount(v[stored]);
        r.amount = amount.value_or(Money());
        r.amountText = amount ? amount->toPlainString() : v[stored].toString();
        r.chequeNo = v[chequeNo].toString();
        r.payee = v[payee].toString();
        r.description = v[description].toString();
        r.version = db::rowDigest(journalRow);
    }
    return rows;
}

Money VoucherStore::dayTotal(const VoucherKind& kind, const QString& dateKey) const
{
    return c_.sum(dayTotalSql(), dayBinds(kind.letter, dateKey));
}

QStringList VoucherStore::printList(const QString& dateKey) const
{
    db::Query q = c_.query(printListSql(), {{QStringLiteral(":date"), dateKey}});
    QStringList numbers;
    while (q.next()) numbers << q.value(0).toString();
    return numbers;
}

QString VoucherStore::accountListSql(const VoucherSide& side)
{
    return QStringLiteral("SELECT tName, tCustcode FROM %1 WHERE %2 ORDER BY tName, tCustcode")
        .arg(QLatin1String(t::ChartOfAccount), side.accounts);
}

}  // namespace vouchers
