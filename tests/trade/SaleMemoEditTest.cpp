// The sale memo window's stored memos: the day's list, Edit with Cancel, Save and Delete, the
// printed invoices and the serial search.
#include "TradeFixture.h"
#include "accounts/AccountBalances.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "reports/engine/ReportControl.h"
#include "shell/PracticeCompany.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/ReturnStore.h"
#include "trade/SaleMemoWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace trade;
using core::Money;
using trade_test::TradeFixture;
namespace t = db::tables;

namespace {

using trade_test::m;

StagedLine cable(const QString& memo = QStringLiteral("NIL"))
{
    StagedLine l;
    l.memo = memo;
    l.itemCode = QStringLiteral("00100002");
    l.quantity = core::Money::fromUnits(1);
    return l;
}

// Fixture window over a sale book that stores three of today's memos: two by ANNA (first with
// serial SN-1, second without a serial) and one by BEN. first and second keep the numbers saveNew
// returned.
struct StoredMemoWindow : trade_test::SaleBook {
    StoredMemoWindow()
    {
        db().insert(t::ComInfo, {{"tName", "Test Company"}, {"nVat", 0}});
        // The order of these calls matters. second is stored after first, so it has the higher
        // number and comes first in the list. Each memo leaves 85 - 50 = 35 due for C0001, so
        // after all three the customer's balance is 3 × 35 = 105.
        first = storeMemo("ANNA", QStringLiteral("SN-1"));
        second = storeMemo("ANNA", QString());
        storeMemo("BEN", QString());
    }
    // A memo of today: a phone (with the serial, when given) and a cable; 85 billed, 50 received,
    // stored with the customer's balance before it (0 for the first memo).
    QString storeMemo(const char* user, const QString& serial)
    {
        // The lines are staged under the user first. saveNew then turns that user's staging into
        // the stored memo and returns its number.
        stageMemo(QString::fromLatin1(user), serial);
        MemoHeader h = header("C0001", QDate::currentDate());
        h.note = QStringLiteral("Thank you");
        return MemoStore(db(), MemoKind::sale(), QString::fromLatin1(user)).saveNew(h);
    }
    std::unique_ptr<c09frmSale> open() { return openWindow<c09frmSale>(); }
    QStringList book() { return memoBook(); }
    // Edit of the memo selected in the list, answered Yes.
    void edit(c09frmSale& w, const QString& number)
    {
        // The memo is picked by its number as item data. The Yes is queued before editMemo so that
        // it answers the question editMemo asks.
        w.cboMemo->setCurrentIndex(w.cboMemo->findData(number));
        messages.queueAnswer(core::Answer::Yes);
        w.editMemo();
    }
    QString first, second;
};

}  // namespace

TEST(SaleMemoList, OwnOpenMemosOfTheDayHighestFirstAndTheButtonsFollowTheList)
{
    StoredMemoWindow f;
    auto w = f.open();
    // Only the current user's memos are listed. The item text is the number, then the customer and
    // the total in brackets, and index 0 holds the highest number.
    ASSERT_EQ(w->cboMemo->count(), 2);  // BEN's memo is not ANNA's
    EXPECT_EQ(w->cboMemo->itemText(0), f.second + QStringLiteral(",  [ Alpha Stores:85 ]"));
    EXPECT_EQ(w->cboMemo->currentIndex(), 0);
    for (QPushButton* b : {w->cmdEdit, w->cmdprint, w->cmdPrint2, w->cmdChallan}) EXPECT_TRUE(b->isEnabled());

    // Changing the date reloads the list. A day with no memos empties it and disables every button
    // that needs a selected memo.
    w->DTPicker1->setDate(QDate::currentDate().addDays(-1));  // a day without memos
    EXPECT_EQ(w->cboMemo->count(), 0);
    for (QPushButton* b : {w->cmdEdit, w->cmdprint, w->cmdPrint2, w->cmdChallan}) EXPECT_FALSE(b->isEnabled());

    f.state->CurrentUser = QStringLiteral("QWTELS");  // the privileged user sees every user's
    auto all = f.open();
    EXPECT_EQ(all->cboMemo->count(), 3);
    // While Project rows exist, opening the window raises no project message.
    EXPECT_FALSE(f.messages.texts().contains(QStringLiteral("No Project has been found.")));

    // Removing every Project row makes the next opened window report it and leave its project
    // combo empty.
    f.db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t::Project)));
    auto none = f.open();
    EXPECT_EQ(f.messages.lastText(), "No Project has been found.");
    EXPECT_EQ(none->cboProject->count(), 0);
}

