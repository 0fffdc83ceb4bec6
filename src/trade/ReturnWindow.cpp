#include "trade/ReturnWindow.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportControl.h"
#include "trade/ItemLookup.h"
#include "trade/LineEntry.h"
#include "trade/PaymentModes.h"
#include "trade/ReturnStore.h"
#include "trade/StoreChecks.h"
#include "trade/StoredAmount.h"
#include "ui/DatePicker.h"
#include "ui/Grid.h"
#include "ui/PickList.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <functional>
#include <optional>

namespace trade {

namespace t = db::tables;
using core::Money;
using ui::button;
using ui::named;
using ui::panel;
using ui::placed;

namespace {

// The pickers' date format, which the return-lines grid shows its dates in too.
const QString ReturnDateFormat = QStringLiteral("dd-MMM-yy");
// The return-lines grid's date column.
constexpr int ReturnDateColumn = 7;

QTableWidget* grid(QWidget* parent, const char* name, const QRect& where)
{
    auto* g = placed<QTableWidget>(parent, name, where);
    g->verticalHeader()->hide();
    return g;
}

// A grid's layout: the heads of a format string (row 0) and the widths in twips.
void layOut(QTableWidget* table, const QStringList& heads, const QList<int>& widths)
{
    ui::Grid g(table);
    g.setCols(int(heads.size()));
    g.setRows(1);
    for (int c = 0; c < heads.size(); ++c) {
        g.setText(0, c, heads[c]);
        g.setColWidth(c, ui::twipsToPixels(widths[c]));
    }
}

}  // namespace

ReturnWindow::ReturnWindow(ui::Env& env, const ReturnKind& kind, QWidget* parent)
    : ui::Form(env, parent), kind_(kind), CrystalReport1(std::make_unique<reports::ReportControl>(env.state(), this))
{
    setObjectName(QString::fromLatin1(kind.windowName));
    setWindowTitle(QString::fromLatin1(kind.caption));
    CrystalReport1->WindowTitle = QString::fromLatin1(kind.reportTitle);
    buildControls();
    wireControls();
    guarded([this] { load(); });
}

ReturnWindow::~ReturnWindow() = default;

void ReturnWindow::buildControls()
{
    setFixedSize(1100, 720);
    const bool sale = kind_.profit;

    // Header: title, company, the pick chain.
    Label25 = ui::label(this, "Label25", QString::fromLatin1(kind_.titleText), QRect(10, 6, 300, 34));
    QFont titleFont = Label25->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 8);
    Label25->setFont(titleFont);
    lblComName = chrome_.companyLabel("lblComName");
    lblComName->setGeometry(320, 6, 770, 34);
    lblComName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont companyFont = lblComName->font();
    companyFont.setBold(true);
    companyFont.setPointSize(companyFont.pointSize() + 3);
    lblComName->setFont(companyFont);
    Shape2 = ui::makeShape(this, "Shape2", QRect(0, 42, 1100, 4));

    Label1 = ui::label(this, "Label1", QString::fromLatin1(kind_.dateLabel), QRect(10, 54, 70, 28));
    DTPicker2 = placed<QDateEdit>(this, "DTPicker2", QRect(80, 54, 120, 28));
    ui::setupDatePicker(DTPicker2, ReturnDateFormat);
    Label2 = ui::label(this, "Label2", QString::fromLatin1(kind_.partyLabel), QRect(215, 54, 65, 28));
    cboCust = placed<QComboBox>(this, "cboCust", QRect(280, 54, 340, 28));
    Label3 = ui::label(this, "Label3", QStringLiteral("Memo No."), QRect(635, 54, 70, 28));
    cboBillNo = placed<QComboBox>(this, "cboBillNo", QRect(705, 54, 150, 28));
    Label4 = ui::label(this, "Label4", QStringLiteral("Bill N0."), QRect(870, 54, 60, 28));
    txtBillNo = placed<QLineEdit>(this, "txtBillNo", QRect(930, 54, 160, 28));
    txtBillNo->setText(QStringLiteral("NIL"));
    txtBillNo->setEnabled(false);
    Label5 = ui::label(this, "Label5", QStringLiteral("Balance"), QRect(0, 0, 0, 0));
    txtAccBalance = placed<QLineEdit>(this, "txtAccBalance", QRect(0, 0, 0, 0));
    ui::hideAll({Label5, txtAccBalance});
    if (!sale) ui::hideAll({Label4, txtBillNo});

    // The memo's lines.
    Frame4 = placed<QGroupBox>(this, "Frame4", QRect(10, 88, 1080, 170));
    Frame4->setTitle(QStringLiteral("Memo Lines"));
    MSFlexGrid2 = grid(Frame4, "MSFlexGrid2", QRect(10, 22, 1060, 140));
    Option1 = placed<QRadioButton>(Frame4, "Option1", QRect(0, 0, 0, 0));
    Option1->setText(QStringLiteral("Cash"));
    Option2 = placed<QRadioButton>(Frame4, "Option2", QRect(0, 0, 0, 0));
    Option2->setText(QStringLiteral("Cheque"));
    Option3 = placed<QRadioButton>(Frame4, "Option3", QRect(0, 0, 0, 0));
    Option3->setText(QStringLiteral("Card"));
    ui::hideAll({Option1, Option2, Option3});

