/*
 * Maintains heads of accounts through a grid of active non-party heads and a few visible boxes,
 * while hidden boxes carry the remaining values a save writes. Add puts a generated code into the
 * hidden txtCode, and a confirmed double-click puts the picked row's code there. Every change of
 * txtCode runs codeChanged, which loads the stored head into the boxes and keeps its version in
 * loadedVersion_, or resets them to defaults. Save and Delete then read the boxes, and editing_
 * chooses between addHead and saveHead. When another user has changed a head, the refusal runs
 * reshowStored.
 */
#include "accounts/HeadsWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/Connection.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounts {

b02frmHofAcc::b02frmHofAcc(ui::Env& env, QWidget* parent) : ui::RecordListWindow(env, parent)
{
    build();
    // The NameBox is parented to txtName and lives as long as it does; it keeps commas out of the
    // name.
    new NameBox(txtName, messages());
    // The name is upper-cased whenever the focus leaves it.
    keys().onLeave(
        txtName, [this] { txtName->setText(txtName->text().toUpper()); }, ui::KeyRules::Leaving::Any);
    new ui::FocusHighlight(this, {txtName});
    keys().enterMovesTo(txtName, cboType);
    keys().enterRuns(cboType, [this] {
        if (cmdSave->isEnabled()) cmdSave->setFocus();
    });
    // If load fails, chart_ stays unset and every handler below returns early.
    guarded([this] { load(); });
}

void b02frmHofAcc::build()
{
    QGridLayout* fields =
        beginFrame(QStringLiteral("b02frmHofAcc"), QStringLiteral("Head of Accounts"), QStringLiteral("Head of Accounts"));
    Label2 = ui::label(this, "Label2", QStringLiteral("Account Name"));
    txtName = ui::box(this, "txtName", 50);
    Label8 = ui::label(this, "Label8", QStringLiteral("Type"));
    cboType = ui::named<QComboBox>(this, "cboType");
    cboType->addItems(accountTypes());
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(txtName, 0, 1);
    fields->addWidget(Label8, 1, 0);
    fields->addWidget(cboType, 1, 1);

    // Present and hidden: the values a new head gets and an edited head keeps.
    txtCode = ui::box(this, "txtCode", 12);
    txtStatus = ui::box(this, "txtStatus");
    lblCon = ui::label(this, "lblCon", QStringLiteral("0"));
    txtOpBal = ui::box(this, "txtOpBal");
    txtBuAm = ui::box(this, "txtBuAm");
    txtAdd = ui::box(this, "txtAdd");
    txtTel = ui::box(this, "txtTel");
    txtEmail = ui::box(this, "txtEmail");
    txtComCode = ui::box(this, "txtComCode");
    Frame4 = ui::named<QGroupBox>(this, "Frame4");
    Frame4->setTitle(QStringLiteral("Status of Account"));
    auto* f4 = new QHBoxLayout(Frame4);
    Option1 = ui::named<QRadioButton>(Frame4, "Option1");
    Option1->setText(QStringLiteral("Transaction Account"));
    Option2 = ui::named<QRadioButton>(Frame4, "Option2");
    Option2->setText(QStringLiteral("Cash/Bank Account "));
    Option3 = ui::named<QRadioButton>(Frame4, "Option3");
    Option3->setText(QStringLiteral("Self Bank A/C"));
    f4->addWidget(Option1);
    f4->addWidget(Option2);
    f4->addWidget(Option3);
    Frame3 = ui::named<QGroupBox>(this, "Frame3");
    Frame3->setTitle(QStringLiteral("Condition"));
    auto* f3 = new QHBoxLayout(Frame3);
    optActive = ui::named<QRadioButton>(Frame3, "optActive");
    optActive->setText(QStringLiteral("Active"));
    optInactive = ui::named<QRadioButton>(Frame3, "optInactive");
    optInactive->setText(QStringLiteral("InActive"));
    f3->addWidget(optActive);
    f3->addWidget(optInactive);
    Frame5 = ui::named<QGroupBox>(this, "Frame5");
    auto* f5 = new QHBoxLayout(Frame5);
    optParent = ui::named<QRadioButton>(Frame5, "optParent");
    optParent->setText(QStringLiteral("Parent"));
    optChild = ui::named<QRadioButton>(Frame5, "optChild");
    optChild->setText(QStringLiteral("Child"));
    f5->addWidget(optParent);
    f5->addWidget(optChild);
    // These stay hidden but still hold values: codeChanged fills them and save reads them.
    ui::hideAll({txtCode, txtStatus, lblCon, txtOpBal, txtBuAm, txtAdd, txtTel, txtEmail, txtComCode, Frame4, Frame3, Frame5});

    endFrame(QString());

    // Design state.
    ui::setEnabledAll({txtName, cboType, txtCode}, false);

    // Each write of txtCode, including a clear, reloads or resets the boxes through codeChanged.
    connect(txtCode, &QLineEdit::textChanged, this, [this] { guarded([this] { codeChanged(); }); });
    // Save is usable only while there is a name; loading a head with a name enables it too.
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& t) { cmdSave->setEnabled(!t.isEmpty()); });
    // The hidden options mirror the hidden values.
    wireStatusOptions(this, txtStatus, Option1, Option2, Option3);
    ActiveFlag{lblCon, optActive, optInactive}.wire(this);
}

