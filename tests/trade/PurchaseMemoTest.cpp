#include "CompanyBuilder.h"
#include "TradeFixture.h"
#include "WindowDriver.h"
#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "reports/engine/ReportControl.h"
#include "shell/PracticeCompany.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/MemoTotals.h"
#include "trade/PurchaseMemoWindow.h"
#include "trade/SaleMemoWindow.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using testing_support::focused;
using testing_support::pressEnter;
using testing_support::typeInto;

using namespace trade;
using core::Money;
using trade_test::TradeFixture;
namespace t = db::tables;

namespace {

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

StagedLine line(const char* item, const char* rate, const char* quantity = "1")
{
    StagedLine l;
    l.itemCode = QString::fromLatin1(item);
    l.itemName = QStringLiteral("Item ") + l.itemCode;
    l.party = QStringLiteral("S0001");
    l.quantity = m(quantity);
    l.rate = m(rate);
    l.amount = l.quantity.times(l.rate);
    return l;
}

struct PurchaseBook : TradeFixture {
    PurchaseBook()
    {
        db().insert(t::ComInfo, {{"tName", "Test Company"}, {"nVat", 15}});
        addParty("S0001", "Alpha Supply", 8, "-1000", 0, "5");
        addParty("S0101", "Zeta Wholesale", 8);
        addParty("B0001", "Both Ways", 9, "0");
        addParty("S0200", "Sleeping Supplier", 8, "0", 1);
        addParty("C0001", "Only Customer", 7);
        addPayAccount("07-0001", "CITY BANK", 7);
        addItem("00100001", "Phone", "50", "400");
        addItem("00100002", "Cable", "2", "5");
        testing_support::CompanyBuilder(db()).category("001", "GENERAL");
    }
    MemoHeader header(const QDate& date = QDate(2024, 3, 15))
    {
        return trade_test::memoHeader(QStringLiteral("S0001"), date, "50", "20");
    }
    // Phones at 10 and 12 (serials SN-1 and SN-2 unless given) and four cables at 7: 50.
    void stageMemo(db::Connection& c, const QString& user, const QString& second = QStringLiteral("SN-2"),
                   const QString& first = QStringLiteral("SN-1"))
    {
        MemoStaging s(c, MemoKind::purchase(), user);
        s.stage(line("00100001", "10"), first);
        s.stage(line("00100002", "7", "4"), QString());
        s.stage(line("00100001", "12"), second);
    }
    Money itemPrice(const char* code)
    {
        return Money::fromVariant(
            db().scalar(QStringLiteral("SELECT npp FROM %1 WHERE tItemCode = :c").arg(QString::fromLatin1(t::Item)),
                        {{":c", QString::fromLatin1(code)}}));
    }
    std::unique_ptr<c03frmPurchase> open() { return openWindow<c03frmPurchase>(); }
};

}  // namespace

// --- storing ------------------------------------------------------------------------------------

TEST(PurchaseStore, NumbersPerDateFromOneTo999AcrossConnections)
{
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases{
        {{}, "P240315001"},
        {{"P240315009", "P240314050", "P240316001"}, "P240315010"},
        {{"S240315004"}, "P240315001"},  // sale numbers are a series of their own
        {{"P240315998"}, "P240315999"},
        {{"P240315999"}, ""},  // refused
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(expected);
        PurchaseBook f;
        for (const char* memo : stored)
            f.addHeader(memo[0] == 'P' ? t::PurchaseMst : t::SaleMst, memo, "S0001", "1", "0", "0",
                        QString::fromLatin1(memo + 1, 6));
        f.stageMemo(f.db(), QStringLiteral("ANNA"));
        MemoStore store(f.db(), MemoKind::purchase(), QStringLiteral("ANNA"));
        if (*expected) {
            EXPECT_EQ(store.saveNew(f.header()), QString::fromLatin1(expected));
        } else {
            const QStringList before = f.rows(t::PurchaseMst);
            EXPECT_THROW(store.saveNew(f.header()), core::Error);
            EXPECT_EQ(f.rows(t::PurchaseMst), before);
            EXPECT_EQ(f.itemPrice("00100001"), m("50"));
            EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), 3);
        }
    }

    // Two users on two connections of one company file never share a number.
    PurchaseBook f;
    auto other = db::Connection::open(f.companyPath, f.state->settings().CompanyDbPassword);
    f.stageMemo(f.db(), QStringLiteral("ANNA"));
    f.stageMemo(*other, QStringLiteral("BEN"), QStringLiteral("SN-4"), QStringLiteral("SN-3"));
    EXPECT_EQ(MemoStore(f.db(), MemoKind::purchase(), QStringLiteral("ANNA")).saveNew(f.header()), "P240315001");
    EXPECT_EQ(MemoStore(*other, MemoKind::purchase(), QStringLiteral("BEN")).saveNew(f.header()), "P240315002");
}

TEST(PurchaseStore, SaveStoresLinesInStockAndSetsEachItemsPriceFromItsLastLine)
{
    PurchaseBook f;
    f.stageMemo(f.db(), QStringLiteral("ANNA"));
    f.stageMemo(f.db(), QStringLiteral("BEN"));
    const QString number = MemoStore(f.db(), MemoKind::purchase(), QStringLiteral("ANNA")).saveNew(f.header());
    ASSERT_EQ(number, "P240315001");

    // Two phones at 10 and 12: the line stored last sets the price; four cables at 7.
    EXPECT_EQ(f.itemPrice("00100001"), m("12"));
    EXPECT_EQ(f.itemPrice("00100002"), m("7"));
    EXPECT_EQ(f.rows(t::Purchase), QStringList({"240315|P240315001|00100001|Item 00100001|S0001|1|-||SN-1|10|10|0|ANNA|-|sn-1",
                                                "240315|P240315001|00100001|Item 00100001|S0001|1|-||SN-2|12|12|0|ANNA|-|sn-2",
                                                "240315|P240315001|00100002|Item 00100002|S0001|4|-||-|7|28|0|ANNA|-|-"}));
    auto q = f.db().query(QStringLiteral("SELECT nBankPost, PostFlag, tuser, nDueAdv FROM %1 WHERE tMemo = :m")
                              .arg(QString::fromLatin1(t::PurchaseMst)),
                          {{":m", number}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("nBankPost"), 1);
    EXPECT_EQ(q.integer("PostFlag"), 0);
    EXPECT_EQ(q.text("tuser"), "ANNA");
    EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), 0);
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::purchase(), QStringLiteral("BEN")).count(), 3);
}

