// The six stock and trade report windows: what each hands to the report (file, title, formulas,
// selection), the rendered reports with their totals, the work figures left as they were, the
// amount limit, and the item history's item box.
#include "OtherUser.h"
#include "StockBookFixture.h"
#include "WindowDriver.h"
#include "core/DateText.h"
#include "db/Transaction.h"
#include "reports/StatementCalculator.h"
#include "reports/StockFigures.h"
#include "reports/TradeDetailReport.h"
#include "reports/Windows.h"
#include "reports/r02frmStock.h"
#include "reports/r03frmItemLedger.h"
#include "reports/r06frmIWSRS.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace reports;
using testing_support::squeezedPdf;

namespace {

const QDate First(2025, 3, 1);
const QDate Day(2025, 3, 15);

struct Launch {
    QString file, title;
    QStringList formulas;
    QString selection;
};

struct StockWindowsTest : ::testing::Test, testing_support::StockBookFixture {
    StockWindowsTest()
    {
        state->CurrentUser = QStringLiteral("ANNA");
        registerWindows(*env);
        installDefinitions({"02rptStockFin", "02rptStockReO", "03rptItemLedger", "05rptSummSaleAmo", "05rptSummSaleQnt",
                            "04rptPurReportSup", "04rptPurReportItem", "05rptSaleReportCust", "05rptSaleReportItem",
                            "07rptProfit"});
    }

    // Sets the window's pickers: the period, or the one day.
    static void setDays(ReportFrame& w)
    {
        if (w.fromDate && w.ToDate) {
            w.fromDate->setDate(First);
            w.ToDate->setDate(Day);
        } else {
            (w.fromDate ? w.fromDate : w.ToDate)->setDate(Day);
        }
    }

    // Preview and the tick; the launch is recorded instead of run.
    std::optional<Launch> launch(ReportFrame& w)
    {
        std::optional<Launch> out;
        w.CrystalReport1.setRunner([&out](ReportControl& c) {
            out = Launch{QFileInfo(c.ReportFileName).completeBaseName(), c.WindowTitle, c.Formulas, c.SelectionFormula};
        });
        w.preview();
        if (w.armed()) w.launcher->tick();
        return out;
    }

