/*
 * Runs one voucher window for whichever VoucherKind it is given, so every kind-specific caption,
 * account condition, code and behaviour comes from `kind_`. build() creates the widgets and wire()
 * connects them, so wire() must run after build(); load() then fills the date, grid, lists and
 * print list. The window is either idle (grid enabled, Add usable) or entering, after Add or after
 * a grid row is picked for edit. `editMode_` and `loaded_` carry the edit between editPickedRow,
 * save, deleteVoucher and printVoucher. Every write goes through a fresh VoucherStore inside
 * whileUnchanged, and a stale refusal ends the edit as Cancel does.
 */
#include "vouchers/VoucherWindow.h"

#include "accounts/WindowParts.h"
#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "db/RowVersion.h"
#include "reports/engine/Formula.h"
#include "ui/DatePicker.h"
#include "ui/Grid.h"
#include "ui/PickList.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// Shared by build and chequeDisplay, which swaps the row's caption between these two texts as the
// Cheque box changes.
const QString DescriptionCaption = QStringLiteral("Description");
const QString IssueDateCaption = QStringLiteral("Issue Date");
// The same pattern VoucherStore::rowFor uses to write a cheque's issue date into TrnDesc;
// editPickedRow parses it back with this.
const QString ChequeDateFormat = QStringLiteral("dd-MMM-yy");

// The selected item's code, or the typed text's code when an item carries none.
QString codeOf(const QComboBox* list) { return ui::pickedCode(list); }

// Selects the item with this code; an account or project the list no longer offers (made
// inactive since) is added for this voucher, so an edit never moves it to another account.
void selectOrAdd(QComboBox* list, const QString& text, const QString& code)
{
    if (ui::selectCode(list, code)) return;
    // The added item keeps the grid's "name, code" text, so the list shows the same account the
    // voucher was stored with.
    list->addItem(text, code);
    list->setCurrentIndex(list->count() - 1);
}

// Grid row 0 is the heading row while table items start at 0, so grid row r is table row r-1.
// Returns the code fillVoucherGrid stored under Qt::UserRole, or empty when the cell has no item.
QString cellCode(QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* item = t->item(row - 1, col);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

}  // namespace

VoucherWindow::VoucherWindow(const VoucherKind& kind, ui::Env& env, QWidget* parent)
    : ui::Form(env, parent), kind_(kind), CrystalReport1(std::make_unique<reports::ReportControl>(env.state(), this))
{
    // wire() connects widgets that build() creates, so this order is required; load() runs through
    // guarded like every handler.
    build();
    wire();
    guarded([this] { load(); });
}

VoucherWindow::~VoucherWindow() = default;