TEST(PurchaseStore, AFailureBeforeTheCommitStoresNothing)
{
    PurchaseBook f;
    f.stageMemo(f.db(), QStringLiteral("ANNA"));
    const QStringList staging = f.rows(t::PurchaseTemp), items = f.rows(t::Item);
    MemoStore store(f.db(), MemoKind::purchase(), QStringLiteral("ANNA"));
    store.beforeCommit = [] { throw core::Error(QStringLiteral("disk full")); };
    EXPECT_THROW(store.saveNew(f.header()), core::Error);
    EXPECT_EQ(f.rows(t::PurchaseTemp), staging);
    EXPECT_EQ(f.rows(t::Item), items);
    EXPECT_TRUE(f.rows(t::PurchaseMst).isEmpty());
    EXPECT_TRUE(f.rows(t::Purchase).isEmpty());
    EXPECT_EQ(f.db().transactionDepth(), 0);
}

// --- the footer ---------------------------------------------------------------------------------

TEST(PurchaseTotals, EveryBillRefreshRunsTheRulesWithoutVat)
{
    using F = MemoTotals::Field;
    struct Case {
        const char* what;
        const char* percent;
        std::vector<std::pair<F, const char*>> typed;  // after the first refresh
        const char* bill;                              // the sum of the next refresh
        std::array<const char*, MemoTotals::FieldCount> expected;
        bool save;
    };
    const std::vector<Case> cases{
        {"205 at 5 %: 10.25 -> 10, paid 150",
         "5",
         {{F::Received, "150"}},
         "205",
         {"205", "5", "10", "", "0", "195", "150", "45"},
         true},
        {"210 at 5 %: 10.5 -> 10", "5", {}, "210", {"210", "5", "10", "", "0", "200", "", "200"}, false},
        {"230 at 5 %: 11.5 -> 12", "5", {}, "230", {"230", "5", "12", "", "0", "218", "", "218"}, false},
        {"no percentage: commission empty, total keeps the decimals",
         "",
         {},
         "99.5",
         {"99.5", "", "", "", "0", "99.5", "", "99.5"},
         false},
        {"a typed commission gives way at the next refresh, even to the same bill",
         "5",
         {{F::Commission, "3"}, {F::Received, "0"}},
         "205",
         {"205", "5", "10", "", "0", "195", "0", "195"},
         true},
        {"paid more than the total: an advance",
         "0",
         {{F::Received, "250"}},
         "205",
         {"205", "0", "", "", "0", "205", "250", "-45"},
         true},
        {"a bill of 0 keeps Save off", "0", {{F::Received, "10"}}, "0", {"", "0", "", "", "0", "0", "10", "-10"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoTotals totals;
        totals.set(F::CommissionPercent, QString::fromLatin1(c.percent));
        totals.set(F::Commission, QStringLiteral("0"));
        totals.refreshBill(m(c.bill));
        for (const auto& [field, text] : c.typed) totals.set(field, QString::fromLatin1(text));
        totals.refreshBill(m(c.bill));
        for (int i = 0; i < MemoTotals::FieldCount; ++i)
            EXPECT_EQ(totals.text(MemoTotals::Field(i)), QString::fromLatin1(c.expected[size_t(i)])) << "field " << i;
        EXPECT_EQ(totals.saveEnabled(), c.save);
    }

    // Typing 0 as the commission amount rounds the total to whole units (99.5 -> 100).
    MemoTotals totals;
    totals.refreshBill(m("99.5"));
    totals.set(F::Commission, QStringLiteral("0"));
    EXPECT_EQ(totals.text(F::Total), "100");
}

// --- the window ---------------------------------------------------------------------------------

TEST(PurchaseWindow, OpensWithTheFirstActiveSupplierAndEmptiesOnlyThisUsersStaging)
{
    PurchaseBook f;
    MemoStaging(f.db(), MemoKind::purchase(), QStringLiteral("ANNA")).stage(line("00100001", "1"), QString());
    MemoStaging(f.db(), MemoKind::purchase(), QStringLiteral("BEN")).stage(line("00100001", "1"), QString());
    auto w = f.open();
    EXPECT_EQ(w->windowTitle(), "Purchase");
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label23"))->text(), "Purchase");
    EXPECT_EQ(w->cboCust->currentText(), "Alpha Supply, S0001");
    EXPECT_EQ(w->cboCust->count(), 3);  // active suppliers and customer-and-suppliers only
    EXPECT_EQ(w->Label29->text(), "Total Memo");
    EXPECT_EQ(w->lblTotBal->text(), "-1000");
    EXPECT_FALSE(w->cmdPrint2->isVisible());
    EXPECT_FALSE(w->txtVat->isVisible());
    EXPECT_FALSE(w->txtVatPer->isVisible());
    EXPECT_EQ(w->Label16->text(), "Bill No");
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_FALSE(w->frmSN->isVisible());
    EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), 0);
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::purchase(), QStringLiteral("BEN")).count(), 1);

    // The code ending picks among suppliers only, inactive ones too.
    trade_test::checkPartyPicks(
        f, *w, {{"01", "Alpha Supply, S0001"}, {"0200", "Sleeping Supplier, S0200"}, {"C0001", ""}, {"x'); --", ""}},
        "No Supplier Found", "Alpha Supply, S0001");
    // Leaving the box finds the code ending the same way, and Add is next.
    w->cboCust->setEditText(QString());
    typeInto(w->cboCust, QStringLiteral("0101"));
    testing_support::leave(w->cboCust);
    EXPECT_EQ(w->cboCust->currentText(), "Zeta Wholesale, S0101");
    EXPECT_EQ(focused(), w->cmdAdd);
}