TEST(SaleMemoEdit, EditShowsTheStoredMemoAndCancelLeavesTheBookAsItWas)
{
    StoredMemoWindow f;
    // BEN's staged line belongs to the book that is compared. Neither the refused edit nor Cancel
    // may touch another user's staging.
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).stage(cable(), QString());
    const QStringList before = f.book();
    auto w = f.open();

    w->cboMemo->setCurrentIndex(w->cboMemo->findData(f.first));
    // Answering No to the edit question leaves the window as it was and changes nothing stored.
    f.messages.queueAnswer(core::Answer::No);
    w->editMemo();
    EXPECT_FALSE(w->MemoEditMode);
    EXPECT_EQ(f.book(), before);

    f.edit(*w, f.first);
    EXPECT_EQ(f.messages.shown().last().text, QStringLiteral("Do you want to edit '") + f.first + "'-No of memo ?");
    ASSERT_TRUE(w->MemoEditMode);
    EXPECT_EQ(w->txtBillNo->text(), f.first);
    EXPECT_EQ(w->cboCust->currentText(), "Alpha Stores, C0001");
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 2);
    EXPECT_EQ(w->lblTotalSell->text(), "85");
    EXPECT_EQ(w->txtPaidAmount->text(), "50");
    EXPECT_EQ(w->txtDueAdv->text(), "35");
    EXPECT_EQ(w->txtF1->text(), "Thank you");
    EXPECT_EQ(w->cboacc->currentData().toString(), "07-0001");
    EXPECT_EQ(w->Label27->text(), "Previous Balance");
    // The edit shows the previous balance stored with the memo. For first that is 0, while today's
    // balance after three memos of 35 due each is 105.
    EXPECT_EQ(w->lblTotBal->text(), "0");  // the balance stored with the memo, not today's 105
    EXPECT_FALSE(w->DTPicker1->isEnabled());
    EXPECT_FALSE(w->cboMemo->isEnabled());
    EXPECT_FALSE(w->cmdExit->isEnabled());
    for (QPushButton* b : {w->cmdMemoDelete, w->cmdCancel, w->cmdSSAve}) EXPECT_TRUE(b->isEnabled());

    // The memo's own serial is offered again while it is edited.
    w->txtCode->setText(QStringLiteral("00100001"));
    EXPECT_GE(w->txtdes->findText(QStringLiteral("SN-1")), 0);

    w->cancel();
    EXPECT_FALSE(w->MemoEditMode);
    // Beside "Total Balance" again the customer's balance as stored, the memo included, not the
    // previous balance the edit showed.
    EXPECT_EQ(w->Label27->text(), "Total Balance");
    // After Cancel the label is computed from the stored records again by AccountBalances, so it
    // includes every stored memo.
    EXPECT_EQ(w->lblTotBal->text(), accounts::AccountBalances(f.db()).partyBalance(QStringLiteral("C0001")).toPlainString());
    EXPECT_NE(w->lblTotBal->text(), "100");
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_TRUE(w->cmdExit->isEnabled());
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_EQ(f.book(), before);
}