void VoucherWindow::build()
{
    setObjectName(kind_.className);
    setWindowTitle(kind_.caption);
    auto* outer = new QVBoxLayout(this);

    Label26 = chrome_.band();
    outer->addWidget(Label26);
    auto* top = new QHBoxLayout;
    Label5 = ui::makeTitle(this, "Label5", kind_.title);
    imgLOGO = ui::named<QLabel>(this, "imgLOGO");
    imgLOGO->setFixedSize(64, 40);
    imgLOGO->setScaledContents(true);
    top->addWidget(Label5, 1);
    top->addWidget(imgLOGO);
    outer->addLayout(top);
    lblCompanyName = chrome_.companyLabel("lblCompanyName");
    outer->addWidget(lblCompanyName);
    Shape2 = ui::makeShape(this, "Shape2", 3);
    outer->addWidget(Shape2);

    auto* fields = new QGridLayout;
    outer->addLayout(fields);
    int row = 0;
    fields->addWidget(ui::label(this, "Label1_0", QStringLiteral("Date")), row, 0);
    dtpTrnDate = ui::named<QDateEdit>(this, "dtpTrnDate");
    ui::setupDatePicker(dtpTrnDate);
    fields->addWidget(dtpTrnDate, row, 1);
    cmdNew = ui::button(this, "cmdNew", QStringLiteral("&Add"));
    fields->addWidget(cmdNew, row, 2);
    ++row;

    // One row per side: caption, list, the hidden "..." button, balance caption and box.
    auto sideRow = [&](const VoucherSide& side, const char* names[5], QLabel*& caption, QComboBox*& list, QPushButton*& button,
                       QLabel*& balanceCaption, QLineEdit*& balance) {
        caption = ui::label(this, names[0], side.caption);
        list = ui::named<QComboBox>(this, names[1]);
        list->setToolTip(side.tip);
        list->setMinimumWidth(280);
        button = ui::button(this, names[2], QStringLiteral("..."));
        balanceCaption = ui::label(this, names[3], side.balanceCaption);
        balance = ui::box(this, names[4]);
        balance->setReadOnly(true);
        balance->setText(QStringLiteral("0"));
        int col = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{caption, list, button, balanceCaption, balance})
            fields->addWidget(w, row, col++);
        ++row;
    };
    const char* upper[5] = {"Label3", "cboDebit", "cmdS1", "Label6", "txtDebitBalance"};
    const char* lower[5] = {"Label2", "cboCredit", "cmdS2", "Label7", "txtCreditBalance"};
    // The upper row is the debit side (CtrlAccount), the lower the credit side (TrnAccount).
    sideRow(kind_.debit, upper, Label3, cboDebit, cmdS1, Label6, txtDebitBalance);
    sideRow(kind_.credit, lower, Label2, cboCredit, cmdS2, Label7, txtCreditBalance);

    fields->addWidget(ui::label(this, "Label1_1", QStringLiteral("Amount")), row, 0);
    totAmount = ui::box(this, "totAmount");
    fields->addWidget(totAmount, row, 1);
    chkCheque = ui::named<QCheckBox>(this, "chkCheque");
    chkCheque->setText(QStringLiteral("Cheque"));
    fields->addWidget(chkCheque, row, 3);
    ++row;
    fields->addWidget(ui::label(this, "Label1_2", QStringLiteral("Chq./Receipt No.")), row, 0);
    txtCheque = ui::box(this, "txtCheque", 25);
    fields->addWidget(txtCheque, row, 1);
    ++row;
    fields->addWidget(ui::label(this, "Label1_3", QStringLiteral("Carrier")), row, 0);
    Payee = ui::box(this, "Payee", 30);
    fields->addWidget(Payee, row, 1);
    ++row;
    Label1_4 = ui::label(this, "Label1_4", DescriptionCaption);
    Desc = ui::box(this, "Desc", 200);
    // RecDate shares the description row with Desc; chequeDisplay shows exactly one of the two.
    RecDate = ui::named<QDateEdit>(this, "RecDate");
    ui::setupDatePicker(RecDate);
    RecDate->setToolTip(QStringLiteral("Set a date"));
    RecDate->setMaximumWidth(160);
    auto* descRow = new QHBoxLayout;
    descRow->addWidget(Desc, 1);
    descRow->addWidget(RecDate);
    fields->addWidget(Label1_4, row, 0);
    fields->addLayout(descRow, row, 1, 1, 4);
    ++row;

    Shape4 = ui::makeShape(this, "Shape4", 3);
    outer->addWidget(Shape4);
    auto* buttons = new QHBoxLayout;
    cmdMR = ui::button(this, "cmdMR", QStringLiteral("Print"));
    cmdSave = ui::button(this, "cmdSave", QStringLiteral("&Save "));
    cmdMemoDelete = ui::button(this, "cmdMemoDelete", QStringLiteral("&Delete"));
    cmdCancel = ui::button(this, "cmdCancel", QStringLiteral("&Cancel "));
    cmdExit = ui::button(this, "cmdExit", QStringLiteral("E&xit"));
    for (QPushButton* b : {cmdMR, cmdSave, cmdMemoDelete, cmdCancel, cmdExit}) buttons->addWidget(b);
    outer->addLayout(buttons);

    MSFlexGrid1 = ui::named<QTableWidget>(this, "MSFlexGrid1");
    // The grid is read-only with whole-row selection; a double click or Enter/Space opens the
    // selected row for edit.
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setMinimumHeight(180);
    grid_ = std::make_unique<ui::Grid>(MSFlexGrid1);
    // Columns: 0 the row number, 1 voucher number, 2 credited, 3 debited, 4 amount, 5
    // cheque/receipt number, 6 carrier, 7 description, 8 project (kept hidden).
    grid_->setCols(9);
    outer->addWidget(MSFlexGrid1, 1);
    lblTOT = ui::label(this, "lblTOT", QString());
    outer->addWidget(lblTOT);
    Shape5 = ui::makeShape(this, "Shape5", 3);
    outer->addWidget(Shape5);
    Shape1_3 = ui::makeShape(this, "Shape1_3", 3);
    outer->addWidget(Shape1_3);

    // Present and never shown.
    VoucherNo = ui::box(this, "VoucherNo");
    // VoucherNo holds the number of the voucher being edited; its text enables Print and
    // printVoucher reads it. Amount mirrors the amount box.
    Amount = ui::box(this, "Amount");
    cboProject = ui::named<QComboBox>(this, "cboProject");
    cboPrint = ui::named<QComboBox>(this, "cboPrint");
    cmdAdd = ui::button(this, "cmdAdd", QStringLiteral("&Add"));
    cmdPrint = ui::button(this, "cmdPrint", QStringLiteral("&Voucher"));
    chlPrint = ui::named<QCheckBox>(this, "chlPrint");
    chlPrint->setText(QStringLiteral("Print Preview After Save"));
    ui::hideAll({VoucherNo, Amount, cboProject, cboPrint, cmdAdd, cmdPrint, chlPrint, cmdS1, cmdS2, RecDate});
    // At idle only Add and Exit are usable; Save, Delete and Cancel are enabled by Add, an edit or
    // the amount text.
    ui::setEnabledAll({cmdPrint, cmdS1, cmdS2, cmdMR, cmdSave, cmdMemoDelete, cmdCancel}, false);
    // Journal kinds never show the box; editPickedRow may still check it for a stored cheque
    // voucher.
    if (!kind_.behaviour.chequeBoxShown) chkCheque->hide();
    resize(820, 620);
    chrome_.outline({Shape2, Shape4, Shape5, Shape1_3});
    chrome_.fill({txtDebitBalance, txtCreditBalance});
    chrome_.colourText({Label5});
    chrome_.showPicture(imgLOGO, ui::Chrome::Picture::Background);
}