TEST(PurchaseWindow, KeyboardMemoOfSerialPiecesIsStoredAndTheSaleWindowOffersThem)
{
    PurchaseBook f;
    auto w = f.open();
    w->cboCust->setFocus();
    pressEnter(w->cboCust);
    ASSERT_EQ(focused(), w->cmdAdd);
    pressEnter(w->cmdAdd);
    EXPECT_EQ(w->txtDisPer->text(), "5");
    EXPECT_TRUE(w->txtVatPer->text().isEmpty());  // no VAT proposed on purchases
    ASSERT_EQ(focused(), w->txtCode);

    // Two phones by code, each with its serial; "s" opens the serial search instead of typing.
    for (const char* serial : {"PH-1", "PH-2"}) {
        typeInto(w->txtCode, QStringLiteral("00100001"));
        EXPECT_EQ(w->txtRate->text(), "50");  // the purchase price
        pressEnter(w->txtCode);
        ASSERT_EQ(focused(), w->txtdes);
        QTest::keyClicks(w->txtdes, QString::fromLatin1(serial));
        pressEnter(w->txtdes);
        pressEnter(w->txtWar);
        pressEnter(w->txtQuantity);
        w->txtRate->selectAll();
        QTest::keyClicks(w->txtRate, QStringLiteral("45"));
        pressEnter(w->txtRate);
        EXPECT_EQ(w->txtamount->text(), "45");
        pressEnter(w->txtamount);
        ASSERT_EQ(focused(), w->cmdSave);
        pressEnter(w->cmdSave);
        ASSERT_EQ(focused(), w->txtCode);
    }
    QTest::keyClicks(w->txtdes, QStringLiteral("s"));
    EXPECT_TRUE(w->txtdes->text().isEmpty());
    EXPECT_TRUE(w->frmSN->isVisible());
    w->Cancel->click();

    // A grid row changed and added again keeps its place.
    ASSERT_EQ(w->MSFlexGrid1->rowCount(), 2);
    EXPECT_EQ(ui::Grid(w->MSFlexGrid1).text(2, 7), "PH-1");
    w->gridRowClicked(2);
    w->txtRate->setText(QStringLiteral("48"));
    w->cmdSave->click();
    EXPECT_EQ(ui::Grid(w->MSFlexGrid1).text(2, 7), "PH-1");
    EXPECT_EQ(ui::Grid(w->MSFlexGrid1).text(2, 6), "48");
    EXPECT_EQ(w->lblTotalSell->text(), "93");
    EXPECT_EQ(w->txtDiscount->text(), "5");  // 4.65 rounded

    w->txtCode->setFocus();
    pressEnter(w->txtCode);
    ASSERT_EQ(focused(), w->cboacc);
    w->cboacc->setCurrentIndex(w->cboacc->findData("07-0001"));
    w->txtDiscount->setFocus();
    pressEnter(w->txtDiscount);  // past the hidden VAT boxes
    ASSERT_EQ(focused(), w->txtPaidAmount);
    typeInto(w->txtPaidAmount, QStringLiteral("50"));
    EXPECT_EQ(w->txtDueAdv->text(), "38");
    pressEnter(w->txtPaidAmount);
    ASSERT_EQ(focused(), w->cmdSSAve);
    pressEnter(w->cmdSSAve);
    EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.lastText().toStdString();

    const QString number = QStringLiteral("P") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + "001";
    auto q = f.db().query(QStringLiteral("SELECT tCustcode, nBillTotal, nDiscount, nAtp, nPaidAmount, nDueAdv, nPreDue, "
                                         "nBankPost FROM %1 WHERE tMemo = :m")
                              .arg(QString::fromLatin1(t::PurchaseMst)),
                          {{":m", number}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("tCustcode"), "S0001");
    EXPECT_EQ(q.money("nAtp").toPlainString(), "88");
    EXPECT_EQ(q.money("nPreDue").toPlainString(), "-1000");
    EXPECT_EQ(q.integer("nBankPost"), 1);
    EXPECT_EQ(f.itemPrice("00100001"), m("45"));  // PH-2's line was stored last

    // The window is ready for the next memo; the supplier's figures include this one.
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
    EXPECT_EQ(focused(), w->DTPicker1);
    EXPECT_EQ(w->lblTotalInvoice->text(), "1");
    EXPECT_EQ(w->lblTotalSale->text(), "88");
    EXPECT_EQ(w->lblTotalDis->text(), "5");
    EXPECT_EQ(w->lblTotalPaid->text(), "50");
    EXPECT_EQ(w->lblTotBal->text(), "-1038");
    EXPECT_EQ(w->cboMemo->currentText(), number + ",  [ Alpha Supply:93 ]");

    // The sale window offers the bought serials at once.
    c09frmSale sale(*f.env);
    sale.cmdAdd->click();
    sale.txtCode->setText(QStringLiteral("00100001"));
    EXPECT_EQ(sale.txtdes->count(), 2);
    EXPECT_EQ(sale.lblStock->text(), "2.00");
}

TEST(PurchaseWindow, SupplierFiguresAndBalanceCountEveryTerm)
{
    PurchaseBook f;
    f.addHeader(t::PurchaseMst, "P240101001", "B0001", "1000", "200.005", "30");
    f.addHeader(t::PurchaseMst, "P240102001", "B0001", "500", "0");
    f.addHeader(t::PurRetMst, "P240101001", "B0001", "100", "0");
    f.addHeader(t::SaleMst, "S240103001", "B0001", "400", "150");
    f.addHeader(t::SaleMst, "S240103002", "B0001", "0", "0");
    auto w = f.open();
    w->cboCust->setEditText(QStringLiteral("Both Ways, B0001"));
    EXPECT_EQ(w->lblTotalInvoice->text(), "2");
    EXPECT_EQ(w->lblTotalSale->text(), "1500");
    EXPECT_EQ(w->lblTotalDis->text(), "30");
    // Shown to the cent, as every report prints them (half-even): 200.005 and -949.995.
    EXPECT_EQ(w->lblTotalPaid->text(), "200");
    EXPECT_EQ(w->lblTotBal->text(), "-950");  // -1500 + 200.005 + 100 + 400 - 150

    w->cboCust->setEditText(QStringLiteral("B000"));  // typing: a code that names no account
    EXPECT_EQ(w->lblTotalInvoice->text(), "0");
    EXPECT_EQ(w->lblTotBal->text(), "0");
}

TEST(PurchaseWindow, LinesWithoutAFigureAreRefusedAndStageNothing)
{
    PurchaseBook f;
    auto w = f.open();
    w->cmdAdd->click();
    w->txtCode->setText(QStringLiteral("00100002"));
    w->txtRate->clear();
    w->txtamount->setFocus();  // the amount before a rate
    EXPECT_EQ(f.messages.lastText(), "You have to enter Rate Amount");
    EXPECT_EQ(focused(), w->txtRate);

    for (QLineEdit* box : {w->txtQuantity, w->txtRate, w->txtamount}) {
        SCOPED_TRACE(box->objectName().toStdString());
        f.messages.clear();
        w->txtCode->clear();
        w->txtCode->setText(QStringLiteral("00100002"));
        box->clear();
        w->cmdSave->click();
        EXPECT_EQ(f.messages.lastText(), "Invalid Input, Numeric data required");
        EXPECT_EQ(w->txtCode->text(), "00100002");
    }
    EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), 0);
    EXPECT_TRUE(f.rows(t::PurchaseTemp).isEmpty());
}

