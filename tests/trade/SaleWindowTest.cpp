#include "CompanyBuilder.h"
#include "TradeFixture.h"
#include "WindowDriver.h"
#include "accounts/AccountBalances.h"
#include "db/Tables.h"
#include "trade/ItemWindow.h"
#include "trade/MemoStaging.h"
#include "trade/PurchaseMemoWindow.h"
#include "trade/SaleMemoWindow.h"
#include "trade/SerialPieces.h"
#include "ui/PickList.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_support::focused;
using testing_support::pressEnter;
using testing_support::typeInto;

using namespace trade;
using trade_test::TradeFixture;
namespace t = db::tables;

namespace {

struct SaleWindowFixture : TradeFixture {
    SaleWindowFixture()
    {
        db().insert(t::ComInfo, {{"tName", "Test Company"}, {"nVat", 15}});
        addParty("C0012", "Beta Traders", 7, "100");
        addParty("C0112", "Alpha Stores", 7, "0", 0, "2.5");
        addParty("C0200", "Sleeping Customer", 7, "0", 1);
        addParty("S0012", "Only Supplier", 8);
        addPayAccount("07-0001", "CITY BANK", 7);
        addItem("00100001", "Phone", "50", "400");
        addItem("00100002", "Cable", "2", "5");
        addItem("00100003", "Camera", "0", "90");  // no purchase price: cannot be billed
        testing_support::CompanyBuilder(db()).category("001", "GENERAL");
        addLine(t::Purchase, "P240101001", "00100001", "SN-1", "1");
        addLine(t::Purchase, "P240101001", "00100001", "SN-2", "1");
        addLine(t::Purchase, "P240101001", "00100002", "-", "10");
    }
    std::unique_ptr<c09frmSale> open() { return openWindow<c09frmSale>(); }
    // The window shown, a new memo begun and a line of 200 cables at 5 added: a bill of 1000.
    std::unique_ptr<c09frmSale> openWithABillOf1000()
    {
        auto w = open();
        w->show();
        QApplication::setActiveWindow(w.get());
        w->cmdAdd->click();
        w->txtCode->setText(QStringLiteral("00100002"));
        w->txtQuantity->setText(QStringLiteral("200"));
        w->cmdSave->click();
        EXPECT_EQ(w->lblTotalSell->text(), "1000") << messages.lastText().toStdString();
        return w;
    }
};

// Types a figure over a footer box's text, as the user does.
void retype(QLineEdit* box, const char* text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    testing_support::type(box, QString::fromLatin1(text));
}

}  // namespace

TEST(SaleWindow, LoadsWaitingForACustomerWithTheFirstActiveCustomerPicked)
{
    SaleWindowFixture f;
    StagedLine line;
    line.itemCode = QStringLiteral("00100001");
    line.quantity = core::Money::fromUnits(1);
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("ANNA")).stage(line, QString());
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).stage(line, QString());
    auto w = f.open();
    EXPECT_EQ(w->cboCust->currentText(), "Alpha Stores, C0112");
    EXPECT_EQ(w->cboCust->count(), 3);  // the inactive customer and the supplier are not listed
    EXPECT_EQ(w->lblTotBal->text(), "0");
    EXPECT_EQ(w->cboacc->itemData(0).toString(), "006-001");
    EXPECT_EQ(w->DTPicker1->date(), QDate::currentDate());
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
    EXPECT_FALSE(w->txtCode->isEnabled());
    EXPECT_FALSE(w->cmdCancel->isEnabled());
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    EXPECT_FALSE(w->cboItem->isVisible());
    EXPECT_FALSE(w->frmSN->isVisible());
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
    EXPECT_EQ(MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).count(), 1);
}

// The item search's first row is the one Enter picks, as the list shows it: after letters typed in
// the search box, and after letters typed while the list itself has the focus (the list is filled
// again under the focus), with no arrow key or click between.
TEST(SaleWindow, EnterInTheItemSearchPicksTheFirstRowShown)
{
    SaleWindowFixture f;
    auto w = f.openWithABillOf1000();
    const auto search = [&](const std::function<void()>& type) {
        w->txtCode->clear();
        w->txtCode->setFocus();
        QTest::keyClick(w->txtCode, Qt::Key_Space);
        EXPECT_TRUE(w->cboItem->isVisible());
        type();
        EXPECT_EQ(focused(), w->cboItem);
        EXPECT_TRUE(w->cboItem->selectedItems().isEmpty());  // Enter picks the current row, selected or not
        pressEnter(w->cboItem);
        EXPECT_FALSE(w->cboItem->isVisible());
        return w->txtCode->text();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"typed in the search box",
         [&] {
             QTest::keyClicks(w->lblItemSearch, QStringLiteral("Ca"));
             pressEnter(w->lblItemSearch);
         }},
        {"typed in the list",
         [&] {
             pressEnter(w->lblItemSearch);
             w->cboItem->setCurrentRow(2);  // an arrow key or a click before the letters
             QTest::keyClicks(w->cboItem, QStringLiteral("Ca"));
         }},
    };
    for (const auto& [what, type] : ways) EXPECT_EQ(search(type), "00100002") << what;  // Cable, before Camera
}

