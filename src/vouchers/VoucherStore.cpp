#include "vouchers/VoucherStore.h"

#include "core/DateText.h"
#include "core/Error.h"
#include "db/DocumentNumber.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <QLocale>

namespace vouchers {

namespace {

using core::Money;
namespace t = db::tables;

const QString JournalUser = QString::fromLatin1(t::JournalUser);

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

QString nameCode(const QString& name, const QString& code) { return name + QStringLiteral(", ") + code; }

}  // namespace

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
    r.Amount = Money::leadingValue(e.amountText);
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

QString VoucherStore::store(const VoucherKind& kind, const VoucherEntry& e, const QString& replacing)
{
    if (e.debitCode.isEmpty()) throw core::Error(QString::fromLatin1(msg::NoAccount).arg(kind.debit.caption));
    if (e.creditCode.isEmpty()) throw core::Error(QString::fromLatin1(msg::NoAccount).arg(kind.credit.caption));
    if (kind.behaviour.projectRequired && e.projectCode.isEmpty()) throw core::Error(QString::fromLatin1(msg::NoProject));
    // An amount beyond the limit raises "The amount is too large." (core::Money) before any write.
    Money::leadingValue(e.amountText);
    if (e.cheque && !e.issueDate.isValid()) throw core::Error(QStringLiteral("The cheque's issue date is not valid."));

    db::DbTransaction tx(c_, db::DbTransaction::Mode::Immediate);
    if (!replacing.isEmpty() && !remove(replacing)) throw core::Error(QString::fromLatin1(msg::VoucherGone));
    const QString number = db::DocumentNumber::next(c_, db::series::Voucher, kind.letter, e.date);
    const JournalRow r = rowFor(kind, e, number);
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
    if (beforeCommit) beforeCommit();
    tx.commit();
    return number;
}

bool VoucherStore::remove(const QString& voucherNo)
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE VoucherNo = :no AND PostFlag = 0").arg(QLatin1String(t::Journal));
    db::Binds binds{{QStringLiteral(":no"), voucherNo}};
    if (!privileged_) {
        sql += QStringLiteral(" AND %1 = :user").arg(JournalUser);
        binds.append({QStringLiteral(":user"), user_});
    }
    return c_.exec(sql, binds) == 1;
}

std::optional<JournalRow> VoucherStore::load(const QString& voucherNo) const
{
    db::Query q = c_.query(QStringLiteral("SELECT TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Payee, ChequeNo, "
                                          "TrnDesc, Amount, PostFlag, vouflag, nBankPost, cRefNo, %1 AS UserName "
                                          "FROM %2 WHERE VoucherNo = :no")
                               .arg(JournalUser, QLatin1String(t::Journal)),
                           {{QStringLiteral(":no"), voucherNo}});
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
    r.Amount = q.money(QStringLiteral("Amount"));
    r.PostFlag = q.integer(QStringLiteral("PostFlag"));
    r.vouflag = q.integer(QStringLiteral("vouflag"));
    r.nBankPost = q.integer(QStringLiteral("nBankPost"));
    r.cRefNo = q.text(QStringLiteral("cRefNo"));
    r.User = q.text(QStringLiteral("UserName"));
    return r;
}

db::Binds VoucherStore::dayBinds(const QString& letter, const QString& dateKey)
{
    return {{QStringLiteral(":lo"), letter + dateKey + QStringLiteral("000")},
            {QStringLiteral(":hi"), db::DocumentNumber::last(letter, dateKey)}};
}

// The kind and date are one range of the voucher number's unique key: letter, date, serial. The
// number always carries the voucher's own date (TrnDate), so the range alone selects the day.
QString VoucherStore::dayListSql(bool privileged)
{
    QString sql = QStringLiteral("SELECT VoucherNo, TrnAccount, CtrlAccount, Amount, ChequeNo, Payee, TrnDesc, tProID, "
                                 "tblChartOfAccount_dr_tName, tblChartOfAccount_tName, tProName FROM %1 "
                                 "WHERE VoucherNo BETWEEN :lo AND :hi AND PostFlag = 0")
                      .arg(QLatin1String(t::VoucherList));
    if (!privileged) sql += QStringLiteral(" AND %1 = :user").arg(JournalUser);
    return sql + QStringLiteral(" ORDER BY VoucherNo");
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
    QList<VoucherListRow> rows;
    while (q.next()) {
        VoucherListRow r;
        r.voucherNo = q.value(0).toString();
        r.credited = nameCode(q.value(8).toString(), q.value(1).toString());
        r.debited = nameCode(q.value(9).toString(), q.value(2).toString());
        r.amount = Money::fromVariant(q.value(3));
        r.chequeNo = q.value(4).toString();
        r.payee = q.value(5).toString();
        r.description = q.value(6).toString();
        r.project = nameCode(q.value(10).toString(), q.value(7).toString());
        r.creditCode = q.value(1).toString();
        r.debitCode = q.value(2).toString();
        r.projectCode = q.value(7).toString();
        rows << r;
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
