#include "trade/MemoWindow.h"

#include "accounts/AccountBalances.h"
#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportControl.h"
#include "trade/ItemLookup.h"
#include "trade/ItemPicker.h"
#include "trade/LineEntry.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/PartyFigures.h"
#include "trade/PaymentModes.h"
#include "trade/StoreChecks.h"
#include "trade/StoredAmount.h"
#include "ui/DatePicker.h"
#include "ui/Grid.h"
#include "ui/PickList.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace trade {

namespace t = db::tables;
using core::Money;
using F = MemoTotals::Field;
using ui::named;
using ui::placed;

namespace {

// Fills a list with "name, code" items (the code also in the item data) of the chart rows.
void fillNameCodeList(QComboBox* box, db::Connection& db, const QString& where, const QString& order, const db::Binds& binds = {})
{
    ui::fillNameCodeList(box, db,
                         QStringLiteral("SELECT tCustcode, tName FROM %1 WHERE %2 ORDER BY %3")
                             .arg(QString::fromLatin1(t::ChartOfAccount), where, order),
                         binds);
}

}  // namespace

MemoWindow::MemoWindow(ui::Env& env, MemoWindowTraits traits, QWidget* parent) : ui::Form(env, parent), traits_(std::move(traits))
{
    setObjectName(QString::fromLatin1(traits_.objectName));
    setWindowTitle(traits_.caption);
    CrystalReport1 = std::make_unique<reports::ReportControl>(env.state(), this);
    CrystalReport1->WindowTitle = traits_.reportTitle;
    buildControls();
    wireControls();
}

MemoWindow::~MemoWindow() = default;

void MemoWindow::init()
{
    guarded([this] { load(); });
}

