#include "trade/ReturnWindow.h"
#include "ReturnFixture.h"
#include "WindowDriver.h"
#include "db/Tables.h"
#include "reports/engine/ReportControl.h"
#include "reports/engine/ReportEngine.h"
#include "trade/SerialPieces.h"
#include "trade/Windows.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
using testing_support::typeOver;

using namespace trade;
using core::Money;
using trade_test::ReturnFixture;

namespace {

struct WindowFixture : ReturnFixture {
    WindowFixture() { state->UserRole = QStringLiteral("Admin"); }
    std::unique_ptr<ReturnWindow> open(const ReturnKind& kind, bool memoDate = true)
    {
        registerWindows(*env);
        std::unique_ptr<ReturnWindow> w(
            dynamic_cast<ReturnWindow*>(env->windows().create(QString::fromLatin1(kind.windowName), *env, nullptr)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!memoDate) return w;
        w->DTPicker2->setDate(QDate(2024, 3, 5));
        w->DTPicker1->setDate(QDate(2024, 3, 6));
        return w;
    }
};

// A grid row as the window's grid helper reads it: row 0 is the header row.
QStringList row(QTableWidget* grid, int r)
{
    const ui::Grid g(grid);
    QStringList out;
    for (int c = 0; c < g.cols(); ++c) out << g.text(r, c);
    return out;
}

int rows(QTableWidget* grid) { return ui::Grid(grid).rows(); }

}  // namespace

TEST(ReturnWindow, PickChainLeadsFromTheMemoDateToTheMemoLines)
{
    WindowFixture f;
    f.addMemo(ReturnKind::sale(), QStringLiteral("S240305002"), QStringLiteral("C0001"), QStringLiteral("240305"),
              QStringLiteral("BEN"));
    // Today holds no memo: empty lists, the memo number's design text, no Edit or Print.
    auto w = f.open(ReturnKind::sale(), false);
    EXPECT_EQ(w->cboCust->count() + w->cboBillNo->count() + w->cboMemo->count(), 0);
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_FALSE(w->cmdEdit->isEnabled() || w->cmdprint->isEnabled());
    w->DTPicker2->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(w->windowTitle(), "Sales Return");
    EXPECT_EQ(w->cboCust->currentText(), "Beta Traders, C0001");
    EXPECT_EQ(w->cboBillNo->count(), 1);  // BEN's memo is not ANNA's
    EXPECT_EQ(w->txtBillNo->text(), "S240305001");
    EXPECT_EQ(row(w->MSFlexGrid2, 1), (QStringList{"1", "A", "Apple Juice", "2", "pcs", "120", "240", "20"}));
    EXPECT_EQ(rows(w->MSFlexGrid2), 4);
    EXPECT_EQ(w->cboMemo->count(), 0);
    EXPECT_FALSE(w->cmdprint->isEnabled());
    EXPECT_TRUE(w->cmdEdit->isVisibleTo(w.get()));
    EXPECT_EQ(w->cboacc->itemData(0).toString(), "006-001");

    // A date without memos empties every stage without a word.
    f.messages.clear();
    w->DTPicker2->setDate(QDate(2024, 3, 4));
    EXPECT_EQ(w->cboCust->count() + w->cboBillNo->count() + w->cboMemo->count(), 0);
    EXPECT_EQ(rows(w->MSFlexGrid2), 1);
    EXPECT_TRUE(w->txtBillNo->text().isEmpty());
    EXPECT_TRUE(f.messages.shown().isEmpty());

    // The privileged user sees every user's memos; the role "admin" shows no Edit.
    f.state->CurrentUser = QStringLiteral("qwtels");
    f.state->UserRole = QStringLiteral("admin");
    auto p = f.open(ReturnKind::purchase());
    EXPECT_FALSE(p->cmdEdit->isVisibleTo(p.get()));
    EXPECT_EQ(p->MSFlexGrid2->columnCount(), 7);
    EXPECT_TRUE(p->txtBillNo->isHidden());
    EXPECT_EQ(p->txtBillNo->text(), "P240305001");
    EXPECT_EQ(p->Label1->text(), "Pur. Date");
}

// Each return window offers what its store takes: a memo locked by posting is listed and its
// return is stored (a return is a document of its own); a party whose memos of the date are all
// another user's is not offered at all.
TEST(ReturnWindow, OffersOnlyWhatItsStoreTakes)
{
    for (const ReturnKind* k : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(k->windowName);
        WindowFixture f;
        const QString otherParty = k->profit ? QStringLiteral("S0001") : QStringLiteral("C0001");
        f.addMemo(*k, QString(k->memo.letter) + QStringLiteral("240305002"), otherParty, QStringLiteral("240305"),
                  QStringLiteral("BEN"));
        f.db().exec(QStringLiteral("UPDATE %1 SET PostFlag = 1").arg(QString::fromLatin1(k->memo.header)));
        auto w = f.open(*k);
        ASSERT_EQ(w->cboCust->count(), 1);
        EXPECT_EQ(w->cboCust->currentData().toString(), ReturnFixture::partyOf(*k));
        EXPECT_EQ(w->cboBillNo->currentText(), ReturnFixture::memoOf(*k));
        w->memoLineClicked(0);
        pressEnter(w->txtQuantity);
        pressEnter(w->DTPicker1);
        pressEnter(w->txtRate);
        pressEnter(w->txtamount);
        w->txtPaidAmount->setText(QStringLiteral("0"));
        f.messages.clear();
        w->cmdSSAve->click();
        EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.lastText().toStdString();
        EXPECT_EQ(f.count(k->header), 1);
    }
}

// Enter in the code box proposes the catalogue's rate and the category's unit ("box"), typing the
// code the item's ("pcs"); the line is staged and stored in the unit of the memo's line it returns
// ("dozen") either way, and a refusal of its quantity names that unit.
TEST(ReturnWindow, ALineIsStagedInTheUnitOfTheMemoLineItReturns)
{
    for (const ReturnKind* k : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(k->windowName);
        WindowFixture f;
        f.db().exec(
            QStringLiteral("UPDATE %1 SET tuNit = 'dozen' WHERE tItemCode = 'B'").arg(QString::fromLatin1(k->memo.lines)));
        auto w = f.open(*k);
        QTest::keyClicks(w->txtCode, QStringLiteral("B"));
        EXPECT_EQ(w->txtUnit->text(), "pcs");
        pressEnter(w->txtCode);
        w->txtCode->setFocus();
        EXPECT_EQ(w->txtUnit->text(), "box");
        w->txtQuantity->setText(QStringLiteral("5"));
        w->txtRate->setText(QStringLiteral("80"));
        w->txtamount->setText(QStringLiteral("400"));
        pressEnter(w->txtamount);
        EXPECT_EQ(f.messages.lastText(), "You Cann't Take Return 5 dozen of Bread ");
        w->txtQuantity->setText(QStringLiteral("2"));
        w->txtamount->setText(QStringLiteral("160"));
        pressEnter(w->txtamount);
        EXPECT_EQ(row(w->MSFlexGrid1, 1).value(4), "dozen");
        w->txtPaidAmount->setText(QStringLiteral("0"));
        w->cmdSSAve->click();
        ASSERT_EQ(f.count(k->lines), 1) << f.messages.lastText().toStdString();
        EXPECT_EQ(f.count(k->lines, QStringLiteral("tuNit = 'dozen'")), 1);
    }
}

TEST(ReturnWindow, AnUnknownItemCodeIsRefusedAndEmptiesTheLine)
{
    WindowFixture f;
    auto w = f.open(ReturnKind::sale());
    w->memoLineClicked(0);
    ASSERT_FALSE(w->txtItem->text().isEmpty());
    ASSERT_FALSE(w->lblStock->text().isEmpty());
    w->txtCode->setText(QStringLiteral("X'); --"));
    pressEnter(w->txtCode);
    EXPECT_EQ(f.messages.lastText(), " 'X'); --' is not valid Item Code");
    EXPECT_EQ(focused(), w->txtCode);
    for (const QString& text : {w->txtCode->text(), w->txtItem->text(), w->txtRate->text(), w->txtReordersize->text(),
                                w->lblStock->text(), w->lblWarning->text(), w->lblDiscount->text()})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    EXPECT_TRUE(w->ItemCategoryName.isEmpty());
}

TEST(ReturnWindow, KeyboardLinesWithinTheMemoQuantityAreStagedAndStored)
{
    WindowFixture f;
    const ReturnKind& k = ReturnKind::sale();
    auto w = f.open(k);

    // The first memo line: its quantity, the earlier rate; Enter runs down to the amount.
    w->memoLineClicked(0);
    EXPECT_EQ(focused(), w->txtQuantity);
    EXPECT_EQ(w->txtQuantity->text(), "2");
    EXPECT_EQ(w->txtRate->text(), "120");
    EXPECT_EQ(w->PickedLineProfit, "20");
    pressEnter(w->txtQuantity);
    ASSERT_EQ(focused(), w->DTPicker1);
    pressEnter(w->DTPicker1);
    QApplication::processEvents();
    EXPECT_EQ(w->txtRate->selectedText(), "120");  // the proposed rate is typed over, not added to
    pressEnter(w->txtRate);
    ASSERT_EQ(focused(), w->txtamount);
    EXPECT_EQ(w->txtamount->text(), "240");
    pressEnter(w->txtamount);
    EXPECT_EQ(focused(), w->txtCode);
    // The line's date as the pickers show dates; a click on the line gives it back to its picker.
    EXPECT_EQ(row(w->MSFlexGrid1, 1), (QStringList{"1", "A", "Apple Juice", "2", "pcs", "120", "240", "06-Mar-24"}));
    w->DTPicker1->setDate(QDate(2024, 3, 9));
    w->returnLineClicked(0);
    EXPECT_EQ(w->DTPicker1->date(), QDate(2024, 3, 6));
    w->clearEntry();
    w->txtCode->setFocus();
    EXPECT_EQ(w->lblTotalSell->text(), "240");
    EXPECT_FALSE(w->cboCust->isEnabled() || w->cboBillNo->isEnabled() || w->DTPicker2->isEnabled());
    EXPECT_TRUE(w->cmdSSAve->isEnabled());

    // A typed code over the limit: refused with the staged total; the line stays to be corrected.
    QTest::keyClicks(w->txtCode, QStringLiteral("A"));
    w->txtQuantity->setText(QStringLiteral("4"));
    pressEnter(w->txtamount);
    EXPECT_EQ(f.messages.lastText(), "You Cann't Take Return 6 pcs of Apple Juice ");
    EXPECT_EQ(f.messages.shown().last().style, core::Style::Refusal);
    EXPECT_EQ(w->txtCode->text(), "A");
    EXPECT_EQ(f.count(k.staging), 1);
    w->clearEntry();

    // Text that is no number stages nothing; "." is refused in the amount box.
    QTest::keyClicks(w->txtCode, QStringLiteral("B"));
    w->txtQuantity->clear();
    QTest::keyClicks(w->txtQuantity, QStringLiteral("2.5.1"));
    pressEnter(w->txtamount);
    EXPECT_EQ(f.messages.lastText(), "Invalid Input, Numeric data required");
    EXPECT_EQ(f.count(k.staging), 1);
    f.messages.clear();
    QTest::keyClick(w->txtamount, Qt::Key_Period);
    EXPECT_EQ(f.messages.lastText(), "Invalid Input, Numeric data required");

    // A typed code takes the profit of the memo's own line of that item, not the last pick's.
    w->txtQuantity->setText(QStringLiteral("1"));
    pressEnter(w->txtamount);
    EXPECT_EQ(Money::fromVariant(f.db().scalar(
                  QStringLiteral("SELECT extNUM1 FROM %1 WHERE tItemCode = 'B'").arg(QString::fromLatin1(k.staging)))),
              Money::fromUnits(30));

    // Save: the return is stored under the memo's number, the stock moves, Print is usable and
    // the memo's lines can no longer be picked outside an edit.
    w->txtDiscount->setText(QStringLiteral("10"));
    EXPECT_EQ(w->txtATP->text(), "310");
    w->cmdSSAve->click();
    EXPECT_EQ(f.count(k.header), 1);
    EXPECT_EQ(f.count(k.lines), 2);
    EXPECT_EQ(f.stock("A"), Money::fromUnits(12));
    EXPECT_EQ(f.stock("B"), Money::fromUnits(11));
    EXPECT_EQ(w->cboMemo->currentText(), "S240305001");
    EXPECT_TRUE(w->cmdprint->isEnabled() && w->cmdEdit->isEnabled() && w->cboCust->isEnabled());
    EXPECT_FALSE(w->cmdSSAve->isEnabled() || w->cmdCancel->isEnabled());
    EXPECT_EQ(w->lblTotalSell->text(), "0");
    EXPECT_EQ(focused(), w->cboCust);
    w->memoLineClicked(0);
    EXPECT_EQ(f.messages.lastText(), "First you have to edit this Job.");
    EXPECT_TRUE(w->txtCode->text().isEmpty());
}

TEST(ReturnWindow, EditCancelDeleteAndEscapeInTheEdit)
{
    WindowFixture f;
    const ReturnKind& k = ReturnKind::purchase();
    f.stage(k, "A", 2);
    f.stage(k, "A", 3);
    f.store(k);
    ASSERT_EQ(f.stock("A"), Money::fromUnits(5));
    auto w = f.open(k);
    ASSERT_EQ(w->cboMemo->currentText(), "P240305001");

    // Edit: the lines come back into this user's staging, the stock waits for Save.
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    EXPECT_TRUE(w->ReturnEditMode);
    EXPECT_EQ(rows(w->MSFlexGrid1), 3);
    EXPECT_EQ(w->lblTotalSell->text(), "50");
    EXPECT_TRUE(w->cmdMemoDelete->isEnabled() && w->cmdCancel->isEnabled() && w->cmdSSAve->isEnabled());
    EXPECT_FALSE(w->cmdEdit->isEnabled() || w->cboCust->isEnabled());
    w->memoLineClicked(2);  // picking is allowed in an edit
    EXPECT_EQ(w->txtCode->text(), "B");

    // Cancel drops what the edit staged; nothing stored moved.
    w->cmdCancel->click();
    EXPECT_FALSE(w->ReturnEditMode);
    EXPECT_EQ(f.count(k.staging), 0);
    EXPECT_EQ(f.count(k.lines), 2);
    EXPECT_EQ(f.stock("A"), Money::fromUnits(5));

    // Delete from an edit takes the return's whole effect off the stock.
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdMemoDelete->click();
    EXPECT_EQ(f.count(k.header) + f.count(k.lines) + f.count(k.staging), 0);
    EXPECT_EQ(f.stock("A"), Money::fromUnits(10));
    EXPECT_EQ(w->cboMemo->count(), 0);
    EXPECT_FALSE(w->cmdMemoDelete->isEnabled() || w->cmdSSAve->isEnabled() || w->cmdCancel->isEnabled());
    EXPECT_TRUE(w->cboCust->isEnabled());

    // Esc during an edit ends it like Cancel and closes the window.
    f.stage(k, "B", 1);
    f.store(k);
    w->memoPicked();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    ASSERT_EQ(f.count(k.staging), 1);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(f.count(k.staging), 0);
    EXPECT_EQ(f.count(k.lines), 1);
    EXPECT_EQ(f.messages.unexpectedQuestions(), 0);
}

// Two sessions edit one stored return: what the other saved first is never overwritten or
// deleted unseen. This window's Save and Delete are refused, and a new Edit starts from the
// stored return as it stands.
TEST(ReturnWindow, AnEditNeverOverwritesAReturnSavedMeanwhileByAnotherSession)
{
    WindowFixture f;
    const ReturnKind& k = ReturnKind::purchase();
    f.stage(k, "A", 2);
    f.store(k);
    auto w = f.open(k);
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    ASSERT_TRUE(w->ReturnEditMode);

    // Meanwhile BEN takes the return down to one unit in a window of his own.
    const QString memo = ReturnFixture::memoOf(k);
    ASSERT_TRUE(ReturnStore(f.db(), k, QStringLiteral("BEN")).loadForEdit(memo));
    ReturnStaging(f.db(), k, QStringLiteral("BEN")).remove(ReturnFixture::partyOf(k), QStringLiteral("A"));
    ASSERT_EQ(f.stage(k, "A", 1, QStringLiteral("BEN"), true).outcome, ReturnStaging::Outcome::Added);
    f.store(k, true, QStringLiteral("BEN"));
    const auto bens = [&] { return std::tuple{f.count(k.lines), f.count(k.header), f.stock("A")}; };
    const auto stored = bens();
    ASSERT_EQ(std::get<2>(stored), Money::fromUnits(9));

    const QString changed = QString::fromLatin1(returns::ChangedMeanwhile);
    w->cmdSSAve->click();
    EXPECT_EQ(f.messages.lastText(), changed);
    EXPECT_TRUE(w->ReturnEditMode);
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdMemoDelete->click();
    EXPECT_EQ(f.messages.lastText(), changed);
    EXPECT_EQ(bens(), stored);

    // Edited again, the window starts from BEN's return and stores its own change of it.
    w->cmdCancel->click();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    EXPECT_EQ(w->lblTotalSell->text(), "10");
    w->cmdSSAve->click();
    EXPECT_FALSE(w->ReturnEditMode) << f.messages.lastText().toStdString();
    EXPECT_EQ(bens(), stored);
}

// A figure of the totals block beyond the amount limit empties its label and keeps Save back;
// a stored return holding such a figure opens for editing with the notice and can be deleted.
TEST(ReturnWindow, FiguresBeyondTheLimitAreNeverShownStaleAndAStoredReturnOpensWhateverItHolds)
{
    WindowFixture f;
    const ReturnKind& k = ReturnKind::sale();
    auto w = f.open(k);
    w->memoLineClicked(0);
    w->txtQuantity->setText(QStringLiteral("1"));
    w->txtRate->setText(QStringLiteral("10"));
    pressEnter(w->txtamount);
    ASSERT_EQ(w->lblTotalSell->text(), "10");
    f.messages.clear();
    w->txtDiscount->setText(QStringLiteral("99999999999.9999"));
    EXPECT_EQ(w->txtATP->text(), "-99999999989.9999");
    w->txtPaidAmount->setText(QStringLiteral("99999999999"));
    EXPECT_EQ(w->txtDueAdv->text(), "");
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    EXPECT_EQ(f.messages.texts(), QStringList{"The amount is too large."});
    w->txtPaidAmount->setText(QStringLiteral("0"));
    EXPECT_EQ(w->txtDueAdv->text(), "-99999999989.9999");
    ASSERT_TRUE(w->cmdSSAve->isEnabled());
    w->cmdSSAve->click();
    ASSERT_EQ(f.count(k.header), 1) << f.messages.lastText().toStdString();

    // A stored total beyond the limit (written by another program): Edit shows the notice and
    // keeps Save back; Delete removes the return.
    f.db().exec(QStringLiteral("UPDATE %1 SET nBillTotal = 1e12, nAtp = 1e12").arg(QString::fromLatin1(k.header)));
    w->memoPicked();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    EXPECT_TRUE(w->ReturnEditMode);
    EXPECT_EQ(f.messages.lastText(), "The amount is too large.");
    EXPECT_FALSE(w->cmdSSAve->isEnabled());
    ASSERT_TRUE(w->cmdMemoDelete->isEnabled());
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdMemoDelete->click();
    EXPECT_FALSE(w->ReturnEditMode);
    EXPECT_EQ(f.count(k.header) + f.count(k.lines), 0);
}

TEST(ReturnWindow, PrintsTheStoredReturnOfEachKind)
{
    WindowFixture f;
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        f.stage(*kind, "A", 1);
        f.store(*kind);
        auto w = f.open(*kind);
        QStringList launched;
        w->reportControl().setRunner([&](reports::ReportControl& c) {
            launched << QFileInfo(c.ReportFileName).fileName() << c.WindowTitle << c.Formulas << c.SelectionFormula;
        });
        w->cmdprint->click();
        const QString memo = ReturnFixture::memoOf(*kind);
        EXPECT_EQ(launched, (QStringList{QString::fromLatin1(kind->reportBase) + ".rpt", QString::fromLatin1(kind->reportTitle),
                                         "Pad='1'", "{" + QString::fromLatin1(kind->reportView) + ".tMemo} = '" + memo + "'"}));
    }