void VoucherWindow::wire()
{
    // Turns a member function into a slot that runs it through guarded.
    auto handler = [this](void (VoucherWindow::*f)()) { return [this, f] { guarded([this, f] { (this->*f)(); }); }; };
    connect(cmdNew, &QPushButton::clicked, this, handler(&VoucherWindow::add));
    connect(cmdSave, &QPushButton::clicked, this, handler(&VoucherWindow::save));
    connect(cmdCancel, &QPushButton::clicked, this, handler(&VoucherWindow::cancel));
    connect(cmdMemoDelete, &QPushButton::clicked, this, handler(&VoucherWindow::deleteVoucher));
    connect(cmdMR, &QPushButton::clicked, this, handler(&VoucherWindow::printVoucher));
    // Not wrapped: exitForm itself ignores the request while Exit is disabled.
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(cmdCancel, cmdExit);
    connect(cmdS1, &QPushButton::clicked, this, [this] { guarded([this] { accountButton(kind_.debit, true); }); });
    connect(cmdS2, &QPushButton::clicked, this, [this] { guarded([this] { accountButton(kind_.credit, false); }); });
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this] { guarded([this] { editPickedRow(); }); });
    // The filter sends Enter, Return and Space on the grid to editPickedRow.
    MSFlexGrid1->installEventFilter(this);

    connect(cboDebit, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { showDebitBalance(); }); });
    connect(cboCredit, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { showCreditBalance(); }); });
    // A new date refills the day's list and the print list; load sets its first date under a
    // signal blocker so these fills run only in load's own order.
    connect(dtpTrnDate, &QDateEdit::dateChanged, this, [this] {
        guarded([this] {
            fillVoucherGrid();
            fillPrintList();
        });
    });
    connect(totAmount, &QLineEdit::textChanged, this, [this](const QString& t) { amountChanged(t); });
    // Print is usable only while a voucher number is shown, which is only during an edit.
    connect(VoucherNo, &QLineEdit::textChanged, this, [this](const QString& t) { cmdMR->setEnabled(!t.isEmpty()); });
    connect(chkCheque, &QCheckBox::toggled, this, [this] { chequeDisplay(); });

    // The Enter chain.
    keys().enterMovesTo(dtpTrnDate, cmdNew);
    keys().enterMovesTo(cboDebit, cboCredit);
    keys().enterMovesTo(cboCredit, totAmount);
    // Kinds without the Cheque box skip from the amount straight to the cheque number.
    keys().enterMovesTo(totAmount, kind_.behaviour.chequeBoxShown ? static_cast<QWidget*>(chkCheque) : txtCheque);
    keys().enterMovesTo(chkCheque, txtCheque);
    keys().enterMovesTo(txtCheque, Payee);
    // With Cheque checked, Enter on the carrier goes to the issue-date picker, else to the
    // description.
    keys().enterRuns(Payee, [this] {
        if (chkCheque->isChecked()) RecDate->setFocus();
        else Desc->setFocus();
    });
    keys().enterRuns(Desc, [this] { descEnter(); });
    keys().enterMovesTo(RecDate, cmdSave);
    // The box refuses a second "." and shows msg::InvalidInput; VoucherStore::amountOf checks the
    // text again on Save.
    keys().numeric(totAmount, ui::KeyRules::Numeric(QString::fromLatin1(msg::InvalidInput), core::Style::Notice,
                                                    ui::KeyRules::SecondDot::Refuse));
    keys().adoptButtons(this);
    new ui::FocusHighlight(this, {totAmount, txtCheque, Payee, Desc});
    // Re-syncs the description/issue-date row when the cheque number gains focus and whenever
    // focus leaves the Cheque box.
    keys().onFocus(txtCheque, [this] { chequeDisplay(); });
    keys().onLeave(
        chkCheque, [this] { chequeDisplay(); }, ui::KeyRules::Leaving::Any);
}