// --- stored memos: edit, delete, print ----------------------------------------------------------

namespace {

// Two memos of today stored by ANNA: phones SN-1 (sold since) and SN-2 with four cables, and a
// second one of the same lines that buys SN-1 back and a new SN-3.
struct StoredPurchases : PurchaseBook {
    StoredPurchases()
    {
        first = store();
        const QString today = core::DateText::toStored(QDate::currentDate());
        addLine(t::Sale, QStringLiteral("S") + today + QStringLiteral("001"), QStringLiteral("00100001"), QStringLiteral("SN-1"),
                QStringLiteral("1"), today);
        db().exec(
            QStringLiteral("UPDATE %1 SET t1 = 'X' WHERE tMemo = :m AND tDesc = 'SN-1'").arg(QString::fromLatin1(t::Purchase)),
            {{":m", first}});
        second = store(QStringLiteral("SN-3"));
    }
    QString store(const QString& secondPhone = QStringLiteral("SN-2"))
    {
        stageMemo(db(), QStringLiteral("ANNA"), secondPhone);
        MemoHeader h = header(QDate::currentDate());
        return MemoStore(db(), MemoKind::purchase(), QStringLiteral("ANNA")).saveNew(h);
    }
    void edit(c03frmPurchase& w, const QString& number)
    {
        w.cboMemo->setCurrentIndex(w.cboMemo->findData(number));
        messages.queueAnswer(core::Answer::Yes);
        w.editMemo();
    }
    QString first, second;
};

}  // namespace

TEST(PurchaseMemoEdit, SaveKeepsTheNumberThePricesOfTheNewLinesAndTheSoldMarkOfUnchangedPieces)
{
    StoredPurchases f;
    auto w = f.open();
    f.edit(*w, f.first);
    ASSERT_TRUE(w->MemoEditMode);
    EXPECT_EQ(w->Label27->text(), "Previous Balance");
    EXPECT_EQ(w->lblTotBal->text(), "-1000");
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 3);
    // The cables' line bought again at 6.5 each.
    w->gridRowClicked(2);
    ASSERT_EQ(w->txtCode->text(), "00100002");
    w->txtRate->setText(QStringLiteral("6.5"));
    w->stageLine();
    w->txtPaidAmount->setText(QStringLiteral("48"));
    emit w->txtPaidAmount->textEdited(QStringLiteral("48"));
    w->save();
    ASSERT_FALSE(w->MemoEditMode) << f.messages.lastText().toStdString();

    EXPECT_EQ(f.rows(t::PurchaseMst).size(), 2);
    EXPECT_EQ(f.purchaseMark(f.first, "00100001", "SN-1"), "X");  // still sold
    EXPECT_EQ(f.purchaseMark(f.first, "00100001", "SN-2"), "-");
    EXPECT_EQ(f.itemPrice("00100002"), m("6.5"));
    auto q = f.db().query(QStringLiteral("SELECT nBillTotal, nPaidAmount, nPreDue FROM %1 WHERE tMemo = :m")
                              .arg(QString::fromLatin1(t::PurchaseMst)),
                          {{":m", f.first}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money("nBillTotal"), m("48"));
    EXPECT_EQ(q.money("nPaidAmount"), m("48"));
    EXPECT_EQ(q.money("nPreDue"), m("-1000"));
    EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), 0);
}