    // The sale return drawn into a PDF and read back.
    const QDir dt(QDir(f.dir.path()).filePath(QStringLiteral("dt")));
    dt.mkpath(QStringLiteral("."));
    QFile::remove(dt.filePath(QStringLiteral("rptSaleRetMemo.rpt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/reports/rptSaleRetMemo.rpt"), dt.filePath(QStringLiteral("rptSaleRetMemo.rpt"))));
    auto w = f.open(ReturnKind::sale());
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("return.pdf"));
    w->reportControl().setPresenter([pdf](const reports::PreparedReport& r) { r.writePdf(pdf); });
    w->cmdprint->click();
    ASSERT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    const QString text = doc.getAllText(0).text();
    for (const char* expected : {"Sale Return", "S240305001", "Beta Traders", "Apple Juice", "Total Return Value: 10.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
}

// A return longer than a page is printed as a document: every page repeats the return's header
// block above the column titles and numbers the return's own pages.
TEST(ReturnWindow, ALongReturnRepeatsItsHeaderOnEveryPage)
{
    WindowFixture f;
    const QDir dt(QDir(f.dir.path()).filePath(QStringLiteral("dt")));
    dt.mkpath(QStringLiteral("."));
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->reportBase);
        f.stage(*kind, "A", 1);
        f.store(*kind);
        // 90 further lines of the stored return, "L001" .. "L090" in their description.
        f.db().exec(
            QStringLiteral("INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tuNit, tDesc, tPRate,"
                           " nAmount, tuser) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90)"
                           " SELECT dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tuNit, printf('L%03d', i),"
                           " tPRate, nAmount, tuser FROM %1, n")
                .arg(QString::fromLatin1(kind->lines)));
        const QString file = QString::fromLatin1(kind->reportBase) + QStringLiteral(".rpt");
        QFile::remove(dt.filePath(file));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/reports/") + file, dt.filePath(file)));
        auto w = f.open(*kind);
        const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("long.pdf"));
        QFile::remove(pdf);
        w->reportControl().setPresenter([pdf](const reports::PreparedReport& r) { r.writePdf(pdf); });
        w->cmdprint->click();
        ASSERT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        ASSERT_GE(doc.pageCount(), 2);
        const QString memo = ReturnFixture::memoOf(*kind);
        for (int i = 0; i < doc.pageCount(); ++i) {
            SCOPED_TRACE(i);
            const QString text = doc.getAllText(i).text().remove(QRegularExpression(QStringLiteral("\\s")));
            const qsizetype header = text.indexOf(memo), titles = text.indexOf(QStringLiteral("ItemCode"));
            EXPECT_GE(header, 0) << text.toStdString();
            EXPECT_LT(header, titles);
            EXPECT_TRUE(text.contains(QStringLiteral("Page%1of%2").arg(i + 1).arg(doc.pageCount()))) << text.toStdString();
        }
        // The return's footer stays on one page: its total with the signatures.
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QString text = doc.getAllText(i).text().remove(QRegularExpression(QStringLiteral("\\s")));
            EXPECT_EQ(text.contains(QStringLiteral("TotalReturnValue")), text.contains(QStringLiteral("PreparedbyANNA"))) << i;
        }
        // The return's total follows its last line.
        QString all;
        for (int i = 0; i < doc.pageCount(); ++i)
            all += doc.getAllText(i).text().remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_LT(all.indexOf(QStringLiteral("L090")), all.indexOf(QStringLiteral("TotalReturnValue")));
        EXPECT_GE(all.indexOf(QStringLiteral("L090")), 0);
        doc.close();
    }
}