bool VoucherWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MSFlexGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys are consumed here; every other key or object goes to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            guarded([this] { editPickedRow(); });
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void VoucherWindow::load()
{
    // The date is set before the grid and the print list because both read dtpTrnDate;
    // chequeDisplay runs last, with the box unchecked, to show Desc and hide RecDate.
    chrome_.apply(*this);
    {
        const QSignalBlocker b(dtpTrnDate);
        dtpTrnDate->setDate(core::DateText::clamp(QDate::currentDate()));
    }
    RecDate->setDate(core::DateText::clamp(QDate::currentDate()));
    // Set once; printVoucher hands the title over again only for kinds whose behaviour says so.
    CrystalReport1->WindowTitle = kind_.previewTitle;
    formatVoucherGrid();
    fillVoucherGrid();
    accDebit();
    accCredit();
    fillPrintList();
    projectCode();
    enableVoucherInputs(false);
    chequeDisplay();
}

// A new store per call, bound to the user and privilege as they are at that moment, so lists and
// writes follow the current user.
VoucherStore VoucherWindow::store() const { return VoucherStore(state().db(), state().CurrentUser, state().isPrivilegedUser()); }

void VoucherWindow::enableVoucherInputs(bool on)
{
    // Covers hidden widgets too (project list, "..." buttons), so their enabled state follows the
    // entry state.
    ui::setEnabledAll({cboDebit, cboCredit, totAmount, Payee, Desc, txtCheque, cboProject, chkCheque, cmdS1, cmdS2}, on);
    RecDate->setEnabled(on);
}

void VoucherWindow::accDebit()
{
    // The list offers the chart rows matching the side's condition, in name order; the balance box
    // is refreshed for the selection it ends with.
    ui::fillNameCodeList(cboDebit, state().db(), VoucherStore::accountListSql(kind_.debit));
    showDebitBalance();
}

void VoucherWindow::accCredit()
{
    ui::fillNameCodeList(cboCredit, state().db(), VoucherStore::accountListSql(kind_.credit));
    showCreditBalance();
}