void b02frmHofAcc::load()
{
    applyTheme();
    cboType->setCurrentIndex(0);
    // FormatHeadGrid.
    formatGrid({QString(), QStringLiteral("Code"), QStringLiteral("Account Name")}, {500, 1200, 5200});
    chart_ = std::make_unique<ChartOfAccounts>(state().db());
    // Starts the hidden values at their defaults: status 5 and the active flag "0".
    clearHeadFields();
    fillGrid();
}

void b02frmHofAcc::fillGrid()
{
    // The grid is emptied before the chart_ check, so without a company only the header shows.
    grid().setRows(1);
    if (!chart_) return;
    const QList<ListRow> rows = chart_->activeHeads(sort.order());
    grid().setRows(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i) {
        // Column 0 is a running number, not a stored value.
        grid().setText(i + 1, 0, QString::number(i + 1));
        grid().setText(i + 1, 1, rows[i].code);
        grid().setText(i + 1, 2, rows[i].name);
    }
    fitGridColumns();
}

void b02frmHofAcc::setActiveFlag(const QString& flag) { ActiveFlag{lblCon, optActive, optInactive}.set(flag); }

void b02frmHofAcc::codeChanged()
{
    if (!chart_) return;
    const QString code = txtCode->text();
    const std::optional<ChartRow> row = code.isEmpty() ? std::nullopt : chart_->find(code);
    txtOpBal->setEnabled(true);
    // Only heads are loaded here; a party head never is.
    if (!row || row->level != HeadLevel || isPartyHead(row->code)) {
        // With no version kept, a later delete is sent without one and is not checked against a
        // stored version.
        loadedVersion_.clear();
        clearHeadFields();
        return;
    }
    loadedVersion_ = row->version;
    txtName->setText(row->name);
    cboType->setCurrentText(row->type);
    txtAdd->setText(row->address);
    txtTel->setText(row->tel);
    txtEmail->setText(row->email);
    txtOpBal->setText(row->opening.toPlainString());
    txtStatus->setText(QString::number(row->status));
    txtBuAm->setText(row->budget.toPlainString());
    setActiveFlag(QString::number(row->active));
    optChild->setChecked(row->level == AccountLevel);
    optParent->setChecked(row->level != AccountLevel);
    // Delete turns on as soon as a stored head is loaded; Save follows the name box.
    cmdDelete->setEnabled(true);
    cmdCancel->setEnabled(true);
}

