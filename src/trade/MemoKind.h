#pragma once
#include "db/DocumentNumber.h"

#include <QString>

namespace trade {

// What tells a sale memo from a purchase memo to the shared memo classes: the tables it lives
// in, its number letter, its party classes, the columns in which the two kinds differ and what
// keeps a stored memo from being deleted.
struct MemoKind {
    const char* header;              // header table, one row per memo number (quoted name)
    const char* lines;               // line table (quoted name)
    const char* staging;             // per-user staging lines (quoted name)
    QChar letter;                    // first character of the memo number
    db::NumberSeries numbers;        // where the numbers are drawn
    int partyType;                   // db::CustType::Customer or Supplier; Both serves both
    bool lineCost;                   // lines and staging rows carry the cost per unit n1
    bool sellsPieces;                // saving marks the serials of the lines sold on their purchase lines
    bool setsPurchasePrice = false;  // saving sets each bought item's purchase price to its line's rate
    const char* returnHeader;        // headers of the returns taken against memos of the kind
    const char* returnRefusal;       // why a memo with a stored return cannot be deleted

    static const MemoKind& sale();
    static const MemoKind& purchase();
};

}  // namespace trade