void VoucherWindow::projectCode()
{
    // cboProject stays hidden: its first item is the project a new voucher gets, and Cancel resets
    // it to that item. With no projects the code is empty, which the store refuses for kinds that
    // require a project.
    ui::fillNameCodeList(cboProject, state().db(), QStringLiteral("SELECT tProName, tProID FROM tblProDes ORDER BY tProID"), {},
                         QStringLiteral("tProName"), QStringLiteral("tProID"));
}

void VoucherWindow::showBalance(QComboBox* list, QLineEdit* box)
{
    const QString code = codeOf(list);
    // An empty list or an item without a code shows a balance of 0 instead of querying.
    if (code.isEmpty()) {
        box->setText(QStringLiteral("0"));
        return;
    }
    // A balance that cannot be computed (beyond the amount limit) leaves the box empty, not stale,
    // and says nothing: the window stays usable, so that the vouchers behind it can be opened,
    // corrected and deleted. A store that keeps it beyond the limit is refused by the store.
    box->clear();
    shownWithinLimit([&] { box->setText(accounts::AccountBalances(state().db()).shownBalance(code).toShownPlainString()); });
}

void VoucherWindow::showDebitBalance() { showBalance(cboDebit, txtDebitBalance); }
void VoucherWindow::showCreditBalance() { showBalance(cboCredit, txtCreditBalance); }

void VoucherWindow::formatVoucherGrid()
{
    const QStringList headings{QString(),
                               QStringLiteral("Voucher No"),
                               kind_.creditHeading,
                               kind_.debitHeading,
                               QStringLiteral("Amount"),
                               QStringLiteral("Reciept No."),
                               QStringLiteral("Carrier"),
                               QStringLiteral("Description"),
                               QStringLiteral("Project")};
    // Widths are in twips, converted to pixels; the project column gets 0 and is hidden below.
    const int widths[] = {300, 1200, 2500, 1800, 1200, 1200, 1000, 2000, 0};
    for (int c = 0; c < 9; ++c) {
        grid_->setText(0, c, headings[c]);
        grid_->setColWidth(c, ui::twipsToPixels(widths[c]));
    }
    MSFlexGrid1->setColumnHidden(8, true);
}

void VoucherWindow::fillVoucherGrid()
{
    const VoucherStore s = store();
    const QString day = core::DateText::toStored(dtpTrnDate->date());
    // Only open vouchers of this kind and day; a user other than the privileged one sees only
    // their own.
    const QList<VoucherListRow> rows = s.dayList(kind_, day);
    // Painting is held off while the rows are replaced and the number column is resized.
    MSFlexGrid1->setUpdatesEnabled(false);
    QList<QStringList> cells;
    for (const VoucherListRow& r : rows)
        cells.append({r.voucherNo, r.credited, r.debited, r.amountText, r.chequeNo, r.payee, r.description, r.project});
    // Table row i holds rows[i], so the codes and the version go into row i's items; column 1's
    // UserRole keeps the version editPickedRow compares against.
    grid_->setNumberedRows(cells);
    for (int i = 0; i < rows.size(); ++i) {
        const VoucherListRow& r = rows[i];
        MSFlexGrid1->item(i, 2)->setData(Qt::UserRole, r.creditCode);
        MSFlexGrid1->item(i, 3)->setData(Qt::UserRole, r.debitCode);
        MSFlexGrid1->item(i, 8)->setData(Qt::UserRole, r.projectCode);
        MSFlexGrid1->item(i, 1)->setData(Qt::UserRole, r.version);
    }
    // The number column is widened to show whole numbers.
    const int numberWidth = MSFlexGrid1->columnWidth(1);
    MSFlexGrid1->resizeColumnToContents(1);
    // Only ever widens: if the column was 80 px and its contents need 60, it is set back to 80.
    if (MSFlexGrid1->columnWidth(1) < numberWidth) MSFlexGrid1->setColumnWidth(1, numberWidth);
    MSFlexGrid1->setUpdatesEnabled(true);
    // A total that cannot be computed (beyond the amount limit) leaves the prefix alone and says
    // nothing, so that the window still opens with its lists and the day's vouchers.
    lblTOT->setText(kind_.totalPrefix);
    // The total counts every user's vouchers of the day, locked ones included, so it can exceed
    // the sum of the listed rows.
    shownWithinLimit([&] { lblTOT->setText(kind_.totalPrefix + s.dayTotal(kind_, day).toPlainString()); });
}