// A refused quantity is corrected at once: the line stays in its boxes with the quantity selected,
// and the corrected quantity is staged (sale and purchase returns).
TEST(ReturnWindow, ARefusedQuantityIsCorrectedAndStagedAtOnce)
{
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->windowName);
        WindowFixture f;
        auto w = f.open(*kind);
        w->memoLineClicked(1);  // item A, 3 of the memo's 5
        ASSERT_EQ(focused(), w->txtQuantity);
        QTest::keyClicks(w->txtQuantity, QStringLiteral("6"));
        pressEnter(w->txtQuantity);
        pressEnter(w->DTPicker1);
        pressEnter(w->txtRate);
        ASSERT_EQ(focused(), w->txtamount);
        pressEnter(w->txtamount);
        EXPECT_TRUE(f.messages.lastText().startsWith(QStringLiteral("You Cann't Take Return 6 ")))
            << f.messages.lastText().toStdString();
        EXPECT_EQ(f.count(kind->staging), 0);
        EXPECT_EQ(w->txtCode->text(), "A");
        EXPECT_FALSE(w->txtItem->text().isEmpty());
        EXPECT_FALSE(w->txtRate->text().isEmpty());
        ASSERT_EQ(focused(), w->txtQuantity);
        EXPECT_EQ(w->txtQuantity->selectedText(), "6");

        QTest::keyClicks(w->txtQuantity, QStringLiteral("5"));
        pressEnter(w->txtQuantity);
        pressEnter(w->DTPicker1);
        pressEnter(w->txtRate);
        pressEnter(w->txtamount);
        EXPECT_EQ(f.count(kind->staging), 1);
        EXPECT_EQ(row(w->MSFlexGrid1, 1).value(3), "5");
        EXPECT_EQ(focused(), w->txtCode);
        EXPECT_TRUE(w->txtCode->text().isEmpty());
    }
}