TEST(PurchaseMemoEdit, AMemoLockedMeanwhileIsRefusedAndAReturnRefusesDelete)
{
    StoredPurchases f;
    auto w = f.open();
    f.edit(*w, f.first);
    f.db().exec(QStringLiteral("UPDATE %1 SET PostFlag = 1 WHERE tMemo = :m").arg(QString::fromLatin1(t::PurchaseMst)),
                {{":m", f.first}});
    const QStringList before = f.memoBook();
    w->cmdSSAve->setEnabled(true);
    w->cmdSSAve->click();
    EXPECT_EQ(f.messages.lastText(), MemoStore::lockedMeanwhile());
    EXPECT_EQ(f.memoBook(), before);
    // The edit ends as Cancel ends it.
    EXPECT_FALSE(w->MemoEditMode);
    EXPECT_FALSE(w->cmdSSAve->isEnabled() || w->cmdMemoDelete->isEnabled() || w->cmdCancel->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());
    EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), 0);

    // Edit of a listed memo locked meanwhile: the list is read again, without it, before the
    // notice says so.
    const QString lock = QStringLiteral("UPDATE %1 SET PostFlag = :f WHERE tMemo = :m").arg(QString::fromLatin1(t::PurchaseMst));
    f.db().exec(lock, {{":f", 1}, {":m", f.second}});
    w->cboMemo->setCurrentIndex(w->cboMemo->findData(f.second));
    int listedAtNotice = 0;
    f.messages.whenShown = [&] { listedAtNotice = w->cboMemo->findData(f.second); };
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    f.messages.whenShown = {};
    EXPECT_EQ(f.messages.lastText(), MemoStore::lockedMeanwhile());
    EXPECT_EQ(listedAtNotice, -1);
    EXPECT_FALSE(w->MemoEditMode);
    f.db().exec(lock, {{":f", 0}, {":m", f.second}});
    w->cancel();

    f.addHeader(t::PurRetMst, f.second, "S0001", "10", "0");
    f.edit(*w, f.second);
    w->deleteMemo();
    EXPECT_EQ(f.messages.lastText(), "Can not be deleted before you delete Purchase return.");
    EXPECT_TRUE(w->MemoEditMode);
    f.db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t::PurRetMst)));
    f.messages.queueAnswer(core::Answer::Yes);
    w->deleteMemo();
    EXPECT_FALSE(w->MemoEditMode);
    EXPECT_EQ(f.rows(t::PurchaseMst).size(), 1);
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_EQ(w->lblTotBal->text(), "-1030");  // -1000 and the first memo's 50 less 20 paid
}

// Another user saves the memo this window is editing: the stale Save is refused, nothing of it
// is written, and the window leaves the edit instead of staying over the figures it loaded; the
// next Edit shows the memo as stored now and its Save goes ahead from there.
TEST(PurchaseMemoEdit, AMemoChangedMeanwhileEndsTheEditAndTheNextEditStartsFromTheStoredMemo)
{
    StoredPurchases f;
    auto w = f.open();
    f.edit(*w, f.second);
    ASSERT_TRUE(w->MemoEditMode);
    f.db().exec(QStringLiteral("UPDATE %1 SET tf1 = 'note by copy2' WHERE tMemo = :m").arg(QString::fromLatin1(t::PurchaseMst)),
                {{":m", f.second}});
    const QStringList before = f.memoBook() + f.rows(t::PurchaseMst);
    w->txtF1->setText(QStringLiteral("note by A"));
    f.messages.clear();
    w->save();
    EXPECT_EQ(f.messages.lastText(), MemoStore::changedMeanwhile());
    EXPECT_EQ(f.memoBook() + f.rows(t::PurchaseMst), before);
    EXPECT_FALSE(w->MemoEditMode);
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_FALSE(w->cmdSSAve->isEnabled() || w->cmdMemoDelete->isEnabled() || w->cmdCancel->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());
    EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), 0);

    f.edit(*w, f.second);
    ASSERT_TRUE(w->MemoEditMode);
    EXPECT_EQ(w->txtF1->text(), "note by copy2");
    f.messages.clear();
    w->save();
    EXPECT_FALSE(w->MemoEditMode) << f.messages.lastText().toStdString();
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT tf1 FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(t::PurchaseMst)),
                            {{":m", f.second}})
                  .toString(),
              "note by copy2");
}

TEST(PurchaseMemoWindow, ItsOwnListCaptionsAndMemoPrintDuringAnEditPrintsTheStoredMemo)
{
    StoredPurchases f;
    auto w = f.open();
    EXPECT_EQ(w->Label28->text(), "Memo No");
    EXPECT_EQ(w->cmdprint->text(), "Memo Print");
    EXPECT_EQ(w->cboMemo->itemText(0), f.second + QStringLiteral(",  [ Alpha Supply:50 ]"));
    EXPECT_EQ(w->DTPicker1->toolTip(), "Select a Date & Press Enter");
    EXPECT_EQ(w->cmdDelete->toolTip(), "Click to delete this Record");
    EXPECT_TRUE(w->frmSN->title().isEmpty());
    QStringList launched;
    w->CrystalReport1->setRunner([&](reports::ReportControl& c) { launched << c.SelectionFormula; });

    // The hidden 3-inch button neither follows the list nor prints.
    EXPECT_FALSE(w->cmdPrint2->isVisible());
    w->cmdPrint2->setEnabled(true);
    w->cmdPrint2->click();
    EXPECT_TRUE(launched.isEmpty());

    // While a new memo is entered Memo Print is out of use with the list; Cancel gives it back.
    ASSERT_TRUE(w->cmdprint->isEnabled());
    w->cmdAdd->click();
    EXPECT_FALSE(w->cmdprint->isEnabled());
    w->cmdCancel->click();
    EXPECT_TRUE(w->cmdprint->isEnabled());

    // During an edit Memo Print prints the stored memo the list names, not the lines on screen,
    // and leaves the edit as it was.
    f.edit(*w, f.first);
    w->gridRowClicked(2);
    w->txtRate->setText(QStringLiteral("6.5"));
    w->stageLine();
    const QStringList staged = f.rows(t::PurchaseTemp);
    ASSERT_TRUE(w->cmdprint->isEnabled());
    w->cmdprint->click();
    EXPECT_EQ(launched, QStringList{"{3qrpurchaseMemo.tMemo} = '" + f.first + "'"});
    EXPECT_TRUE(w->MemoEditMode);
    EXPECT_EQ(w->txtBillNo->text(), f.first);
    EXPECT_EQ(f.rows(t::PurchaseTemp), staged);
    EXPECT_EQ(w->lblTotalSell->text(), "48");

    // A print that fails keeps the serial panel open for another try.
    w->CrystalReport1->setRunner([](reports::ReportControl&) { throw core::Error(QStringLiteral("no printer")); });
    w->lblSN->setText(QStringLiteral("SN-2"));
    w->frmSN->show();
    w->cmdSearch->click();
    EXPECT_EQ(f.messages.lastText(), "no printer");
    EXPECT_TRUE(w->frmSN->isVisible());
    f.messages.queueAnswer(core::Answer::Yes);  // the edit's changed line goes
    w->cancel();
    EXPECT_FALSE(w->MemoEditMode);
    EXPECT_TRUE(f.rows(t::PurchaseTemp).isEmpty());
}