    // Line entry.
    ItemFram = placed<QGroupBox>(this, "ItemFram", QRect(10, 262, 420, 300));
    const int cx = 10, fx = 105;
    Label6 = ui::label(ItemFram, "Label6", QStringLiteral("Code"), QRect(cx, 24, 90, 26));
    txtCode = placed<QLineEdit>(ItemFram, "txtCode", QRect(fx, 24, 150, 28));
    cmdDelete = button(ItemFram, "cmdDelete", QStringLiteral("&Delete"), QRect(fx + 160, 24, 140, 28));
    cmdDelete->setToolTip(QStringLiteral("Click to delete this Record"));
    cmdlist = button(ItemFram, "cmdlist", QStringLiteral("I&tem list"), QRect(0, 0, 0, 0));
    Label7 = ui::label(ItemFram, "Label7", QStringLiteral("Item"), QRect(cx, 58, 90, 26));
    txtItem = panel(ItemFram, "txtItem", QRect(fx, 58, 300, 26));
    Label8 = ui::label(ItemFram, "Label8", QStringLiteral("Description"), QRect(cx, 92, 90, 26));
    txtdes = placed<QLineEdit>(ItemFram, "txtdes", QRect(fx, 92, 300, 28));
    Label9 = ui::label(ItemFram, "Label9", QStringLiteral("Quantity"), QRect(cx, 126, 90, 26));
    txtQuantity = placed<QLineEdit>(ItemFram, "txtQuantity", QRect(fx, 126, 150, 28));
    txtUnit = panel(ItemFram, "txtUnit", QRect(fx + 160, 126, 140, 26));
    Label10 = ui::label(ItemFram, "Label10", QStringLiteral("Return Date"), QRect(cx, 160, 90, 26));
    DTPicker1 = placed<QDateEdit>(ItemFram, "DTPicker1", QRect(fx, 160, 150, 28));
    ui::setupDatePicker(DTPicker1, ReturnDateFormat);
    Label11 = ui::label(ItemFram, "Label11", QStringLiteral("Rate"), QRect(cx, 194, 90, 26));
    txtRate = placed<QLineEdit>(ItemFram, "txtRate", QRect(fx, 194, 150, 28));
    Label12 = ui::label(ItemFram, "Label12", QStringLiteral("Amount"), QRect(cx, 228, 90, 26));
    txtamount = placed<QLineEdit>(ItemFram, "txtamount", QRect(fx, 228, 150, 28));
    cmdSave = button(ItemFram, "cmdSave", QStringLiteral("Save"), QRect(0, 0, 0, 0));
    Label13 = ui::label(ItemFram, "Label13", QStringLiteral("Rate"), QRect(0, 0, 0, 0));
    Label14 = ui::label(ItemFram, "Label14", QStringLiteral("Amount"), QRect(0, 0, 0, 0));
    ui::hideAll({cmdlist, cmdSave, Label13, Label14});

    // The staged return lines and their total.
    Frame2 = placed<QGroupBox>(this, "Frame2", QRect(440, 262, 650, 300));
    Frame2->setTitle(QStringLiteral("Return Lines"));
    MSFlexGrid1 = grid(Frame2, "MSFlexGrid1", QRect(10, 22, 630, 232));
    Label15 = ui::label(Frame2, "Label15", QStringLiteral("Total Return Value"), QRect(330, 262, 140, 28));
    lblTotalSell = panel(Frame2, "lblTotalSell", QRect(470, 262, 170, 28));
    lblTotalSell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Payment.
    Frame3 = placed<QGroupBox>(this, "Frame3", QRect(10, 566, 1080, 94));
    Label16 = ui::label(Frame3, "Label16", QStringLiteral("Discount"), QRect(10, 22, 70, 26));
    txtDiscount = placed<QLineEdit>(Frame3, "txtDiscount", QRect(80, 22, 120, 28));
    txtDiscount->setText(QStringLiteral("0"));
    Label17 = ui::label(Frame3, "Label17", QStringLiteral("Amt to be Rec."), QRect(215, 22, 100, 26));
    txtATP = panel(Frame3, "txtATP", QRect(315, 22, 130, 26));
    Label18 = ui::label(Frame3, "Label18", QStringLiteral("Received"), QRect(460, 22, 70, 26));
    txtPaidAmount = placed<QLineEdit>(Frame3, "txtPaidAmount", QRect(530, 22, 130, 28));
    Label19 = ui::label(Frame3, "Label19", QStringLiteral("Due / Advance"), QRect(675, 22, 100, 26));
    txtDueAdv = panel(Frame3, "txtDueAdv", QRect(775, 22, 130, 26));
    for (QLabel* l : {txtATP, txtDueAdv}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label20 = ui::label(Frame3, "Label20", QStringLiteral("Account Number"), QRect(10, 56, 110, 26));
    cboacc = placed<QComboBox>(Frame3, "cboacc", QRect(120, 56, 325, 28));
    Label21 = ui::label(Frame3, "Label21", QStringLiteral("Page Number"), QRect(460, 56, 90, 26));
    txtPageNo = placed<QLineEdit>(Frame3, "txtPageNo", QRect(550, 56, 110, 28));
    Label22 = ui::label(Frame3, "Label22", QStringLiteral("Note"), QRect(675, 56, 40, 26));
    txtnote = placed<QLineEdit>(Frame3, "txtnote", QRect(715, 56, 355, 28));
    buildPaymentModes(Frame3, optCash, optCheque, optCard, txtmop);

    // Item condition: filled by the look-ups, never shown.
    Frame1 = placed<QGroupBox>(this, "Frame1", QRect(0, 0, 0, 0));
    Frame1->setTitle(QStringLiteral("Item Condition"));
    lblStock = ui::label(Frame1, "lblStock", QString(), QRect(0, 0, 0, 0));
    lblWarning = ui::label(Frame1, "lblWarning", QString(), QRect(0, 0, 0, 0));
    lblDiscount = ui::label(Frame1, "lblDiscount", QString(), QRect(0, 0, 0, 0));
    Frame1->hide();

    // Bottom band: the stored return and the commands.
    Label27 = ui::makeBand(this, "Label27", 56);
    Label27->setGeometry(0, 664, 1100, 56);
    Shape5 = ui::makeShape(this, "Shape5", QRect(0, 660, 1100, 3));
    Shape6 = ui::makeShape(this, "Shape6", QRect(0, 0, 1100, 3));
    cboMemo = placed<QComboBox>(this, "cboMemo", QRect(10, 676, 170, 32));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("&Edit"), QRect(190, 674, 110, 36));
    cmdprint = button(this, "cmdprint", QStringLiteral("&Print"), QRect(305, 674, 110, 36));
    cmdSSAve = button(this, "cmdSSAve", QStringLiteral("&Save"), QRect(520, 674, 110, 36));
    cmdMemoDelete = button(this, "cmdMemoDelete", QStringLiteral("Delete"), QRect(635, 674, 110, 36));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Cancel"), QRect(750, 674, 110, 36));
    cmdExit = button(this, "cmdExit", QStringLiteral("E&xit"), QRect(980, 674, 110, 36));

