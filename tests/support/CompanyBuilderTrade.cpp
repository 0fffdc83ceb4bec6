// The catalogue records and memos of CompanyBuilder, written by the trade layer's own rule classes.
#include "CompanyBuilder.h"

#include "core/DateText.h"
#include "core/Error.h"
#include "core/Money.h"
#include "trade/Catalogue.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/MemoTotals.h"
#include "trade/ReturnStore.h"

namespace testing_support {

namespace {

// Every typed quantity, rate, price and cost in this file passes through here; the result of
// parseOrZero is dereferenced as it stands.
core::Money money(const QString& text) { return *core::Money::parseOrZero(text); }

// A memo's or a return's line of the item as typed: its amount the quantity at the rate.
template <class Line>
Line lineOf(const trade::Item& item, const QString& party, const QString& date, const MemoLine& typed)
{
    // Serves both staged memo lines and return lines, because it sets only the fields the two
    // share; the code, name and unit come from the stored item.
    Line line;
    line.party = party;
    line.date = date;
    line.itemCode = item.code;
    line.itemName = item.name;
    line.unit = item.unit;
    line.quantity = money(typed.quantity);
    line.rate = money(typed.rate);
    // The amount is derived, not typed: quantity 3 at rate 12.50 gives 37.50.
    line.amount = line.quantity.times(line.rate);
    return line;
}

}  // namespace

CompanyBuilder& CompanyBuilder::unit(const QString& unit)
{
    // Goes through the unit store, so the unit is saved as the program's own rule class saves it.
    trade::UnitStore(db_).save(unit);
    return *this;
}

CompanyBuilder& CompanyBuilder::category(const QString& code, const QString& name)
{
    // Added through the category store, which applies its own rules to the code and name.
    trade::CategoryStore(db_).add(code, name, false);
    return *this;
}

CompanyBuilder& CompanyBuilder::item(const QString& code, const QString& name, const QString& category,
                                     const QString& purchasePrice, const QString& salePrice, const QString& openingStock,
                                     const QString& unit)
{
    trade::Item e;
    e.code = code;
    e.name = name;
    e.group = category;
    e.unit = unit;
    e.purchasePrice = money(purchasePrice);
    e.salePrice = money(salePrice);
    e.openingStock = money(openingStock);
    // An item names a stored unit: one the book has not listed yet is added, as the item
    // window's Create Unit would.
    if (!unit.isEmpty() && !trade::UnitStore(db_).find(unit)) trade::UnitStore(db_).save(unit);
    // The item is added only after its unit is in place, because an item names a stored unit.
    trade::ItemStore(db_).add(e);
    return *this;
}

CompanyBuilder& CompanyBuilder::memo(const trade::MemoKind& kind, const QString& date, const QString& party,
                                     const std::vector<MemoLine>& lines, const MemoRow& row, QString* number)
{
    // Each line is staged under this kind and user before the header is saved with the same kind
    // and user.
    trade::MemoStaging staging(db_, kind, row.user);
    trade::ItemStore items(db_);
    core::Money bill;
    for (const MemoLine& l : lines) {
        // The result of items.find is dereferenced, so each line's item code must already be in
        // the book, for example added with item.
        trade::StagedLine s = lineOf<trade::StagedLine>(*items.find(l.item), party, date, l);
        s.cost = money(l.cost);
        // The bill is the sum of the line amounts: 2 at 100 plus 1 at 50 gives a bill of 250.
        bill += s.amount;
        staging.stage(s, QString());
    }
    trade::MemoHeader h;
    h.date = core::DateText::fromStored(date);
    h.party = party;
    h.bill = bill;
    h.commission = money(row.discount);
    // Without VAT or a typed commission the figures are plain arithmetic: bill 250, discount 10
    // and paid 200 give a total of 240 and a balance of 40.
    h.total = bill - h.commission;
    h.payAccount = row.payAccount;
    h.received = money(row.paid);
    h.balance = h.total - h.received;
    // With VAT or a typed commission, MemoTotals works out the figures in the window's order, and
    // its commission, VAT, total and balance replace the ones set above.
    if (!row.vatPercent.isEmpty() || row.commissionTyped) {
        // The footer as the window drives it: percentages proposed, the bill, the typed amount.
        using F = trade::MemoTotals::Field;
        trade::MemoTotals footer;
        footer.set(F::VatPercent, row.vatPercent);
        // Both commission fields are set to zero before the bill, so the commission proposed from
        // the percentage starts at zero.
        footer.set(F::CommissionPercent, QStringLiteral("0"));
        footer.set(F::Commission, QStringLiteral("0"));
        footer.setBillSum(bill);
        if (row.commissionTyped) {
            // The commission is cleared and then entered again, as a user types over the proposed
            // amount, so the typed figure stands in place of the proposal.
            footer.set(F::Commission, QString());
            footer.set(F::Commission, row.discount);
        }
        // An empty paid amount is entered as 0, so the footer still works out a balance.
        footer.set(F::Received, row.paid.isEmpty() ? QStringLiteral("0") : row.paid);
        h.commission = footer.value(F::Commission);
        h.vatPercent = footer.value(F::VatPercent);
        h.vat = footer.value(F::Vat);
        h.total = footer.value(F::Total);
        h.balance = footer.value(F::Balance);
    }
    h.project = row.project;
    // The number returned by saveNew is passed back only when the caller gave a place for it.
    const QString stored = trade::MemoStore(db_, kind, row.user).saveNew(h);
    if (number) *number = stored;
    return *this;
}

CompanyBuilder& CompanyBuilder::returnOf(const trade::ReturnKind& kind, const QString& date, const QString& memo,
                                         const QString& party, const std::vector<MemoLine>& lines, const QString& user)
{
    trade::ItemStore items(db_);
    for (const MemoLine& l : lines) {
        trade::ReturnLine line = lineOf<trade::ReturnLine>(*items.find(l.item), party, date, l);
        line.memo = memo;
        // Each line gets a fresh ReturnStaging; any outcome other than Added throws an error
        // naming the item, so no test goes on with a return that is missing a line.
        if (trade::ReturnStaging(db_, kind, user).stage(line, false).outcome != trade::ReturnStaging::Outcome::Added)
            throw core::Error(QStringLiteral("The return line of %1 was not staged.").arg(l.item));
    }
    trade::ReturnHeader h;
    h.date = core::DateText::fromStored(date);
    h.memo = memo;
    h.party = party;
    // The payment account is fixed to the same code that MemoRow uses by default.
    h.payAccount = QStringLiteral("006-001");
    // The header is saved only after every line has been staged, with the same kind and user.
    trade::ReturnStore(db_, kind, user).save(h, false);
    return *this;
}

}  // namespace testing_support
