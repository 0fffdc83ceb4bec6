#pragma once
#include "trade/MemoKind.h"

namespace trade {

// What tells a sale return from a purchase return: the returned memo's kind, the return's own
// tables, the party and report views, the captions of its window and the way its lines move the
// stored stock figure. Everything else about the two returns is one shared set of rules and one
// window.
struct ReturnKind {
    const MemoKind& memo;     // the kind of memo a return is taken against
    const char* header;       // return headers, one per returned memo (quoted name)
    const char* lines;        // return lines (quoted name)
    const char* staging;      // per-user staging lines (quoted name)
    const char* parties;      // view: parties of stored memos with the memo date
    const char* reportView;   // the report source, unquoted, as a selection names it
    const char* reportBase;   // report definition file base name
    const char* reportTitle;  // the preview's title
    const char* windowName;   // window class name
    const char* caption;      // window caption
    const char* titleText;    // title label
    const char* dateLabel;    // the memo date picker's label
    const char* partyLabel;   // the party list's label
    int stockSign;            // a stored line moves tStock by stockSign * quantity
    bool profit;              // lines keep the profit per unit of the memo line (extNUM1)

    static const ReturnKind& sale();
    static const ReturnKind& purchase();
    // The return taken against memos of `memo`'s kind.
    static const ReturnKind& of(const MemoKind& memo);
};

}  // namespace trade
