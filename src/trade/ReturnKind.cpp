/*
 * Builds the sale and purchase return kinds, each once as a function-local static, and maps a memo
 * kind to the return taken against it. A stored sale return line raises the item's stock by its
 * quantity and keeps the line's profit. A stored purchase return line lowers the stock and keeps
 * no profit. Callers hold references to these statics, which live for the rest of the program.
 */
#include "trade/ReturnKind.h"

#include "db/Tables.h"

#include <string_view>

namespace trade {

namespace t = db::tables;

const ReturnKind& ReturnKind::sale()
{
    static const ReturnKind k{MemoKind::sale(),
                              t::SaleRetMst,
                              t::SaleRet,
                              t::SaleRetTemp,
                              t::SaleParties,
                              "5qrSaleMemoRet",
                              "rptSaleRetMemo",
                              "Sale Return",
                              "c10frmSaleReturn",
                              "Sales Return",
                              "SALE Return",
                              "Sale Date",
                              "Customer",
                              +1,
                              true};
    return k;
}

const ReturnKind& ReturnKind::purchase()
{
    // The -1 makes each stored purchase return line take its quantity off tStock.
    static const ReturnKind k{MemoKind::purchase(),
                              t::PurRetMst,
                              t::PurRet,
                              t::PurRetTemp,
                              t::PurchaseParties,
                              "3qrpurchaseMemoRet",
                              "rptPurRetMemo",
                              "Purchase Return",
                              "c04frmPurReturn",
                              "Purchase Return",
                              "Purchase Return",
                              "Pur. Date",
                              "Supplier",
                              -1,
                              false};
    return k;
}

// Any memo kind whose header differs from the sale header maps to the purchase return.
const ReturnKind& ReturnKind::of(const MemoKind& memo)
{
    // Table names are compared as texts: two copies of one name need not share an address.
    return std::string_view(memo.header) == sale().memo.header ? sale() : purchase();
}

}  // namespace trade