// The project and payment lists keep their codes: names holding ", " store the codes.
TEST(ReturnWindow, ProjectAndPaymentNamesHoldingACommaStoreTheirCodes)
{
    WindowFixture f;
    const ReturnKind& k = ReturnKind::sale();
    f.db().insert(db::tables::Project, {{"tProID", "00002"}, {"tProName", "Site, North"}});
    f.addPayAccount("007-0002", "SAVINGS", 7);
    f.db().exec(QStringLiteral("UPDATE %1 SET tName = 'SAVINGS, TOWN' WHERE tCustcode = '007-0002'")
                    .arg(QString::fromLatin1(db::tables::ChartOfAccount)));
    auto w = f.open(k);
    w->cboProject->setCurrentIndex(w->cboProject->findText(QStringLiteral("Site, North, 00002")));
    w->cboacc->setCurrentIndex(w->cboacc->findText(QStringLiteral("SAVINGS, TOWN, 007-0002")));
    ASSERT_GE(w->cboacc->currentIndex(), 0);
    w->memoLineClicked(2);  // item B
    pressEnter(w->txtQuantity);
    pressEnter(w->DTPicker1);
    pressEnter(w->txtRate);
    pressEnter(w->txtamount);
    w->txtPaidAmount->setText(QStringLiteral("0"));
    w->cmdSSAve->click();
    auto q = f.db().query(
        QStringLiteral("SELECT h.tProID, h.tAccCode, l.tProID AS lineProject FROM %1 AS h JOIN %2 AS l ON l.tMemo = h.tMemo")
            .arg(QString::fromLatin1(k.header), QString::fromLatin1(k.lines)));
    ASSERT_TRUE(q.next()) << f.messages.lastText().toStdString();
    EXPECT_EQ(q.text("tProID"), "00002");
    EXPECT_EQ(q.text("tAccCode"), "007-0002");
    EXPECT_EQ(q.text("lineProject"), "00002");
}