// A name that finds no item: Enter in the empty list picks nothing and leaves the search open in
// the search box, where Backspace (also pressed in the list) takes the letters back.
TEST(SaleWindow, EnterInAnEmptyItemSearchKeepsTheSearchOpen)
{
    SaleWindowFixture f;
    auto w = f.openWithABillOf1000();
    w->txtCode->clear();
    w->txtCode->setFocus();
    QTest::keyClick(w->txtCode, Qt::Key_Space);
    QTest::keyClicks(w->lblItemSearch, QStringLiteral("Cx"));
    ASSERT_EQ(w->cboItem->count(), 0);
    pressEnter(w->lblItemSearch);
    ASSERT_EQ(focused(), w->cboItem);
    pressEnter(w->cboItem);
    EXPECT_TRUE(w->cboItem->isVisible());
    EXPECT_EQ(focused(), w->lblItemSearch);
    EXPECT_TRUE(w->txtCode->text().isEmpty());

    pressEnter(w->lblItemSearch);
    QTest::keyClick(w->cboItem, Qt::Key_Backspace);
    EXPECT_EQ(w->lblItemSearch->text(), "C");
    QTest::keyClicks(w->cboItem, QStringLiteral("ab"));
    pressEnter(w->cboItem);
    EXPECT_FALSE(w->cboItem->isVisible());
    EXPECT_EQ(w->txtCode->text(), "00100002");  // Cable
}

TEST(SaleWindow, TypedCodeEndingPicksTheFirstCustomerByName)
{
    SaleWindowFixture f;
    auto w = f.open();
    trade_test::checkPartyPicks(
        f, *w, {{"12", "Alpha Stores, C0112"}, {"0200", "Sleeping Customer, C0200"}, {"S0012", ""}, {"x'; --", ""}},
        "No Customer Found", "Alpha Stores, C0112");
}

