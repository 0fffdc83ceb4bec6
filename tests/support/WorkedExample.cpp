/*
 * Builds the hand-worked March book that the header describes, through the builder and two direct
 * SQL inserts. The local helpers turn a day number into a memo date key, enter memos and vouchers
 * through CompanyBuilder, and write returns straight into the return tables. enter() first sets up
 * the chart and the items, then the memos, and then the vouchers and returns in date order. Each
 * return needs the number its memo was given, so the memos must be entered before the returns that
 * name them.
 */
#include "WorkedExample.h"

#include "CompanyBuilder.h"
#include "core/Money.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "trade/MemoKind.h"

#include <vector>

namespace testing_support {

namespace {

using core::Money;

// Dereferences the parse result without a check, so every text passed here is a well-formed
// amount.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Pads the day to two digits after the fixed prefix, so dayKey(7) gives "250307" and dayKey(22)
// gives "250322".
QString dayKey(int day) { return QStringLiteral("2503%1").arg(day, 2, 10, QLatin1Char('0')); }

// Enters one memo through CompanyBuilder and returns the number the builder wrote back through its
// out-parameter. The returns need that number to find their memo's lines.
QString memo(db::Connection& db, const trade::MemoKind& kind, const QString& user, int day, const char* party,
             const std::vector<MemoLine>& lines, const char* discount, const char* paid, const char* payAccount)
{
    QString number;
    CompanyBuilder(db).memo(
        kind, dayKey(day), QLatin1String(party), lines,
        {.user = user, .discount = QLatin1String(discount), .paid = QLatin1String(paid), .payAccount = QLatin1String(payAccount)},
        &number);
    return number;
}

// A cheque voucher carries the cheque number "CHQ-1" and the cheque flag. Any other voucher
// carries neither.
void voucher(db::Connection& db, const QString& user, const char* kindClass, int day, const char* debit, const char* credit,
             const char* amount, bool cheque = false)
{
    CompanyBuilder(db).voucher(QLatin1String(kindClass), dayKey(day), QLatin1String(debit), QLatin1String(credit),
                               QLatin1String(amount),
                               {.user = user, .chequeNo = cheque ? QStringLiteral("CHQ-1") : QString(), .cheque = cheque});
}

// A return as the return windows store it: its lines under the returned memo's number, the
// header with nAtp = nBillTotal; a sale-return line keeps its profit per unit (the sale rate
// less the sale line's cost n1) in extNUM1.
void returnOf(db::Connection& db, const QString& user, int day, bool sale, const QString& memo, const char* item,
              const char* quantity)
{
    // Both inserts stamp the return with this one date key.
    const QString date = dayKey(day);
    const char* lines = sale ? db::tables::SaleRet : db::tables::PurRet;
    // QString::arg with four arguments fills %1 to %4. For a sale, %3 and %4 add the extNUM1
    // column and its value. For a purchase, both are empty. For example, 2 x B returned from the
    // credit sale copies rate 35 and gives nAmount ROUND(35 * 2, 4) = 70 and extNUM1 35 - 20 = 15.
    db.exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, "
                           "tPRate, nAmount, tuser%3) SELECT :d, tMemo, tItemCode, tItemName, tCustcode, :q, '00001', "
                           "tuNit, 'N/A', tPRate, ROUND(tPRate * :q, 4), :u%4 FROM %2 WHERE tMemo = :m AND tItemCode = :i")
                .arg(QLatin1String(lines), QLatin1String(sale ? db::tables::Sale : db::tables::Purchase),
                     sale ? QStringLiteral(", extNUM1") : QString(), sale ? QStringLiteral(", tPRate - n1") : QString()),
            {{":d", date}, {":q", m(quantity).toVariant()}, {":u", user}, {":m", memo}, {":i", QLatin1String(item)}});
    // The header sums every line of this memo already in the return table, grouped by memo. For
    // the 22nd that is 70.00, which is written to nBillTotal, nAtp and nDueAdv alike.
    db.exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nDueAdv, tProID, tuser) "
                           "SELECT :d, tMemo, MIN(tCustcode), SUM(nAmount), SUM(nAmount), '-', SUM(nAmount), '00001', :u "
                           "FROM %2 WHERE tMemo = :m GROUP BY tMemo")
                .arg(QLatin1String(sale ? db::tables::SaleRetMst : db::tables::PurRetMst), QLatin1String(lines)),
            {{":d", date}, {":u", user}, {":m", memo}});
}

}  // namespace

