/*
 * Reads and writes one owner's rows in one memo kind's staging table. Every statement is built by
 * sql(), which puts in the table and the owner's condition, and owner_.binds() supplies the
 * values. stage() checks the line's figures and texts, then in one transaction checks the item and
 * serial piece, overwrites or inserts the row and checks the bill total before committing.
 * lines(), billTotal() and count() read the same rows, and remove() and clear() delete them.
 * storedVersion() gives the digest that MemoStore's edit checks compare.
 */
#include "trade/MemoStaging.h"

#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "trade/SerialPieces.h"
#include "trade/StoreChecks.h"
#include "trade/StoredAmount.h"


namespace trade {

MemoStaging::MemoStaging(db::Connection& db, const MemoKind& kind, db::StagingOwner owner)
    : db_(db), kind_(kind), owner_(std::move(owner))
{}

// Only %1 and %2 are filled here: a caller adds any %3 with a further arg(), as lines() and
// stage() do.
QString MemoStaging::sql(const char* text) const
{
    return QString::fromLatin1(text).arg(QString::fromLatin1(kind_.staging), owner_.where());
}

std::vector<StagedLine> MemoStaging::lines() const
{
    // A kind without the n1 column selects 0 under the same name, so the read of "n1" below works
    // for both kinds.
    const QString cost = kind_.lineCost ? QStringLiteral("n1") : QStringLiteral("0 AS n1");
    auto q = db_.query(sql("SELECT extNUM1, tMemo, tCustcode, dDate, tItemCode, tItemName, tDesc, tuNit, tQuantity, tProID, "
                           "tPRate, nAmount, %3 FROM %1 WHERE %2 ORDER BY extNUM1 DESC")
                           .arg(cost),
                       owner_.binds());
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
    core::checkWholeTexts({{QStringLiteral("Serial No"), serialAsTyped}, {QStringLiteral("Description"), line.warranty}});
    // A serial is kept without the blanks and invisible characters around it, in the letters typed.
    const QString serial = core::nameText(serialAsTyped);
    // The stored text is "-", but the match below uses the trimmed serial, so a blank serial never
    // finds a row.
    line.serial = serial.isEmpty() ? QStringLiteral("-") : serial;
    if (line.warranty.isEmpty()) line.warranty = QStringLiteral("-");

    db::Row values{{"tMemo", line.memo},
                   {"tCustcode", line.party},
                   {"dDate", line.date},
                   {"tItemCode", line.itemCode},
                   {"tItemName", line.itemName},
                   {"tDesc", line.serial},
                   {"tuNit", line.unit},
                   {"tQuantity", line.quantity.toVariant()},
                   {"tProID", line.warranty},
                   {"tPRate", line.rate.toVariant()},
                   {"nAmount", line.amount.toVariant()}};
    if (kind_.lineCost) values.append({"n1", line.cost.toVariant()});
    values.append({"tuser", owner_.user});
    values.append({"tSession", owner_.session});

    // The item and piece checks, the write and the total check share one transaction, which is
    // committed only after all of them pass.
    db::DbTransaction t(db_, db::DbTransaction::Mode::Immediate);
    checkLineToStage(db_, {line.itemCode, line.serial, line.quantity, line.rate, line.amount}, SerialRule::OnePiece);
    // The piece the line takes or brings must be one the memo could store.
    SerialPieces::checkLineToStage(db_, kind_, line.itemCode, line.serial, line.date,
                                   line.memo == QLatin1String("NIL") ? QString() : line.memo);
    db::Binds binds = owner_.binds();
    // :d is the serial's key, so "ab1" and "AB1" name the same row.
    binds += db::Binds{{":i", line.itemCode}, {":d", core::nameKey(serial)}};
    // An empty serial never matches: each line without one is a line of its own.
    const QVariant found = serial.isEmpty()
                               ? QVariant()
                               : db_.scalar(sql("SELECT MIN(extNUM1) FROM %1 WHERE %2 AND tItemCode = :i AND %3 = :d")
                                                .arg(db::sql::nameKey(QStringLiteral("tDesc"))),
                                            binds);
    qint64 id = 0;
    if (found.isNull()) {
        db_.insert(kind_.staging, values);
        // The new row's id is the session's largest extNUM1, because ids grow with each new row.
        id = db_.scalar(sql("SELECT MAX(extNUM1) FROM %1 WHERE %2"), owner_.binds()).toLongLong();
    } else {
        id = found.toLongLong();
        // The first match keeps its id and takes every value of the new line, quantity and rate
        // included.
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
    db::Binds binds = owner_.binds();
    // The serial is keyed as given: it is not first passed through nameText, as it is in stage().
    binds += db::Binds{{":i", itemCode}, {":d", core::nameKey(serialText)}};
    return db_.exec(sql("DELETE FROM %1 WHERE %2 AND tItemCode = :i AND %3 = :d").arg(db::sql::nameKey(QStringLiteral("tDesc"))),
                    binds);
}

int MemoStaging::clear() { return db::StagingSession::clear(db_, kind_.staging, owner_); }

// Inside stage() this runs in the open transaction, so it counts the line just written.
core::Money MemoStaging::billTotal() const { return db_.sum(sql("SELECT SUM(nAmount) FROM %1 WHERE %2"), owner_.binds()); }

int MemoStaging::count() const { return db_.scalar(sql("SELECT COUNT(*) FROM %1 WHERE %2"), owner_.binds()).toInt(); }

QByteArray storedVersion(db::Connection& db, const char* header, const char* lines, const QString& lineColumns,
                         const QString& number)
{
    // SELECT * takes the whole header row. The lines count only through lineColumns, and ordering
    // them by rowid gives the same digest for the same rows.
    auto h = db.query(QStringLiteral("SELECT * FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(header)), {{":m", number}});
    auto l =
        db.query(QStringLiteral("SELECT %2 FROM %1 WHERE tMemo = :m ORDER BY rowid").arg(QString::fromLatin1(lines), lineColumns),
                 {{":m", number}});
    return db::rowsDigest(h) + db::rowsDigest(l);
}

}  // namespace trade