TEST(SaleWindow, KeyboardBillOfACreditCustomerIsSavedWithItsFigures)
{
    SaleWindowFixture f;
    auto w = f.open();
    w->cboCust->setFocus();
    pressEnter(w->cboCust);  // "Alpha Stores, C0112" holds ", ": straight to Add
    ASSERT_EQ(focused(), w->cmdAdd);
    pressEnter(w->cmdAdd);
    EXPECT_EQ(w->txtVatPer->text(), "15");
    EXPECT_EQ(w->txtDisPer->text(), "2.5");
    EXPECT_EQ(w->txtDiscount->text(), "0");
    EXPECT_FALSE(w->cboCust->isEnabled());
    ASSERT_EQ(focused(), w->txtCode);

    // A serial-numbered phone by its code; the serial picked from the unsold serials.
    typeInto(w->txtCode, QStringLiteral("00100001"));
    EXPECT_EQ(w->txtItem->text(), "Phone");
    EXPECT_EQ(w->lblStock->text(), "2.00");
    EXPECT_EQ(w->txtdes->count(), 2);
    pressEnter(w->txtCode);
    ASSERT_EQ(focused(), w->txtdes);
    QTest::keyClicks(w->txtdes, QStringLiteral("SN-1"));
    pressEnter(w->txtdes);
    pressEnter(w->txtWar);
    ASSERT_EQ(focused(), w->txtQuantity);
    pressEnter(w->txtQuantity);
    pressEnter(w->txtRate);
    EXPECT_EQ(w->txtamount->text(), "400");
    pressEnter(w->txtamount);
    ASSERT_EQ(focused(), w->cmdSave);
    pressEnter(w->cmdSave);
    EXPECT_EQ(focused(), w->txtCode);
    EXPECT_EQ(w->lblTotalSell->text(), "400");

    // Cables through the name search: Space, a few letters, Enter in the list.
    QTest::keyClick(w->txtCode, Qt::Key_Space);
    ASSERT_TRUE(w->cboItem->isVisible());
    QTest::keyClicks(w->lblItemSearch, QStringLiteral("Cab"));
    ASSERT_EQ(w->cboItem->count(), 1);
    w->cboItem->setCurrentRow(0);
    pressEnter(w->lblItemSearch);
    pressEnter(w->cboItem);
    EXPECT_EQ(w->txtCode->text(), "00100002");
    EXPECT_FALSE(w->cboItem->isVisible());
    w->txtQuantity->setText(QStringLiteral("4"));
    w->txtRate->setText(QStringLiteral("5.5"));
    EXPECT_EQ(w->txtamount->text(), "22");
    w->cmdSave->click();
    EXPECT_EQ(w->lblTotalSell->text(), "422");
    EXPECT_EQ(w->txtDiscount->text(), "11");  // 10.55 rounded
    EXPECT_EQ(w->txtVat->text(), "62");       // 61.65 rounded
    EXPECT_EQ(w->txtATP->text(), "473");
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 2);

    // Lines done: Enter in the empty code box goes to the footer.
    w->txtCode->setFocus();
    pressEnter(w->txtCode);
    ASSERT_EQ(focused(), w->cboacc);
    w->cboacc->setCurrentIndex(w->cboacc->findData("07-0001"));
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    typeInto(w->txtPaidAmount, QStringLiteral("500"));
    EXPECT_EQ(w->txtDueAdv->text(), "-27");
    pressEnter(w->txtPaidAmount);
    ASSERT_EQ(focused(), w->cmdSSAve);
    pressEnter(w->cmdSSAve);
    EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.lastText().toStdString();

    const QString number = QStringLiteral("S") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + "001";
    auto q = f.db().query(QStringLiteral("SELECT tCustcode, nBillTotal, nDiscount, nVat, nAtp, nPaidAmount, nDueAdv, "
                                         "nBankPost, tAccCode, tProID FROM %1 WHERE tMemo = :m")
                              .arg(QString::fromLatin1(t::SaleMst)),
                          {{":m", number}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("tCustcode"), "C0112");
    EXPECT_EQ(q.money("nAtp").toPlainString(), "473");
    EXPECT_EQ(q.money("nDueAdv").toPlainString(), "-27");
    EXPECT_EQ(q.integer("nBankPost"), 1);
    EXPECT_EQ(q.text("tProID"), "00001");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "X");

    // The window is ready for the next memo; the customer's figures include the memo.
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
    EXPECT_TRUE(w->lblTotalSell->text().isEmpty());
    EXPECT_TRUE(w->cboCust->isEnabled());
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    EXPECT_EQ(w->lblTotalInvoice->text(), "1");
    EXPECT_EQ(w->lblTotalSale->text(), "473");
    EXPECT_EQ(w->lblTotalDis->text(), "11");
    EXPECT_EQ(w->lblTotalPaid->text(), "500");
    EXPECT_EQ(w->lblTotBal->text(), "-27");
    EXPECT_EQ(w->cboMemo->count(), 1);
}