void b02frmHofAcc::clearHeadEntry()
{
    // Clearing txtCode here runs codeChanged, which also resets the hidden values.
    for (QLineEdit* b : {txtCode, txtName, txtAdd, txtTel, txtEmail, txtOpBal}) b->clear();
}

void b02frmHofAcc::clearHeadFields()
{
    for (QLineEdit* b : {txtName, txtAdd, txtOpBal, txtBuAm, txtTel, txtEmail}) b->clear();
    // Status "5" checks Option1 through wireStatusOptions.
    txtStatus->setText(QStringLiteral("5"));
    setActiveFlag(QStringLiteral("0"));
}

void b02frmHofAcc::setEntryEnabled(bool on) { ui::setEnabledAll({txtName, cboType, Frame4}, on); }

void b02frmHofAcc::add()
{
    if (!chart_) return;  // no company open: the load has shown why
    QString code;
    // Past head code 99, nextHeadCode raises NoHeadCodeLeft and Add stops without changing the
    // window.
    if (refused([&] { code = chart_->nextHeadCode(); })) return;
    editing_ = false;
    // No stored row has the new code, so codeChanged resets the boxes and clears loadedVersion_;
    // Save stays off until a name is typed.
    txtCode->setText(code);
    setEntryEnabled(true);
    cmdCancel->setEnabled(true);
    GridList1->setEnabled(false);
    txtName->setFocus();
    cmdAdd->setEnabled(false);
}

void b02frmHofAcc::editCurrentRow()
{
    const int row = pickedRecordRow();
    // Row 0 is the header, so it never starts an edit; the confirmation names the head by its name
    // column.
    if (row == 0 || !confirmEdit(grid().text(row, 2))) return;
    editing_ = true;
    // This runs codeChanged, which fills the boxes and keeps the version that Save and Delete are
    // checked against.
    txtCode->setText(grid().text(row, 1));
    setEntryEnabled(true);
    cmdCancel->setEnabled(true);
    cmdAdd->setEnabled(false);
    GridList1->setEnabled(false);
    txtName->setFocus();
}

void b02frmHofAcc::refuseBuiltIn(const char* message)
{
    messages().notify(QString::fromLatin1(message), core::Style::Refusal);
    txtName->clear();
    // cancel also clears txtCode, so the refused head leaves the boxes.
    cancel();
    cmdAdd->setFocus();
}

void b02frmHofAcc::save()
{
    if (!chart_) return;
    const QString code = txtCode->text();
    // Built-in means not greater than "007" by character codes. "005" is refused, but a generated
    // "01" is not, because its second character '1' is greater than '0'.
    if (isBuiltInHead(code)) {
        refuseBuiltIn("You cannot edit this Built-in Account");
        return;
    }
    // NameBox filters only keys and user edits, so a name put into the box by the window, such as
    // a loaded one, can still hold a comma.
    if (txtName->text().contains(u',')) {
        messages().notify(QString::fromLatin1(Msg::CommaRefused), core::Style::Notice);
        return;
    }
    if (!amountsFit({txtOpBal, txtBuAm})) return;
    HeadEntry e;
    e.code = code;
    // The name is upper-cased again here, so it is stored in upper case even if Save ran without
    // the focus leaving the box.
    e.name = txtName->text().toUpper();
    e.type = cboType->currentText();
    e.address = txtAdd->text();
    e.tel = txtTel->text();
    e.email = txtEmail->text();
    // A text that does not parse becomes a default Money here.
    e.opening = core::Money::parseOrZero(txtOpBal->text()).value_or(core::Money());
    e.budget = core::Money::parseOrZero(txtBuAm->text()).value_or(core::Money());
    // txtStatus holds only "5" or a loaded status; text that is not a number would give 0.
    e.status = txtStatus->text().toInt();
    e.active = optInactive->isChecked() ? InactiveRow : ActiveRow;
    // A new head sends no version; an edited one sends the version it was loaded as.
    if (editing_) e.version = loadedVersion_;
    // A new head is added and refused when its code is taken; an edited head is updated with
    // all its accounts in one transaction.
    QString savedCode = e.code;
    if (refusedOverStored(
            [&] {
                if (editing_) chart_->saveHead(e);
                else savedCode = chart_->addHead(e, true);  // head codes are always generated
            },
            [this] { reshowStored(); }))
        return;
    // When the code changes on save, the user is told both codes, for example 09 proposed and 10
    // stored.
    if (savedCode != e.code) messages().notify(QString::fromLatin1(Msg::CodeRedrawn).arg(e.code, savedCode), core::Style::Notice);
    editing_ = false;
    fillGrid();
    txtCode->clear();
    txtName->clear();
    setEntryEnabled(false);
    ui::setEnabledAll({cmdCancel, cmdSave, cmdDelete}, false);
    ui::setEnabledAll({cmdAdd, GridList1}, true);
    cmdAdd->setFocus();
}