void VoucherWindow::fillPrintList()
{
    // Clearing and refilling the hidden print list fires no selection signals.
    const QSignalBlocker b(cboPrint);
    cboPrint->clear();
    cboPrint->addItems(store().printList(core::DateText::toStored(dtpTrnDate->date())));
    if (cboPrint->count() > 0) cboPrint->setCurrentIndex(0);
}

void VoucherWindow::chequeDisplay()
{
    const bool cheque = chkCheque->isChecked();
    // The issue date and the description share one place; the caption tells which is shown.
    RecDate->setVisible(cheque);
    Desc->setVisible(!cheque);
    Label1_4->setText(cheque ? IssueDateCaption : DescriptionCaption);
}

void VoucherWindow::amountChanged(const QString& text)
{
    Amount->setText(text);
    // The hidden Add button follows the entry only outside an edit.
    if (!editMode_)
        cmdAdd->setEnabled(!cboDebit->currentText().isEmpty() && !cboCredit->currentText().isEmpty() && !text.isEmpty() &&
                           !VoucherNo->text().isEmpty());
    // Save is usable exactly while the amount box has text; clearing it (Add, returnToIdle)
    // disables Save.
    cmdSave->setEnabled(!text.isEmpty());
}

void VoucherWindow::descEnter()
{
    // Enter on the description moves to Save only when an amount has been typed.
    if (totAmount->text().isEmpty()) return;
    cmdSave->setEnabled(true);
    cmdSave->setFocus();
}

void VoucherWindow::add()
{
    // Entering a new voucher: the date and the grid are locked so the voucher is entered on the
    // shown day, and Exit is off until it is saved or cancelled.
    enableVoucherInputs(true);
    cmdNew->setEnabled(false);
    cmdCancel->setEnabled(true);
    dtpTrnDate->setEnabled(false);
    // Clearing fires amountChanged, which keeps Save disabled until an amount is typed.
    totAmount->clear();
    cmdExit->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    fillVoucherGrid();
    cboDebit->setFocus();
}

VoucherEntry VoucherWindow::entry() const
{
    VoucherEntry e;
    e.date = dtpTrnDate->date();
    e.debitCode = codeOf(cboDebit);
    e.creditCode = codeOf(cboCredit);
    e.projectCode = codeOf(cboProject);
    e.amountText = totAmount->text();
    e.chequeNo = txtCheque->text();
    e.payee = Payee->text();
    e.description = Desc->text();
    e.cheque = chkCheque->isChecked();
    // Always read; the store uses the issue date only for a cheque.
    e.issueDate = RecDate->date();
    return e;
}

bool VoucherWindow::whileUnchanged(const std::function<void()>& step)
{
    // The window then shows the books as they now are: the day's list and, as the other user's
    // change may have moved them, the balances of the accounts the lists show.
    return whileStillStored(step, [this] {
        // Runs only on a refusal: the edit ends as Cancel ends it, then both balances are read
        // again. save, deleteVoucher, printVoucher and editPickedRow go on only when this returns
        // true.
        cancel();
        refreshAll({[this] { showCreditBalance(); }, [this] { showDebitBalance(); }});
    });
}

void VoucherWindow::save()
{
    // A refusal or failure leaves the journal, the entry on screen and the window's state as they
    // were, but for a voucher being edited that another user changed, locked or removed
    // meanwhile: nothing of that edit can be stored, so it ends as Cancel ends it.
    const std::optional<JournalRow> replacing = editMode_ ? loaded_ : std::nullopt;
    // An edit without a loaded row stores nothing.
    if (editMode_ && !replacing) return;
    const auto storeIt = [&] {
        // The wait cursor lasts for the store call only.
        ui::WaitCursor wait;
        store().store(kind_, entry(), replacing);
    };
    if (!whileUnchanged(storeIt)) return;
    // Stored: the window is idle before anything else runs, so that a refresh that fails cannot
    // leave Save usable for a second copy of the voucher.
    returnToIdle();
    // The amount box stays disabled until Add, so that no stray voucher can be stored.
    dtpTrnDate->setFocus();
    refreshAll({[this] { fillVoucherGrid(); }, [this] { fillPrintList(); }, [this] { showCreditBalance(); },
                [this] { showDebitBalance(); }});
}

