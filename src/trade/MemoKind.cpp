/*
 * Defines the two memo kinds as function-local statics, built on the first call and returned by
 * reference, so MemoStaging and MemoStore can hold a const MemoKind& for as long as they live.
 */
#include "trade/MemoKind.h"

#include "db/Tables.h"
#include "db/ValueSets.h"

namespace trade {

const MemoKind& MemoKind::sale()
{
    // Sale: customers are the parties, lines carry the cost n1, saving marks the serials sold, and
    // no purchase price is set.
    static const MemoKind k{db::tables::SaleMst,
                            db::tables::Sale,
                            db::tables::SaleTemp,
                            QLatin1Char('S'),
                            db::series::SaleMemo,
                            db::CustType::Customer,
                            true,
                            true,
                            false,
                            db::tables::SaleRetMst,
                            "Can not be deleted before you delete Sales return."};
    return k;
}

const MemoKind& MemoKind::purchase()
{
    // Purchase: suppliers are the parties, there is no cost column, and saving sets each bought
    // item's purchase price to its line's rate.
    static const MemoKind k{db::tables::PurchaseMst,
                            db::tables::Purchase,
                            db::tables::PurchaseTemp,
                            QLatin1Char('P'),
                            db::series::PurchaseMemo,
                            db::CustType::Supplier,
                            false,
                            false,
                            true,
                            db::tables::PurRetMst,
                            "Can not be deleted before you delete Purchase return."};
    return k;
}

}  // namespace trade
