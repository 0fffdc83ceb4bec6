#include "trade/MemoStaging.h"

#include "db/Connection.h"
#include "db/Transaction.h"
#include "trade/StoreChecks.h"
#include "trade/StoredAmount.h"

#include <QCryptographicHash>

namespace trade {

namespace {
// Texts are stored as typed, also when empty (never as NULL).
QString stored(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
}  // namespace

MemoStaging::MemoStaging(db::Connection& db, const MemoKind& kind, QString user) : db_(db), kind_(kind), user_(std::move(user)) {}

std::vector<StagedLine> MemoStaging::lines() const
{
    const QString cost = kind_.lineCost ? QStringLiteral("n1") : QStringLiteral("0 AS n1");
    auto q = db_.query(QStringLiteral("SELECT extNUM1, tMemo, tCustcode, dDate, tItemCode, tItemName, tDesc, tuNit, "
                                      "tQuantity, tProID, tPRate, nAmount, %1 FROM %2 WHERE tuser = :u "
                                      "ORDER BY extNUM1 DESC")
                           .arg(cost, QString::fromLatin1(kind_.staging)),
                       {{":u", user_}});
    std::vector<StagedLine> out;
    while (q.next()) {
        StagedLine l;
        l.id = q.value(0).toLongLong();
        l.memo = q.text("tMemo");
        l.party = q.text("tCustcode");
        l.date = q.text("dDate");
        l.itemCode = q.text("tItemCode");
        l.itemName = q.text("tItemName");
        l.serial = q.text("tDesc");
        l.unit = q.text("tuNit");
        l.quantity = q.money("tQuantity");
        l.warranty = q.text("tProID");
        l.rate = q.money("tPRate");
        l.amount = q.money("nAmount");
        l.cost = q.money("n1");
        out.push_back(l);
    }
    return out;
}

qint64 MemoStaging::stage(StagedLine line, const QString& serialAsTyped)
{
    checkStorable(line.quantity, QStringLiteral("The quantity"));
    checkStorable(line.rate, QStringLiteral("The rate"));
    checkStorable(line.amount, QStringLiteral("The amount"));
    checkStorable(line.cost, QStringLiteral("The purchase price"));
    line.serial = serialAsTyped.isEmpty() ? QStringLiteral("-") : serialAsTyped;
    if (line.warranty.isEmpty()) line.warranty = QStringLiteral("-");

    db::Row values{{"tMemo", stored(line.memo)},         {"tCustcode", stored(line.party)},        {"dDate", stored(line.date)},
                   {"tItemCode", stored(line.itemCode)}, {"tItemName", stored(line.itemName)},     {"tDesc", line.serial},
                   {"tuNit", stored(line.unit)},         {"tQuantity", line.quantity.toVariant()}, {"tProID", line.warranty},
                   {"tPRate", line.rate.toVariant()},    {"nAmount", line.amount.toVariant()}};
    if (kind_.lineCost) values.append({"n1", line.cost.toVariant()});
    values.append({"tuser", user_});

    db::DbTransaction t(db_);
    checkLineToStage(db_, line.itemCode, line.quantity, line.rate, line.amount);
    const QVariant found = db_.scalar(QStringLiteral("SELECT MIN(extNUM1) FROM %1 WHERE tuser = :u AND tItemCode = :i "
                                                     "AND tDesc = :d")
                                          .arg(QString::fromLatin1(kind_.staging)),
                                      {{":u", user_}, {":i", line.itemCode}, {":d", serialAsTyped}});
    qint64 id = 0;
    if (found.isNull()) {
        db_.insert(kind_.staging, values);
        id = db_.scalar(QStringLiteral("SELECT MAX(extNUM1) FROM %1 WHERE tuser = :u").arg(QString::fromLatin1(kind_.staging)),
                        {{":u", user_}})
                 .toLongLong();
    } else {
        id = found.toLongLong();
        db_.update(kind_.staging, {{"extNUM1", id}}, values);
    }
    // The memo's bill is the sum of its lines: a line that takes it past what a company file
    // holds is refused with the rest.
    checkStorable(billTotal(), QStringLiteral("The bill amount"));
    t.commit();
    return id;
}

int MemoStaging::remove(const QString& itemCode, const QString& serialText)
{
    return db_.exec(QStringLiteral("DELETE FROM %1 WHERE tuser = :u AND tItemCode = :i AND tDesc = :d")
                        .arg(QString::fromLatin1(kind_.staging)),
                    {{":u", user_}, {":i", itemCode}, {":d", serialText}});
}

int MemoStaging::clear()
{
    return db_.exec(QStringLiteral("DELETE FROM %1 WHERE tuser = :u").arg(QString::fromLatin1(kind_.staging)), {{":u", user_}});
}

core::Money MemoStaging::billTotal() const
{
    return db_.sum(QStringLiteral("SELECT SUM(nAmount) FROM %1 WHERE tuser = :u").arg(QString::fromLatin1(kind_.staging)),
                   {{":u", user_}});
}

QByteArray MemoStaging::version() const
{
    auto q =
        db_.query(QStringLiteral("SELECT * FROM %1 WHERE tuser = :u ORDER BY extNUM1").arg(QString::fromLatin1(kind_.staging)),
                  {{":u", user_}});
    return rowsDigest(q);
}

QByteArray rowsDigest(db::Query& rows)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    while (rows.next()) {
        for (int i = 0; i < rows.columnCount(); ++i) {
            const QVariant v = rows.value(i);
            // A NULL and an empty text differ; the separators keep "ab","c" apart from "a","bc".
            digest.addData(v.isNull() ? QByteArray("\x01") : v.toString().toUtf8());
            digest.addData(QByteArrayView("\x1f"));
        }
        digest.addData(QByteArrayView("\x1e"));
    }
    return digest.result();
}

int MemoStaging::count() const
{
    return db_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tuser = :u").arg(QString::fromLatin1(kind_.staging)),
                {{":u", user_}})
        .toInt();
}

}  // namespace trade