TEST(SaleWindow, RefusedLinesStageNothing)
{
    SaleWindowFixture f;
    auto w = f.open();
    w->cmdAdd->click();
    // An unknown code on Enter.
    typeInto(w->txtCode, QStringLiteral("ABC"));
    pressEnter(w->txtCode);
    EXPECT_EQ(f.messages.lastText(), " 'ABC' is not valid Item Code");
    EXPECT_TRUE(w->txtCode->text().isEmpty());
    // No purchase price.
    typeInto(w->txtCode, QStringLiteral("00100003"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), "Product purchase price missing. input purchase price in Item List");
    // Quantity 0 on Enter, and a letter typed into the quantity.
    typeInto(w->txtCode, QStringLiteral("00100002"));
    w->txtQuantity->setText(QStringLiteral("0"));
    w->txtQuantity->setFocus();
    pressEnter(w->txtQuantity);
    EXPECT_EQ(f.messages.lastText(), "Minimum quantity is required.");
    EXPECT_EQ(focused(), w->txtQuantity);
    QTest::keyClicks(w->txtQuantity, QStringLiteral("x"));
    EXPECT_EQ(f.messages.lastText(), "Invalid Input, Numeric data required");
    // An amount beyond what the books hold.
    w->txtQuantity->setText(QStringLiteral("1"));
    w->txtamount->setText(QStringLiteral("100000000000"));
    w->cmdSave->click();
    EXPECT_TRUE(f.messages.lastText().contains("too large")) << f.messages.lastText().toStdString();
    // A serial names one piece: two of them under one serial are refused.
    typeInto(w->txtCode, QStringLiteral("00100001"));
    w->txtdes->setEditText(QStringLiteral("SN-2"));
    w->txtQuantity->setText(QStringLiteral("2"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), SerialPieces::onePiece(QStringLiteral("SN-2"), QStringLiteral("Phone")));
    EXPECT_EQ(w->txtQuantity->text(), "2");  // the line stays to be corrected
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
    // An amount typed over the one the quantity and rate propose is the line's amount.
    w->txtCode->setText(QStringLiteral("00100002"));
    w->txtdes->setEditText(QString());
    w->txtQuantity->setText(QStringLiteral("5"));
    w->txtRate->setText(QStringLiteral("80"));
    EXPECT_EQ(w->txtamount->text(), "400");
    w->txtamount->setText(QStringLiteral("350"));
    w->cmdSave->click();
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT SUM(nAmount) FROM %1 WHERE tuser = 'ANNA'").arg(QString::fromLatin1(t::SaleTemp))),
              core::Money::fromUnits(350))
        << f.messages.lastText().toStdString();
}

// Every footer box that holds a figure takes digits and one "." only: a refused key says so and
// is not typed, and the footer counts the number the box shows, never the one its text begins
// with. A memo stores what the boxes show.
TEST(SaleWindow, EveryFigureBoxOfTheFooterTakesANumberOnly)
{
    struct Typed {
        const char* text;
        const char* shown;  // the box's text after the keys
        const char* value;  // the figure the footer counts
        bool notice;        // a key was refused with the numeric notice
    };
    const std::vector<Typed> texts{
        {"10", "10", "10", false},
        {"1,500", "1500", "1500", true},
        {"1e2", "12", "12", true},
        {"12abc", "12", "12", true},
        {"5-", "5", "5", true},
        {"+5", "5", "5", true},
        {"1.5.5", "1.55", "1.55", false},
        {"-5", "5", "5", true},
        {" 7", "7", "7", true},
        {"7 ", "7", "7", true},
        {"0x10", "010", "10", true},
        {".5", ".5", "0.5", false},
        {"5.", "5.", "5", false},
        {".", ".", "0", false},
        {"0.00005", "0.0000", "0", true},
        {"12.34567", "12.3456", "12.3456", true},
        {"1_000", "1000", "1000", true},
        {"１２", "", "0", true},
        {"٣", "", "0", true},
        {"2.50", "2.50", "2.5", false},
        {"0", "0", "0", false},
        {"00012", "00012", "12", false},
        {"1 000", "1000", "1000", true},
        {"3%", "3", "3", true},
        {"½", "", "0", true},
        {"1e-3", "13", "13", true},
        {"(5)", "5", "5", true},
    };
    SaleWindowFixture f;
    auto w = f.open();
    w->show();
    QApplication::setActiveWindow(w.get());
    w->cmdAdd->click();
    using F = MemoTotals::Field;
    const std::pair<QLineEdit*, F> boxes[] = {{w->txtDisPer, F::CommissionPercent},
                                              {w->txtDiscount, F::Commission},
                                              {w->txtVatPer, F::VatPercent},
                                              {w->txtVat, F::Vat},
                                              {w->txtPaidAmount, F::Received}};
    for (const auto& [box, field] : boxes) {
        for (const Typed& t : texts) {
            SCOPED_TRACE(box->objectName().toStdString() + " '" + t.text + "'");
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            f.messages.clear();
            testing_support::type(box, QString::fromUtf8(t.text));
            EXPECT_EQ(box->text(), QString::fromUtf8(t.shown));
            EXPECT_EQ(!f.messages.shown().isEmpty(), t.notice);
            EXPECT_EQ(w->totals().text(field), box->text());
            EXPECT_EQ(w->totals().value(field), trade_test::m(t.value));
        }
    }

    // Bill 1,000 without VAT percentage; "1,500" typed as the VAT is stored as the 1500 it shows.
    for (const auto& [box, field] : boxes) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    w->txtCode->setText(QStringLiteral("00100002"));
    w->txtQuantity->setText(QStringLiteral("200"));
    w->cmdSave->click();
    ASSERT_EQ(w->lblTotalSell->text(), "1000") << f.messages.lastText().toStdString();
    w->txtVat->setFocus();
    QTest::keyClicks(w->txtVat, QStringLiteral("1,500"));
    QTest::keyClicks(w->txtPaidAmount, QStringLiteral("0"));
    EXPECT_EQ(w->txtATP->text(), "2500");
    w->cmdSSAve->click();
    auto q = f.db().query(QStringLiteral("SELECT nVat, nAtp FROM %1").arg(QString::fromLatin1(t::SaleMst)));
    ASSERT_TRUE(q.next()) << f.messages.lastText().toStdString();
    EXPECT_EQ(q.money("nVat"), trade_test::m("1500"));
    EXPECT_EQ(q.money("nAtp"), trade_test::m("2500"));
}