void b02frmHofAcc::deleteRecord()
{
    if (!chart_) return;
    const QString code = txtCode->text();
    // Party heads are refused here as well as built-in ones, although deleteHead reports only
    // BuiltIn and HasAccounts.
    if (isBuiltInHead(code) || isPartyHead(code)) {
        refuseBuiltIn("You cannot Delete this Built-in Account");
        return;
    }
    // This check runs before the confirmation so the user is not asked about a head that cannot
    // go; deleteHead repeats it.
    if (chart_->headHasAccounts(code)) {
        messages().notify(QStringLiteral("Access denied. This Account is related with Chart of Account"), core::Style::Refusal);
        txtCode->clear();
        return;
    }
    const int row = grid().currentRow();
    // The grid's current row gives the name when there is one; otherwise the name box does.
    const QString name = row > 0 ? grid().text(row, 2) : txtName->text();
    if (!confirmDelete(name)) return;
    // The checks run again with the delete, in one transaction, over the head as loaded.
    const std::optional<QByteArray> loaded = loadedVersion_.isEmpty() ? std::nullopt : std::optional(loadedVersion_);
    ChartOfAccounts::HeadDelete result = ChartOfAccounts::HeadDelete::Gone;
    // A refusal over a changed or missing head shows the stored state and stops here.
    if (!whileStillStored([&] { result = chart_->deleteHead(code, loaded); }, [this] { reshowStored(); })) return;
    switch (result) {
    case ChartOfAccounts::HeadDelete::HasAccounts:
        messages().notify(QStringLiteral("Access denied. This Account is related with Chart of Account"), core::Style::Refusal);
        txtCode->clear();
        return;
    case ChartOfAccounts::HeadDelete::BuiltIn: refuseBuiltIn("You cannot Delete this Built-in Account"); return;
    // A head that is already gone leaves the window in the same state as a completed delete.
    case ChartOfAccounts::HeadDelete::Gone:
    case ChartOfAccounts::HeadDelete::Deleted: break;
    }
    editing_ = false;
    clearHeadFields();
    txtCode->clear();
    txtName->setFocus();
    setRecordButtons(false);
    fillGrid();
    ui::setEnabledAll({cmdAdd, GridList1}, true);
}

void b02frmHofAcc::reshowStored()
{
    fillGrid();
    // Re-reads txtCode's row, taking the current stored values and version, or clearing
    // loadedVersion_ when the head is gone.
    codeChanged();
    // With no head loaded now, the add or edit ends.
    if (loadedVersion_.isEmpty()) cancel();
}

void b02frmHofAcc::cancel()
{
    editing_ = false;
    // Clearing txtCode runs codeChanged, which resets the hidden values and forgets the loaded
    // version.
    clearHeadEntry();
    setRecordButtons(false);
    setEntryEnabled(false);
    cmdCancel->setEnabled(false);
    ui::setEnabledAll({GridList1, cmdAdd}, true);
}

}  // namespace accounts