// After a refusal the window shows the memo as it is now: another copy lowered the memo's bread
// while the memo-lines grid still showed 4. The refused line brings the grid up to date, the line
// picked next takes what the memo now holds, and a refused Save does the same.
TEST(ReturnWindow, AfterARefusalTheMemoLinesShowTheMemoAsItNowIs)
{
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->windowName);
        WindowFixture f;
        auto w = f.open(*kind);
        const auto lowerBread = [&](int quantity) {
            f.db().exec(QStringLiteral("UPDATE %1 SET tQuantity = :q, nAmount = :q * tPRate WHERE tItemCode = 'B'")
                            .arg(QString::fromLatin1(kind->memo.lines)),
                        {{":q", quantity}});
        };
        const auto enterBread = [&] {
            w->memoLineClicked(2);  // the memo's bread
            pressEnter(w->txtQuantity);
            pressEnter(w->DTPicker1);
            pressEnter(w->txtRate);
            pressEnter(w->txtamount);
        };
        ASSERT_EQ(row(w->MSFlexGrid2, 3).value(3), "4");
        lowerBread(2);
        enterBread();
        EXPECT_EQ(f.messages.lastText(), ReturnStore::overLimit(Money::fromUnits(4), "pcs", "Bread"));
        EXPECT_EQ(row(w->MSFlexGrid2, 3).value(3), "2");
        EXPECT_EQ(f.count(kind->staging), 0);
        enterBread();
        EXPECT_EQ(row(w->MSFlexGrid1, 1).value(3), "2");

        lowerBread(1);
        w->txtPaidAmount->setText(QStringLiteral("0"));
        w->cmdSSAve->click();
        EXPECT_EQ(f.messages.lastText(), ReturnStore::overLimit(Money::fromUnits(2), "pcs", "Bread"));
        EXPECT_EQ(row(w->MSFlexGrid2, 3).value(3), "1");
        EXPECT_EQ(f.count(kind->lines), 0);
    }
}