// A commission percentage above 100 leaves the footer a VAT below zero on what is left of the
// bill: Save is refused for the commission, in the store's own words, and nothing is stored.
TEST(SaleWindow, ACommissionLargerThanTheBillIsRefusedInItsOwnWords)
{
    SaleWindowFixture f;
    auto w = f.openWithABillOf1000();
    for (const auto& [box, text] : {std::pair{w->txtVatPer, "5"}, {w->txtDisPer, "150"}, {w->txtPaidAmount, "0"}})
        retype(box, text);
    ASSERT_EQ(w->txtVat->text(), "-25");
    f.messages.clear();
    w->cmdSSAve->click();
    EXPECT_EQ(f.messages.lastText(), "The commission 1500 is larger than the bill amount 1000.");
    EXPECT_FALSE(f.db().exists(QStringLiteral("SELECT 1 FROM %1").arg(QString::fromLatin1(t::SaleMst))));
}

// The footer proposes the commission and the VAT from their percentages; an amount the user types
// over either is the memo's, stored beside the percentage as it stands.
TEST(SaleWindow, AnAmountTypedOverItsPercentageIsStoredAsTyped)
{
    SaleWindowFixture f;
    auto w = f.openWithABillOf1000();
    retype(w->txtVatPer, "15");
    retype(w->txtDisPer, "2.5");
    ASSERT_EQ(w->txtDiscount->text(), "25");
    retype(w->txtDiscount, "33");
    EXPECT_EQ(w->txtVat->text(), "145.05");
    EXPECT_EQ(w->txtATP->text(), "1112");
    retype(w->txtVat, "150");
    EXPECT_EQ(w->txtATP->text(), "1117");
    retype(w->txtPaidAmount, "0");
    f.messages.clear();
    w->cmdSSAve->click();
    EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.lastText().toStdString();
    auto q = f.db().query(
        QStringLiteral("SELECT nDisPer, nDiscount, nVatPer, nVat, nAtp FROM %1").arg(QString::fromLatin1(t::SaleMst)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money("nDisPer").toPlainString(), "2.5");
    EXPECT_EQ(q.money("nDiscount").toPlainString(), "33");
    EXPECT_EQ(q.money("nVatPer").toPlainString(), "15");
    EXPECT_EQ(q.money("nVat").toPlainString(), "150");
    EXPECT_EQ(q.money("nAtp").toPlainString(), "1117");
}

// A piece sold already is not offered in the serial list, and typed by hand (in any letters) it
// is refused where the line is added; a footer figure of more than four decimals is refused with
// the numeric notice and its box keeps the figure.
TEST(SaleWindow, ASoldSerialIsNeitherOfferedNorTakenAtAdd)
{
    SaleWindowFixture f;
    f.addLine(t::Sale, QStringLiteral("S240102001"), QStringLiteral("00100001"), QStringLiteral("SN-1"), QStringLiteral("1"),
              QStringLiteral("240102"));
    auto w = f.open();
    w->cmdAdd->click();
    typeInto(w->txtCode, QStringLiteral("00100001"));
    QStringList offered;
    for (int i = 0; i < w->txtdes->count(); ++i) offered << w->txtdes->itemText(i);
    EXPECT_EQ(offered, QStringList{QStringLiteral("SN-2")});
    w->txtdes->setEditText(QStringLiteral(" sn-1"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), SerialPieces::alreadySold(QStringLiteral("sn-1"), QStringLiteral("Phone")));
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
    EXPECT_EQ(w->txtCode->text(), "00100001");  // the line stays to be corrected

    // The VAT percentage box takes no fifth decimal.
    w->txtVatPer->setFocus();
    w->txtVatPer->selectAll();
    QTest::keyClicks(w->txtVatPer, QStringLiteral("12.34567"));
    EXPECT_EQ(w->txtVatPer->text(), "12.3456");
    EXPECT_EQ(f.messages.lastText(), "Invalid Input, Numeric data required");
}

// At the window's own size the line grid shows its headings, each line's warranty and a line of
// eleven-digit figures whole, side by side without a horizontal scroll bar; code and serial stay
// hidden. Figures at the limit (a rate and an amount of sixteen characters) stay whole too.
TEST(SaleWindow, LineGridShowsItsColumnsWholeAtTheWindowsOwnSize)
{
    SaleWindowFixture f;
    auto w = f.open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->cmdAdd->click();
    QTableWidget* g = w->MSFlexGrid1;
    const auto stage = [&](const char* rate) {
        w->txtCode->setText(QStringLiteral("00100002"));
        w->txtWar->setText(QStringLiteral("2 years"));
        w->txtQuantity->setText(QStringLiteral("1"));
        w->txtRate->setText(QString::fromLatin1(rate));
        w->gridRowClicked(1);  // the line staged before, overwritten
        w->txtRate->setText(QString::fromLatin1(rate));
        w->cmdSave->click();
        ASSERT_EQ(g->rowCount(), 1) << f.messages.lastText().toStdString();
        ASSERT_EQ(g->item(0, 6)->text(), QString::fromLatin1(rate));
        for (int c : {3, 5, 6, 8})
            EXPECT_GE(g->columnWidth(c), static_cast<const QAbstractItemView*>(g)->sizeHintForColumn(c))
                << "texts of column " << c;
    };
    stage("99999999999");
    EXPECT_EQ(g->item(0, 8)->text(), "2 years");
    EXPECT_TRUE(g->isColumnHidden(1));
    EXPECT_TRUE(g->isColumnHidden(7));
    EXPECT_FALSE(g->isColumnHidden(8));
    int total = 0;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        total += g->columnWidth(c);
        EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)) << "heading of column " << c;
    }
    EXPECT_LE(total, g->viewport()->width());
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    stage("99999999999.9999");
}