TEST(SaleMemoEdit, SaveOfAnEditedMemoKeepsItsNumberWithTheNewLinesAndAmountReceived)
{
    StoredMemoWindow f;
    auto w = f.open();
    f.edit(*w, f.first);
    // Take the phone (SN-1) off, sell SN-2 instead, and take the whole amount.
    w->gridRowClicked(2);
    ASSERT_EQ(w->txtCode->text(), "00100001");
    w->deleteStagedLine();
    w->txtCode->setText(QStringLiteral("00100001"));
    w->txtdes->setEditText(QStringLiteral("SN-2"));
    w->txtQuantity->setText(QStringLiteral("1"));
    w->txtRate->setText(QStringLiteral("90"));
    // The total becomes the cable's 5 plus the new phone's 90, which is 95. The old total of 85
    // means the removed phone was 80.
    w->stageLine();
    w->txtPaidAmount->setText(QStringLiteral("95"));
    // setText does not emit textEdited, so the signal is sent by hand. That lets the window's
    // handler recompute the due, here 95 - 95 = 0, and enable Save.
    emit w->txtPaidAmount->textEdited(QStringLiteral("95"));
    ASSERT_TRUE(w->cmdSSAve->isEnabled());
    w->save();
    ASSERT_FALSE(w->MemoEditMode) << f.messages.lastText().toStdString();

    auto q = f.db().query(QStringLiteral("SELECT nBillTotal, nPaidAmount, nDueAdv, nPreDue FROM %1 WHERE tMemo = :m")
                              .arg(QString::fromLatin1(t::SaleMst)),
                          {{":m", f.first}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money("nBillTotal"), m("95"));
    EXPECT_EQ(q.money("nPaidAmount"), m("95"));
    EXPECT_EQ(q.money("nDueAdv"), m("0"));
    EXPECT_EQ(q.money("nPreDue"), m("0"));  // the balance stored with the memo, kept
    // Still three headers: the edited memo is rewritten under its own number, with no new row
    // added.
    EXPECT_EQ(f.rows(t::SaleMst).size(), 3);
    // The purchase marks follow the lines. SN-1, taken off the memo, is back to "-", and SN-2, now
    // sold, is "X".
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "-");
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-2"), "X");
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
    // Save ends the edit. The label returns to Total Balance and the list entry shows the new
    // total of 95.
    EXPECT_EQ(w->Label27->text(), "Total Balance");
    EXPECT_EQ(w->cboMemo->itemText(w->cboMemo->findData(f.first)), f.first + QStringLiteral(",  [ Alpha Stores:95 ]"));
}

