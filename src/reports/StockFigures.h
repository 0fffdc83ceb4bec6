#pragma once
#include "core/Money.h"
#include "db/Connection.h"
#include "reports/MovementRows.h"

#include <QString>
#include <vector>

// Stock and sale figures of the item catalogue, shared by the stock report, the item history,
// the summary sale report, the gross profit report and the balance sheet.
//
// The work columns these fills write (tStock and the four summary columns of the item table)
// belong to every user of the company file: the report windows run them on the report reader,
// where the item table is a temporary stand-in of the fill's own (ReportFill, db::standIn), so
// nothing a report computes reaches the company file.
// Every line counts, whichever user saved its document and whatever its posting lock.
namespace reports::stock {

// The four line tables as they change the stock: purchases and sale returns add, sales and
// purchase returns take away.
//
// StockAsOfDate: tStock of every item := tOpnStock plus the signed sum of its lines dated up to
// and including `asOf` ("yymmdd"). One UPDATE; each item's sum seeks the line tables' item
// indexes (tItemCode, dDate, tQuantity).
FillStatement stockAsOfDateStatement(const QString& asOf);
void StockAsOfDate(db::Connection& db, const QString& asOf);

// The one stock value of the program: stock times the purchase price (npp) and stock times the
// sale price (nSalePrice), each rounded half-even to four places. Raises core::Error with the
// amount notice when a value passes the amount limit.
struct ItemStockValue {
    core::Money purValue;
    core::Money saleValue;
};
ItemStockValue itemStockValue(core::Money stock, core::Money purchasePrice, core::Money salePrice);

// The totals over every item of the figures in tStock (as StockAsOfDate left them): the sums of
// the items' values above, so the balance sheet's closing stock equals the stock report's
// total. Raises the amount notice when a stock, a value or a total passes the limit. Without
// the sale value (the balance sheet prints only the purchase value) saleValue stays 0 and a sale
// value past the limit raises nothing.
struct StockValueTotals {
    core::Money purValue;
    core::Money saleValue;
};
enum class StockValues { PurchaseAndSale, PurchaseOnly };
StockValueTotals stockValueTotals(db::Connection& db, StockValues values = StockValues::PurchaseAndSale);

// The re-order warning of an item: "RE-ORDER" when its warning level is above 0 and the stock
// is at or below it, else empty.
QString reOrderWarning(core::Money stock, core::Money warningLevel);
inline const QString ReOrderText = QStringLiteral("RE-ORDER");

// Summary sale columns of every item for the period [from, to] ("yymmdd", both included):
// nsQny / nsTot the quantity and amount of its sale lines, npQny / npTot those of its sale
// return lines (a return counts by its own date). 0 where there is none. One UPDATE from the
// sums grouped by item over the period.
FillStatement summarySaleStatement(const QString& from, const QString& to);
void writeSummarySaleColumns(db::Connection& db, const QString& from, const QString& to);

// Item history of one item up to and including `till` (tbl00ItemLedger, rows of `user`): the
// user's rows emptied, then the opening row (tdate "010101", Status "O", tOpnStock; none when
// the item does not exist), purchases "P" (+), sales "S" (-), purchase returns "Y" (-), sale
// returns "Z" (+), each with the line's date, party (CtrtID) and memo number (Description).
// Their Amounts add up to the item's stock at the end of `till`.
std::vector<FillStatement> itemHistoryPasses(const QString& itemCode, const QString& till, const QString& user);
// The whole item history fill in one transaction.
void fillItemHistory(db::Connection& db, const QString& itemCode, const QString& till, const QString& user);

// The discount of the sale memos dated from `from` to `to` ("yymmdd", both included).
core::Money saleDiscountTotal(db::Connection& db, const QString& from, const QString& to);

}  // namespace reports::stock