TEST(PurchaseMemoWindow, EscAndTheCloseBoxGoThroughExitInEveryState)
{
    StoredPurchases f;
    const auto billing = [&](c03frmPurchase& w) {
        w.startBilling();
        w.txtCode->setText(QStringLiteral("00100002"));
        w.stageLine();
    };
    const auto editing = [&](c03frmPurchase& w) { f.edit(w, f.first); };
    const auto cancelled = [&](c03frmPurchase& w) {
        f.edit(w, f.first);
        w.cancel();
    };
    const struct {
        const char* state;
        std::function<void(c03frmPurchase&)> reach;
        bool closes;
        bool cancelAsks;  // Cancel asks before it drops lines that Save has not stored
    } cases[] = {{"fresh", [](c03frmPurchase&) {}, true, false},
                 {"billing", billing, false, true},
                 {"editing", editing, false, false},
                 {"after Cancel", cancelled, true, false}};
    for (const auto& c : cases) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(c.state) + (closeBox ? " / close box" : " / Esc"));
            auto w = f.open();
            c.reach(*w);
            const int staged = f.stagedRows(t::PurchaseTemp, "ANNA");
            if (closeBox) w->close();
            else QTest::keyClick(w.get(), Qt::Key_Escape);
            EXPECT_EQ(w->isVisible(), !c.closes);
            // Closing drops the user's staged lines; a refused close keeps the memo on screen.
            EXPECT_EQ(f.stagedRows(t::PurchaseTemp, "ANNA"), c.closes ? 0 : staged);
            if (!c.closes) {
                f.messages.clear();
                if (c.cancelAsks) f.messages.queueAnswer(core::Answer::Yes);
                w->cancel();
                EXPECT_EQ(f.messages.shown().size(), c.cancelAsks ? 1 : 0);
                w->close();
                EXPECT_FALSE(w->isVisible());
            }
        }
    }
    EXPECT_EQ(f.rows(t::PurchaseMst).size(), 2);
}

TEST(PurchaseMemoWindow, HiddenNewCashAccountButtonAndAnItemOfTheSameNameShowsItsOwnFigures)
{
    PurchaseBook f;
    auto w = f.open();
    testing_support::WindowDriver driver(*f.env, testing_support::WindowDriver::Close::AtOnce);
    QString context;
    driver.drive(QStringLiteral("b03frmChartoAcc"), [&](QDialog* d) {
        context = f.state->CallerContext;
        f.addPayAccount(QStringLiteral("06-0001"), QStringLiteral("PETTY CASH"), 6);
        d->reject();
    });
    EXPECT_FALSE(w->cmdS1->isVisible());
    w->cmdS1->click();
    EXPECT_EQ(driver.shown, QStringList{"b03frmChartoAcc"});
    EXPECT_EQ(context, "Receive Cash");
    QStringList accounts;
    for (int i = 0; i < w->cboacc->count(); ++i) accounts << w->cboacc->itemText(i);
    EXPECT_EQ(accounts, QStringList({"CASH IN HAND, 006-001", "PETTY CASH, 06-0001", "CITY BANK, 07-0001"}));
    EXPECT_EQ(w->cboacc->currentIndex(), 0);
    EXPECT_EQ(w->focusWidget(), w->cboacc);  // the window's focus once it is active again

    // Two items named alike: moving the code box from one to the other shows the other's own
    // rate and purchase price, not the first one's.
    f.addItem(QStringLiteral("00100003"), QStringLiteral("Phone"), QStringLiteral("70"), QStringLiteral("900"));
    w->startBilling();
    w->txtCode->setText(QStringLiteral("00100001"));
    EXPECT_EQ(w->txtRate->text(), "50");
    w->txtCode->setText(QStringLiteral("00100003"));
    EXPECT_EQ(w->txtRate->text(), "70");
    EXPECT_EQ(w->lblPP->text(), "70");
    // The item already shown keeps a typed rate when the code box is left, and when its code comes
    // back by way of a code of no item; another item's code brings its own rate.
    testing_support::typeOver(w->txtRate, QStringLiteral("65"));
    w->loadLineItem();
    EXPECT_EQ(w->txtRate->text(), "65");
    w->txtCode->setText(QStringLiteral("0010000"));
    w->txtCode->setText(QStringLiteral("00100003"));
    EXPECT_EQ(w->txtRate->text(), "65");
    w->txtCode->setText(QStringLiteral("00100001"));
    EXPECT_EQ(w->txtRate->text(), "50");
}

