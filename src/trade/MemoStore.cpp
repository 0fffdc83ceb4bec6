#include "trade/MemoStore.h"

#include "core/DateText.h"
#include "core/Error.h"
#include "db/Connection.h"
#include "db/DocumentNumber.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "trade/StoredAmount.h"

namespace trade {

namespace t = db::tables;

MemoStore::MemoStore(db::Connection& db, const MemoKind& kind, QString user) : db_(db), kind_(kind), user_(std::move(user))
{
}

namespace {

QString stored(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

std::optional<int> payAccountStatus(db::Connection& db, const QString& code)
{
    const QVariant v = db.scalar(
        QStringLiteral("SELECT tStatus FROM %1 WHERE tCustcode = :c").arg(QString::fromLatin1(t::ChartOfAccount)),
        {{":c", code}});
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

void MemoStore::checkParty(const QString& code) const
{
    const bool found = db_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tCustcode = :c AND nLevel = 1 "
                                                 "AND (nCustType = :k OR nCustType = 9)")
                                      .arg(QString::fromLatin1(t::ChartOfAccount)),
                                  {{":c", code}, {":k", kind_.partyType}});
    if (!found)
        throw core::Error(kind_.partyType == 7 ? QStringLiteral("No Customer Found") : QStringLiteral("No Supplier Found"));
}

QString MemoStore::saveNew(const MemoHeader& h)
{
    const std::pair<core::Money, const char*> figures[] = {
        {h.bill, "The bill amount"},  {h.commissionPercent, "The commission percentage"},
        {h.commission, "The commission"}, {h.vatPercent, "The VAT percentage"},
        {h.vat, "The VAT"},           {h.total, "The total"},
        {h.received, "The received amount"}, {h.balance, "The bill balance"},
        {h.previousDue, "The party balance"},
    };
    for (const auto& [value, what] : figures) checkStorable(value, QString::fromLatin1(what));

    const QString date = core::DateText::toStored(h.date);
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    checkParty(h.party);
    if (!db_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tuser = :u").arg(QString::fromLatin1(kind_.staging)),
                    {{":u", user_}}))
        throw core::Error(QStringLiteral("The memo has no lines to save."));
    const QString number = db::DocumentNumber::next(db_, kind_.numbers, QString(kind_.letter), date);
    moveLines(number, date);
    if (kind_.sellsPieces) markSoldSerials();
    if (kind_.setsPurchasePrice) setPurchasePrices();
    writeHeader(number, h);
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE tuser = :u").arg(QString::fromLatin1(kind_.staging)), {{":u", user_}});
    if (beforeCommit) beforeCommit();
    tx.commit();
    return number;
}

void MemoStore::moveLines(const QString& number, const QString& date)
{
    const QString cost = kind_.lineCost ? QStringLiteral(", n1") : QString();
    db_.exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, "
                            "tDesc, tPRate, nAmount%3, nVouPost, tuser) "
                            "SELECT :d, :m, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
                            "nAmount%3, nVouPost, :u FROM %2 WHERE tuser = :u ORDER BY extNUM1")
                 .arg(QString::fromLatin1(kind_.lines), QString::fromLatin1(kind_.staging), cost),
             {{":d", date}, {":m", number}, {":u", user_}});
}

void MemoStore::markSoldSerials()
{
    // For each staged line: the first purchase line (lowest memo number) of its item and serial
    // is marked sold.
    const QString p = QString::fromLatin1(t::Purchase);
    // The lowest memo is looked up once per staged line, not once per candidate purchase line:
    // an item bought thousands of times without a serial would otherwise cost thousands squared.
    db_.exec(QStringLiteral("UPDATE %1 SET t1 = 'X' WHERE t1 = '-' "
                            "AND (tItemCode, tDesc, tMemo) IN (SELECT s.tItemCode, s.tDesc, (SELECT MIN(f.tMemo) FROM %1 AS f "
                            "WHERE f.tItemCode = s.tItemCode AND f.tDesc = s.tDesc) FROM %2 AS s WHERE s.tuser = :u)")
                 .arg(p, QString::fromLatin1(kind_.staging)),
             {{":u", user_}});
}

void MemoStore::setPurchasePrices()
{
    // One statement for all bought items: each takes the rate of its line staged last.
    const QString staging = QString::fromLatin1(kind_.staging);
    db_.exec(QStringLiteral("UPDATE %1 SET npp = (SELECT s.tPRate FROM %2 AS s WHERE s.extNUM1 = (SELECT MAX(l.extNUM1) "
                            "FROM %2 AS l WHERE l.tuser = :u AND l.tItemCode = %1.tItemCode)) "
                            "WHERE tItemCode IN (SELECT tItemCode FROM %2 WHERE tuser = :u)")
                 .arg(QString::fromLatin1(t::Item), staging),
             {{":u", user_}});
}

void MemoStore::writeHeader(const QString& number, const MemoHeader& h)
{
    const auto status = payAccountStatus(db_, h.payAccount);
    db_.insert(kind_.header, {{"dDate", core::DateText::toStored(h.date)},
                              {"tMemo", number},
                              {"tCustcode", h.party},
                              {"nBillTotal", h.bill.toVariant()},
                              {"nDisPer", h.commissionPercent.toVariant()},
                              {"nDiscount", h.commission.toVariant()},
                              {"nVatPer", h.vatPercent.toVariant()},
                              {"nVat", h.vat.toVariant()},
                              {"nAtp", h.total.toVariant()},
                              {"tf1", stored(h.note)},
                              {"tAccCode", stored(h.payAccount)},
                              {"nBankPost", status && *status == 7 ? 1 : 0},
                              {"nPaidAmount", h.received.toVariant()},
                              {"nDueAdv", h.balance.toVariant()},
                              {"tProID", stored(h.project)},
                              {"tPgNo", stored(h.challan)},
                              {"tNote", stored(h.reference)},
                              {"nPreDue", h.previousDue.toVariant()},
                              {"tuser", user_},
                              {"tComCustName", stored(h.walkInName)}});
}

}  // namespace trade