namespace {

// A window on the fixture's memo after an earlier memo of the party sold bread at 95: the memo's
// bread line (at 80) picked.
std::unique_ptr<ReturnWindow> breadOfAnEarlierMemoPicked(WindowFixture& f, const ReturnKind& kind)
{
    const QString earlier = QString(kind.memo.letter) + QStringLiteral("240301001");
    f.addMemo(kind, earlier, ReturnFixture::partyOf(kind), QStringLiteral("240301"));
    f.addMemoLine(kind, earlier, QStringLiteral("B"), 1, 95);
    auto w = f.open(kind);
    w->memoLineClicked(2);
    return w;
}

}  // namespace

// A picked memo line proposes the memo's own rate: an earlier memo of the party that sold (or
// bought) the item dearer gives no rate that the return would then refuse.
TEST(ReturnWindow, APickedLineProposesTheRateOfItsMemo)
{
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->windowName);
        WindowFixture f;
        auto w = breadOfAnEarlierMemoPicked(f, *kind);  // the memo's bread, at 80
        EXPECT_EQ(w->txtRate->text(), "80");
        pressEnter(w->txtQuantity);
        pressEnter(w->DTPicker1);
        pressEnter(w->txtRate);
        pressEnter(w->txtamount);
        EXPECT_EQ(row(w->MSFlexGrid1, 1).value(5), "80") << f.messages.lastText().toStdString();
    }
}