TEST(PurchaseMemoPrint, MemoPrintAndTheSerialSearchLaunchTheMemoAndThePracticeMemoRenders)
{
    {
        StoredPurchases f;
        auto w = f.open();
        QStringList launched;
        w->CrystalReport1->setRunner([&](reports::ReportControl& c) {
            launched << QFileInfo(c.ReportFileName).fileName() + "|" + c.WindowTitle + "|" + c.Formulas.join(u',') + "|" +
                            c.SelectionFormula;
        });
        w->cboMemo->setCurrentIndex(w->cboMemo->findData(f.first));
        w->chkLabel->setChecked(true);
        w->cmdprint->click();
        w->chkLabel->setChecked(false);
        for (const char* serial : {"SN-1", "NO-SUCH"}) {
            w->lblSN->setText(QString::fromLatin1(serial));
            w->frmSN->show();
            w->cmdSearch->click();
            EXPECT_FALSE(w->frmSN->isVisible());
        }
        EXPECT_EQ(launched, QStringList({"rptpurMemo.rpt|Purchase Memo|Pad='1'|{3qrpurchaseMemo.tMemo} = '" + f.first + "'",
                                         // the newest memo that bought the piece
                                         "rptpurMemo.rpt|Purchase Memo|Pad='0'|{3qrpurchaseMemo.tMemo} = '" + f.second + "'"}));
    }

    TradeFixture f;
    shell::PracticeCompany::fill(f.db(), core::PasswordHash::Strength::Fast);
    f.state->CurrentUser = QStringLiteral("QWTELS");
    const QDir dt(QDir(f.dir.path()).filePath(QStringLiteral("dt")));
    dt.mkpath(QStringLiteral("."));
    QFile::remove(dt.filePath(QStringLiteral("rptpurMemo.rpt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/reports/rptpurMemo.rpt"), dt.filePath(QStringLiteral("rptpurMemo.rpt"))));
    auto w = std::make_unique<c03frmPurchase>(*f.env);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->DTPicker1->setDate(QDate(2026, 1, 6));
    ASSERT_EQ(w->cboMemo->currentData().toString(), "P260106001");
    // A note far wider than the page is printed whole, on as many lines as it needs.
    QString note;
    for (int i = 1; i <= 60; ++i) note += QStringLiteral("word%1 ").arg(i);
    f.db().exec(QStringLiteral("UPDATE %1 SET tf1 = :n WHERE tMemo = 'P260106001'").arg(QString::fromLatin1(t::PurchaseMst)),
                {{":n", note + QStringLiteral("END")}});
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("memo.pdf"));
    w->CrystalReport1->setPresenter([pdf](const reports::PreparedReport& r) { r.writePdf(pdf); });
    w->cmdprint->click();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None) << f.messages.lastText().toStdString();
    QString text;
    for (int i = 0; i < doc.pageCount(); ++i) text += doc.getAllText(i).text();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* shown : {"PurchaseMemo", "P260106001", "EastportOfficeSupply", "WirelessMouse", "WM-5001", "WM-5002",
                              "1year", "16.00", "word1word2", "word59word60END", "Page1of1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
}

// --- figures at the amount limit ----------------------------------------------------------------

namespace {

// A footer box typed into as the user does: its text, then the footer rules.
void typeFooter(QLineEdit* box, const QString& text)
{
    box->setText(text);
    emit box->textEdited(text);
}

// The stored header's figures of a memo: bill, commission, total, paid, balance.
QStringList storedFigures(TradeFixture& f, const QString& number)
{
    auto q = f.db().query(QStringLiteral("SELECT nBillTotal, nDiscount, nAtp, nPaidAmount, nDueAdv FROM %1 WHERE tMemo = :m")
                              .arg(QString::fromLatin1(t::PurchaseMst)),
                          {{":m", number}});
    QStringList out;
    if (q.next())
        for (const char* c : {"nBillTotal", "nDiscount", "nAtp", "nPaidAmount", "nDueAdv"}) out << q.money(c).toPlainString();
    return out;
}

const char* const Largest = "99999999999.9999";

}  // namespace

// A line at the largest rate with the supplier's 1 % commission, then the commission taken back:
// the total cannot be rounded within the limit, so it shows empty and Save waits; a commission
// amount of 1 brings it back, and the stored header is the one on screen.
TEST(PurchaseMemoLimit, AFooterFigureBeyondTheLimitEmptiesAndBlocksSave)
{
    PurchaseBook f;
    f.addParty("S0300", "Big Supply", 8, "0", 0, "1");
    auto w = f.open();
    w->cboCust->setEditText(QStringLiteral("Big Supply, S0300"));
    w->partyPicked();
    w->startBilling();
    w->txtCode->setText(QStringLiteral("00100001"));
    w->txtRate->setText(QString::fromLatin1(Largest));
    w->stageLine();
    typeFooter(w->txtPaidAmount, QStringLiteral("0"));
    ASSERT_EQ(w->txtATP->text(), "98999999999.9999");
    ASSERT_TRUE(w->cmdSSAve->isEnabled());
    f.messages.clear();

    typeFooter(w->txtDisPer, QStringLiteral("0"));
    EXPECT_EQ(w->txtDiscount->text(), "");
    EXPECT_EQ(w->txtATP->text(), "");
    EXPECT_EQ(w->txtDueAdv->text(), "");
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    EXPECT_EQ(f.messages.texts(), QStringList{"The amount is too large."});

    typeFooter(w->txtDiscount, QStringLiteral("1"));
    EXPECT_EQ(w->txtATP->text(), "99999999999");
    ASSERT_TRUE(w->cmdSSAve->isEnabled());
    w->cmdSSAve->click();
    EXPECT_FALSE(w->MemoEditMode);
    const QString number = w->cboMemo->currentData().toString();
    EXPECT_EQ(storedFigures(f, number), (QStringList{Largest, "1", "99999999999", "0", "99999999999"}));
    EXPECT_EQ(f.messages.texts(), QStringList{"The amount is too large."});
}