TEST(SaleWindow, StagedLinesMergeByItemAndSerialAndDeleteFromTheGrid)
{
    SaleWindowFixture f;
    auto w = f.open();
    w->cmdAdd->click();
    for (int i = 0; i < 2; ++i) {
        w->txtCode->setText(QStringLiteral("00100002"));
        w->cmdSave->click();  // no serial: two lines
    }
    w->txtCode->setText(QStringLiteral("00100001"));
    w->txtdes->setEditText(QStringLiteral("SN-2"));
    w->cmdSave->click();
    w->txtCode->setText(QStringLiteral("00100001"));
    w->txtdes->setEditText(QStringLiteral("SN-2"));
    w->txtRate->setText(QStringLiteral("500"));
    w->cmdSave->click();  // same item and serial: overwritten
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 3);
    EXPECT_EQ(w->lblTotalSell->text(), "510");

    w->gridRowClicked(3);  // the first cable line
    EXPECT_EQ(w->txtdes->currentText(), "-");
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    w->cmdDelete->click();  // both cable lines carry "-"
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 1);
    EXPECT_EQ(w->lblTotalSell->text(), "500");
    // No item is shown after a delete: "Add >" waits for the next one, also once the only line
    // is gone, instead of asking for a purchase price.
    EXPECT_FALSE(w->cmdSave->isEnabled());
    w->gridRowClicked(1);
    w->cmdDelete->click();
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    w->cmdSave->click();
    EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.lastText().toStdString();
    w->txtCode->setText(QStringLiteral("00100002"));
    EXPECT_TRUE(w->cmdSave->isEnabled());

    w->cmdCancel->click();
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->lblTotalSell->text().isEmpty());
}