// Sets up the chart and items first, because the memos and vouchers below name those accounts and
// item codes.
void WorkedExample::enter(db::Connection& db, const QString& user)
{
    // Capital's opening of -2500 against cash's 2000 gives the net worth of 0.00 before March that
    // the header works out.
    CompanyBuilder(db)
        .named(QStringLiteral("Worked Example Traders"))
        .account(QLatin1String(Bank), QStringLiteral("CITY BANK"), QStringLiteral("007"), {.status = db::Status::OwnBank})
        .account(QLatin1String(Capital), QStringLiteral("OWNER'S CAPITAL"), QStringLiteral("003"),
                 {.opening = QStringLiteral("-2500")})
        .account(QLatin1String(Rent), QStringLiteral("RENT"), QStringLiteral("002"))
        .account(QLatin1String(Customer), QStringLiteral("HARBOUR STORES"), QStringLiteral("C"),
                 {.partyKind = db::CustType::Customer})
        .account(QLatin1String(CreditSupplier), QStringLiteral("MILL SUPPLY"), QStringLiteral("S"),
                 {.partyKind = db::CustType::Supplier})
        .account(QLatin1String(CashSupplier), QStringLiteral("MARKET WHOLESALE"), QStringLiteral("S"),
                 {.partyKind = db::CustType::Supplier});
    // Cash is not added by the builder above. This UPDATE sets the opening balance on the cash row
    // already in the chart, and it changes nothing if no row has that code.
    db.exec(QStringLiteral("UPDATE %1 SET nOpnBal = :b WHERE tCustcode = :c").arg(db::tables::ChartOfAccount),
            {{":b", m("2000").toVariant()}, {":c", QLatin1String(Cash)}});

    // The item fields run purchase price, sale price, opening stock and unit. Item B has no
    // opening stock.
    CompanyBuilder(db)
        .unit(QStringLiteral("PCS"))
        .category(QStringLiteral("001"), QStringLiteral("GOODS"))
        .item(QStringLiteral("001-0001"), QStringLiteral("ITEM A"), QStringLiteral("GOODS"), QStringLiteral("50"),
              QStringLiteral("80"), QStringLiteral("10"), QStringLiteral("PCS"))
        .item(QStringLiteral("001-0002"), QStringLiteral("ITEM B"), QStringLiteral("GOODS"), QStringLiteral("20"),
              QStringLiteral("35"), {}, QStringLiteral("PCS"));

    const auto& purchase = trade::MemoKind::purchase();
    const auto& sale = trade::MemoKind::sale();
    // This purchase has nothing paid, so it stays on credit. Its number is kept for the purchase
    // return on the 25th.
    const QString creditPurchase = memo(db, purchase, user, 3, CreditSupplier, {{"001-0002", "30", "20", "0"}}, "0", "0", Cash);
    memo(db, purchase, user, 5, CashSupplier, {{"001-0001", "6", "50", "0"}}, "0", "300", Cash);
    // The paid amount equals the memo total, 4 x 80 = 320, so the sale is settled in cash at once.
    memo(db, sale, user, 7, WalkIn, {{"001-0001", "4", "80", "50"}}, "0", "320", Cash);
    // The total is 3 x 80 + 10 x 35 = 590, less the 10 discount, which gives 580. Nothing is paid,
    // so it stays on credit. Its number is kept for the sale return on the 22nd.
    const QString creditSale =
        memo(db, sale, user, 10, Customer, {{"001-0001", "3", "80", "50"}, {"001-0002", "10", "35", "20"}}, "10", "0", Cash);
    voucher(db, user, "D06frmExp", 12, Rent, Cash, "150");
    voucher(db, user, "D01frmRecVouR", 15, Cash, Customer, "300");
    voucher(db, user, "D02frmPayVouP", 18, CreditSupplier, Cash, "400");
    voucher(db, user, "D03frmTrans", 20, Bank, Cash, "1000");
    // The returns run after the vouchers to keep the book in date order. Each return uses the memo
    // number captured above.
    returnOf(db, user, 22, true, creditSale, "001-0002", "2");
    returnOf(db, user, 25, false, creditPurchase, "001-0002", "5");
    voucher(db, user, "D01frmRecVouR", 28, Bank, Customer, "200", true);
}

// The purchase is 5 x 20 = 100 with a discount of 10. Nothing is paid, so the supplier is owed 90.
void WorkedExample::commissionPurchase(db::Connection& db, const QString& user)
{
    memo(db, trade::MemoKind::purchase(), user, 26, CreditSupplier, {{"001-0002", "5", "20", "0"}}, "10", "0", Cash);
}

}  // namespace testing_support
