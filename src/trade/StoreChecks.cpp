#include "trade/StoreChecks.h"

#include "core/Error.h"
#include "db/Tables.h"
#include "db/ValueSets.h"

namespace trade {

namespace t = db::tables;

QString notValidItemCode(const QString& code) { return QStringLiteral(" '") + code + QStringLiteral("' is not valid Item Code"); }

void checkLineToStage(db::Connection& db, const QString& itemCode, core::Money quantity, core::Money rate, core::Money amount)
{
    for (const core::Money& figure : {quantity, rate, amount})
        if (figure.isNegative()) throw core::Error(QString::fromLatin1(NumericRefusal));
    if (!db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tItemCode = :i").arg(QString::fromLatin1(t::Item)), {{":i", itemCode}}))
        throw core::Error(notValidItemCode(itemCode));
}

void checkStagedLines(db::Connection& db, const char* staging, const QString& where, const db::Binds& binds)
{
    auto q =
        db.query(QStringLiteral("SELECT s.tItemCode, (SELECT COUNT(*) FROM %1 AS i WHERE i.tItemCode = s.tItemCode) AS known, "
                                "CASE WHEN s.tQuantity < 0 OR s.tPRate < 0 OR s.nAmount < 0 THEN 1 ELSE 0 END AS negative "
                                "FROM %2 AS s WHERE %3 AND (s.tQuantity < 0 OR s.tPRate < 0 OR s.nAmount < 0 "
                                "OR NOT EXISTS (SELECT 1 FROM %1 AS i WHERE i.tItemCode = s.tItemCode))")
                     .arg(QString::fromLatin1(t::Item), QString::fromLatin1(staging), where),
                 binds);
    if (!q.next()) return;
    if (q.integer("known") == 0) throw core::Error(notValidItemCode(q.text("tItemCode")));
    throw core::Error(QString::fromLatin1(NumericRefusal));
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