    chkLabel = placed<QCheckBox>(this, "chkLabel", QRect(0, 0, 0, 0));
    chkLabel->setText(QStringLiteral("Auto Pad"));
    chkLabel->setChecked(true);
    txtComCustName = placed<QLineEdit>(this, "txtComCustName", QRect(0, 0, 0, 0));
    cboProject = placed<QComboBox>(this, "cboProject", QRect(0, 0, 0, 0));
    txtReordersize = placed<QLineEdit>(this, "txtReordersize", QRect(0, 0, 0, 0));
    ui::hideAll({chkLabel, txtComCustName, cboProject, txtReordersize});

    ui::setEnabledAll({cmdSSAve, cmdMemoDelete, cmdCancel}, false);
}

void ReturnWindow::wireControls()
{
    // The pick chain.
    connect(DTPicker2, &QDateEdit::dateChanged, this, [this] { guarded([this] { memoDatePicked(); }); });
    connect(cboCust, qOverload<int>(&QComboBox::activated), this, [this] { guarded([this] { partyPicked(); }); });
    connect(cboBillNo, qOverload<int>(&QComboBox::activated), this, [this] { guarded([this] { memoPicked(); }); });
    connect(cboMemo, qOverload<int>(&QComboBox::activated), this,
            [this] { cmdEdit->setEnabled(!cboMemo->currentText().isEmpty()); });
    connect(MSFlexGrid2, &QTableWidget::cellClicked, this, [this](int row) { guarded([&] { memoLineClicked(row); }); });
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row) { guarded([&] { returnLineClicked(row); }); });
    keys().enterRuns(MSFlexGrid2, [this] { guarded([this] { memoLineClicked(MSFlexGrid2->currentRow()); }); });
    keys().enterRuns(MSFlexGrid1, [this] { guarded([this] { returnLineClicked(MSFlexGrid1->currentRow()); }); });
    const std::pair<QRadioButton*, int> modes[] = {{optCash, 0}, {optCheque, 1}, {optCard, 2}};
    for (const auto& [option, mode] : modes)
        connect(option, &QRadioButton::toggled, this, [this, mode = mode](bool on) {
            if (on) guarded([&] { paymentModeChosen(mode); });
        });

    // Line entry.
    entry_.watch(
        txtCode, {txtItem, txtdes, txtQuantity, txtUnit, txtRate, txtamount, txtReordersize, lblStock, lblWarning, lblDiscount},
        [this](const QString& code, ui::Proposals::By by) { return lookUpLine(code, by); },
        // The memo's rate is proposed: the party and the memo are the key's besides the code.
        [this] { return partyCode() + u'\x1f' + txtBillNo->text(); });
    entry_.workOut(txtamount, [this] { proposeAmount(); });
    keys().onChange(txtCode, [this] { guarded([this] { codeChanged(); }); });
    keys().onLeave(txtCode, [this] { guarded([this] { codeLeft(); }); });
    keys().enterRuns(txtCode, [this] { guarded([this] { codeEnter(); }); });
    for (QLineEdit* box : {txtQuantity, txtRate}) keys().onChange(box, [this] { guarded([this] { proposeAmount(); }); });
    keys().onLeave(txtRate, [this] { rateLeft(); });
    keys().enterRuns(txtamount, [this] { amountEnter(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { guarded([this] { addLine(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteLines(); }); });
    ui::KeyRules::Numeric numeric(QString::fromLatin1(NumericRefusal), core::Style::Notice, ui::KeyRules::SecondDot::Accept);
    for (QLineEdit* box : {txtQuantity, txtRate, txtDiscount, txtPaidAmount}) keys().numeric(box, numeric);
    numeric.dotKey = false;
    keys().numeric(txtamount, numeric);
    // A figure the window proposes is selected on entry, so typing replaces it.
    new ui::FocusHighlight(this, {txtCode, txtQuantity, txtRate, txtamount});

    // The Enter chain.
    keys().enterMovesTo(DTPicker2, cboCust);
    keys().enterMovesTo(cboCust, cboBillNo);
    keys().enterMovesTo(cboBillNo, DTPicker1);
    keys().enterMovesTo(DTPicker1, txtRate);
    keys().enterMovesTo(txtRate, txtamount);
    keys().enterMovesTo(txtdes, txtQuantity);
    keys().enterMovesTo(txtQuantity, DTPicker1);
    keys().enterRuns(txtDiscount, [] {});
    keys().enterRuns(txtPaidAmount, [] {});

    // Totals and commands.
    keys().onChange(txtDiscount, [this] { guarded([this] { discountChanged(); }); });
    keys().onChange(txtPaidAmount, [this] { guarded([this] { receivedChanged(); }); });
    connect(cmdSSAve, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { guarded([this] { edit(); }); });
    connect(cmdMemoDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteReturn(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
    connect(cmdprint, &QPushButton::clicked, this, [this] { guarded([this] { print(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(cmdCancel, cmdExit);
    keys().adoptButtons(this);
}

// --- load and the pick chain ----------------------------------------------------------------------

void ReturnWindow::load()
{
    // The window's own session, first: every staging row the window reads or writes is its own.
    // Lines the user left in windows that ended without saving go with it.
    session_.start();
    // The role is read once: Edit is for "Admin" exactly, as written.
    cmdEdit->setVisible(state().UserRole == QLatin1String("Admin"));
    chrome_.outline({Shape2, Shape5, Shape6});
    chrome_.colourText({Label25});
    chrome_.fill({Label27});
    chrome_.apply(*this);

    setReturnLineGrid();
    setMemoLineGrid();
    {
        const QSignalBlocker a(DTPicker1);
        const QSignalBlocker b(DTPicker2);
        DTPicker1->setDate(QDate::currentDate());
        DTPicker2->setDate(QDate::currentDate());
    }
    // Today's parties; without any the memo number keeps its design text.
    fillParties();
    if (cboCust->count() > 0) partyPicked();
    findStoredReturn();
    projectCall();
    fillPayAccounts(QStringLiteral("tStatus <> %1 AND nLevel = %2")
                        .arg(QLatin1String(db::param::StatusTransaction), QLatin1String(db::param::AccountLevel)));
}

void ReturnWindow::setReturnLineGrid()
{
    layOut(MSFlexGrid1, {QString(), "Item Code", "Item Name", "Quantity", "Unit", "Rate", "Amount", "Date"},
           {300, 1500, 3200, 1000, 1200, 1000, 1200, 1000});
}

void ReturnWindow::setMemoLineGrid()
{
    QStringList heads{QString(), "Item Code", "Item Name", "Quantity", "Unit", "Rate", "Amount"};
    QList<int> widths{300, 1500, 3200, 1000, 1200, 1000, 1200};
    if (kind_.profit) {
        heads << QStringLiteral("PL");
        widths << 2000;
    }
    layOut(MSFlexGrid2, heads, widths);
}

QString ReturnWindow::partyCode() const { return ui::pickedCode(cboCust); }

QString ReturnWindow::memoDate() const { return core::DateText::toStored(DTPicker2->date()); }

db::StagingOwner ReturnWindow::owner() const { return session_.owner(); }

ReturnStaging ReturnWindow::staging() const { return ReturnStaging(state().db(), kind_, owner()); }

ReturnStore ReturnWindow::store() const { return ReturnStore(state().db(), kind_, owner()); }

void ReturnWindow::fillParties()
{
    const QSignalBlocker block(cboCust);
    cboCust->clear();
    for (const auto& [name, code] :
         ReturnMemos(state().db(), kind_).parties(memoDate(), state().CurrentUser, state().isPrivilegedUser()))
        cboCust->addItem(name + QStringLiteral(", ") + code, code);
    if (cboCust->count() > 0) cboCust->setCurrentIndex(0);
}

void ReturnWindow::memoDatePicked()
{
    // Each stage is refilled once with its signals blocked and then run once for its first entry.
    fillParties();
    if (cboCust->count() > 0) {
        partyPicked();
        return;
    }
    fillMemoList();
    fillMemoLineGrid();
    findStoredReturn();
}

void ReturnWindow::partyPicked()
{
    const auto balance = ReturnMemos(state().db(), kind_).partyBalance(partyCode());
    if (!balance) {
        messages().notify(QStringLiteral("No Data Fount"), core::Style::Notice);
        const QSignalBlocker block(cboCust);
        cboCust->clear();
    } else {
        txtAccBalance->setText(balance->toShownPlainString());
    }
    fillMemoList();
    if (cboBillNo->count() > 0) {
        memoPicked();
        return;
    }
    fillMemoLineGrid();
    findStoredReturn();
}

void ReturnWindow::fillMemoList()
{
    const QSignalBlocker block(cboBillNo);
    cboBillNo->clear();
    if (cboCust->count() > 0)
        cboBillNo->addItems(
            ReturnMemos(state().db(), kind_).memos(partyCode(), memoDate(), state().CurrentUser, state().isPrivilegedUser()));
    if (cboBillNo->count() > 0) cboBillNo->setCurrentIndex(0);
}

void ReturnWindow::memoPicked()
{
    // A profit kept from a line of another memo never reaches a line of this one.
    pickedItem_.clear();
    fillMemoLineGrid();
    findStoredReturn();
}

void ReturnWindow::fillMemoLineGrid()
{
    const auto lines = ReturnMemos(state().db(), kind_).lines(cboBillNo->currentText());
    QList<QStringList> rows;
    for (const MemoLine& l : lines) {
        QStringList cells{
            l.itemCode, l.itemName, l.quantity.toPlainString(), l.unit, l.rate.toPlainString(), l.amount.toPlainString()};
        if (kind_.profit) cells << l.profit.toPlainString();
        rows.append(cells);
    }
    ui::Grid(MSFlexGrid2).setNumberedRows(rows);
    // The memo's number stands in the box only while the memo has lines to return.
    if (lines.empty()) txtBillNo->clear();
    else txtBillNo->setText(cboBillNo->currentText());
    // A line entered for another memo takes this memo's figures.
    entry_.refresh();
}

void ReturnWindow::findStoredReturn()
{
    const QSignalBlocker block(cboMemo);
    cboMemo->clear();
    cmdEdit->setEnabled(false);
    cmdprint->setEnabled(false);
    const QString memo = cboBillNo->currentText();
    if (memo.isEmpty() || !ReturnStore(state().db(), kind_, state().CurrentUser).stored(memo)) return;
    cboMemo->addItem(memo);
    cboMemo->setCurrentIndex(0);
    cmdEdit->setEnabled(true);
    cmdprint->setEnabled(true);
}

void ReturnWindow::memoLineClicked(int row)
{
    if (cboMemo->count() > 0 && !ReturnEditMode) {
        messages().notify(QString::fromLatin1(returns::EditFirst), core::Style::Refusal);
        return;
    }
    ui::Grid g(MSFlexGrid2);
    ++row;  // grid rows below the header
    if (row < 1 || row >= g.rows()) return;
    txtCode->setText(g.text(row, 1));
    txtItem->setText(g.text(row, 2));
    txtQuantity->setText(g.text(row, 3));
    txtUnit->setText(g.text(row, 4));
    if (kind_.profit) {
        PickedLineProfit = g.text(row, 7);
        pickedItem_ = g.text(row, 1);
    }
    txtQuantity->selectAll();
    txtQuantity->setFocus();
}

void ReturnWindow::returnLineClicked(int row)
{
    ui::Grid g(MSFlexGrid1);
    ++row;
    if (row < 1 || row >= g.rows()) return;
    txtCode->setText(g.text(row, 1));
    txtItem->setText(g.text(row, 2));
    txtQuantity->setText(g.text(row, 3));
    txtUnit->setText(g.text(row, 4));
    const QDate date = core::DateText::fromStored(MSFlexGrid1->item(row - 1, ReturnDateColumn)->data(Qt::UserRole).toString());
    if (date.isValid()) DTPicker1->setDate(date);
}

void ReturnWindow::paymentModeChosen(int mode)
{
    txtmop->setText(QString::number(mode));
    fillPayAccounts(QStringLiteral("nCustType = %1 AND nLevel = %2 AND tStatus = :status")
                        .arg(QLatin1String(db::param::CustGeneral), QLatin1String(db::param::AccountLevel)),
                    {{QStringLiteral(":status"), db::Status::Cash + mode}});
}

void ReturnWindow::fillPayAccounts(const QString& where, const db::Binds& binds)
{
    ui::fillNameCodeList(cboacc, state().db(),
                         QStringLiteral("SELECT tCustcode, tName FROM %1 WHERE %2 ORDER BY tCustcode ASC")
                             .arg(QString::fromLatin1(t::ChartOfAccount), where),
                         binds);
}

void ReturnWindow::projectCall() { fillProjectList(*this, cboProject); }

void ReturnWindow::setPickers(bool enabled) { ui::setEnabledAll({DTPicker2, cboCust, cboBillNo}, enabled); }

// --- line entry -----------------------------------------------------------------------------------

void ReturnWindow::codeLeft()
{
    // Leaving the box after Enter proposed the catalogue's figures proposes the lookup's own (the
    // memo's rate, the item's unit); a code the boxes stand for is not read again.
    entry_.refresh();
}

void ReturnWindow::codeChanged() { entry_.refresh(); }

ui::Proposals::Found ReturnWindow::lookUpLine(const QString& code, ui::Proposals::By by)
{
    ui::Proposals::Found found;
    const auto item = code.isEmpty() ? std::nullopt : ItemLookup(state().db()).item(code);
    if (!item) {
        found.proposal = {{txtdes, carriedDescription_}};
        if (!code.isEmpty()) found.apply = [this] { ItemCategoryName.clear(); };
        return found;
    }
    found.row = item->code;
    found.proposal = {{txtItem, item->name},
                      {txtdes, carriedDescription_},
                      {txtQuantity, QStringLiteral("1")},
                      {txtReordersize, item->reorderSize.toPlainString()},
                      {lblStock, item->stock.toPlainString()},
                      {lblWarning, item->reorderLevel.toPlainString()},
                      {lblDiscount, item->discount.toPlainString()}};
    if (by == ui::Proposals::By::Other) {
        // Enter's proposal: the catalogue's rate and the category's unit.
        found.proposal.insert(txtRate, item->salePrice.toPlainString());
        found.proposal.insert(txtUnit, ReturnMemos(state().db(), kind_).categoryUnit(item->category));
        found.apply = [this, category = item->category] { ItemCategoryName = category; };
        return found;
    }
    // The lookup's: the rate of the item on the memo and the item's unit.
    const auto rate = ReturnMemos(state().db(), kind_).earlierRate(code, partyCode(), txtBillNo->text());
    found.proposal.insert(txtRate, rate ? rate->toPlainString() : QString());
    found.proposal.insert(txtUnit, item->unit);
    return found;
}

void ReturnWindow::codeEnter()
{
    const QString code = txtCode->text();
    if (code.isEmpty()) {
        // With a line staged Enter leads to storing; a disabled Save keeps the focus here.
        if (!lblTotalSell->text().isEmpty() && cmdSSAve->isEnabled()) cmdSSAve->setFocus();
        return;
    }
    if (!itemOfCodeBox(*this, txtCode)) {
        ItemCategoryName.clear();
        return;
    }
    // The catalogue's proposal, which leaving the box replaces with the lookup's.
    entry_.refresh(ui::Proposals::By::Other);
}

void ReturnWindow::proposeAmount() { showLineAmount(txtamount, txtQuantity, txtRate); }

void ReturnWindow::rateLeft()
{
    if (!txtRate->text().isEmpty()) return;
    messages().notify(QStringLiteral("You have to enter Rate Amount"), core::Style::Notice);
    txtRate->setFocus();
}

void ReturnWindow::amountEnter()
{
    if (txtCode->text().isEmpty() || txtQuantity->text().isEmpty() || txtamount->text().isEmpty()) return;
    bool added = false;
    guarded([&] { added = addLine(); });
    // A refused line stays on screen. A refusal of its quantity leads to the quantity, to be
    // corrected and the line entered again; every other attempt goes back to the code box.
    if (!added && refusalNamesQuantity_) {
        txtQuantity->setFocus();
        txtQuantity->selectAll();
        return;
    }
    txtCode->setFocus();
}

bool ReturnWindow::addLine()
{
    refusalNamesQuantity_ = false;
    const QString refusal = QString::fromLatin1(NumericRefusal);
    ReturnLine line;
    line.memo = txtBillNo->text();
    line.party = partyCode();
    line.date = core::DateText::toStored(DTPicker1->date());
    line.itemCode = txtCode->text();
    line.itemName = txtItem->text();
    line.description = txtdes->text().isEmpty() ? QStringLiteral("N/A") : txtdes->text();
    line.unit = txtUnit->text();
    try {
        line.quantity = numberFromBox(txtQuantity->text(), refusal);
    } catch (const core::Error&) {
        refusalNamesQuantity_ = true;
        throw;
    }
    line.project = ui::pickedCode(cboProject);
    line.rate = numberFromBox(txtRate->text(), refusal);
    line.amount = numberFromBox(txtamount->text(), refusal);
    if (kind_.profit) {
        // The profit of the line picked in the memo-lines grid; for a typed code, that of the
        // memo's own line of the item.
        line.profit = line.itemCode == pickedItem_ ? Money::leadingValue(PickedLineProfit)
                                                   : ReturnMemos(state().db(), kind_).lineProfit(line.memo, line.itemCode);
    }
    ReturnStaging::Result result{};
    try {
        result = staging().stage(line, ReturnEditMode);
    } catch (const QuantityRefusal&) {
        refusalNamesQuantity_ = true;
        showMemoAsStored();
        guarded([this] { settleAfterAttempt(); });
        throw;
    } catch (...) {
        showMemoAsStored();
        guarded([this] { settleAfterAttempt(); });
        throw;
    }
    refusalNamesQuantity_ = result.outcome == ReturnStaging::Outcome::OverLimit;
    if (result.outcome != ReturnStaging::Outcome::Added) showMemoAsStored();
    switch (result.outcome) {
    case ReturnStaging::Outcome::EditFirst:
        messages().notify(QString::fromLatin1(returns::EditFirst), core::Style::Refusal);
        break;
    case ReturnStaging::Outcome::OverLimit:
        messages().notify(ReturnStore::overLimit(result.used, result.unit, txtItem->text()), core::Style::Refusal);
        break;
    case ReturnStaging::Outcome::Added:
        cmdSSAve->setEnabled(true);
        fillReturnLineGrid();
        break;
    }
    const bool added = result.outcome == ReturnStaging::Outcome::Added;
    refreshTotal();
    // A refused line keeps its boxes, so that it can be corrected and entered again. The next line
    // starts with the description of this one.
    if (added) {
        carriedDescription_ = txtdes->text();
        clearEntry();
    }
    settleAfterAttempt();
    return added;
}

void ReturnWindow::settleAfterAttempt()
{
    // A return being built (a line staged, or a stored return open for editing) fixes party, memo
    // and memo date. With nothing staged the window is as Cancel leaves it: a refused first line
    // leaves the pickers free, as Cancel is not there to free them.
    setPickers(!ReturnEditMode && staging().lines().empty());
}

void ReturnWindow::showMemoAsStored()
{
    // Another user may have changed the memo since its lines were listed: a refusal is read
    // against the memo as it is now, and a line picked next takes what it now holds. A return of
    // the memo stored meanwhile stands beside Edit ("First you have to edit this Job."); an open
    // edit keeps the return it edits there.
    guarded([this] {
        fillMemoLineGrid();
        if (!ReturnEditMode) findStoredReturn();
    });
}

void ReturnWindow::deleteLines()
{
    staging().remove(partyCode(), txtCode->text());
    clearEntry();
    fillReturnLineGrid();
    refreshTotal();
}

void ReturnWindow::clearEntry()
{
    // The boxes are emptied together: nothing is computed from a box beyond the amount limit and
    // another already empty on the way.
    keys().quietly([this] {
        txtCode->clear();
        entry_.startEntry();
    });
    entry_.refresh();
}

void ReturnWindow::fillReturnLineGrid()
{
    // The date shows as the window's date pickers show it; its stored text stays in the cell's
    // data, for a click on the line.
    const auto lines = staging().lines();
    QList<QStringList> rows;
    for (const ReturnLine& l : lines)
        rows.append({l.itemCode, l.itemName, l.quantity.toPlainString(), l.unit, l.rate.toPlainString(), l.amount.toPlainString(),
                     core::DateText::storedToShown(l.date, ReturnDateFormat)});
    ui::Grid(MSFlexGrid1).setNumberedRows(rows);
    for (int i = 0; i < int(lines.size()); ++i) MSFlexGrid1->item(i, ReturnDateColumn)->setData(Qt::UserRole, lines[i].date);
}

void ReturnWindow::refreshTotal()
{
    const Money total = staging().total();
    setLabelText(lblTotalSell, QStringLiteral("0"));
    setLabelText(lblTotalSell, total.toPlainString());
    setPickers(!(total > Money()));
}

// --- totals ---------------------------------------------------------------------------------------

void ReturnWindow::setLabelText(QLabel* label, const QString& text)
{
    if (label->text() == text) return;
    label->setText(text);
    if (label == lblTotalSell) totalChanged();
}

namespace {

// A figure of the totals block as plain text; none when it cannot be computed within the amount
// limit (from a figure beyond it, or an unknown one).
std::optional<QString> figureText(const std::function<Money()>& formula)
{
    try {
        return formula().toPlainString();
    } catch (const core::Error&) {
        return std::nullopt;
    }
}

}  // namespace

void ReturnWindow::totalChanged()
{
    discountChanged();
    const QString total = lblTotalSell->text();
    const bool nonZero = figureText([&] { return Money::leadingValue(total); }).value_or(QStringLiteral("0")) != u"0";
    cmdSSAve->setEnabled(nonZero && !figuresUnknown_);
}

void ReturnWindow::discountChanged()
{
    const auto toReceive =
        figureText([this] { return Money::leadingValue(lblTotalSell->text()) - Money::leadingValue(txtDiscount->text()); });
    txtATP->setText(toReceive.value_or(QString()));
    toReceiveUnknown_ = !toReceive;
    showDue();
}

void ReturnWindow::receivedChanged()
{
    showDue();
    cmdSSAve->setEnabled(!txtPaidAmount->text().isEmpty() && !figuresUnknown_);
}

void ReturnWindow::showDue()
{
    const auto due = toReceiveUnknown_ ? std::nullopt : figureText([this] {
        return Money::leadingValue(txtATP->text()) - Money::leadingValue(txtPaidAmount->text());
    });
    txtDueAdv->setText(due.value_or(QString()));
    // A figure that cannot be shown within the amount limit empties its label, disables Save and
    // is said once; a later change that computes it again lifts both.
    const bool unknown = toReceiveUnknown_ || !due;
    if (unknown && !figuresUnknown_ && !showingStored_)
        messages().notify(QString::fromLatin1(Money::TooLargeMessage), core::Style::Notice);
    figuresUnknown_ = unknown;
    if (unknown) cmdSSAve->setEnabled(false);
}

// --- save, edit, delete, cancel, exit -------------------------------------------------------------

void ReturnWindow::save()
{
    const QString refusal = QString::fromLatin1(NumericRefusal);
    ReturnHeader h;
    h.date = DTPicker1->date();
    h.memo = txtBillNo->text();
    h.party = partyCode();
    h.discount = numberFromBox(txtDiscount->text(), refusal);
    h.payAccount = ui::pickedCode(cboacc);
    h.received = numberFromBox(txtPaidAmount->text(), refusal);
    h.project = ui::pickedCode(cboProject);
    h.pageNo = txtPageNo->text();
    h.note = txtnote->text();
    h.walkInName = txtComCustName->text();
    if (ReturnEditMode) h.version = editedVersion_;
    // One short transaction: a refusal or failure leaves the window and every table as they were.
    // The memo is shown as it now stands, before the notice of a return changed meanwhile.
    bool stale = false;
    if (refusedOverStored([&] { store().save(h, ReturnEditMode); },
                          [&] {
                              stale = true;
                              showMemoAsStored();
                          })) {
        if (!stale) showMemoAsStored();
        return;
    }

    // Stored: the window is in its state after the save first; a refresh that fails afterwards
    // shows its notice and changes nothing of that.
    ReturnEditMode = false;
    txtBillNo->setText(QStringLiteral("Nil"));
    txtBillNo->selectAll();
    cboCust->setEnabled(true);
    ui::setEnabledAll({MSFlexGrid1, MSFlexGrid2}, true);
    ui::setEnabledAll({cmdSSAve, cmdMemoDelete, cmdCancel}, false);
    refreshAfterStore();
    // The next return is a new entry: nothing typed for this one comes back.
    entry_.startEntry();
    guarded([this] { entry_.refresh(); });
    cmdSSAve->setEnabled(false);
    cboCust->setFocus();
    optCash->setChecked(true);
}

void ReturnWindow::refreshAfterStore()
{
    guarded([this] { fillReturnLineGrid(); });
    guarded([this] { findStoredReturn(); });
    guarded([this] { partyPicked(); });
    guarded([this] { refreshTotal(); });
    cmdEdit->setEnabled(cboMemo->count() > 0);
}

void ReturnWindow::edit()
{
    const QString memo = cboMemo->currentText();
    if (messages().ask(QStringLiteral("Do you want to edit '") + memo + QStringLiteral("'-No of memo ?"),
                       core::Style::Question) != core::Answer::Yes)
        return;
    const auto h = store().loadForEdit(memo);
    if (!h) {
        messages().notify(QString::fromLatin1(returns::Gone), core::Style::Refusal);
        findStoredReturn();
        return;
    }
    editedVersion_ = h->version;
    setPickers(false);
    cmdEdit->setEnabled(false);
    ReturnEditMode = true;
    // The return is open for editing from here on, whatever it holds: should showing it fail, the
    // notice is shown and Delete and Cancel still work on it.
    ui::setEnabledAll({cmdMemoDelete, cmdCancel}, true);
    txtBillNo->setText(h->memo);
    showingStored_ = true;
    const bool shown = guarded([&] {
        fillReturnLineGrid();
        {
            const QSignalBlocker block(DTPicker1);
            DTPicker1->setDate(h->date);
        }
        setLabelText(lblTotalSell, h->total.toPlainString());
        txtDiscount->setText(h->discount.toPlainString());
        txtATP->setText(h->amount.toPlainString());
        txtPaidAmount->setText(h->received.toPlainString());
        txtDueAdv->setText(h->due.toPlainString());
        // The list holds every payment account; an account that is not (any more) keeps the box as it is.
        ui::selectCode(cboacc, h->payAccount);
        txtPageNo->setText(h->pageNo);
        txtnote->setText(h->note);
        txtComCustName->setText(h->walkInName);
    });
    showingStored_ = false;
    // The stored figures stand on screen as stored, whatever the rules met on the way; one beyond
    // the amount limit was shown as 0, and the return can then be corrected or deleted only.
    toReceiveUnknown_ = false;
    figuresUnknown_ = !h->figuresReadable;
    if (figuresUnknown_) messages().notify(QString::fromLatin1(Money::TooLargeMessage), core::Style::Notice);
    cmdSSAve->setEnabled(shown && !figuresUnknown_);
    // What Cancel and Exit would drop of the edit is what differs from this.
    session_.editLoaded(held().shown);
}

void ReturnWindow::clearTotalsBlock()
{
    // The boxes first, without their reactions; then the total, whose change computes the block
    // from the cleared boxes.
    keys().quietly([this] {
        for (QLineEdit* e : {txtDiscount, txtPaidAmount, txtPageNo, txtnote, txtComCustName}) e->clear();
        txtATP->clear();
        txtDueAdv->clear();
    });
    setLabelText(lblTotalSell, QString());
}

void ReturnWindow::deleteReturn()
{
    const QString memo = cboMemo->currentText();
    if (messages().ask(QStringLiteral("Do you want to Delete '") + memo + QStringLiteral("'-No of memo ?"),
                       core::Style::Question) != core::Answer::Yes)
        return;
    if (refusedOverStored([&] { store().remove(memo, editedVersion_); }, [this] { showMemoAsStored(); })) return;
    ReturnEditMode = false;
    clearTotalsBlock();
    clearEntry();
    cboCust->setEnabled(true);
    ui::setEnabledAll({MSFlexGrid1, MSFlexGrid2}, true);
    ui::setEnabledAll({cmdSSAve, cmdMemoDelete, cmdCancel}, false);
    refreshAfterStore();
}

void ReturnWindow::cancel()
{
    if (!session_.mayDrop(DocumentSession::Step::Cancel, held())) return;
    // What an edit staged goes with the rest of the user's staging rows; nothing stored changed.
    // What is cleared is not checked on the way (the focus leaving a box as its control is
    // disabled).
    session_.dropLines();
    fillReturnLineGrid();
    carriedDescription_.clear();
    keys().quietly([this] {
        clearTotalsBlock();
        refreshTotal();
        clearEntry();
        ReturnEditMode = false;
        cmdMemoDelete->setEnabled(false);
        cmdCancel->setEnabled(false);
        cmdEdit->setEnabled(cboMemo->count() > 0);
        ui::setEnabledAll({MSFlexGrid1, MSFlexGrid2}, true);
    });
}

void ReturnWindow::exitForm()
{
    if (!session_.mayDrop(DocumentSession::Step::Exit, held())) return;
    // The lines staged (an open edit's reloaded lines too) leave the user's staging with the
    // window, which closes whatever that meets.
    guarded([this] { session_.close(); });
    ReturnEditMode = false;
    closeForm();
}

DocumentSession::Held ReturnWindow::held() const
{
    // What Save reads beside the lines: the return's date and the totals block.
    const QString memo = txtBillNo->text();
    return {(ReturnEditMode ? QStringLiteral("the return of ") : QStringLiteral("the new return of ")) + memo, ReturnEditMode,
            MSFlexGrid1->rowCount(),
            DocumentSession::shownTexts(
                {MSFlexGrid1, DTPicker1, txtDiscount, cboacc, txtPaidAmount, cboProject, txtPageNo, txtnote, txtComCustName})};
}

// --- print ----------------------------------------------------------------------------------------

void ReturnWindow::print()
{
    reports::LaunchReport(
        *CrystalReport1, std::nullopt, QString::fromLatin1(kind_.reportBase), {reports::Formula::padText(chkLabel->isChecked())},
        reports::Formula::fieldEquals(QString::fromLatin1(kind_.reportView), QStringLiteral("tMemo"), cboMemo->currentText()));
}

}  // namespace trade
