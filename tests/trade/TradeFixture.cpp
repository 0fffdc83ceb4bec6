/*
 * Test helpers for the trade tests. They parse money text, build staged lines and memo headers,
 * and fill a company through the company builder or direct row inserts. They also count a user's
 * staged rows and dump tables as sorted text for before-and-after comparisons. SaleBook prepares a
 * sale company: a customer, a supplier, a bank account, two items, and one purchase that brings
 * the phone serials and the cables. checkPartyPicks types into a memo window's party box and
 * checks where each pick lands.
 */
#include "TradeFixture.h"
#include "WindowDriver.h"

#include "CompanyBuilder.h"
#include "db/Tables.h"
#include "trade/MemoWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

using testing_support::focused;
using testing_support::pressEnter;
using testing_support::typeInto;

namespace trade_test {

namespace t = db::tables;

// The text must parse as money, because the parse result is dereferenced without a check.
core::Money m(const char* text) { return *core::Money::parse(QString::fromLatin1(text)); }

trade::StagedLine line(const char* item, const char* quantity, const char* amount, const char* party)
{
    trade::StagedLine l;
    l.itemCode = QString::fromLatin1(item);
    l.itemName = QStringLiteral("Item ") + l.itemCode;
    l.party = QString::fromLatin1(party);
    l.quantity = m(quantity);
    // The amount sets the rate below: quantity "2" and amount "10" give rate 5, and a zero
    // quantity keeps the rate equal to the amount rather than dividing by zero.
    l.amount = m(amount);
    // The rate the line entry would show for that amount.
    l.rate = l.quantity.isZero() ? l.amount : l.amount.dividedBy(l.quantity);
    l.cost = m("1");
    return l;
}

// Snapshot of five tables in a fixed order, each sorted by rows(), so two snapshots compare equal
// whatever order the rows were written in.
QStringList TradeFixture::memoBook()
{
    QStringList out;
    for (const char* table : {t::SaleMst, t::Sale, t::SaleTemp, t::Purchase, t::Item}) out << rows(table);
    return out;
}

// Every fixture starts with ANNA as the current user, so windows opened without a user stage under
// her name.
TradeFixture::TradeFixture() { state->CurrentUser = QStringLiteral("ANNA"); }

// Counts the user's rows in any session, including rows with the empty session key.
int TradeFixture::stagedRows(const char* table, const char* user)
{
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tuser = :u").arg(QString::fromLatin1(table)),
                {{":u", QString::fromLatin1(user)}})
        .toInt();
}

// custType 7 files the party under head "C", 8 under "S" as a liability, and any other type under
// "B". An active argument of 0 makes the account active.
void TradeFixture::addParty(const QString& code, const QString& name, int custType, const QString& opening, int active,
                            const QString& commission)
{
    const QString head = custType == 7 ? QStringLiteral("C") : custType == 8 ? QStringLiteral("S") : QStringLiteral("B");
    testing_support::CompanyBuilder(db()).account(
        code, name, head,
        {.active = active == 0,
         .type = custType == 8 ? QStringLiteral("LIABILITIES") : QStringLiteral("ASSETS"),
         .partyKind = custType,
         .opening = opening,
         .commission = commission});
}

// Payment accounts sit under head "006" as assets, with the given status.
void TradeFixture::addPayAccount(const QString& code, const QString& name, int status)
{
    testing_support::CompanyBuilder(db()).account(code, name, QStringLiteral("006"),
                                                  {.status = status, .type = QStringLiteral("ASSETS")});
}

void TradeFixture::addItem(const QString& code, const QString& name, const QString& purchasePrice, const QString& salePrice,
                           const QString& opening)
{
    testing_support::CompanyBuilder(db()).item(code, name, QStringLiteral("GENERAL"), purchasePrice, salePrice, opening,
                                               QStringLiteral("pcs"));
}

// The rate is optional; when given, the amount is rate times quantity, so rate "50" and quantity
// "1" store 50. The quantity column always gets the double.
void TradeFixture::addLine(const char* table, const QString& memo, const QString& item, const QString& serial,
                           const QString& quantity, const QString& date, const QString& rate)
{
    db::Row row{{"dDate", date}, {"tMemo", memo}, {"tItemCode", item}, {"tDesc", serial}, {"tQuantity", quantity.toDouble()}};
    if (!rate.isEmpty()) {
        const core::Money r = *core::Money::parse(rate);
        row.append({"tPRate", r.toVariant()});
        row.append({"nAmount", r.times(*core::Money::parse(quantity)).toVariant()});
    }
    db().insert(table, row);
}