// A memo locked by posting or deleted meanwhile can be neither saved nor deleted: the window
// says so and leaves the edit as Cancel does.
TEST(SaleMemoEdit, SaveOrDeleteOfAMemoLockedOrDeletedMeanwhileEndsTheEdit)
{
    const struct {
        const char* what;
        const char* sql;
        bool save;
        QString refusal;
    } cases[] = {{"locked, Save", "UPDATE %1 SET PostFlag = 1 WHERE tMemo = :m", true, MemoStore::lockedMeanwhile()},
                 {"deleted, Save", "DELETE FROM %1 WHERE tMemo = :m", true, MemoStore::removedMeanwhile()},
                 {"locked, Delete", "UPDATE %1 SET PostFlag = 1 WHERE tMemo = :m", false, MemoStore::lockedMeanwhile()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredMemoWindow f;
        auto w = f.open();
        f.edit(*w, f.first);
        // The header is changed after Edit has loaded the memo and before Save or Delete, so the
        // window only meets the change when it writes.
        f.db().exec(QString::fromLatin1(c.sql).arg(QString::fromLatin1(t::SaleMst)), {{":m", f.first}});
        // A snapshot of the header, line and purchase tables. A refused Save or Delete must leave
        // all three as they were.
        const auto stored = [&f] { return f.rows(t::SaleMst) + f.rows(t::Sale) + f.rows(t::Purchase); };
        const QStringList before = stored();
        if (c.save) {
            w->cmdSSAve->click();
        } else {
            // Delete asks for confirmation before it checks the stored memo, so a Yes is queued
            // for that question.
            f.messages.queueAnswer(core::Answer::Yes);
            w->cmdMemoDelete->click();
        }
        EXPECT_EQ(f.messages.lastText(), c.refusal);
        EXPECT_FALSE(w->MemoEditMode);
        for (QPushButton* b : {w->cmdSSAve, w->cmdMemoDelete, w->cmdCancel})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(w->cmdExit->isEnabled());
        EXPECT_TRUE(w->cboCust->isEnabled());
        EXPECT_EQ(w->txtBillNo->text(), "NIL");
        EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
        // A memo that is locked or gone drops out of the list of memos that can be edited.
        EXPECT_EQ(w->cboMemo->findData(f.first), -1);  // no longer open to edit
        EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
        EXPECT_TRUE(stored() == before);
    }
}

TEST(SaleMemoEdit, TwoWindowsOfOneUserKeepAndSaveTheirOwnLines)
{
    // Two windows (or program copies) under one user: each stages into its own session.
    StoredMemoWindow f;
    // Starts a new bill in the window: the quantity given of the cable at rate 5, with nothing
    // received. setText alone would not run the handler, so textEdited is emitted here too.
    const auto bill = [](c09frmSale& w, const char* quantity) {
        w.startBilling();
        w.txtCode->setText(QStringLiteral("00100002"));
        w.txtQuantity->setText(QString::fromLatin1(quantity));
        w.txtRate->setText(QStringLiteral("5"));
        w.stageLine();
        w.txtPaidAmount->setText(QStringLiteral("0"));
        emit w.txtPaidAmount->textEdited(QStringLiteral("0"));
    };
    // The total cable quantity stored in the sale lines of one memo. It shows whose staged lines
    // ended up in which memo.
    const auto cableOf = [&f](const QString& memo) {
        return f.db()
            .scalar(QStringLiteral("SELECT SUM(tQuantity) FROM %1 WHERE tMemo = :m AND tItemCode = '00100002'")
                        .arg(QString::fromLatin1(t::Sale)),
                    {{":m", memo}})
            .toInt();
    };
    auto first = f.open();
    bill(*first, "1");
    // Opening a second window under the same user must not clear the line the first window has
    // staged.
    auto second = f.open();  // its opening leaves the first window's line alone
    EXPECT_EQ(first->MSFlexGrid1->rowCount(), 1);
    EXPECT_EQ(second->MSFlexGrid1->rowCount(), 0);
    bill(*second, "2");
    first->cmdSSAve->click();
    ASSERT_FALSE(first->cmdSSAve->isEnabled()) << f.messages.lastText().toStdString();
    // ANNA's two memos plus the new one, the newest at index 0.
    ASSERT_EQ(first->cboMemo->count(), 3);
    EXPECT_EQ(cableOf(first->cboMemo->itemData(0).toString()), 1);
    // The first window's Save took only its own staging, so the second window still shows its
    // line.
    EXPECT_EQ(second->MSFlexGrid1->rowCount(), 1);
    second->cmdSSAve->click();
    ASSERT_EQ(second->cboMemo->count(), 4);
    EXPECT_EQ(cableOf(second->cboMemo->itemData(0).toString()), 2);

    // Two memos open for editing at once, one in each window: each saves its own lines.
    f.edit(*first, f.first);
    // Both windows now edit different memos at once. Each grid holds that memo's phone and cable.
    f.edit(*second, f.second);
    EXPECT_EQ(first->MSFlexGrid1->rowCount(), 2);
    EXPECT_EQ(second->MSFlexGrid1->rowCount(), 2);
    first->save();
    EXPECT_FALSE(first->MemoEditMode) << f.messages.lastText().toStdString();
    second->save();
    EXPECT_FALSE(second->MemoEditMode) << f.messages.lastText().toStdString();
    // Three memos from the fixture and two from the new bills. The edits added no headers.
    EXPECT_EQ(f.rows(t::SaleMst).size(), 5);
    // Each edited memo still holds exactly its one cable, so neither save took the other window's
    // lines.
    for (const QString& memo : {f.first, f.second}) EXPECT_EQ(cableOf(memo), 1);
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "ANNA"), 0);
}

