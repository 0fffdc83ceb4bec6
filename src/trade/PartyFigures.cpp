/*
 * Reads how many memos of one kind a party has, and the sums of their total, commission and paid
 * amounts, from that kind's header table in one aggregate query.
 */
#include "trade/PartyFigures.h"

#include "db/Connection.h"

namespace trade {

PartyFigures PartyFigures::read(db::Connection& db, const MemoKind& kind, const QString& partyCode)
{
    // The table name is spliced in as text because it cannot be bound; only the party code is a
    // parameter.
    auto q = db.query(QStringLiteral("SELECT COUNT(tMemo) AS memos, SUM(nAtp) AS total, SUM(nDiscount) AS commission, "
                                     "SUM(nPaidAmount) AS paid FROM %1 WHERE tCustcode = :c")
                          .arg(QString::fromLatin1(kind.header)),
                      {{":c", partyCode}});
    PartyFigures f;
    if (q.next()) {
        f.memos = q.integer("memos");
        f.total = q.money("total");
        f.commission = q.money("commission");
        f.paid = q.money("paid");
    }
    return f;
}

}  // namespace trade