// Paid and commission are written only for sale and purchase headers, with the commission in
// nDiscount; other tables get date, memo, party and total.
void TradeFixture::addHeader(const char* table, const QString& memo, const QString& party, const QString& total,
                             const QString& paid, const QString& commission, const QString& date)
{
    db::Row row{{"dDate", date}, {"tMemo", memo}, {"tCustcode", party}, {"nAtp", total.toDouble()}};
    if (QString::fromLatin1(table) == QString::fromLatin1(t::SaleMst) ||
        QString::fromLatin1(table) == QString::fromLatin1(t::PurchaseMst)) {
        row.append({"nPaidAmount", paid.toDouble()});
        row.append({"nDiscount", commission.toDouble()});
    }
    db().insert(table, row);
}

// Each row becomes its columns joined by '|', and the list is sorted so query order never matters.
QStringList TradeFixture::rows(const char* table)
{
    QStringList out;
    db::Query q = db().query(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table)));
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.columnCount(); ++i) cols << q.value(i).toString();
        out << cols.join(u'|');
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString TradeFixture::purchaseMark(const QString& memo, const QString& item, const QString& serial)
{
    return db()
        .scalar(QStringLiteral("SELECT t1 FROM %1 WHERE tMemo = :m AND tItemCode = :i AND tDesc = :d")
                    .arg(QString::fromLatin1(t::Purchase)),
                {{":m", memo}, {":i", item}, {":d", serial}})
        .toString();
}

// Purchase P240101001 brings phone serials SN-1 and SN-2 at 50 each and ten cables under the
// serial "-" at 2 each.
SaleBook::SaleBook()
{
    addParty("C0001", "Alpha Stores", 7);
    addParty("S0001", "Only Supplier", 8);
    addPayAccount("07-0001", "CITY BANK", 7);
    addItem("00100001", "Phone", "50", "80");
    addItem("00100002", "Cable", "2", "5");
    addLine(t::Purchase, "P240101001", "00100001", "SN-1", "1", "240101", "50");
    addLine(t::Purchase, "P240101001", "00100001", "SN-2", "1", "240101", "50");
    addLine(t::Purchase, "P240101001", "00100002", "-", "10", "240101", "2");
}

// Balance is total minus received: header() passes bill "85" and received "50", giving a balance
// of 35.
trade::MemoHeader memoHeader(const QString& party, const QDate& date, const char* bill, const char* received)
{
    trade::MemoHeader h;
    h.date = date;
    h.party = party;
    h.bill = m(bill);
    h.total = h.bill;
    h.received = m(received);
    h.balance = h.total - h.received;
    h.payAccount = QStringLiteral("07-0001");
    h.project = QStringLiteral("00001");
    return h;
}

trade::MemoHeader SaleBook::header(const char* party, const QDate& date)
{
    return memoHeader(QString::fromUtf8(party), date, "85", "50");
}

// The owner is the bare user, so these rows carry no window session key.
void SaleBook::stageMemo(const QString& user, const QString& serial)
{
    trade::MemoStaging s(db(), trade::MemoKind::sale(), user);
    s.stage(line("00100001", "1", "80"), serial);
    s.stage(line("00100002", "1", "5"), QString());
}

// An empty picked text means the typed text must match no party: the not-found message shows and
// the box falls back to first. Otherwise focus must move to the Add button.
void checkPartyPicks(TradeFixture& f, trade::MemoWindow& w, std::initializer_list<PartyPick> picks, const QString& notFound,
                     const QString& first)
{
    for (const PartyPick& p : picks) {
        SCOPED_TRACE(p.typed);
        f.messages.clear();
        w.cboCust->setEditText(QString());
        typeInto(w.cboCust, QString::fromUtf8(p.typed));
        pressEnter(w.cboCust);
        if (*p.picked) {
            EXPECT_EQ(w.cboCust->currentText(), QString::fromUtf8(p.picked));
            EXPECT_EQ(focused(), w.cmdAdd);
        } else {
            EXPECT_EQ(f.messages.lastText(), notFound);
            EXPECT_EQ(w.cboCust->currentText(), first);
        }
    }
}

}  // namespace trade_test