TEST(SaleMemoDelete, RefusedWithAReturnThenDeletedWithoutTouchingOtherUsersStaging)
{
    StoredMemoWindow f;
    // A stored sale return for first. While it exists, first cannot be deleted.
    f.addHeader(t::SaleRetMst, f.first, "C0001", "80", "0");
    // BEN stages a line carrying first's number. Deleting first must leave that staging alone.
    MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("BEN")).stage(cable(f.first), QString());
    auto w = f.open();
    f.edit(*w, f.first);
    const QStringList before = f.book();
    w->deleteMemo();
    EXPECT_EQ(f.messages.shown().last().text, "Can not be deleted before you delete Sales return.");
    // The refusal keeps the edit open and changes nothing in the book.
    EXPECT_EQ(f.messages.shown().last().style, core::Style::Refusal);
    EXPECT_EQ(f.book(), before);
    EXPECT_TRUE(w->MemoEditMode);

    f.db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t::SaleRetMst)));
    // With the return gone, answering No to the delete question still keeps the edit open.
    f.messages.queueAnswer(core::Answer::No);
    w->deleteMemo();
    EXPECT_TRUE(w->MemoEditMode);
    f.messages.queueAnswer(core::Answer::Yes);
    w->deleteMemo();
    EXPECT_EQ(f.messages.shown().last().text, QStringLiteral("Do you want to Delete '") + f.first + "'-No of memo ?");
    EXPECT_FALSE(w->MemoEditMode);
    // Only second and BEN's memo remain. ANNA's list now holds just second.
    EXPECT_EQ(f.rows(t::SaleMst).size(), 2);
    EXPECT_EQ(w->cboMemo->count(), 1);
    EXPECT_EQ(w->txtBillNo->text(), "NIL");
    EXPECT_EQ(w->Label27->text(), "Total Balance");
    // Deleting the memo frees SN-1 in the purchase record.
    EXPECT_EQ(f.purchaseMark("P240101001", "00100001", "SN-1"), "-");
    EXPECT_EQ(f.stagedRows(t::SaleTemp, "BEN"), 1);
    EXPECT_FALSE(w->cmdMemoDelete->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());
}

// An edit that takes off a line the memo's stored return holds is refused saying so, not in the
// return window's words; the edit stays open as it was.
TEST(SaleMemoEdit, TakingOffALineItsReturnHoldsIsRefusedSayingSo)
{
    StoredMemoWindow f;
    // The return of first holds one cable at 5, written as a stored return line.
    f.addHeader(t::SaleRetMst, f.first, "C0001", "5", "0");
    f.db().insert(t::SaleRet, {{"dDate", "240101"},
                               {"tMemo", f.first},
                               {"tItemCode", "00100002"},
                               {"tItemName", "Cable"},
                               {"tDesc", "-"},
                               {"tuNit", "pcs"},
                               {"tQuantity", 1},
                               {"tPRate", 5},
                               {"nAmount", 5}});
    auto w = f.open();
    f.edit(*w, f.first);
    // Row 1 is the cable, the line the return holds. Removing it leaves only the phone.
    w->gridRowClicked(1);
    ASSERT_EQ(w->txtCode->text(), "00100002");
    w->deleteStagedLine();
    const QStringList before = f.book();
    w->cmdSSAve->click();
    // The message must be the one ReturnStore builds for a held line. Its full wording is spelled
    // out next.
    EXPECT_EQ(f.messages.lastText(), ReturnStore::heldByReturn(m("1"), QStringLiteral("pcs"), QStringLiteral("Cable"), f.first));
    EXPECT_EQ(f.messages.lastText(), QStringLiteral("The return of memo ") + f.first +
                                         " holds 1 pcs of Cable: the memo must keep at least as much. Edit or delete the "
                                         "return first.");
    EXPECT_TRUE(w->MemoEditMode);
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 1);
    EXPECT_EQ(f.book(), before);
}

TEST(SaleMemoPrint, BothInvoicesAndTheSerialSearchLaunchTheSelectedMemo)
{
    StoredMemoWindow f;
    auto w = f.open();
    struct Launch {
        QString file, title, selection;
        QStringList formulas;
    };
    std::vector<Launch> launched;
    // The runner records each launch instead of running the report. That lets the file, title,
    // selection and formulas be compared afterwards.
    w->CrystalReport1->setRunner([&](reports::ReportControl& c) {
        launched.push_back({QFileInfo(c.ReportFileName).fileName(), c.WindowTitle, c.SelectionFormula, c.Formulas});
    });
    w->cboMemo->setCurrentIndex(w->cboMemo->findData(f.second));
    w->cmdprint->click();
    w->chkLabel->setChecked(false);
    // With the label box cleared, the second print button launches the slip layout.
    w->cmdPrint2->click();
    w->lblSN->setText(QStringLiteral("SN-1"));
    w->frmSN->show();
    // A serial search for SN-1 launches the invoice of the memo that sold it, which is first.
    w->cmdSearch->click();
    w->lblSN->setText(QStringLiteral("NO-SUCH"));
    w->frmSN->show();
    w->cmdSearch->click();
    // A search for an unknown serial launches nothing, so the count stays at three, and the search
    // panel is hidden.
    EXPECT_FALSE(w->frmSN->isVisible());

    ASSERT_EQ(launched.size(), 3u);
    const QString second = QStringLiteral("{5qrSaleMemo.tMemo} = '") + f.second + "'";
    EXPECT_EQ(launched[0].file, "rptSaleMemo.rpt");
    EXPECT_EQ(launched[0].title, "Sales Invoice");
    EXPECT_EQ(launched[0].formulas, QStringList{"Pad='1'"});
    EXPECT_EQ(launched[0].selection, second);
    EXPECT_EQ(launched[1].file, "rptSaleMemoSlip.rpt");
    EXPECT_EQ(launched[1].formulas, QStringList{"Pad='0'"});
    EXPECT_EQ(launched[1].selection, second);
    EXPECT_EQ(launched[2].file, "rptSaleMemo.rpt");
    EXPECT_EQ(launched[2].selection, QStringLiteral("{5qrSaleMemo.tMemo} = '") + f.first + "'");
}