// A quantity and rate typed for the item shown stay when the code box is entered and left, and
// when its code comes back by way of a code of no item; another item's code brings that item's
// own figures.
TEST(ReturnWindow, TypedFiguresStayWhileTheCodeBoxKeepsItsItem)
{
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->windowName);
        WindowFixture f;
        auto w = breadOfAnEarlierMemoPicked(f, *kind);
        typeOver(w->txtQuantity, QStringLiteral("3"));
        typeOver(w->txtRate, QStringLiteral("70"));
        const auto typedStays = [&](const char* step) {
            SCOPED_TRACE(step);
            w->txtQuantity->setFocus();
            EXPECT_EQ(w->txtQuantity->text(), "3");
            EXPECT_EQ(w->txtRate->text(), "70");
            EXPECT_EQ(w->txtamount->text(), "210");
        };
        w->txtCode->setFocus();
        typedStays("code box left");
        typeOver(w->txtCode, QStringLiteral("BQ"));
        EXPECT_TRUE(w->txtItem->text().isEmpty());
        QTest::keyClick(w->txtCode, Qt::Key_Backspace);
        typedStays("its code typed again by way of a code of no item");
        typeOver(w->txtCode, QStringLiteral("A"));
        w->txtQuantity->setFocus();
        EXPECT_EQ(w->txtQuantity->text(), "1");
        EXPECT_EQ(w->txtRate->text(), "120");
    }
}

// A typed code and Enter show the catalogue's proposal; leaving the code box then proposes the
// memo's: its rate and the item's own unit, however the box is left (Tab, Backtab, a click on
// another box, by way of Exit, a pick of the memo's line of the item), and the line is staged at
// the memo's rate, quantity 1, also where the catalogue's price is above it. A rate the user typed
// after that stays when the code box is left again.
TEST(ReturnWindow, LeavingTheCodeBoxAfterEnterProposesTheMemosRateAndKeepsATypedOne)
{
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->windowName);
        WindowFixture f;
        f.db().exec(
            QStringLiteral("UPDATE %1 SET nSalePrice = 90 WHERE tItemCode = 'B'").arg(QString::fromLatin1(db::tables::Item)));
        auto w = f.open(*kind);
        const auto enterBread = [&](const std::function<void()>& leave) {
            typeOver(w->txtCode, QStringLiteral("B"));
            pressEnter(w->txtCode);
            EXPECT_EQ(w->txtRate->text(), "90");
            EXPECT_EQ(w->txtUnit->text(), "box");
            leave();
            EXPECT_NE(focused(), w->txtCode);
        };
        const auto tab = [&] { QTest::keyClick(w->txtCode, Qt::Key_Tab); };

        const std::pair<const char*, std::function<void()>> ways[] = {
            {"Backtab", [&] { QTest::keyClick(w->txtCode, Qt::Key_Backtab, Qt::ShiftModifier); }},
            {"a click on Quantity", [&] { QTest::mouseClick(w->txtQuantity, Qt::LeftButton); }},
            {"Exit, then a click on Rate",
             [&] {
                 w->cmdExit->setFocus(Qt::MouseFocusReason);
                 QTest::mouseClick(w->txtRate, Qt::LeftButton);
             }},
            {"the memo's line picked",
             [&] {
                 const QRect bread = w->MSFlexGrid2->visualRect(w->MSFlexGrid2->model()->index(2, 1));
                 ASSERT_EQ(row(w->MSFlexGrid2, 3).value(1), "B");
                 QTest::mouseClick(w->MSFlexGrid2->viewport(), Qt::LeftButton, {}, bread.center());
             }},
        };
        for (const auto& [how, leave] : ways) {
            SCOPED_TRACE(how);
            enterBread(leave);
            EXPECT_EQ(w->txtRate->text(), "80");
            EXPECT_EQ(w->txtUnit->text(), "pcs");
        }

        enterBread(tab);
        EXPECT_EQ(w->txtRate->text(), "80");
        EXPECT_EQ(w->txtQuantity->text(), "1");
        EXPECT_EQ(w->txtUnit->text(), "pcs");
        pressEnter(w->txtamount);
        EXPECT_EQ(row(w->MSFlexGrid1, 1).mid(3, 3), (QStringList{"1", "pcs", "80"})) << f.messages.lastText().toStdString();

        enterBread(tab);
        typeOver(w->txtRate, QStringLiteral("75"));
        w->txtCode->setFocus();
        QTest::keyClick(w->txtCode, Qt::Key_Tab);
        EXPECT_EQ(w->txtRate->text(), "75");
        pressEnter(w->txtamount);
        EXPECT_EQ(row(w->MSFlexGrid1, 2).value(5), "75") << f.messages.lastText().toStdString();
        EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
    }
}

// Exit is always there: one click on it closes a return window whose Rate box is empty, without a
// word. The rate's rule, held back as the focus went to Cancel or Exit, runs when the focus goes
// on to another box instead: the notice, the focus back in the Rate box, and no line without a rate.
TEST(ReturnWindow, CancelAndExitRunNoLeaveRuleAndTheFocusGoingOnRunsIt)
{
    const auto emptyRate = [](ReturnWindow& w) {
        typeOver(w.txtRate, QString());
        QTest::keyClick(w.txtRate, Qt::Key_Backspace);
        ASSERT_TRUE(w.txtRate->text().isEmpty());
    };
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->windowName);
        {
            WindowFixture f;
            auto w = f.open(*kind);
            w->memoLineClicked(2);
            emptyRate(*w);
            QTest::mouseClick(w->cmdExit, Qt::LeftButton);
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
        }
        for (const char* control : {"cmdCancel", "cmdExit"}) {
            SCOPED_TRACE(control);
            WindowFixture f;
            f.stage(*kind, "A", 2);
            f.store(*kind);
            auto w = f.open(*kind);
            f.messages.queueAnswer(core::Answer::Yes);
            w->cmdEdit->click();
            f.messages.clear();
            const int staged = f.count(kind->staging);
            w->memoLineClicked(2);
            emptyRate(*w);
            w->findChild<QPushButton*>(QString::fromLatin1(control))->setFocus(Qt::MouseFocusReason);
            EXPECT_TRUE(f.messages.shown().isEmpty());
            w->txtamount->setFocus(Qt::BacktabFocusReason);
            EXPECT_EQ(f.messages.lastText(), "You have to enter Rate Amount");
            EXPECT_EQ(focused(), w->txtRate);
            pressEnter(focused());
            EXPECT_EQ(f.count(kind->staging), staged);
        }
    }
}