void MemoWindow::buildControls()
{
    setFixedSize(1190, 720);

    // Left quarter: company, pictures, serial search panel, the party summary.
    Shape2 = ui::makeShape(this, "Shape2", QRect(0, 0, 290, 6));
    lblComName = ui::label(this, "lblComName", QString(), QRect(10, 10, 270, 40));
    lblComName->setWordWrap(true);
    QFont big = lblComName->font();
    big.setBold(true);
    big.setPointSize(12);
    lblComName->setFont(big);
    titleLabel = placed<QLabel>(this, traits_.titleName, QRect(10, 55, 270, 80));
    titleLabel->setText(traits_.titleText);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont huge = big;
    huge.setPointSize(26);
    titleLabel->setFont(huge);

    frmSN = placed<QGroupBox>(this, "frmSN", QRect(10, 140, 270, 90));
    lblSN = ui::label(frmSN, "lblSN", QString(), QRect(10, 22, 250, 22));
    cmdSearch = ui::button(frmSN, "cmdSearch", QStringLiteral("Search"), QRect(10, 52, 120, 28));
    Cancel = ui::button(frmSN, "Cancel", QStringLiteral("Cancel"), QRect(140, 52, 120, 28));
    frmSN->hide();

    imgLOGO = placed<QLabel>(this, "imgLOGO", QRect(10, 235, 270, 190));
    imgLOGO->setScaledContents(true);

    Shape16 = ui::makeShape(this, "Shape16", QRect(10, 432, 270, 3));
    const char* captionNames[] = {"Label29", "Label30", "Label31", "Label32", "Label27"};
    const char* valueNames[] = {"lblTotalInvoice", "lblTotalSale", "lblTotalDis", "lblTotalPaid", "lblTotBal"};
    QLabel** captionLabels[] = {&Label29, &Label30, &Label31, &Label32, &Label27};
    QLabel** values[] = {&lblTotalInvoice, &lblTotalSale, &lblTotalDis, &lblTotalPaid, &lblTotBal};
    for (int i = 0; i < 5; ++i) {
        *captionLabels[i] = ui::label(this, captionNames[i], traits_.figureCaptions.value(i), QRect(10, 442 + i * 34, 130, 26));
        *values[i] = ui::label(this, valueNames[i], QStringLiteral("-"), QRect(140, 442 + i * 34, 140, 26));
        (*values[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = (*values[i])->font();
        bold.setBold(true);
        (*values[i])->setFont(bold);
    }
    Shape17 = ui::makeShape(this, "Shape17", QRect(10, 615, 270, 3));

    // Header group.
    Frame2 = placed<QGroupBox>(this, "Frame2", QRect(295, 6, 885, 62));
    Label1 = ui::label(Frame2, "Label1", QStringLiteral("Date"), QRect(10, 22, 40, 26));
    DTPicker1 = placed<QDateEdit>(Frame2, "DTPicker1", QRect(50, 22, 120, 28));
    ui::setupDatePicker(DTPicker1, QStringLiteral("dd-MMM-yy"));
    Label2 = ui::label(Frame2, "Label2", traits_.partyCaption, QRect(185, 22, 65, 26));
    cboCust = placed<QComboBox>(Frame2, "cboCust", QRect(250, 22, 330, 28));
    cboCust->setEditable(true);
    cboCust->setInsertPolicy(QComboBox::NoInsert);
    cmdAdd = ui::button(Frame2, "cmdAdd", QStringLiteral("&Add"), QRect(590, 22, 80, 28));
    cmdCOA = ui::button(Frame2, "cmdCOA", traits_.createPartyCaption, QRect(680, 22, 130, 28));
    Label3 = ui::label(Frame2, "Label3", QStringLiteral("Mobile"), QRect(0, 0, 0, 0));
    txtComCustName = placed<QLineEdit>(Frame2, "txtComCustName", QRect(0, 0, 0, 0));
    Label4 = ui::label(Frame2, "Label4", QStringLiteral("Project"), QRect(0, 0, 0, 0));
    cboProject = placed<QComboBox>(Frame2, "cboProject", QRect(0, 0, 0, 0));
    Label5 = ui::label(Frame2, "Label5", QStringLiteral("Bill N0."), QRect(0, 0, 0, 0));
    txtBillNo = placed<QLineEdit>(Frame2, "txtBillNo", QRect(0, 0, 0, 0));
    txtBillNo->setText(QStringLiteral("NIL"));
    ui::hideAll({Label3, txtComCustName, Label4, cboProject, Label5, txtBillNo});

    // Lines group: the entry fields in one column, the grid to their right.
    Frame4 = placed<QGroupBox>(this, "Frame4", QRect(295, 70, 885, 390));
    const int cx = 10, fx = 95;
    Label6 = ui::label(Frame4, "Label6", QStringLiteral("Code"), QRect(cx, 22, 80, 26));
    txtCode = placed<QLineEdit>(Frame4, "txtCode", QRect(fx, 22, 120, 28));
    cmdlist = ui::button(Frame4, "cmdlist", QStringLiteral("I&tem list"), QRect(fx + 125, 22, 80, 28));
    cmdDelete = ui::button(Frame4, "cmdDelete", QStringLiteral("Delete"), QRect(fx + 210, 22, 70, 28));
    lbllbl = ui::label(Frame4, "lbllbl", QStringLiteral("Item Search"), QRect(cx, 56, 80, 26));
    lblItemSearch = placed<QLineEdit>(Frame4, "lblItemSearch", QRect(fx, 56, 285, 28));
    Label7 = ui::label(Frame4, "Label7", QStringLiteral("Item Name"), QRect(cx, 90, 80, 26));
    txtItem = ui::panel(Frame4, "txtItem", QRect(fx, 90, 285, 26));
    Label8 = ui::label(Frame4, "Label8", QStringLiteral("Serial No"), QRect(cx, 124, 80, 26));
    if (traits_.serialList) {
        auto* list = placed<QComboBox>(Frame4, "txtdes", QRect(fx, 124, 285, 28));
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        serialBox = list;
        serialEdit_ = list->lineEdit();
    } else {
        serialEdit_ = placed<QLineEdit>(Frame4, "txtdes", QRect(fx, 124, 285, 28));
        serialBox = serialEdit_;
    }
    Label9 = ui::label(Frame4, "Label9", QStringLiteral("Description"), QRect(cx, 158, 80, 26));
    txtWar = placed<QLineEdit>(Frame4, "txtWar", QRect(fx, 158, 285, 28));
    Label10 = ui::label(Frame4, "Label10", QStringLiteral("Stock"), QRect(cx, 192, 80, 26));
    lblStock = ui::label(Frame4, "lblStock", QString(), QRect(fx, 192, 120, 26));
    txtUnit2 = ui::label(Frame4, "txtUnit2", QString(), QRect(fx + 125, 192, 80, 26));
    Label11 = ui::label(Frame4, "Label11", QStringLiteral("Quantity"), QRect(cx, 226, 80, 26));
    txtQuantity = placed<QLineEdit>(Frame4, "txtQuantity", QRect(fx, 226, 120, 28));
    txtUnit = ui::label(Frame4, "txtUnit", QString(), QRect(fx + 125, 226, 80, 26));
    Label12 = ui::label(Frame4, "Label12", QStringLiteral("Rate"), QRect(cx, 260, 80, 26));
    txtRate = placed<QLineEdit>(Frame4, "txtRate", QRect(fx, 260, 120, 28));
    Label13 = ui::label(Frame4, "Label13", QStringLiteral("Amount"), QRect(cx, 294, 80, 26));
    txtamount = placed<QLineEdit>(Frame4, "txtamount", QRect(fx, 294, 120, 28));
    cmdSave = ui::button(Frame4, "cmdSave", QStringLiteral("Add >"), QRect(fx + 130, 260, 155, 62));
    QFont addFont = cmdSave->font();
    addFont.setBold(true);
    addFont.setPointSize(12);
    cmdSave->setFont(addFont);
    lblPP = ui::label(Frame4, "lblPP", QString(), QRect(cx, 330, 80, 20));
    lblPP->hide();

    MSFlexGrid1 = placed<QTableWidget>(Frame4, "MSFlexGrid1", QRect(395, 22, 480, 358));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->hide();

    // The search list lies over the right part of the grid, under the search box.
    cboItem = placed<QListWidget>(Frame4, "cboItem", QRect(fx, 86, 400, 300));
    cboItem->raise();
    ui::hideAll({lbllbl, lblItemSearch, cboItem});

    // Footer group.
    Frame3 = placed<QGroupBox>(this, "Frame3", QRect(295, 462, 885, 195));
    Label14 = ui::label(Frame3, "Label14", QStringLiteral("Account"), QRect(10, 20, 60, 26));
    cboacc = placed<QComboBox>(Frame3, "cboacc", QRect(75, 20, 300, 28));
    cmdS1 = ui::button(Frame3, "cmdS1", QStringLiteral("V"), QRect(0, 0, 0, 0));
    cmdS1->hide();
    Label18 = ui::label(Frame3, "Label18", QStringLiteral("Bill Amt"), QRect(400, 20, 90, 26));
    lblTotalSell = ui::panel(Frame3, "lblTotalSell", QRect(495, 20, 130, 26));
    totalCaption = ui::label(Frame3, traits_.totalCaptionName, QStringLiteral("Total"), QRect(640, 20, 95, 26));
    txtATP = ui::panel(Frame3, "txtATP", QRect(740, 20, 135, 26));

    Label15 = ui::label(Frame3, "Label15", QStringLiteral("Chalan"), QRect(10, 56, 60, 26));
    txtPageNo = placed<QLineEdit>(Frame3, "txtPageNo", QRect(75, 56, 110, 28));
    Label16 = ui::label(Frame3, "Label16", QStringLiteral("Memo No"), QRect(195, 56, 65, 26));
    txtnote = placed<QLineEdit>(Frame3, "txtnote", QRect(265, 56, 110, 28));
    Label19 = ui::label(Frame3, "Label19", QStringLiteral("Commission"), QRect(400, 56, 90, 26));
    txtDisPer = placed<QLineEdit>(Frame3, "txtDisPer", QRect(495, 56, 50, 28));
    Label20 = ui::label(Frame3, "Label20", QStringLiteral("%"), QRect(548, 56, 15, 26));
    txtDiscount = placed<QLineEdit>(Frame3, "txtDiscount", QRect(565, 56, 65, 28));
    Label24 = ui::label(Frame3, "Label24", traits_.paidCaption, QRect(640, 56, 95, 26));
    txtPaidAmount = placed<QLineEdit>(Frame3, "txtPaidAmount", QRect(740, 56, 135, 28));

    Label17 = ui::label(Frame3, "Label17", QStringLiteral("Note"), QRect(10, 92, 60, 26));
    txtF1 = placed<QLineEdit>(Frame3, "txtF1", QRect(75, 92, 300, 28));
    Label21 = ui::label(Frame3, "Label21", QStringLiteral("Vat"), QRect(400, 92, 90, 26));
    txtVatPer = placed<QLineEdit>(Frame3, "txtVatPer", QRect(495, 92, 50, 28));
    Label22 = ui::label(Frame3, "Label22", QStringLiteral("%"), QRect(548, 92, 15, 26));
    txtVat = placed<QLineEdit>(Frame3, "txtVat", QRect(565, 92, 65, 28));
    Label25 = ui::label(Frame3, "Label25", QStringLiteral("Bill Balance"), QRect(640, 92, 95, 26));
    txtDueAdv = ui::panel(Frame3, "txtDueAdv", QRect(740, 92, 135, 26));
    for (QLabel* l : {lblTotalSell, txtATP, txtDueAdv}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label28 = ui::label(Frame3, "Label28", traits_.memoListCaption, QRect(10, 140, 70, 26));
    cboMemo = placed<QComboBox>(Frame3, "cboMemo", QRect(85, 140, 380, 28));
    cmdEdit = ui::button(Frame3, "cmdEdit", QStringLiteral("&Edit"), QRect(475, 140, 80, 28));
    cmdprint = ui::button(Frame3, "cmdprint", traits_.printCaption, QRect(565, 140, 100, 28));
    cmdPrint2 = ui::button(Frame3, "cmdPrint2", traits_.print2Caption, QRect(675, 140, 100, 28));
    memoListPrints_ = {cmdprint};
    buildPaymentModes(Frame3, optCash, optCheque, optCard, txtmop);

    // Bottom band: hint line, Auto Pad and the main buttons.
    Label26 = chrome_.band(QRect(0, 665, 1190, 55));
    // The longest hints take two lines rather than running under "Auto Pad".
    lblHelp = ui::label(this, "lblHelp", QStringLiteral("Help  "), QRect(10, 667, 560, 50));
    lblHelp->setWordWrap(true);
    QFont helpFont = lblHelp->font();
    helpFont.setBold(true);
    lblHelp->setFont(helpFont);
    chkLabel = placed<QCheckBox>(this, "chkLabel", QRect(580, 678, 100, 30));
    chkLabel->setText(QStringLiteral("Auto Pad"));
    chkLabel->setChecked(true);
    cmdSSAve = ui::button(this, "cmdSSAve", QStringLiteral("&Save"), QRect(760, 674, 100, 36));
    cmdMemoDelete = ui::button(this, "cmdMemoDelete", QStringLiteral("&Delete"), QRect(865, 674, 100, 36));
    cmdCancel = ui::button(this, "cmdCancel", QStringLiteral("&Cancel"), QRect(970, 674, 100, 36));
    cmdExit = ui::button(this, "cmdExit", QStringLiteral("E&xit"), QRect(1075, 674, 100, 36));
}

void MemoWindow::wireControls()
{
    // Party.
    connect(cboCust, &QComboBox::editTextChanged, this, [this] { guarded([this] { partyPicked(); }); });
    connect(cboCust, qOverload<int>(&QComboBox::activated), this, [this] { guarded([this] { partyPicked(); }); });
    keys().enterRuns(cboCust, [this] { guarded([this] { findPartyByCode(true); }); });
    // Leaving the party box looks the typed code up; the look-up's own notice taking the focus
    // for a moment is not leaving it again.
    keys().onLeave(cboCust, [this] {
        if (lookingUp_) return;
        lookingUp_ = true;
        guarded([this] { findPartyByCode(false); });
        lookingUp_ = false;
    });
    cboCust->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { startBilling(); }); });
    connect(cmdCOA, &QPushButton::clicked, this, [this] { guarded([this] { createParty(); }); });
    keys().enterMovesTo(DTPicker1, cboCust);
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { guarded([this] { fillMemoList(); }); });

    // Item code, search, picker.
    entry_.watch(txtCode, {txtItem, txtUnit, txtUnit2, lblStock, lblPP, serialEdit_, txtWar, txtQuantity, txtRate, txtamount},
                 [this](const QString& code, ui::Proposals::By) { return lookUpItem(code); });
    entry_.workOut(txtamount, [this] { proposeAmount(); });
    // A serial picked from the list is the user's choice, as one typed.
    if (auto* list = qobject_cast<QComboBox*>(serialBox))
        connect(list, qOverload<int>(&QComboBox::activated), this, [this] { serialEdit_->setModified(true); });
    keys().onChange(txtCode, [this] { guarded([this] { loadLineItem(); }); });
    keys().enterRuns(txtCode, [this] { guarded([this] { codeEnter(); }); });
    keys().onLeave(
        txtCode, [this] { guarded([this] { loadLineItem(); }); }, ui::KeyRules::Leaving::Any);
    txtCode->installEventFilter(this);
    connect(lblItemSearch, &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded([&] { fillItemSearch(text); }); });
    keys().enterMovesTo(lblItemSearch, cboItem);
    keys().enterRuns(cboItem, [this] { guarded([this] { pickSearchedItem(); }); });
    lblItemSearch->installEventFilter(this);
    cboItem->installEventFilter(this);
    connect(cmdlist, &QPushButton::clicked, this, [this] { guarded([this] { openItemList(); }); });

    // Serial, warranty, quantity, rate, amount, Add >, Delete, grid.
    serialBox->installEventFilter(this);
    keys().enterMovesTo(serialBox, txtWar);
    keys().enterMovesTo(txtWar, txtQuantity);
    keys().enterRuns(txtQuantity, [this] { guarded([this] { quantityEnter(); }); });
    keys().enterMovesTo(txtRate, txtamount);
    keys().enterMovesTo(txtamount, cmdSave);
    // Every box that holds a figure takes a number only: digits and one ".", no sign.
    const ui::KeyRules::Numeric numeric(QString::fromLatin1(NumericRefusal));
    for (QLineEdit* box : {txtQuantity, txtRate, txtamount, txtDisPer, txtDiscount, txtVatPer, txtVat, txtPaidAmount})
        keys().numeric(box, numeric);
    for (QLineEdit* box : {txtQuantity, txtRate}) keys().onChange(box, [this] { guarded([this] { proposeAmount(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { guarded([this] { stageLine(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteStagedLine(); }); });
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row) { guarded([&] { gridRowClicked(row + 1); }); });
    keys().enterRuns(MSFlexGrid1, [this] {
        guarded([this] {
            if (MSFlexGrid1->currentRow() >= 0) gridRowClicked(MSFlexGrid1->currentRow() + 1);
        });
    });

    // Footer.
    const std::pair<QLineEdit*, F> footer[] = {{txtDisPer, F::CommissionPercent},
                                               {txtDiscount, F::Commission},
                                               {txtVatPer, F::VatPercent},
                                               {txtVat, F::Vat},
                                               {txtPaidAmount, F::Received}};
    for (const auto& [box, field] : footer) {
        // The box's text as it stands: a number box's key filter has already put back its last
        // good text when it refused a paste.
        connect(box, &QLineEdit::textEdited, this,
                [this, box = box, field = field] { guarded([&] { footerEdited(field, box->text()); }); });
    }
    keys().chain({cboacc, txtPageNo, txtnote, txtF1, txtDisPer, txtDiscount, txtVatPer, txtVat});
    keys().enterMovesTo(txtVat, txtPaidAmount);
    keys().enterRuns(txtPaidAmount, [this] {
        if (totals_.saveEnabled() && cmdSSAve->isEnabled()) cmdSSAve->setFocus();
        else cmdCancel->setFocus();
    });
    connect(cmdSSAve, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(cmdCancel, cmdExit);
    connect(Cancel, &QPushButton::clicked, this, [this] { frmSN->hide(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { guarded([this] { searchSerial(); }); });
    connect(cmdprint, &QPushButton::clicked, this, [this] { guarded([this] { printChosenMemo(); }); });
    connect(cboMemo, qOverload<int>(&QComboBox::activated), this, [this] { memoListClicked(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { guarded([this] { editMemo(); }); });
    connect(cmdMemoDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteMemo(); }); });

    // Hints and the focus highlight.
    for (QWidget* w : std::initializer_list<QWidget*>{DTPicker1, cmdAdd, cmdCOA, txtWar, txtQuantity, txtRate, txtamount, cmdSave,
                                                      cboacc, txtPageNo, txtnote, txtF1, txtDisPer, txtDiscount, txtVatPer,
                                                      txtVat, txtPaidAmount, cmdSSAve})
        w->installEventFilter(this);
    QList<QLineEdit*> highlighted{txtCode, txtWar,    txtQuantity, txtRate,   txtamount, txtPageNo,    txtnote,
                                  txtF1,   txtDisPer, txtDiscount, txtVatPer, txtVat,    txtPaidAmount};
    if (serialBox == serialEdit_) highlighted.append(serialEdit_);
    else keys().onFocus(serialBox, [this] { serialEdit_->selectAll(); });
    ui::FocusLook look;
    look.select = ui::FocusLook::Select::AtOnce;
    look.border = [this] { return ui::themeColor(state()); };
    new ui::FocusHighlight(this, highlighted, std::move(look));
}

namespace {

// The hint line texts both memo windows share; the window's traits add the party's own.
const QHash<QString, QString>& sharedHints()
{
    static const QHash<QString, QString> hints{
        {"cmdAdd", "Press Enter To Start Billing"},
        {"txtCode", "Type Item Code if you know or Press SPACE button to search item"},
        {"lblItemSearch", "Type Item Name then select then Press ENTER to pick the Item"},
        {"txtdes", "Type serial number of the product if any and Press Enter"},
        {"txtWar", "Type Warranty period if any and Press Enter"},
        {"txtQuantity", "Type Quantity that you want to Sale and Press Enter"},
        {"txtamount", "Edit the amount if you want and Press Enter"},
        {"cmdSave", "Just Press Enter to add this Item to the BIll"},
        {"DTPicker1", "Select a Date && Press Enter"},
        {"cboacc", "Select the mode of payment and Press Enter"},
        {"txtPageNo", "Type chalan number of this Bill if any and Press Enter"},
        {"txtnote", "Type Memo number of this Bill if any and Press Enter"},
        {"txtF1", "Type any thing if you want this in the bottom of the Invoice and Press Enter"},
        {"txtDisPer", "Type or Edit Commission Percentage if you want and Press Enter"},
        {"txtDiscount", "Type or Edit Commission Amount if you want and Press Enter"},
        {"txtVatPer", "Type or Edit VAT Percentage if you want and Press Enter"},
        {"txtVat", "Type or Edit VAT Amount if you want and Press Enter"},
        {"cmdSSAve", ""},
    };
    return hints;
}

}  // namespace

std::optional<QString> MemoWindow::hintOf(const QString& controlName) const
{
    if (const auto own = traits_.hints.constFind(controlName); own != traits_.hints.constEnd()) return *own;
    if (const auto shared = sharedHints().constFind(controlName); shared != sharedHints().constEnd()) return *shared;
    return std::nullopt;
}

void MemoWindow::showHint(QWidget* control)
{
    if (const auto hint = hintOf(control->objectName())) lblHelp->setText(ui::labelText(*hint));
}

void MemoWindow::noticeShown(const QString& text)
{
    // A notice never leaves the hint line empty: where the control holding the focus writes no
    // hint (Save empties the line), the line keeps what was said until the next control writes
    // its hint.
    if (lblHelp->text().isEmpty()) lblHelp->setText(text);
}

void MemoWindow::focusOn(QWidget* control)
{
    control->setFocus();
    // A window that is not active at this moment (a question box has just closed) gets the focus
    // event only when it is activated again: the hint line follows the focus now.
    showHint(control);
}

bool MemoWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && w) {
        // The window becoming active again (a notice has closed) moves no focus: a control without
        // a hint text of its own (Save) leaves what the line says, the notice's reason among it.
        const bool reactivated = static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
        if (!reactivated || !hintOf(w->objectName()).value_or(QString()).isEmpty()) showHint(w);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (w == txtCode && key->key() == Qt::Key_Space) {
            guarded([this] { openItemSearch(); });
            return true;
        }
        if ((w == lblItemSearch || w == cboItem) && key->key() == Qt::Key_Escape) {
            closeItemSearch();
            txtCode->setFocus();
            return true;
        }
        if (w == cboItem && !key->text().isEmpty() && key->text()[0].isPrint()) {
            lblItemSearch->setText(lblItemSearch->text() + key->text());
            return true;
        }
        // Letters typed in the list go to the search box, and so does taking one back.
        if (w == cboItem && key->key() == Qt::Key_Backspace) {
            QString typed = lblItemSearch->text();
            typed.chop(1);
            lblItemSearch->setText(typed);
            return true;
        }
        if (w == serialBox) {
            lblSN->setText(serialText());
            if (key->text() == QStringLiteral("s")) {
                frmSN->show();
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// --- loading and lists ----------------------------------------------------------------------------

void MemoWindow::load()
{
    // The window's own session, first: every staging row the window reads or writes is its own.
    // Lines the user left in windows that ended without saving go with it.
    session_.start();
    chrome_.outline({Shape2, Shape16, Shape17});
    chrome_.fill({chkLabel, frmSN});
    chrome_.colourText({titleLabel, lblTotalInvoice, lblTotalSale, lblTotalDis, lblTotalPaid, lblTotBal});
    chrome_.showPicture(imgLOGO, ui::Chrome::Picture::Background);
    chrome_.apply(*this);

    // The line grid: the running number, then code, name, quantity, unit, rate, amount, serial
    // and warranty; code and serial are hidden columns, kept for a click on the line. The
    // warranty of each line is shown. The columns fit their texts within the grid.
    ui::Grid grid(MSFlexGrid1);
    grid.setCols(9);
    grid.setRows(1);
    const QStringList heads{QString(), "Code", "Item Name", "Quantity", "Unit", "Rate", "Amount", "Serial No.", "Warranty"};
    const int widths[] = {400, 0, 3000, 1000, 1000, 1000, 1200, 0, 1000};
    for (int c = 0; c < 9; ++c) {
        grid.setText(0, c, heads[c]);
        grid.setColWidth(c, widths[c] / 15);
    }

    DTPicker1->setDate(QDate::currentDate());
    fillParties(true);
    fillPayAccounts();
    showCompanyName(lblComName);
    fillMemoList();
    fillProjects();
    setBillingState(false);
    setFooterEnabled(false);
    ui::setEnabledAll({cboacc, txtPageNo, txtnote, txtF1}, true);
    cmdCancel->setEnabled(false);
    cmdSSAve->setEnabled(false);
    cmdMemoDelete->setEnabled(false);
}

void MemoWindow::fillParties(bool activeOnly)
{
    fillNameCodeList(cboCust, state().db(),
                     QStringLiteral("(nCustType = :partyType OR nCustType = %1)").arg(QLatin1String(db::param::CustBoth)) +
                         (activeOnly ? QStringLiteral(" AND tActive = %1").arg(QLatin1String(db::param::ActiveRow)) : QString()),
                     QStringLiteral("tName ASC"), {{QStringLiteral(":partyType"), traits_.kind.partyType}});
    partyPicked();
}

void MemoWindow::fillPayAccounts()
{
    fillNameCodeList(cboacc, state().db(),
                     QStringLiteral("tStatus <> %1 AND nLevel = %2")
                         .arg(QLatin1String(db::param::StatusTransaction), QLatin1String(db::param::AccountLevel)),
                     QStringLiteral("tCustcode ASC"));
}

void MemoWindow::fillProjects() { fillProjectList(*this, cboProject); }

void MemoWindow::fillMemoList()
{
    // The open memos of the chosen date: the user's own, every user's for the privileged user.
    const QSignalBlocker block(cboMemo);
    cboMemo->clear();
    for (const MemoListEntry& e : memoStore().dayList(DTPicker1->date())) cboMemo->addItem(e.text(), e.number);
    if (cboMemo->count() > 0) cboMemo->setCurrentIndex(0);
    memoListClicked();
    enableListPrints();
}

void MemoWindow::enableListPrints()
{
    // The print buttons print the memo the list names: usable while the list holds one, but not
    // while a new memo is being entered (the list is out of use then); an edit prints the stored
    // memo it reopened.
    const bool enabled = cboMemo->count() > 0 && (MemoEditMode || !billing_);
    for (QPushButton* b : std::as_const(memoListPrints_)) b->setEnabled(enabled);
}

void MemoWindow::memoListClicked() { cmdEdit->setEnabled(!cboMemo->currentText().isEmpty()); }

MemoStore MemoWindow::memoStore() const { return MemoStore(state().db(), traits_.kind, owner(), state().isPrivilegedUser()); }

MemoStaging MemoWindow::staging() const { return MemoStaging(state().db(), traits_.kind, owner()); }

db::StagingOwner MemoWindow::owner() const { return session_.owner(); }

QString MemoWindow::partyCode() const
{
    // The party's code, also when its name holds ", ". A text without ", " (a code or the ending
    // of one being typed, not yet looked up) is read by the text rule the window always used.
    return ui::namedCode(cboCust).value_or(core::TextAfterComma(cboCust->currentText()));
}

QString MemoWindow::memoDate() const { return core::DateText::toStored(DTPicker1->date()); }

// --- party ----------------------------------------------------------------------------------------

void MemoWindow::partyPicked()
{
    txtComCustName->setEnabled(partyCode() == traits_.walkInCode);
    showPartyFigures();
}

void MemoWindow::showPartyFigures()
{
    const QString code = partyCode();
    // A party whose stored documents sum beyond the amount limit shows those figures empty: the
    // window stays usable, so that the documents can be opened and corrected.
    const auto beyondLimit = [](const std::function<void()>& show, std::initializer_list<QLabel*> labels) {
        if (!shownWithinLimit(show))
            for (QLabel* l : labels) l->clear();
    };
    beyondLimit(
        [&] {
            const PartyFigures f = PartyFigures::read(state().db(), traits_.kind, code);
            lblTotalInvoice->setText(QString::number(f.memos));
            lblTotalSale->setText(f.total.toShownPlainString());
            lblTotalDis->setText(f.commission.toShownPlainString());
            lblTotalPaid->setText(f.paid.toShownPlainString());
        },
        {lblTotalInvoice, lblTotalSale, lblTotalDis, lblTotalPaid});
    // The account's one balance, the figure the voucher windows show for it.
    beyondLimit([&] { lblTotBal->setText(accounts::AccountBalances(state().db()).shownBalance(code).toShownPlainString()); },
                {lblTotBal});
}

void MemoWindow::findPartyByCode(bool byEnter)
{
    const QString text = cboCust->currentText();
    if (core::CommaPosition(text) != QLatin1String("0")) {
        if (byEnter) cmdAdd->setFocus();
        return;
    }
    if (!byEnter && !cboCust->isEnabled()) return;
    // Accounts whose code ends with the typed text, active or not, in name order.
    const int n = int(text.toUcs4().size());
    auto q = state().db().query(QStringLiteral("SELECT tCustcode, tName FROM %1 WHERE (nCustType = :k OR nCustType = :both) "
                                               "AND SUBSTR(tCustcode, LENGTH(tCustcode) - :n + 1) = :t "
                                               "AND LENGTH(tCustcode) >= :n ORDER BY tName ASC")
                                    .arg(QString::fromLatin1(t::ChartOfAccount)),
                                {{":k", traits_.kind.partyType}, {":both", db::CustType::Both}, {":n", n}, {":t", text}});
    if (!q.next()) {
        messages().notify(traits_.partyNotFound, core::Style::Notice);
        if (cboCust->count() > 0) {
            cboCust->setCurrentIndex(0);
            cboCust->setEditText(cboCust->itemText(0));
        }
        partyPicked();
        cboCust->lineEdit()->selectAll();
        cboCust->setFocus();
        return;
    }
    cboCust->setEditText(q.text("tName") + QStringLiteral(", ") + q.text("tCustcode"));
    // Found by Enter or by leaving the box: Add is next.
    cmdAdd->setFocus();
}

void MemoWindow::startBilling()
{
    beforeBilling();
    auto q = state().db().query(
        QStringLiteral("SELECT nDisPer FROM %1 WHERE tCustcode = :c").arg(QString::fromLatin1(t::ChartOfAccount)),
        {{":c", partyCode()}});
    if (q.next()) {
        txtDisPer->setText(q.money("nDisPer").toPlainString());
        footerEdited(F::CommissionPercent, txtDisPer->text());
        txtDiscount->setText(QStringLiteral("0"));
        footerEdited(F::Commission, txtDiscount->text());
    }
    setBillingState(true);
    setFooterEnabled(true);
    focusOn(txtCode);
}

void MemoWindow::setBillingState(bool billing)
{
    billing_ = billing;
    enableListPrints();
    ui::setEnabledAll({DTPicker1, cboCust, cmdAdd, cmdExit, cmdCOA, cboMemo, cmdEdit}, !billing);
    if (!billing) memoListClicked();
    txtComCustName->setEnabled(!billing && partyCode() == traits_.walkInCode);
    ui::setEnabledAll(
        {cboProject, txtCode, txtItem, serialBox, txtWar, txtQuantity, txtUnit, txtRate, txtamount, cmdCancel, cmdlist}, billing);
    if (!billing) {
        cmdSave->setEnabled(false);
        cmdDelete->setEnabled(false);
    }
}

void MemoWindow::setFooterEnabled(bool enabled)
{
    ui::setEnabledAll({cboacc, txtPageNo, txtnote, txtDisPer, txtDiscount, txtVatPer, txtVat, txtF1, txtPaidAmount}, enabled);
}

void MemoWindow::createParty()
{
    state().CallerContext = traits_.createPartyContext;
    env().showModal(traits_.createPartyWindow, this);
    fillParties(false);
    fillPayAccounts();
    focusOn(cboCust);
}

// --- item lookup and search -----------------------------------------------------------------------

void MemoWindow::loadLineItem()
{
    entry_.refresh();
    cmdDelete->setEnabled(true);
}

ui::Proposals::Found MemoWindow::lookUpItem(const QString& code)
{
    ui::Proposals::Found found;
    const auto item = code.isEmpty() ? std::nullopt : ItemLookup(state().db()).item(code);
    // The serial list follows the item, before the boxes show it.
    found.apply = [this, item] {
        ItemLookup items(state().db());
        if (item) itemFound(items, *item);
        refillSerials(items, item);
        if (item) cmdSave->setEnabled(true);
    };
    if (!item) return found;
    // Two items may share a name: each code is its own row.
    found.row = item->code;
    found.proposal = {{txtItem, item->name},
                      {lblStock, ItemLookup(state().db()).stockOnHand(item->code).format(u"0.00")},
                      {txtQuantity, QStringLiteral("1")},
                      {txtRate, proposedRate(*item).toPlainString()},
                      {txtUnit, item->unit},
                      {txtUnit2, item->unit},
                      {lblPP, item->purchasePrice.toPlainString()}};
    return found;
}

QString MemoWindow::serialText() const { return serialEdit_->text(); }

void MemoWindow::setSerialText(const QString& text)
{
    if (auto* list = qobject_cast<QComboBox*>(serialBox)) list->setEditText(text);
    else serialEdit_->setText(text);
}

void MemoWindow::codeEnter()
{
    const QString code = txtCode->text();
    if (code.isEmpty()) {
        if (!lblTotalSell->text().isEmpty()) cboacc->setFocus();
        return;
    }
    const auto item = itemOfCodeBox(*this, txtCode);
    if (!item) return;
    itemEntered(*item);
    serialBox->setFocus();
}

void MemoWindow::fillItemSearch(const QString& prefix)
{
    // Every item with the first one selected; for a typed name, none selected but the first
    // current: Enter picks it.
    ui::fillNameCodeList(cboItem, ItemLookup(state().db()).search(prefix), prefix.isEmpty());
}

void MemoWindow::openItemSearch()
{
    fillItemSearch(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{cboItem, lbllbl, lblItemSearch}) w->show();
    cboItem->raise();
    lblItemSearch->setFocus();
}

void MemoWindow::closeItemSearch()
{
    ui::hideAll({cboItem, lbllbl});
    {
        const QSignalBlocker block(lblItemSearch);
        lblItemSearch->clear();
    }
    lblItemSearch->hide();
}

void MemoWindow::pickSearchedItem()
{
    // The code kept with the picked entry: an item's name may itself hold ", ".
    const QString code = ui::pickedCode(cboItem);
    // A search that found nothing picks nothing: it stays open for the name to be typed again,
    // rather than going on to the serial box with no item.
    if (code.isEmpty()) {
        lblItemSearch->setFocus();
        return;
    }
    closeItemSearch();
    txtCode->setText(code);
    serialBox->setFocus();
}

void MemoWindow::openItemList()
{
    // The item window as the picker: a picked code lands in the item code box while this window
    // is open, and nowhere after it has closed. Picked or not, the code box has the focus then.
    requestItemPick(env(), this, [this](const QString& code) { txtCode->setText(code); });
    focusOn(txtCode);
    fillItemSearch(QString());
}

// --- line entry -----------------------------------------------------------------------------------

void MemoWindow::proposeAmount() { showLineAmount(txtamount, txtQuantity, txtRate); }

void MemoWindow::quantityEnter() { txtRate->setFocus(); }

void MemoWindow::stageLine()
{
    if (!lineMayBeStaged()) return;
    const QString refusal = QString::fromLatin1(NumericRefusal);
    // An empty quantity, rate or amount is refused like text that is no number: a line is never
    // staged with a figure nobody typed.
    for (QLineEdit* box : {txtQuantity, txtRate, txtamount}) {
        if (box->text().trimmed().isEmpty()) {
            box->setFocus();
            throw core::Error(refusal);
        }
    }
    StagedLine line;
    line.memo = txtBillNo->text();
    line.party = partyCode();
    line.date = memoDate();
    line.itemCode = txtCode->text();
    line.itemName = txtItem->text();
    line.unit = txtUnit->text();
    line.quantity = numberFromBox(txtQuantity->text(), refusal);
    line.warranty = txtWar->text();
    line.rate = numberFromBox(txtRate->text(), refusal);
    line.amount = numberFromBox(txtamount->text(), refusal);
    line.cost = lineCost();
    staging().stage(line, serialText());
    fillLineGrid();
    refreshBillTotal();
    cmdSave->setEnabled(false);
    clearLineFields();
    focusOn(txtCode);
}

void MemoWindow::clearLineFields()
{
    // The boxes are emptied together: nothing is computed from a box beyond the amount limit and
    // another already empty on the way. Then the line entry shows no item, as for an empty code.
    keys().quietly([this] {
        txtCode->clear();
        entry_.startEntry();
    });
    loadLineItem();
}

void MemoWindow::deleteStagedLine()
{
    staging().remove(txtCode->text(), serialText());
    clearLineFields();
    // No item is shown any more: "Add >" waits for the next item, as after a line was added.
    cmdSave->setEnabled(false);
    fillLineGrid();
    refreshBillTotal();
    totals_.settleAfterDelete();
    showTotals();
}

void MemoWindow::fillLineGrid()
{
    const auto lines = staging().lines();
    QList<QStringList> rows;
    for (const StagedLine& l : lines)
        rows.append({l.itemCode, l.itemName, l.quantity.toPlainString(), l.unit, l.rate.toPlainString(), l.amount.toPlainString(),
                     l.serial, l.warranty});
    ui::Grid(MSFlexGrid1).setNumberedRows(rows);
}

void MemoWindow::gridRowClicked(int row)
{
    ui::Grid grid(MSFlexGrid1);
    if (row < 1 || row >= grid.rows()) return;
    txtCode->setText(grid.text(row, 1));
    loadLineItem();
    txtQuantity->setText(grid.text(row, 3));
    txtRate->setText(grid.text(row, 5));
    txtamount->setText(grid.text(row, 6));
    setSerialText(grid.text(row, 7));
    txtWar->setText(grid.text(row, 8));
    cmdDelete->setEnabled(!txtamount->text().isEmpty());
}

// --- totals ---------------------------------------------------------------------------------------

void MemoWindow::refreshBillTotal()
{
    const Money sum = staging().billTotal();
    if (traits_.billRefreshRerunsRules) totals_.refreshBill(sum);
    else totals_.setBillSum(sum);
    showTotals();
}

void MemoWindow::footerEdited(MemoTotals::Field field, const QString& text)
{
    if (syncing_) return;
    // More decimals than a figure holds: refused with the numeric notice, the box keeps its figure.
    if (Money::hasMoreDecimals(text)) {
        messages().notify(QString::fromLatin1(NumericRefusal), core::Style::Notice);
        showTotals();
        return;
    }
    totals_.set(field, text);
    showTotals();
}

void MemoWindow::showTotals()
{
    syncing_ = true;
    const std::pair<QWidget*, F> fields[] = {{lblTotalSell, F::Bill},
                                             {txtDisPer, F::CommissionPercent},
                                             {txtDiscount, F::Commission},
                                             {txtVatPer, F::VatPercent},
                                             {txtVat, F::Vat},
                                             {txtATP, F::Total},
                                             {txtPaidAmount, F::Received},
                                             {txtDueAdv, F::Balance}};
    for (const auto& [w, field] : fields) {
        const QString& text = totals_.text(field);
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            if (box->text() != text) box->setText(text);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(text);
        }
    }
    cmdSSAve->setEnabled(totals_.saveEnabled());
    syncing_ = false;
    // A figure that has just become unknown (beyond the amount limit) is said once; its box
    // shows empty and Save stays disabled until a change brings it back.
    const bool unknown = totals_.anyUnknown();
    if (unknown && !footerUnknown_) messages().notify(QString::fromLatin1(Money::TooLargeMessage), core::Style::Notice);
    footerUnknown_ = unknown;
}

// --- save, cancel, exit ---------------------------------------------------------------------------

void MemoWindow::save()
{
    // The figures typed are read as the boxes show them: a text that is no number (a lone ".")
    // is refused with the numeric notice, never stored as another number.
    const auto typed = [this](F field) { return numberFromBox(totals_.text(field), QString::fromLatin1(NumericRefusal)); };
    MemoHeader h;
    h.date = DTPicker1->date();
    h.party = partyCode();
    h.bill = totals_.value(F::Bill);
    h.commissionPercent = typed(F::CommissionPercent);
    h.commission = typed(F::Commission);
    h.vatPercent = typed(F::VatPercent);
    // The footer computes the VAT below zero when the commission is larger than the bill; the
    // store then names that.
    h.vat = signedNumberFromBox(totals_.text(F::Vat), QString::fromLatin1(NumericRefusal));
    h.total = totals_.value(F::Total);
    h.note = txtF1->text();
    h.payAccount = ui::pickedCode(cboacc);
    h.received = typed(F::Received);
    h.balance = totals_.value(F::Balance);
    h.project = ui::pickedCode(cboProject);
    h.challan = txtPageNo->text();
    h.reference = txtnote->text();
    h.walkInName = txtComCustName->text();
    if (MemoEditMode) h.version = editedVersion_;

    // One short transaction; on a refusal or failure the window stays exactly as it was (an
    // edited memo stays open for editing), unless the memo is no longer there to be edited.
    if (!whileMemoOpen([&] {
            if (MemoEditMode) memoStore().saveEdited(txtBillNo->text(), h);
            else memoStore().saveNew(h);
        }))
        return;
    afterStored();
}

bool MemoWindow::whileMemoOpen(const std::function<void()>& step)
{
    // A memo changed, locked by posting or deleted meanwhile: nothing of the edit can be stored,
    // so it ends as Cancel ends it and the window shows the memo as it is stored now; the next
    // Edit starts from that.
    if (!MemoEditMode) {
        step();
        return true;
    }
    return whileStillStored(step, [this] { dropMemo(); });
}

void MemoWindow::afterStored()
{
    // The memo is stored (or deleted): the window is in its state after the save first, and a
    // refresh that fails afterwards shows its notice and changes nothing of that.
    Label27->setText(QStringLiteral("Total Balance"));
    txtBillNo->setText(QStringLiteral("NIL"));
    MemoEditMode = false;
    clearMemoForm();
    cmdMemoDelete->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdCancel->setEnabled(false);
    optCash->setChecked(true);
    guarded([this] { fillLineGrid(); });
    guarded([this] { fillMemoList(); });
    guarded([this] { showPartyFigures(); });
}

void MemoWindow::clearMemoForm()
{
    billing_ = false;
    enableListPrints();
    ui::setEnabledAll({DTPicker1, cboCust, cmdAdd, cmdExit, cmdCOA, cboMemo}, true);
    ui::setEnabledAll(
        {cboProject, txtCode, txtItem, serialBox, txtWar, txtQuantity, txtUnit, txtRate, txtamount, cmdSave, cmdlist, cmdCancel},
        false);
    setFooterEnabled(false);
    clearLineFields();
    for (QLineEdit* e : {txtF1, txtPageNo, txtnote, txtComCustName}) e->clear();
    totals_.clear();
    showTotals();
    txtBillNo->setText(QStringLiteral("NIL"));
    focusOn(DTPicker1);
}

void MemoWindow::cancel()
{
    if (session_.mayDrop(DocumentSession::Step::Cancel, held())) dropMemo();
}

void MemoWindow::dropMemo()
{
    // Only this window's staging rows go; the stored memo was never touched by the edit. What is
    // cleared is not checked on the way (the focus leaving a box as its control is disabled).
    session_.dropLines();
    fillLineGrid();
    fillMemoList();
    keys().quietly([this] { clearMemoForm(); });
    Label27->setText(QStringLiteral("Total Balance"));
    MemoEditMode = false;
    cmdMemoDelete->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdDelete->setEnabled(false);
    closeItemSearch();
    memoListClicked();
    // "Total Balance" shows the party's balance as stored again, not the previous balance an edit
    // showed beside "Previous Balance".
    guarded([this] { showPartyFigures(); });
}

void MemoWindow::exitForm()
{
    if (!cmdExit->isEnabled() || !session_.mayDrop(DocumentSession::Step::Exit, held())) return;
    // Lines staged and never saved are dropped with the window, which closes whatever that meets.
    guarded([this] { session_.close(); });
    MemoEditMode = false;
    closeForm();
}

DocumentSession::Held MemoWindow::held() const
{
    // What Save reads beside the lines: the footer's boxes and lists.
    return {MemoEditMode ? QStringLiteral("the memo ") + txtBillNo->text() : QStringLiteral("the new memo"), MemoEditMode,
            MSFlexGrid1->rowCount(),
            DocumentSession::shownTexts({MSFlexGrid1, cboacc, cboProject, txtPageNo, txtnote, txtF1, txtDisPer, txtDiscount,
                                         txtVatPer, txtVat, txtPaidAmount, txtComCustName})};
}

// --- stored memos: edit and delete ----------------------------------------------------------------

void MemoWindow::editMemo()
{
    if (cboMemo->currentText().isEmpty()) return;
    const QString number = cboMemo->currentData().toString();
    if (messages().ask(QStringLiteral("Do you want to edit '") + number + QStringLiteral("'-No of memo ?"),
                       core::Style::Question) != core::Answer::Yes)
        return;
    // The memo's lines become this user's staging rows; no transaction stays open. A memo
    // locked or deleted meanwhile leaves the list: the list is read again before the notice.
    MemoHeader h;
    if (!whileStillStored([&] { h = memoStore().loadForEdit(number); }, [this] { fillMemoList(); })) return;
    editedVersion_ = h.version;
    cmdEdit->setEnabled(false);
    MemoEditMode = true;
    // The memo is open for editing from here on, whatever it holds: should showing it fail, the
    // notice is shown and Delete and Cancel still work on it.
    txtBillNo->setText(number);
    const bool shown = guarded([&] { returnToScreen(number, h); });
    Label27->setText(QStringLiteral("Previous Balance"));
    cmdMemoDelete->setEnabled(true);
    cmdCancel->setEnabled(true);
    cboMemo->setEnabled(false);
    if (!shown) {
        setBillingState(true);
        setFooterEnabled(true);
        cmdSSAve->setEnabled(false);
    } else if (!h.figuresReadable) {
        totals_.markUnknown(F::Total);
        totals_.markUnknown(F::Balance);
        showTotals();
    }
    // What Cancel and Exit would drop of the edit is what differs from this.
    session_.editLoaded(held().shown);
}

void MemoWindow::returnToScreen(const QString& number, const MemoHeader& h)
{
    db::Connection& db = state().db();
    {
        // The memo's own date, read from its stored text; the list stays as it is.
        const QSignalBlocker block(DTPicker1);
        DTPicker1->setDate(h.date);
    }
    txtBillNo->setText(number);
    const QVariant partyName =
        db.scalar(QStringLiteral("SELECT tName FROM %1 WHERE tCustcode = :c").arg(QString::fromLatin1(t::ChartOfAccount)),
                  {{":c", h.party}});
    if (partyName.isValid() && !partyName.isNull()) cboCust->setEditText(partyName.toString() + QStringLiteral(", ") + h.party);
    startBilling();
    fillLineGrid();
    if (const int i = cboProject->findData(h.project); i >= 0) cboProject->setCurrentIndex(i);

    // Each field through its rule, in an order that leaves the stored figures on screen.
    const std::pair<F, Money> figures[] = {{F::Bill, h.bill},
                                           {F::CommissionPercent, h.commissionPercent},
                                           {F::Commission, h.commission},
                                           {F::VatPercent, h.vatPercent},
                                           {F::Vat, h.vat},
                                           {F::Total, h.total},
                                           {F::Received, h.received},
                                           {F::Balance, h.balance}};
    for (const auto& [field, value] : figures) totals_.set(field, value.toPlainString());
    showTotals();
    txtF1->setText(h.note);
    lblTotBal->setText(h.previousDue.toShownPlainString());
    if (const int i = cboacc->findData(h.payAccount); i >= 0) cboacc->setCurrentIndex(i);
    txtPageNo->setText(h.challan);
    txtnote->setText(h.reference);
    txtComCustName->setText(h.walkInName);
}

void MemoWindow::deleteMemo()
{
    const QString number = txtBillNo->text();
    MemoStore store = memoStore();
    if (store.hasReturn(number)) {
        messages().notify(QString::fromLatin1(traits_.kind.returnRefusal), core::Style::Refusal);
        return;
    }
    if (messages().ask(QStringLiteral("Do you want to Delete '") + number + QStringLiteral("'-No of memo ?"),
                       core::Style::Question) != core::Answer::Yes)
        return;
    // One transaction that checks the return and the lock again; a refusal keeps the edit open.
    if (!whileMemoOpen([&] { store.remove(number, editedVersion_); })) return;
    afterStored();
}

// --- printing -----------------------------------------------------------------------------------

bool MemoWindow::printMemo(const QString& number, const QString& baseName)
{
    // The stored memo, whatever is on screen.
    const QString base = baseName.isEmpty() ? traits_.reportBase : baseName;
    if (base.isEmpty() || number.isEmpty()) return false;
    return reports::LaunchReport(*CrystalReport1, std::nullopt, base, {reports::Formula::padText(chkLabel->isChecked())},
                                 reports::Formula::fieldEquals(traits_.reportView, QStringLiteral("tMemo"), number));
}

void MemoWindow::printChosenMemo()
{
    if (!cboMemo->currentText().isEmpty()) printMemo(cboMemo->currentData().toString());
}

QVariant MemoWindow::memoOfSerial(const QString& serial)
{
    return state().db().scalar(QStringLiteral("SELECT MAX(tMemo) FROM %1 WHERE %2 = :s")
                                   .arg(QString::fromLatin1(traits_.kind.lines), db::sql::nameKey(QStringLiteral("tDesc"))),
                               {{":s", core::nameKey(serial)}});
}

void MemoWindow::searchSerial()
{
    const QVariant memo = memoOfSerial(lblSN->text());
    // A failed print (its notice shown) leaves the panel open for another try.
    if (memo.isValid() && !memo.isNull() && !printMemo(memo.toString())) return;
    frmSN->hide();
}

}  // namespace trade