// The party balance stored with a new memo is the one the books hold when it is saved, read by the
// store: not a label shown earlier (another user's memo came between), and never a 0 put in the
// place of a balance beyond the amount limit, which refuses the memo with a word.
TEST(SaleWindow, TheMemoStoresThePartyBalanceTheStoreReads)
{
    SaleWindowFixture f;
    f.addParty("C0300", "Huge Account", 7, "99999999999");
    f.addHeader(t::SaleMst, QStringLiteral("S240101001"), QStringLiteral("C0300"), QStringLiteral("10"), QStringLiteral("0"));
    const struct {
        const char* party;
        const char* shown;   // the balance label when the memo is begun
        const char* stored;  // nPreDue, or none: refused
    } cases[] = {{"C0012", "100", "150"}, {"C0300", "", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.party);
        auto w = f.open();
        ui::selectCode(w->cboCust, QString::fromLatin1(c.party));
        EXPECT_EQ(w->lblTotBal->text(), c.shown);
        w->cmdAdd->click();
        w->txtCode->setText(QStringLiteral("00100002"));
        w->cmdSave->click();
        // Paid in full: the memo leaves the party's balance where it is.
        w->txtPaidAmount->setText(w->txtATP->text());
        emit w->txtPaidAmount->textEdited(w->txtPaidAmount->text());
        // Another user's unpaid memo of 50 for the first party, stored meanwhile.
        if (c.stored)
            f.addHeader(t::SaleMst, QStringLiteral("S240101002"), QStringLiteral("C0012"), QStringLiteral("50"),
                        QStringLiteral("0"));
        f.messages.clear();
        const QStringList before = f.rows(t::SaleMst);
        w->cmdSSAve->click();
        if (!c.stored) {
            EXPECT_EQ(f.messages.texts(), QStringList{"The amount is too large."});
            EXPECT_EQ(f.rows(t::SaleMst), before);
            EXPECT_TRUE(w->cmdSSAve->isEnabled());
            continue;
        }
        EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.lastText().toStdString();
        const QVariant stored =
            f.db().scalar(QStringLiteral("SELECT nPreDue FROM %1 WHERE tCustcode = 'C0012' AND tMemo <> 'S240101002'")
                              .arg(QString::fromLatin1(t::SaleMst)));
        EXPECT_EQ(core::Money::fromVariant(stored).toPlainString(), c.stored);
    }
}

TEST(SaleWindow, ItemListHandsThePickedItemToTheItemCodeBox)
{
    SaleWindowFixture f;
    auto w = f.open();
    w->cboCust->setFocus();
    pressEnter(w->cboCust);
    pressEnter(w->cmdAdd);
    ASSERT_EQ(focused(), w->txtCode);

    // A click on an item row of the picker fills the item code box and looks the item up.
    testing_support::WindowDriver windows(*f.env);
    windows.drive<c02frmNameItem>("c02frmNameItem", [](c02frmNameItem& picker) {
        for (int row = 0; row < picker.GridList1->rowCount(); ++row) {
            for (int col = 0; col < picker.GridList1->columnCount(); ++col) {
                const QTableWidgetItem* cell = picker.GridList1->item(row, col);
                if (cell && cell->text() == "00100002") {
                    picker.GridList1->setCurrentCell(row, col);
                    emit picker.GridList1->cellClicked(row, col);
                    return;
                }
            }
        }
        ADD_FAILURE() << "item 00100002 not listed";
    });
    w->cmdlist->click();
    EXPECT_EQ(windows.shown, QStringList{"c02frmNameItem"});
    EXPECT_TRUE(windows.leftOpen.isEmpty());
    EXPECT_EQ(w->txtCode->text(), "00100002");
    EXPECT_EQ(w->txtItem->text(), "Cable");
    EXPECT_EQ(w->focusWidget(), w->txtCode);  // the window's focus once it is active again

    // Leaving the picker by its Exit changes nothing.
    w->txtCode->clear();
    w->cmdlist->click();  // the driver closes it as Esc does
    EXPECT_EQ(windows.leftOpen, QStringList{"c02frmNameItem"});
    EXPECT_TRUE(w->txtCode->text().isEmpty());
}