void VoucherWindow::returnToIdle()
{
    // Clearing VoucherNo disables Print through its textChanged; resetting editMode_ and loaded_
    // makes the next Save a new voucher. The account lists keep their selection; cancel resets
    // them.
    VoucherNo->clear();
    for (QLineEdit* box : {totAmount, Amount, Payee, txtCheque, Desc}) box->clear();
    // Unchecking fires toggled, which restores the description row.
    chkCheque->setChecked(false);
    cmdNew->setEnabled(true);
    cmdExit->setEnabled(true);
    ui::setEnabledAll({cmdSave, cmdMemoDelete, cmdCancel}, false);
    MSFlexGrid1->setEnabled(true);
    editMode_ = false;
    loaded_.reset();
    dtpTrnDate->setEnabled(true);
    enableVoucherInputs(false);
}

void VoucherWindow::cancel()
{
    // Back to the first items; the index changes refresh both balance boxes through
    // currentIndexChanged.
    if (cboProject->count() > 0) cboProject->setCurrentIndex(0);
    if (cboDebit->count() > 0) cboDebit->setCurrentIndex(0);
    if (cboCredit->count() > 0) cboCredit->setCurrentIndex(0);
    returnToIdle();
    // Read after returnToIdle so the list reflects any change that led here, such as a stale
    // refusal.
    fillVoucherGrid();
    // Journal kinds leave the focus where it is.
    if (kind_.behaviour.cancelFocusesDate) dtpTrnDate->setFocus();
}

void VoucherWindow::editPickedRow()
{
    const int row = grid_->currentRow();
    // Row 0 is the heading row; the grid is disabled while a voucher is being entered or edited.
    if (row < 1 || !MSFlexGrid1->isEnabled()) return;  // no voucher listed, or not idle
    const QString number = grid_->text(row, 1);
    // Selects the number in the hidden print list; a number not found gives index -1, which clears
    // the selection.
    cboPrint->setCurrentIndex(cboPrint->findText(number));
    if (messages().ask(QStringLiteral("Do you want to Edit ") + number + QStringLiteral(" No of Voucher ?"),
                       core::Style::Question) != core::Answer::Yes)
        return;

    // The edit is of the row the list shows: one changed since the list was read is listed again.
    const QByteArray listed = MSFlexGrid1->item(row - 1, 1)->data(Qt::UserRole).toByteArray();
    std::optional<JournalRow> stored;
    if (!whileUnchanged([&] {
            stored = store().load(number);
            // A missing row or a version unlike the listed one is refused with the reason;
            // whileUnchanged then cancels and the list is read again.
            if (!stored || stored->version != listed) throw core::StaleRow(store().staleRefusal(number));
        }))
        return;
    // The row as stored: Save replaces it, and Delete and Print check it is still this version.
    loaded_ = stored;

    VoucherNo->setText(number);
    // The grid texts are "name, code" from the day list, so an account no longer offered is added
    // back with that text.
    selectOrAdd(cboProject, grid_->text(row, 8), cellCode(MSFlexGrid1, row, 8));
    {
        // The balances are computed once below, also when the list already showed the account.
        const QSignalBlocker credit(cboCredit);
        const QSignalBlocker debit(cboDebit);
        selectOrAdd(cboCredit, grid_->text(row, 2), cellCode(MSFlexGrid1, row, 2));
        selectOrAdd(cboDebit, grid_->text(row, 3), cellCode(MSFlexGrid1, row, 3));
    }
    // The grid's amount text is the plain amount, or the raw stored value when it lies beyond the
    // amount limit.
    Amount->setText(grid_->text(row, 4));
    totAmount->setText(grid_->text(row, 4));
    txtCheque->setText(grid_->text(row, 5));
    Payee->setText(grid_->text(row, 6));
    Desc->setText(grid_->text(row, 7));

    {
        // A cRefNo beginning with "B" counts as a cheque voucher even when nBankPost is not 1.
        const bool chequeKind = stored->cRefNo.startsWith(u'B');
        if (stored->nBankPost == 1 || chequeKind) {
            // A cheque voucher, withheld or cleared: its issue date goes back into the picker.
            const QDate issued = QLocale::c().toDate(stored->TrnDesc, ChequeDateFormat).addYears(100);
            const QDate shown = issued.isValid() ? core::DateText::clamp(issued) : QDate::currentDate();
            RecDate->setDate(core::DateText::clamp(shown));
            // Checking fires toggled only on a change, so chequeDisplay is also called explicitly
            // below.
            chkCheque->setChecked(true);
            if (chequeKind) chkCheque->setEnabled(true);
        } else {
            chkCheque->setChecked(false);
            // The narration comes from the stored row, not the grid text.
            Desc->setText(stored->TrnDesc);
        }
        chequeDisplay();
    }

    editMode_ = true;
    // Save was already enabled through amountChanged when the amount text was set above.
    enableVoucherInputs(true);
    cmdNew->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    cmdMemoDelete->setEnabled(true);
    cmdCancel->setEnabled(true);
    // The balances as stored now, the voucher itself included; one that cannot be computed shows
    // empty and the edit goes on.
    refreshAll({[this] { showCreditBalance(); }, [this] { showDebitBalance(); }});
}

