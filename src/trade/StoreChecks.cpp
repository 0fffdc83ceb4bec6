#include "trade/StoreChecks.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "trade/SerialPieces.h"

namespace trade {

namespace t = db::tables;
using core::Money;

namespace {

// The columns that checkLine() reads of the line `alias`: its item as the catalogue holds it
// (`known` 0 without one) and whether its serial names a piece.
QString lineColumns(const QString& alias)
{
    return QStringLiteral("(SELECT COUNT(*) FROM %1 AS i WHERE i.tItemCode = %2.tItemCode) AS known, "
                          "COALESCE((SELECT i.tItemName FROM %1 AS i WHERE i.tItemCode = %2.tItemCode), %2.tItemCode) AS name, "
                          "CASE WHEN %3 THEN 1 ELSE 0 END AS piece")
        .arg(QString::fromLatin1(t::Item), alias, SerialPieces::namesAPiece(alias + QStringLiteral(".tDesc")));
}

void checkLine(const db::Query& q, const LineFigures& l, SerialRule rule)
{
    if (q.integer("known") == 0) throw core::Error(notValidItemCode(l.itemCode));
    checkLineFigures(l.quantity, l.rate, l.amount);
    if (rule == SerialRule::OnePiece && q.integer("piece") != 0 && l.quantity != Money::fromUnits(1))
        throw QuantityRefusal(SerialPieces::onePiece(l.serial, q.text("name")));
}

}  // namespace

QString notValidItemCode(const QString& code) { return QStringLiteral(" '") + code + QStringLiteral("' is not valid Item Code"); }

void checkLineFigures(Money quantity, Money rate, Money amount)
{
    for (const Money& figure : {quantity, rate, amount})
        if (figure.isNegative()) throw core::Error(QString::fromLatin1(NumericRefusal));
    if (quantity.isZero()) throw QuantityRefusal(QString::fromLatin1(MinimumQuantity));
}

void checkLineToStage(db::Connection& db, const LineFigures& line, SerialRule rule)
{
    // A serial (a return line's description may name one) is a name: it never shows as another.
    // Only where a line is added: a stored memo holding such a serial from before is saved again
    // as it stands.
    core::checkNameText(line.serial, rule == SerialRule::OnePiece ? QStringLiteral("Serial No") : QStringLiteral("Description"));
    auto q = db.query(QStringLiteral("SELECT %1 FROM (SELECT :stageItem AS tItemCode, :stageSerial AS tDesc, "
                                     ":stageSerialKey AS tDescKey) AS typed")
                          .arg(lineColumns(QStringLiteral("typed"))),
                      {{":stageItem", line.itemCode}, {":stageSerial", line.serial}, {":stageSerialKey", core::nameKey(line.serial)}});
    q.next();
    checkLine(q, line, rule);
}

void checkStagedLines(db::Connection& db, const char* staging, const QString& where, const db::Binds& binds, SerialRule rule)
{
    // The session's lines of one memo or return: a handful, each checked as its window checks it.
    auto q = db.query(QStringLiteral("SELECT s.tItemCode, s.tDesc, s.tQuantity, s.tPRate, s.nAmount, %1 FROM %2 AS s WHERE %3")
                          .arg(lineColumns(QStringLiteral("s")), QString::fromLatin1(staging), where),
                      binds);
    while (q.next())
        checkLine(q, {q.text("tItemCode"), q.text("tDesc"), q.money("tQuantity"), q.money("tPRate"), q.money("nAmount")}, rule);
}

void checkPayAccount(db::Connection& db, const QString& code)
{
    if (code.isEmpty()) return;
    if (!db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tCustcode = :c AND nLevel = %2 AND tStatus <> %3")
                       .arg(QString::fromLatin1(t::ChartOfAccount), QLatin1String(db::param::AccountLevel),
                            QLatin1String(db::param::StatusTransaction)),
                   {{":c", code}}))
        throw core::Error(QStringLiteral("The payment account %1 is not a cash, bank or card account.").arg(code));
}

void checkProject(db::Connection& db, const QString& code)
{
    if (code.isEmpty()) return;
    if (!db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tProID = :p").arg(QString::fromLatin1(t::Project)), {{":p", code}}))
        throw core::Error(QStringLiteral("The project %1 does not exist.").arg(code));
}

}  // namespace trade
