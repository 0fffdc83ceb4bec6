#pragma once
#include "core/Money.h"
#include "trade/MemoKind.h"

#include <QString>

namespace db {
class Connection;
}

namespace trade {

// A party's stored memos of one kind, whatever their date, user or lock (returns do not reduce
// them): how many, their totals, their commission and what was paid with them.
struct PartyFigures {
    int memos = 0;
    core::Money total;
    core::Money commission;
    core::Money paid;

    // One statement on the memo headers of the party.
    static PartyFigures read(db::Connection& db, const MemoKind& kind, const QString& partyCode);
};

}  // namespace trade