    // Preview and the tick, the report written to PDF; its text without blanks.
    QString rendered(ReportFrame& w)
    {
        const QString path = renderTo(w.CrystalReport1);
        QFile::remove(path);
        w.preview();
        if (w.armed()) w.launcher->tick();
        return squeezedPdf(path);
    }
};

// One table of launches per window: report file, title, formulas (blanks, the "&" join, a quote
// in an item name, the discount) and selection.
TEST_F(StockWindowsTest, LaunchesOfEveryWindow)
{
    const QString till = core::DateText::systemShort(Day);
    const QString datesFrom = QStringLiteral("DateFrom =  'From  '+'01-Mar-25'");
    const QString datesTo = QStringLiteral("DateTo =  '15-Mar-25'");
    struct Case {
        const char* cls;
        std::function<void(ReportFrame&)> choose;
        Launch want;
    };
    const auto click = [](const char* name) {
        return [name](ReportFrame& w) { w.findChild<QRadioButton*>(QLatin1String(name))->setChecked(true); };
    };
    const std::vector<Case> cases = {
        {"r02frmStock",
         {},
         {"02rptStockFin", "Stock Report", {"Pad='1'", "rpttitle='Stock Report with Value till '+'15-Mar-25'"}, ""}},
        {"r02frmStock",
         [&](ReportFrame& w) {
             click("optDet")(w);
             w.chkLabel->setChecked(false);
         },
         {"02rptStockReO", "Stock Report", {"Pad='0'", "rpttitle='Stock Report with Re-Order Warning till '+'15-Mar-25'"}, ""}},
        {"r03frmItemLedger",
         [](ReportFrame& w) { static_cast<r03frmItemLedger&>(w).cboAccCodeFirst->setText(QStringLiteral("O'NEIL TEA, 001002")); },
         {"03rptItemLedger",
          "History of O'NEIL TEA",
          {QStringLiteral("DateFrom =  'Item History Report of O''NEIL TEA' & ' Till %1' ").arg(till), "Pad='1'"},
          "{tbl00ItemLedger.tUser} = 'ANNA'"}},
        {"r06frmIWSRS", {}, {"05rptSummSaleAmo", "Summary Sales Report", {"Pad='1'", "DateFrom =  '01-Mar-25'", datesTo}, ""}},
        {"r06frmIWSRS",
         click("optQuantity"),
         {"05rptSummSaleQnt", "Summary Sales Report", {"Pad='1'", "DateFrom =  '01-Mar-25'", datesTo}, ""}},
        {"r04frmPurRep",
         {},
         {"04rptPurReportSup",
          "Details Purchase Report",
          {"Pad='1'", datesFrom, datesTo},
          "{4tblPurchase.dDate} in '250301' to '250315'"}},
        {"r04frmPurRep",
         click("optItem"),
         {"04rptPurReportItem",
          "Details Purchase Report",
          {"Pad='1'", datesFrom, datesTo},
          "{4tblPurchase.dDate} in '250301' to '250315'"}},
        {"r05frmSaleRep",
         {},
         {"05rptSaleReportCust",
          "Details Sales Report",
          {"Pad='1'", datesFrom, datesTo},
          "{7tblSale.dDate} in '250301' to '250315'"}},
        {"r05frmSaleRep",
         click("optItem"),
         {"05rptSaleReportItem",
          "Details Sales Report",
          {"Pad='1'", datesFrom, datesTo},
          "{7tblSale.dDate} in '250301' to '250315'"}},
        {"r07frmProfit",
         {},
         {"07rptProfit",
          "Gross Profit Report",
          {"Pad='1'", datesFrom, datesTo, "numDIS='1.25'"},
          "{7tblSale.dDate} in '250301' to '250315'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        std::unique_ptr<QDialog> dialog(env->windows().create(QLatin1String(c.cls), *env, nullptr));
        auto* w = qobject_cast<ReportFrame*>(dialog.get());
        ASSERT_NE(w, nullptr);
        setDays(*w);
        if (c.choose) c.choose(*w);
        const std::optional<Launch> got = launch(*w);
        ASSERT_TRUE(got) << messages.lastText().toStdString();
        EXPECT_EQ(got->file, c.want.file);
        EXPECT_EQ(got->title, c.want.title);
        EXPECT_EQ(got->formulas, c.want.formulas);
        EXPECT_EQ(got->selection, c.want.selection);
    }
    // The gross profit window passes 0.00 for a period without sale memos, and hides its options.
    r07frmProfit w(*env);
    w.fromDate->setDate(QDate(2025, 4, 1));
    w.ToDate->setDate(QDate(2025, 4, 30));
    EXPECT_EQ(launch(w)->formulas.value(3), "numDIS='0.00'");
    EXPECT_TRUE(w.optSupplier->isHidden());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// Every definition rendered from the fixture shows its figures and totals.
TEST_F(StockWindowsTest, RenderedReportsShowTheirTotals)
{
    {
        r02frmStock w(*env);
        setDays(w);
        const QString text = rendered(w);
        EXPECT_TRUE(text.contains("StockReportwithValuetill15-Mar-25")) << text.toStdString();
        EXPECT_TRUE(text.contains("GROCERY") && text.contains("HARDWARE"));
        EXPECT_TRUE(text.contains("66.25"));   // RICE: 26.5 x 2.5
        EXPECT_TRUE(text.contains("72.99"));   // purchase value, grocery and grand total
        EXPECT_TRUE(text.contains("148.12"));  // sale value 148.125, shown half-even
        w.optDet->setChecked(true);
        const QString warned = rendered(w);
        EXPECT_EQ(warned.count("RE-ORDER"), 2) << warned.toStdString();  // RICE below 30, HAMMER at 5
    }
    {
        r03frmItemLedger w(*env);
        setDays(w);
        w.cboAccCodeFirst->setText(QStringLiteral("RICE, 001001"));
        const QString text = rendered(w);
        EXPECT_TRUE(text.contains("HistoryofRICE")) << text.toStdString();
        EXPECT_TRUE(text.contains("ItemHistoryReportofRICETill"));
        EXPECT_TRUE(text.contains("MILLSUPPLY") && text.contains("ACMEO'BRIEN"));
        EXPECT_TRUE(text.contains("ClosingStock:26.50"));
        EXPECT_LT(text.indexOf("OpeningStock"), text.indexOf("P250301009"));
        EXPECT_FALSE(text.contains("01-Jan-01")) << "the opening row's stored date is not shown";
    }
    {
        r06frmIWSRS w(*env);
        setDays(w);
        const QString text = rendered(w);
        // RICE sold 22.75 before O'NEIL TEA's 6.00; HAMMER sold nothing and is left out.
        EXPECT_LT(text.indexOf("RICE"), text.indexOf("O'NEILTEA")) << text.toStdString();
        EXPECT_FALSE(text.contains("HAMMER"));
        EXPECT_TRUE(text.contains("28.75"));  // sold
        EXPECT_TRUE(text.contains("5.25"));   // returned
        EXPECT_TRUE(text.contains("23.50"));  // net
        w.optQuantity->setChecked(true);
        const QString byQuantity = rendered(w);
        EXPECT_TRUE(byQuantity.contains("10.00") && byQuantity.contains("23.50")) << byQuantity.toStdString();  // 7 + 3 sold
    }
    const auto detail = [&](ReportFrame& w, std::initializer_list<const char*> want) {
        setDays(w);
        const QString text = rendered(w);
        for (const char* t : want) EXPECT_TRUE(text.contains(QLatin1String(t))) << t << " in " << text.toStdString();
    };
    {
        r04frmPurRep w(*env);
        // 50.00 + 11.24 (11.235, half-even) + 11.25 as printed, 72.49, over the stored 72.485 (72.48).
        detail(w, {"MILLSUPPLY", "11.24", "Rounding-0.01", "72.48"});
        w.optItem->setChecked(true);
        detail(w, {"RICE", "61.25", "O'NEILTEA", "11.24", "Rounding-0.01", "72.48"});
    }
    {
        r05frmSaleRep w(*env);
        detail(w, {"ACMEO'BRIEN", "28.75"});
        w.optItem->setChecked(true);
        detail(w, {"RICE", "22.75"});
    }
    {
        r07frmProfit w(*env);
        // 7 x (3.25 - 2.5) + 3 x (2 - 1.1235) = 7.8795 less the discount 1.25.
        // The tea's profit takes its purchase price, 1.1235, shown beside the line's empty cost.
        detail(w, {"7.88", "PurchasePrice", "1.1235", "Lessdiscountonsalememos:1.25", "GrossProfit:6.63"});
    }
}

// A category whose items spell its name two ways (a book from before names were compared by their
// keys) is one group of the stock report, with one subtotal.
TEST_F(StockWindowsTest, ACategorySpeltTwoWaysIsOneGroup)
{
    db().update(db::tables::Item, {{QStringLiteral("tItemCode"), QStringLiteral("001002")}},
                {{QStringLiteral("tGroupName"), QStringLiteral("grocery")}});
    r02frmStock w(*env);
    setDays(w);
    const QString text = rendered(w);
    EXPECT_EQ(text.count(QStringLiteral("GROCERY"), Qt::CaseInsensitive), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("72.99")), 2);  // the category's subtotal and the grand total
}

// The gross profit report takes the period's sale discount as the income statement does (1.2349)
// and shows the gross profit the income statement shows, 6.6446 as 6.64: its profits printed,
// 5.25 and 2.63, total 7.88 (the stored 7.8795), less the discount printed 1.23, leave 6.65, and
// a rounding line of -0.01 takes the difference.
TEST_F(StockWindowsTest, GrossProfitAgreesWithTheIncomeStatement)
{
    db().exec(QStringLiteral("UPDATE \"8Salemst\" SET nDiscount = 1.2349 WHERE tMemo = 'S250310009'"));
    r07frmProfit w(*env);
    setDays(w);
    EXPECT_EQ(launch(w)->formulas.value(3), "numDIS='1.2349'");
    core::Money gross;
    {
        db::DbTransaction t(db());  // rolled back: the statement's figures are work columns
        StatementCalculator(db()).incomeStatement({QStringLiteral("250301"), QStringLiteral("250315"), false});
        gross = db().sum(QStringLiteral("SELECT nBalance FROM tblChartOfAccount WHERE tCustcode = '050001'"));
    }
    EXPECT_EQ(gross.toPlainString(), "6.6446");
    r07frmProfit printed(*env);
    setDays(printed);
    const QString text = rendered(printed);
    EXPECT_TRUE(text.contains("10.0028.757.88GrandTotal")) << text.toStdString();
    EXPECT_TRUE(text.contains("Lessdiscountonsalememos:1.23Rounding:-0.01GrossProfit:" + gross.format(u"#,##0.00")))
        << text.toStdString();
    EXPECT_EQ(text.count("Rounding"), 1);
}

// The stock report's purchase value total is the balance sheet's closing stock to the cent: the
// tea's 6 at 1.1225 (6.735, printed 6.74) and the rice's 66.25 print 72.99 over the stored 72.985
// (72.98), and a rounding line takes the difference under the category and the report.
TEST_F(StockWindowsTest, StockValueAgreesWithTheBalanceSheet)
{
    db().exec(QStringLiteral("UPDATE \"2tblItem\" SET npp = 1.1225 WHERE tItemCode = '001002'"));
    core::Money closingStock;
    {
        db::DbTransaction t(db());  // rolled back: the stock as of the day is a work column
        stock::StockAsOfDate(db(), QStringLiteral("250315"));
        closingStock = stock::stockValueTotals(db(), stock::StockValues::PurchaseOnly).purValue;
    }
    EXPECT_EQ(closingStock.toPlainString(), "72.985");
    r02frmStock w(*env);
    setDays(w);
    const QString text = rendered(w);
    const QString shown = closingStock.format(u"#,##0.00");
    EXPECT_TRUE(text.contains("6.74") && text.contains("66.25") && text.contains("Rounding-0.0132.50" + shown))
        << text.toStdString();
    EXPECT_EQ(text.count("Rounding-0.01"), 1) << "the category's rounding; the grand total adds its total";
    EXPECT_TRUE(text.contains("GrandTotal37.50" + shown)) << text.toStdString();
}

// The summary sale report totals its amounts as stored: two items with one line of 1.625 each
// (each printed 1.62) print a rounding line of 0.01 under the sold and the net amounts, and the
// stored 3.25 the detail sale report shows, by amount and by quantity alike.
TEST_F(StockWindowsTest, SummarySaleTotalsAgreeWithTheDetailReport)
{
    db().exec(QStringLiteral("UPDATE \"7tblSale\" SET tQuantity = 0.5, nAmount = 1.625 WHERE tMemo = 'S250310009'"));
    db().exec(QStringLiteral("DELETE FROM \"7tblSaleRet\""));
    r05frmSaleRep detailWindow(*env);
    setDays(detailWindow);
    const QString detail = rendered(detailWindow);
    EXPECT_TRUE(detail.contains("Rounding0.01") && detail.contains("GrandTotal1.003.25")) << detail.toStdString();
    r06frmIWSRS w(*env);
    setDays(w);
    for (const bool byQuantity : {false, true}) {
        w.optQuantity->setChecked(byQuantity);
        const QString text = rendered(w);
        EXPECT_TRUE(text.contains("Rounding0.01Rounding0.01GrandTotal1.003.250.000.001.003.25")) << text.toStdString();
        EXPECT_EQ(text.count("Rounding"), 2) << text.toStdString();
    }
}

// The item history prints its quantities with the four places they are kept to, so its running
// stock adds the quantities as printed and closes on the stock the stock report shows: a sale of
// 6.985 and a return to the supplier of 1.985 (each 6.98 and 1.98 at two places, a closing stock
// of 26.54) leave 26.53.
TEST_F(StockWindowsTest, ItemHistoryClosesOnTheStockReportsStock)
{
    db().exec(QStringLiteral("UPDATE \"7tblSale\" SET tQuantity = 6.985, nAmount = 6.985 * 3.25 "
                             "WHERE tMemo = 'S250310009' AND tItemCode = '001001'"));
    db().exec(QStringLiteral("UPDATE \"4tblPurRet\" SET tQuantity = 1.985, nAmount = 1.985 * 2.5 WHERE tItemCode = '001001'"));
    r02frmStock stock(*env);
    setDays(stock);
    const QString stocks = rendered(stock);
    EXPECT_TRUE(stocks.contains("RICEpcs26.53")) << stocks.toStdString();
    r03frmItemLedger w(*env);
    setDays(w);
    w.cboAccCodeFirst->setText(QStringLiteral("RICE, 001001"));
    const QString text = rendered(w);
    EXPECT_TRUE(text.contains("6.9850") && text.contains("1.9850")) << text.toStdString();
    // The last row's running stock, the totals in and out, and the closing stock.
    EXPECT_TRUE(text.contains("26.5300GrandTotal35.50008.9700")) << text.toStdString();
    EXPECT_TRUE(text.contains("ClosingStock:26.5300")) << text.toStdString();
}

// The gross profit report reads the period's discount and its rows as one state of the books:
// another user's store of a memo's discount and of its line's rate, begun as the discount is
// read, waits for the report's reading of the file and shows in neither; the next Preview shows
// both (7 x (4.25 - 2.5) + 3 x (2 - 1.1235) less 2.00).
TEST_F(StockWindowsTest, GrossProfitReadsItsDiscountAndRowsAsOneStateOfTheBooks)
{
    testing_support::OtherUser ben(companyPath, state->settings().CompanyDbPassword, [](db::Connection& c) {
        db::DbTransaction t(c);
        c.exec(QStringLiteral("UPDATE \"8Salemst\" SET nDiscount = 2 WHERE tMemo = 'S250310009'"));
        c.exec(QStringLiteral("UPDATE \"7tblSale\" SET tPRate = 4.25 WHERE tMemo = 'S250310009' AND tItemCode = '001001'"));
        t.commit();
    });
    bool started = false;
    db().reportReader().setStatementObserver([&](const QString& sql, const db::Binds&) {
        if (started || !sql.contains(QStringLiteral("nDiscount"))) return;
        started = true;
        ben.startAndAwaitLockWait();
    });
    r07frmProfit w(*env);
    setDays(w);
    const QString text = rendered(w);
    db().reportReader().setStatementObserver({});
    ASSERT_TRUE(started);
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_TRUE(ben.waited());
    EXPECT_TRUE(text.contains("Lessdiscountonsalememos:1.25") && text.contains("GrossProfit:6.63")) << text.toStdString();
    const QString next = rendered(w);
    EXPECT_TRUE(next.contains("Lessdiscountonsalememos:2.00") && next.contains("GrossProfit:12.88")) << next.toStdString();
}

// Preview leaves the shared work figures as they were; the item history's rows stay out of the
// company file, and another user's rows in it stay as they were.
TEST_F(StockWindowsTest, WorkFiguresStayAsTheyWere)
{
    stock::fillItemHistory(db(), QStringLiteral("001001"), day(), QStringLiteral("BOB"));
    const QString before = workDigest();
    {
        r02frmStock w(*env);
        setDays(w);
        ASSERT_TRUE(launch(w));
    }
    {
        r06frmIWSRS w(*env);
        setDays(w);
        ASSERT_TRUE(launch(w));
    }
    EXPECT_EQ(workDigest(), before);
    r03frmItemLedger w(*env);
    setDays(w);
    EXPECT_FALSE(testing_support::previewedRows(w, {"Status"}).isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbl00ItemLedger WHERE tuser = 'BOB'").toInt(), 6);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbl00ItemLedger WHERE tuser = 'ANNA'").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM \"2tblItem\" WHERE tStock <> tOpnStock").toInt(), 0);
}

// A stock, a value or a summary figure past the amount limit gives the amount notice and no
// report; nothing stays written.
TEST_F(StockWindowsTest, FiguresPastTheLimitGiveTheAmountNotice)
{
    db().exec(QStringLiteral("UPDATE \"2tblItem\" SET tOpnStock = 99999999999, tStock = 0, npp = 2 WHERE tItemCode = '002001'"));
    db().exec(QStringLiteral("INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, nAmount) VALUES ('250310', 'S1', "
                             "'002001', 1, 99999999999), ('250311', 'S2', '002001', 1, 99999999999)"));
    const QString before = workDigest();
    r02frmStock stockWindow(*env);
    r06frmIWSRS summaryWindow(*env);
    for (ReportFrame* w : {static_cast<ReportFrame*>(&stockWindow), static_cast<ReportFrame*>(&summaryWindow)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        messages.clear();
        setDays(*w);
        EXPECT_FALSE(launch(*w));
        EXPECT_EQ(messages.lastText(), QString::fromLatin1(core::Money::TooLargeMessage));
        EXPECT_EQ(workDigest(), before);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// The item box: a listed entry or a typed item code resolves; other text, an empty box and an
// empty category leave Preview disabled. Without categories every item is listed.
TEST_F(StockWindowsTest, ItemBoxResolvesOnlyItems)
{
    r03frmItemLedger w(*env);
    EXPECT_EQ(w.cboItem->currentText(), "GROCERY");
    EXPECT_EQ(w.cboAccCodeFirst->list->count(), 2);
    EXPECT_EQ(w.cboAccCodeFirst->text(), "O'NEIL TEA, 001002");
    EXPECT_TRUE(w.CmdPrev->isEnabled());
    struct Case {
        const char* text;
        const char* code;
    };
    for (const Case& c : {Case{"RICE, 001001", "001001"}, Case{"002001", "002001"}, Case{" 002001 ", "002001"},
                          Case{"HAMMER", ""}, Case{"NAIL, 001001x", ""}, Case{"", ""}, Case{"' or 1=1 --", ""}}) {
        SCOPED_TRACE(c.text);
        w.cboAccCodeFirst->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(w.item().code, QString::fromUtf8(c.code));
        EXPECT_EQ(w.CmdPrev->isEnabled(), *c.code != 0);
    }
    // A click on the entry already current puts it back into the edit line.
    w.cboAccCodeFirst->setText(QStringLiteral("RIC"));
    QListWidget* list = w.cboAccCodeFirst->list;
    w.show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->currentItem()).center());
    EXPECT_EQ(w.cboAccCodeFirst->text(), list->currentItem()->text());
    EXPECT_TRUE(w.CmdPrev->isEnabled());

    // The launch names the item the rows were filled for, whatever the box holds at the tick.
    const QString filled = w.item().name;
    QStringList titles;
    w.CrystalReport1.setRunner([&](ReportControl& c) { titles << c.WindowTitle; });
    w.preview();
    w.cboAccCodeFirst->setText(QStringLiteral("HAMMER"));
    ASSERT_TRUE(w.armed());
    w.launcher->tick();
    EXPECT_EQ(titles, QStringList{QStringLiteral("History of ") + filled});

    w.cboItem->setCurrentText(QStringLiteral("HARDWARE"));
    EXPECT_EQ(w.cboAccCodeFirst->text(), "HAMMER, 002001");
    db().exec(QStringLiteral("INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('003', 'EMPTY')"));
    w.cboItem->addItem(QStringLiteral("EMPTY"));
    w.cboItem->setCurrentText(QStringLiteral("EMPTY"));
    EXPECT_EQ(w.cboAccCodeFirst->list->count(), 0);
    EXPECT_FALSE(w.CmdPrev->isEnabled());

    db().exec(QStringLiteral("DELETE FROM \"1tblGroup\""));
    r03frmItemLedger all(*env);
    EXPECT_EQ(all.cboAccCodeFirst->list->count(), 3);
    EXPECT_EQ(all.cboAccCodeFirst->text(), "HAMMER, 002001");
}

// Enter moves along each window's chain to Preview; in the item box both the edit line and
// the list move on to Preview.
TEST_F(StockWindowsTest, EnterChains)
{
    for (const char* cls : {"r02frmStock", "r03frmItemLedger", "r06frmIWSRS", "r04frmPurRep", "r05frmSaleRep", "r07frmProfit"}) {
        SCOPED_TRACE(cls);
        std::unique_ptr<QDialog> w(env->windows().create(QLatin1String(cls), *env, nullptr));
        auto* frame = qobject_cast<ReportFrame*>(w.get());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        std::vector<std::pair<QString, QString>> chain = frame->row().enterChain;
        if (auto* item = qobject_cast<r03frmItemLedger*>(frame))
            for (QWidget* box :
                 {static_cast<QWidget*>(item->cboAccCodeFirst->edit), static_cast<QWidget*>(item->cboAccCodeFirst->list)})
                chain.push_back({box->objectName(), QStringLiteral("CmdPrev")});
        int links = 0;
        for (const auto& [from, to] : chain) {
            QWidget* a = w->findChild<QWidget*>(from);
            QWidget* b = w->findChild<QWidget*>(to);
            ASSERT_TRUE(a && b) << from.toStdString();
            if (a->isHidden()) continue;
            a->setFocus();
            testing_support::pressEnter(a);
            QWidget* want = b->focusProxy() ? b->focusProxy() : b;
            EXPECT_EQ(QApplication::focusWidget(), want) << from.toStdString() << " -> " << to.toStdString();
            ++links;
        }
        EXPECT_GE(links, 2);
    }
}

}  // namespace