// Stored memos that the window's rules cannot reproduce: the header written with the total of an
// earlier commission, and one holding a figure beyond the limit. Each opens for editing, can be
// deleted, and the first can be corrected; Save never stores the figures that do not follow.
TEST(PurchaseMemoLimit, AStoredMemoOpensAndCanBeCorrectedOrDeletedWhateverItHolds)
{
    PurchaseBook f;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    const QString stale = QStringLiteral("P") + today + QStringLiteral("001"),
                  huge = QStringLiteral("P") + today + QStringLiteral("002");
    // Each of its own supplier: the second one's balance is beyond the limit with it.
    for (const auto& [number, total, party] : {std::tuple{stale, 98999999999.9999, "S0101"}, std::tuple{huge, 1e12, "B0001"}}) {
        f.db().insert(t::PurchaseMst, {{"dDate", today},
                                       {"tMemo", number},
                                       {"tCustcode", party},
                                       {"nBillTotal", 99999999999.9999},
                                       {"nDisPer", 0},
                                       {"nDiscount", 0},
                                       {"nAtp", total},
                                       {"tAccCode", "07-0001"},
                                       {"nPaidAmount", 0},
                                       {"nDueAdv", total},
                                       {"tuser", "ANNA"}});
        f.db().insert(t::Purchase, {{"dDate", today},
                                    {"tMemo", number},
                                    {"tItemCode", "00100002"},
                                    {"tItemName", "Cable"},
                                    {"tCustcode", party},
                                    {"tQuantity", 1},
                                    {"tDesc", "-"},
                                    {"tPRate", 99999999999.9999},
                                    {"nAmount", 99999999999.9999},
                                    {"tuser", "ANNA"}});
    }
    auto w = f.open();
    const auto edit = [&](const QString& number) {
        w->cboMemo->setCurrentIndex(w->cboMemo->findData(number));
        f.messages.queueAnswer(core::Answer::Yes);
        f.messages.clear();
        w->cmdEdit->click();
        EXPECT_TRUE(w->MemoEditMode);
        EXPECT_TRUE(w->cmdMemoDelete->isEnabled());
        EXPECT_TRUE(w->cmdCancel->isEnabled());
    };
    ASSERT_EQ(w->cboMemo->count(), 2);
    EXPECT_EQ(w->cboMemo->itemText(0), huge + QStringLiteral(",  [ Both Ways:99999999999.9999 ]"));

    // The stale total is shown as stored; Save is refused by the store and the edit stays open.
    edit(stale);
    EXPECT_EQ(f.messages.texts(), QStringList{"Do you want to edit '" + stale + "'-No of memo ?"});
    EXPECT_EQ(w->txtATP->text(), "98999999999.9999");
    ASSERT_TRUE(w->cmdSSAve->isEnabled());
    const QStringList before = f.memoBook() + f.rows(t::PurchaseMst);
    w->cmdSSAve->click();
    EXPECT_EQ(f.messages.lastText(),
              "The total 98999999999.9999 does not follow from the bill, the commission and the VAT (99999999999.9999).");
    EXPECT_TRUE(w->MemoEditMode);
    EXPECT_EQ(f.memoBook() + f.rows(t::PurchaseMst), before);
    // Corrected with a commission of 1, it is stored under its number.
    typeFooter(w->txtDiscount, QStringLiteral("1"));
    w->cmdSSAve->click();
    EXPECT_FALSE(w->MemoEditMode) << f.messages.lastText().toStdString();
    EXPECT_EQ(storedFigures(f, stale), (QStringList{Largest, "1", "99999999999", "0", "99999999999"}));

    // The memo with a figure beyond the limit opens with the notice and Save waiting; Delete
    // removes it.
    edit(huge);
    EXPECT_EQ(f.messages.lastText(), "The amount is too large.");
    EXPECT_EQ(w->txtATP->text(), "");
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdMemoDelete->click();
    EXPECT_FALSE(w->MemoEditMode);
    EXPECT_TRUE(storedFigures(f, huge).isEmpty());
    EXPECT_EQ(f.db()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(t::Purchase)),
                          {{":m", huge}})
                  .toInt(),
              0);
    EXPECT_EQ(w->cboMemo->count(), 1);
}

// A memo that takes its supplier's balance past the limit is refused before anything is written,
// and the window stays as it was; a memo that is stored reaches the state after Save even when a
// refresh after the commit fails.
TEST(PurchaseMemoLimit, ABalancePastTheLimitIsRefusedAndAStoredMemoIsNeverCalledAFailure)
{
    PurchaseBook f;
    f.addParty("S0300", "Big Supply", 8, "-99999999999");
    auto w = f.open();
    w->cboCust->setEditText(QStringLiteral("Big Supply, S0300"));
    w->partyPicked();
    w->startBilling();
    w->txtCode->setText(QStringLiteral("00100002"));
    w->txtRate->setText(QStringLiteral("1"));
    w->stageLine();
    typeFooter(w->txtPaidAmount, QStringLiteral("0"));
    const QStringList before = f.memoBook() + f.rows(t::PurchaseMst);
    // Save takes the focus, which empties the hint line; after the refusal the line says why,
    // also once the window is active again with the focus still on Save.
    w->cmdSSAve->setFocus();
    ASSERT_TRUE(w->lblHelp->text().isEmpty());
    w->cmdSSAve->click();
    EXPECT_EQ(f.messages.lastText(), "The amount is too large.");
    EXPECT_EQ(f.memoBook() + f.rows(t::PurchaseMst), before);
    EXPECT_TRUE(w->cmdSSAve->isEnabled());
    EXPECT_EQ(w->lblTotalSell->text(), "1");
    QFocusEvent reactivated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w->cmdSSAve, &reactivated);
    EXPECT_EQ(w->lblHelp->text(), "The amount is too large.");
    // A move of the focus writes the next control's hint as ever.
    w->txtPaidAmount->setFocus();
    EXPECT_EQ(w->lblHelp->text(), "Type the amount you Pay to Supplier, you must write here even it is '0'. and Press Enter");

    // Paid in full the balance stays where it is: stored. The memo list's refresh fails after
    // the commit; the notice says so, and the window is in its state after Save all the same.
    typeFooter(w->txtPaidAmount, QStringLiteral("1"));
    f.messages.clear();
    f.db().setStatementObserver([](const QString& sql, const db::Binds&) {
        if (sql.contains(QStringLiteral("ORDER BY m.tMemo DESC"))) throw core::Error(QStringLiteral("disk read error"));
    });
    w->cmdSSAve->click();
    f.db().setStatementObserver({});
    EXPECT_EQ(f.messages.texts(), QStringList{"disk read error"});
    EXPECT_EQ(f.rows(t::PurchaseMst).size(), 1);
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_EQ(w->lblTotalSell->text(), "");
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::purchase(), QStringLiteral("ANNA")).count(), 0);
}
