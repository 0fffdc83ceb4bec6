#pragma once
#include "TradeFixture.h"
#include "trade/ReturnKind.h"
#include "trade/ReturnStore.h"

// A small book for the return rules and windows: one customer and one supplier, three items with
// a stored stock figure of 10, a sale memo and a purchase memo dated 5 March 2024 (item A twice,
// 2 + 3 units, and item B once), and the bank and cash accounts.
namespace trade_test {

struct ReturnFixture : TradeFixture {
    ReturnFixture();

    // The memo of a kind in the fixture: "S240305001" or "P240305001".
    static QString memoOf(const trade::ReturnKind& kind);
    static QString partyOf(const trade::ReturnKind& kind);

    // A memo line: item, quantity, rate and cost (cost kept on sale lines only).
    void addMemoLine(const trade::ReturnKind& kind, const QString& memo, const QString& item, double quantity, double rate,
                     double cost = 0, const QString& serial = QStringLiteral("-"));
    void addMemo(const trade::ReturnKind& kind, const QString& memo, const QString& party, const QString& date,
                 const QString& user = QStringLiteral("ANNA"));

    // A line staged by a user (in a window session) for the fixture memo of the kind.
    trade::ReturnStaging::Result stage(const trade::ReturnKind& kind, const QString& item, double quantity,
                                       const db::StagingOwner& owner = "ANNA", bool editing = false);
    // Stores the staged lines of the kind's fixture memo.
    core::Money store(const trade::ReturnKind& kind, bool editing = false, const db::StagingOwner& owner = "ANNA");

    core::Money stock(const QString& item);
    int count(const char* table, const QString& where = QStringLiteral("1 = 1"));
};

}  // namespace trade_test