void VoucherWindow::deleteVoucher()
{
    if (messages().ask(QStringLiteral("Do you want to Delete this VOUCHER ?"), core::Style::Question) != core::Answer::Yes)
        return;
    // Nothing is deleted unless a voucher is open for edit.
    if (!loaded_) return;
    // The store deletes only the row still at the loaded version, open, and the user's own unless
    // privileged.
    if (!whileUnchanged([this] { store().remove(*loaded_); })) return;
    // Removed: the window is idle before the refreshes, whatever they say.
    returnToIdle();
    dtpTrnDate->setFocus();
    refreshAll({[this] { fillVoucherGrid(); }, [this] { fillPrintList(); }, [this] { showCreditBalance(); },
                [this] { showDebitBalance(); }});
}

void VoucherWindow::printVoucher()
{
    // The stored voucher being edited, by its own number: a date changed on screen since does
    // not change which voucher prints.
    const QString number = VoucherNo->text();
    // Prints only during an edit of a stored voucher.
    if (number.isEmpty() || !loaded_) return;
    // What prints is the voucher as the window shows it, or nothing.
    if (!whileUnchanged([this] { store().requireUnchanged(*loaded_); })) return;
    const std::optional<QString> title =
        kind_.behaviour.printPassesTitle ? std::optional<QString>(kind_.previewTitle) : std::nullopt;
    // The report is limited to this voucher number and receives the current user in its "Printed"
    // formula.
    reports::LaunchReport(*CrystalReport1, title, kind_.reportBase,
                          {reports::Formula::text(QStringLiteral("Printed = "), {state().CurrentUser})},
                          reports::Formula::fieldEquals(QStringLiteral("QrVOUCHER"), QStringLiteral("VoucherNo"), number));
}

void VoucherWindow::accountButton(const VoucherSide& side, bool upper)
{
    // The side's context goes into the shared state before the chart window opens modally.
    state().CallerContext = side.callerContext;
    env().showModal(QStringLiteral("b03frmChartoAcc"), this);
    // Lists are refilled after the modal window closes, so accounts made there are offered.
    if (kind_.buttonsRefillBoth) {
        accDebit();
        accCredit();
    } else if (upper) {
        accDebit();
    } else {
        accCredit();
    }
    (upper ? cboDebit : cboCredit)->setFocus();
}

void VoucherWindow::exitForm()
{
    // Also ignores exits from keys while a voucher is being entered or edited.
    if (!cmdExit->isEnabled()) return;
    // A voucher open for editing stays as stored; the next window starts afresh.
    editMode_ = false;
    loaded_.reset();
    closeForm();
}

}  // namespace vouchers