TEST(SaleMemoPrint, PracticeCompanysMemoRendersWithItsLinesOnBothLayouts)
{
    TradeFixture f;
    shell::PracticeCompany::fill(f.db(), core::PasswordHash::Strength::Fast);
    f.state->CurrentUser = QStringLiteral("QWTELS");
    // The report files are copied from the resources into the dt folder under the fixture's
    // directory before each print. An old copy is removed first, because QFile::copy does not
    // overwrite.
    const QDir dt(QDir(f.dir.path()).filePath(QStringLiteral("dt")));
    dt.mkpath(QStringLiteral("."));
    auto w = std::make_unique<c09frmSale>(*f.env);
    // The window is owned by the unique_ptr. With WA_DeleteOnClose left on, closing it would
    // delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The practice company's memo S260106002 is on this day. Its date must be chosen for it to be
    // listed.
    w->DTPicker1->setDate(QDate(2026, 1, 6));
    ASSERT_GE(w->cboMemo->findData(QStringLiteral("S260106002")), 0);
    w->cboMemo->setCurrentIndex(w->cboMemo->findData(QStringLiteral("S260106002")));
    for (const char* base : {"rptSaleMemo", "rptSaleMemoSlip"}) {
        SCOPED_TRACE(base);
        const QString file = QString::fromLatin1(base) + QStringLiteral(".rpt");
        QFile::remove(dt.filePath(file));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/reports/") + file, dt.filePath(file)));
        const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("invoice.pdf"));
        QFile::remove(pdf);
        // The presenter writes the prepared report to a PDF instead of showing it, so its text can
        // be read back.
        w->CrystalReport1->setPresenter([pdf](const reports::PreparedReport& r) { r.writePdf(pdf); });
        if (QString::fromLatin1(base) == QLatin1String("rptSaleMemoSlip")) w->printSlip();
        else w->printChosenMemo();
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None) << f.messages.lastText().toStdString();
        QString text;
        for (int i = 0; i < doc.pageCount(); ++i) text += doc.getAllText(i).text();
        // All whitespace is stripped before matching, since the extracted PDF text can break words
        // and lines anywhere. That is why the expected strings are written without spaces.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char* shown :
             {"SalesInvoice", "S260106002", "USBKeyboard", "KB-24001", "A4CopyPaper", "42.75", "20.00", "Page1of1"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
    }
}

// The hint line follows the focus that Edit, Save and Cancel move, also when the window is not the
// active one at that moment (a question box has just closed in front of it).
TEST(SaleMemoEdit, TheHintLineFollowsEditAndCancelWhileTheWindowIsNotActive)
{
    StoredMemoWindow f;
    auto w = f.open();
    QWidget questionBox;
    questionBox.show();
    // Another widget is made the active window, as a just-closed question box would leave it. The
    // hint line must then follow the focus without the window being active.
    QApplication::setActiveWindow(&questionBox);
    ASSERT_FALSE(w->isActiveWindow());
    f.edit(*w, f.first);
    EXPECT_EQ(w->lblHelp->text(), "Type Item Code if you know or Press SPACE button to search item");
    w->cancel();
    EXPECT_EQ(w->lblHelp->text(), "Select a Date & Press Enter");
}