// Another user stores a return of the memo while this window builds one: the refused Save shows
// the memo as it now is, its stored return in the box beside Edit, and Edit takes this window's
// lines into that return.
TEST(ReturnWindow, AReturnStoredMeanwhileIsShownForEditAfterTheRefusal)
{
    WindowFixture f;
    const ReturnKind& k = ReturnKind::sale();
    auto w = f.open(k);
    ASSERT_EQ(w->cboMemo->count(), 0);
    w->memoLineClicked(2);
    w->txtQuantity->setText(QStringLiteral("1"));
    pressEnter(w->txtamount);
    ASSERT_EQ(f.count(k.staging), 1);
    f.stage(k, "B", 2, QStringLiteral("BEN"));
    f.store(k, false, QStringLiteral("BEN"));

    w->txtPaidAmount->setText(QStringLiteral("0"));
    w->cmdSSAve->click();
    EXPECT_EQ(f.messages.lastText(), returns::EditFirst);
    EXPECT_EQ(w->cboMemo->currentText(), ReturnFixture::memoOf(k));
    ASSERT_TRUE(w->cmdEdit->isEnabled());
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdEdit->click();
    w->cmdSSAve->click();
    EXPECT_FALSE(w->ReturnEditMode) << f.messages.lastText().toStdString();
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT SUM(tQuantity) FROM %1").arg(QString::fromLatin1(k.lines))), Money::fromUnits(3));
}

// A refused line leaves the window ready for the next try. With nothing staged the window is as
// Cancel leaves it: the memo date, party and memo can be picked again (Cancel is not there to free
// them); a return holding a line keeps them fixed. The line stays in its boxes, and the focus goes
// back to the code box, or to the quantity when the refusal is about the quantity.
TEST(ReturnWindow, ARefusedLineLeavesTheWindowAsCancelWouldWhileNothingIsStaged)
{
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        SCOPED_TRACE(kind->windowName);
        WindowFixture f;
        auto w = f.open(*kind);
        const auto pickersFree = [&] {
            return w->DTPicker2->isEnabled() && w->cboCust->isEnabled() && w->cboBillNo->isEnabled();
        };
        const auto pickersFixed = [&] {
            return !w->DTPicker2->isEnabled() && !w->cboCust->isEnabled() && !w->cboBillNo->isEnabled();
        };
        // A memo line picked in its grid (which takes the focus from the entry boxes first).
        const auto pick = [&](int row) {
            w->MSFlexGrid2->setFocus();
            w->memoLineClicked(row);
        };
        const auto enterBread = [&](const char* rate) {
            pick(2);  // the memo's bread, 4 at 80
            w->txtQuantity->setText(QStringLiteral("1"));
            w->txtRate->setText(QString::fromLatin1(rate));
            pressEnter(w->txtamount);
        };

        enterBread("999");
        EXPECT_EQ(f.messages.lastText(), ReturnStore::rateAbove(Money::fromUnits(999), Money::fromUnits(80), "Bread"));
        EXPECT_EQ(f.count(kind->staging), 0);
        EXPECT_TRUE(pickersFree());
        EXPECT_FALSE(w->cmdCancel->isEnabled() || w->cmdSSAve->isEnabled());
        EXPECT_EQ(focused(), w->txtCode);
        EXPECT_EQ(w->txtCode->text(), "B");
        EXPECT_EQ(w->txtRate->text(), "999");

        // Over the memo's quantity: the quantity is what to correct.
        pick(2);
        w->txtQuantity->setText(QStringLiteral("5"));
        pressEnter(w->txtamount);
        EXPECT_EQ(f.messages.lastText(), ReturnStore::overLimit(Money::fromUnits(5), "pcs", "Bread"));
        EXPECT_TRUE(pickersFree());
        EXPECT_EQ(focused(), w->txtQuantity);

        // A line staged fixes the pickers, also through a refusal.
        enterBread("80");
        ASSERT_EQ(f.count(kind->staging), 1) << f.messages.lastText().toStdString();
        EXPECT_TRUE(pickersFixed());
        enterBread("999");
        EXPECT_TRUE(pickersFixed());
        EXPECT_EQ(focused(), w->txtCode);

        // The memo's serial line of two: one piece named on a line of two is a refused quantity.
        pick(0);
        w->txtdes->setText(kind->profit ? QStringLiteral("SN-1") : QStringLiteral("SN-5"));
        pressEnter(w->txtamount);
        EXPECT_EQ(f.messages.lastText(), SerialPieces::onePiece(w->txtdes->text(), "Apple Juice"));
        EXPECT_EQ(focused(), w->txtQuantity);
        EXPECT_EQ(w->txtQuantity->selectedText(), "2");
        EXPECT_EQ(f.count(kind->staging), 1);
    }
}