// The pick lists keep each entry's code: a party, item, project or payment account whose name
// holds ", " is picked by its code in both memo windows, and the memo stores those codes.
TEST(MemoWindows, NamesHoldingACommaArePickedByTheirCodes)
{
    SaleWindowFixture f;
    f.addParty("B0007", "Smith, Jones & Co", 9, "40");
    f.addItem("00100009", "Cable, 2m", "2", "5");
    f.db().insert(t::Project, {{"tProID", "00002"}, {"tProName", "Site, North"}});
    f.addPayAccount("07-0002", "SAVINGS", 7);
    f.db().exec(QStringLiteral("UPDATE %1 SET tName = 'SAVINGS, TOWN' WHERE tCustcode = '07-0002'")
                    .arg(QString::fromLatin1(t::ChartOfAccount)));
    const auto sale = f.open();
    const auto purchase = f.openWindow<c03frmPurchase>();
    for (MemoWindow* w : std::initializer_list<MemoWindow*>{sale.get(), purchase.get()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Picked from the list, and found again by its code's ending: the party's balance shows
        // (40 opening, and the sale memo once the sale window has stored it).
        const QString balance = accounts::AccountBalances(f.db()).partyBalance(QStringLiteral("B0007")).toPlainString();
        EXPECT_NE(balance, "0");
        w->cboCust->setCurrentIndex(w->cboCust->findData("B0007"));
        ASSERT_EQ(w->cboCust->currentText(), "Smith, Jones & Co, B0007");
        EXPECT_EQ(w->lblTotBal->text(), balance);
        w->cboCust->setEditText(QStringLiteral("0007"));
        pressEnter(w->cboCust);
        ASSERT_EQ(w->cboCust->currentText(), "Smith, Jones & Co, B0007");
        EXPECT_EQ(w->lblTotBal->text(), balance);
        w->startBilling();
        QTest::keyClick(w->txtCode, Qt::Key_Space);
        ASSERT_TRUE(w->cboItem->isVisible());
        QTest::keyClicks(w->lblItemSearch, QStringLiteral("Cable, 2"));
        pressEnter(w->lblItemSearch);
        ASSERT_EQ(w->cboItem->count(), 1);
        w->cboItem->setCurrentRow(0);
        pressEnter(w->cboItem);
        EXPECT_EQ(w->txtCode->text(), "00100009");
        EXPECT_EQ(w->txtItem->text(), "Cable, 2m");
        ASSERT_TRUE(w->cmdSave->isEnabled());
        w->cmdSave->click();
        ASSERT_EQ(w->MSFlexGrid1->rowCount(), 1) << f.messages.lastText().toStdString();

        w->cboProject->setCurrentIndex(w->cboProject->findText(QStringLiteral("Site, North, 00002")));
        w->cboacc->setCurrentIndex(w->cboacc->findText(QStringLiteral("SAVINGS, TOWN, 07-0002")));
        ASSERT_GE(w->cboacc->currentIndex(), 0);
        w->txtPaidAmount->setText(QStringLiteral("0"));
        emit w->txtPaidAmount->textEdited(QStringLiteral("0"));
        w->save();
        auto q = f.db().query(
            QStringLiteral("SELECT tCustcode, tProID, tAccCode FROM %1").arg(QString::fromLatin1(w->traits().kind.header)));
        ASSERT_TRUE(q.next()) << f.messages.lastText().toStdString();
        EXPECT_EQ(q.text("tCustcode"), "B0007");
        EXPECT_EQ(q.text("tProID"), "00002");
        EXPECT_EQ(q.text("tAccCode"), "07-0002");
    }
}

// A company file found damaged while a memo's lines are staged: nothing more is written to it, so
// the lines cannot be removed; Cancel leaves them to the session it ends and goes on in a fresh
// one, and Exit (and so Esc and the close box) still takes the user out of the window. Before,
// Cancel was refused with the notice and Exit stayed disabled: the user could not leave the window.
TEST(SaleWindow, ExitClosesTheWindowWhenTheFileIsFoundDamaged)
{
    SaleWindowFixture f;
    f.db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                "SELECT '001-' || (1000 + i), 'ACCOUNT NUMBER ' || i, 'ASSETS', '001', 1 FROM n");
    auto w = f.openWithABillOf1000();
    testing_support::spoilPage(f.companyPath, testing_support::pageOf(f.companyPath, "SELECT MAX(pageno) FROM dbstat WHERE "
                                                                                     "name = 'tblChartOfAccount' AND pagetype = 'leaf'"));
    // Another program's commit: the window's connection reads the file again, not its cache.
    db::Connection::openRaw(f.companyPath)->exec("PRAGMA user_version = 1");
    const QByteArray spoilt = testing_support::fileHash(f.companyPath);
    EXPECT_THROW(
        {
            db::Query chart = f.db().query("SELECT tName FROM tblChartOfAccount ORDER BY rowid");
            while (chart.next()) {}
        },
        db::DbError);
    ASSERT_TRUE(f.db().damaged());

    const int notices = f.messages.shown().size();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdCancel->click();
    EXPECT_EQ(f.messages.texts().mid(notices), QStringList{"Drop the line of the new memo and cancel?"});
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
    ASSERT_TRUE(w->cmdExit->isEnabled());
    w->cmdExit->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(testing_support::fileHash(f.companyPath), spoilt);
}
