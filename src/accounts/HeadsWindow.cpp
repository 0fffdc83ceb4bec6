#include "accounts/HeadsWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/Connection.h"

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

b02frmHofAcc::b02frmHofAcc(ui::Env& env, QWidget* parent) : ui::Form(env, parent), grid_((build(), MSFlexGrid1))
{
    new NameBox(txtName, messages(), true);
    keys().enterMovesTo(txtName, cboType);
    keys().enterRuns(cboType, [this] {
        if (cmdSave->isEnabled()) cmdSave->setFocus();
    });
    guarded([this] { load(); });
}

void b02frmHofAcc::build()
{
    setObjectName(QStringLiteral("b02frmHofAcc"));
    setWindowTitle(QStringLiteral("Head of Accounts"));
    auto* outer = new QVBoxLayout(this);
    theme.create(this, QStringLiteral("Head of Accounts"));
    outer->addWidget(theme.Label26);
    outer->addWidget(theme.Label1);
    outer->addWidget(theme.Shape2);
    lblComName = makeLabel(this, "lblComName", QString());
    outer->addWidget(lblComName);

    auto* fields = new QGridLayout;
    outer->addLayout(fields);
    Label2 = makeLabel(this, "Label2", QStringLiteral("Account Name"));
    txtName = makeBox(this, "txtName", 50);
    Label8 = makeLabel(this, "Label8", QStringLiteral("Type"));
    cboType = named<QComboBox>(this, "cboType");
    cboType->addItems(accountTypes());
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(txtName, 0, 1);
    fields->addWidget(Label8, 1, 0);
    fields->addWidget(cboType, 1, 1);

    // Present and hidden: the values a new head gets and an edited head keeps.
    txtCode = makeBox(this, "txtCode", 12);
    txtStatus = makeBox(this, "txtStatus");
    lblCon = makeLabel(this, "lblCon", QStringLiteral("0"));
    txtOpBal = makeBox(this, "txtOpBal");
    txtBuAm = makeBox(this, "txtBuAm");
    txtAdd = makeBox(this, "txtAdd");
    txtTel = makeBox(this, "txtTel");
    txtEmail = makeBox(this, "txtEmail");
    txtComCode = makeBox(this, "txtComCode");
    Frame4 = named<QGroupBox>(this, "Frame4");
    Frame4->setTitle(QStringLiteral("Status of Account"));
    auto* f4 = new QHBoxLayout(Frame4);
    Option1 = named<QRadioButton>(Frame4, "Option1");
    Option1->setText(QStringLiteral("Transaction Account"));
    Option2 = named<QRadioButton>(Frame4, "Option2");
    Option2->setText(QStringLiteral("Cash/Bank Account "));
    Option3 = named<QRadioButton>(Frame4, "Option3");
    Option3->setText(QStringLiteral("Self Bank A/C"));
    f4->addWidget(Option1);
    f4->addWidget(Option2);
    f4->addWidget(Option3);
    Frame3 = named<QGroupBox>(this, "Frame3");
    Frame3->setTitle(QStringLiteral("Condition"));
    auto* f3 = new QHBoxLayout(Frame3);
    optActive = named<QRadioButton>(Frame3, "optActive");
    optActive->setText(QStringLiteral("Active"));
    optInactive = named<QRadioButton>(Frame3, "optInactive");
    optInactive->setText(QStringLiteral("InActive"));
    f3->addWidget(optActive);
    f3->addWidget(optInactive);
    Frame5 = named<QGroupBox>(this, "Frame5");
    auto* f5 = new QHBoxLayout(Frame5);
    optParent = named<QRadioButton>(Frame5, "optParent");
    optParent->setText(QStringLiteral("Parent"));
    optChild = named<QRadioButton>(Frame5, "optChild");
    optChild->setText(QStringLiteral("Child"));
    f5->addWidget(optParent);
    f5->addWidget(optChild);
    hideAll({txtCode, txtStatus, lblCon, txtOpBal, txtBuAm, txtAdd, txtTel, txtEmail, txtComCode, Frame4, Frame3, Frame5});

    outer->addWidget(theme.Shape4);
    auto* sortRow = new QGridLayout;
    outer->addLayout(sortRow);
    sort.create(this, sortRow, 0, [this] { guarded([this] { fillHeadGrid(); }); });
    MSFlexGrid1 = named<QTableWidget>(this, "MSFlexGrid1");
    outer->addWidget(MSFlexGrid1);
    outer->addWidget(theme.Shape5);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    cmdAdd = makeButton(this, "cmdAdd", QStringLiteral("&Add"), QStringLiteral("To Add"));
    cmdSave = makeButton(this, "cmdSave", QStringLiteral("&Save"), QStringLiteral("To Save "));
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("&Delete"), QStringLiteral("To Remove"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("To Cancel"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("E&xit"));
    for (QPushButton* b : {cmdAdd, cmdSave, cmdDelete, cmdCancel, cmdExit}) buttons->addWidget(b);

    // Design state.
    setEnabledAll({txtName, cboType, txtCode, cmdSave, cmdDelete, cmdCancel}, false);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { add(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteHead(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this] { guarded([this] { editCurrentRow(); }); });
    connect(txtCode, &QLineEdit::textChanged, this, [this] { guarded([this] { codeChanged(); }); });
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& t) { cmdSave->setEnabled(!t.isEmpty()); });
    // The hidden options mirror the hidden values.
    connect(txtStatus, &QLineEdit::textChanged, this, [this](const QString& s) {
        Option1->setChecked(s == u"5");
        Option2->setChecked(s == u"6");
        Option3->setChecked(s == u"7");
    });
    connect(Option1, &QRadioButton::clicked, this, [this] { txtStatus->setText(QStringLiteral("5")); });
    connect(Option2, &QRadioButton::clicked, this, [this] { txtStatus->setText(QStringLiteral("6")); });
    connect(Option3, &QRadioButton::clicked, this, [this] { txtStatus->setText(QStringLiteral("7")); });
    connect(optActive, &QRadioButton::clicked, this, [this] { setActiveFlag(QStringLiteral("0")); });
    connect(optInactive, &QRadioButton::clicked, this, [this] { setActiveFlag(QStringLiteral("1")); });
}

void b02frmHofAcc::load()
{
    theme.apply(*this);
    showCompanyName(lblComName);
    cboType->setCurrentIndex(0);
    // FormatHeadGrid.
    grid_.setCols(3);
    const int widths[] = {500, 1200, 5200};
    const char* headers[] = {"", "Code", "Account Name"};
    for (int c = 0; c < 3; ++c) {
        grid_.setText(0, c, QString::fromLatin1(headers[c]));
        grid_.setColWidth(c, twipsToPixels(widths[c]));
    }
    grid_.setRows(1);
    chart_ = std::make_unique<ChartOfAccounts>(state().db());
    clearHeadFields();
    fillHeadGrid();
}

void b02frmHofAcc::fillHeadGrid()
{
    grid_.setRows(1);
    if (!chart_) return;
    const QList<ListRow> rows = chart_->activeHeads(sort.order());
    grid_.setRows(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i) {
        grid_.setText(i + 1, 0, QString::number(i + 1));
        grid_.setText(i + 1, 1, rows[i].code);
        grid_.setText(i + 1, 2, rows[i].name);
    }
}

void b02frmHofAcc::setActiveFlag(const QString& flag)
{
    lblCon->setText(flag);
    const bool inactive = flag.toInt() != 0;
    optInactive->setChecked(inactive);
    optActive->setChecked(!inactive);
}

void b02frmHofAcc::codeChanged()
{
    if (!chart_) return;
    const QString code = txtCode->text();
    const std::optional<ChartRow> row = code.isEmpty() ? std::nullopt : chart_->find(code);
    txtOpBal->setEnabled(true);
    // Only heads are loaded here; a party head never is.
    if (!row || row->level != HeadLevel || isPartyHead(row->code)) {
        clearHeadFields();
        return;
    }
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
    cmdDelete->setEnabled(true);
    cmdCancel->setEnabled(true);
}

void b02frmHofAcc::setHeadButtons(bool flag)
{
    setEnabledAll({cmdSave, cmdDelete, cmdCancel}, flag);
    cmdExit->setEnabled(!flag);
}

void b02frmHofAcc::clearHeadEntry()
{
    for (QLineEdit* b : {txtCode, txtName, txtAdd, txtTel, txtEmail, txtOpBal}) b->clear();
}

void b02frmHofAcc::clearHeadFields()
{
    for (QLineEdit* b : {txtName, txtAdd, txtOpBal, txtBuAm, txtTel, txtEmail}) b->clear();
    txtStatus->setText(QStringLiteral("5"));
    setActiveFlag(QStringLiteral("0"));
}

void b02frmHofAcc::setEntryEnabled(bool on) { setEnabledAll({txtName, cboType, Frame4}, on); }

void b02frmHofAcc::add()
{
    QString code;
    try {
        code = chart_->nextHeadCode();
    } catch (const db::DbError&) {
        throw;
    } catch (const core::Error& e) {
        messages().notify(e.text(), core::Style::Refusal);
        return;
    }
    editing_ = false;
    txtCode->setText(code);
    setEntryEnabled(true);
    cmdCancel->setEnabled(true);
    MSFlexGrid1->setEnabled(false);
    txtName->setFocus();
    cmdAdd->setEnabled(false);
}

void b02frmHofAcc::editCurrentRow()
{
    const int row = grid_.currentRow();
    if (row <= 0 || !MSFlexGrid1->isEnabled() || grid_.text(row, 1).isEmpty()) return;
    const QString question = QStringLiteral("Are you Sure to Edit this Record (%1)?").arg(grid_.text(row, 2));
    if (messages().ask(question, core::Style::Question) != core::Answer::Yes) return;
    editing_ = true;
    txtCode->setText(grid_.text(row, 1));
    setEntryEnabled(true);
    cmdCancel->setEnabled(true);
    cmdAdd->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    txtName->setFocus();
}

void b02frmHofAcc::refuseBuiltIn(const char* message)
{
    messages().notify(QString::fromLatin1(message), core::Style::Refusal);
    txtName->clear();
    cancel();
    cmdAdd->setFocus();
}

void b02frmHofAcc::save()
{
    const QString code = txtCode->text();
    if (isBuiltInHead(code)) {
        refuseBuiltIn("You cannot edit this Built-in Account");
        return;
    }
    if (txtName->text().contains(u',')) {
        messages().notify(QString::fromLatin1(Msg::CommaRefused), core::Style::Notice);
        return;
    }
    HeadEntry e;
    e.code = code;
    e.name = txtName->text().toUpper();
    e.type = cboType->currentText();
    e.address = txtAdd->text();
    e.tel = txtTel->text();
    e.email = txtEmail->text();
    e.opening = core::Money::parseOrZero(txtOpBal->text()).value_or(core::Money());
    e.budget = core::Money::parseOrZero(txtBuAm->text()).value_or(core::Money());
    e.status = txtStatus->text().toInt();
    e.active = lblCon->text().toInt() != 0 ? InactiveRow : ActiveRow;
    try {
        // A new head is added and refused when its code is taken; an edited head is updated
        // with all its accounts in one transaction.
        if (editing_) chart_->saveHead(e);
        else chart_->addHead(e);
    } catch (const db::DbError&) {
        throw;
    } catch (const core::Error& err) {
        messages().notify(err.text(), core::Style::Refusal);
        return;
    }
    editing_ = false;
    fillHeadGrid();
    txtCode->clear();
    txtName->clear();
    setEntryEnabled(false);
    setEnabledAll({cmdCancel, cmdSave, cmdDelete}, false);
    setEnabledAll({cmdAdd, MSFlexGrid1}, true);
    cmdAdd->setFocus();
}

void b02frmHofAcc::deleteHead()
{
    const QString code = txtCode->text();
    if (isBuiltInHead(code) || isPartyHead(code)) {
        refuseBuiltIn("You cannot Delete this Built-in Account");
        return;
    }
    if (chart_->headHasAccounts(code)) {
        messages().notify(QStringLiteral("Access denied. This Account is related with Chart of Account"), core::Style::Refusal);
        txtCode->clear();
        return;
    }
    const int row = grid_.currentRow();
    const QString name = row > 0 ? grid_.text(row, 2) : txtName->text();
    if (messages().ask(QStringLiteral("Are you Sure to Delete this Record (%1)?").arg(name), core::Style::Question) != core::Answer::Yes)
        return;
    // The checks run again with the delete, in one transaction.
    switch (chart_->deleteHead(code)) {
    case ChartOfAccounts::HeadDelete::HasAccounts:
        messages().notify(QStringLiteral("Access denied. This Account is related with Chart of Account"), core::Style::Refusal);
        txtCode->clear();
        return;
    case ChartOfAccounts::HeadDelete::BuiltIn:
        refuseBuiltIn("You cannot Delete this Built-in Account");
        return;
    case ChartOfAccounts::HeadDelete::Gone:
    case ChartOfAccounts::HeadDelete::Deleted: break;
    }
    editing_ = false;
    clearHeadFields();
    txtCode->clear();
    txtName->setFocus();
    setHeadButtons(false);
    fillHeadGrid();
    setEnabledAll({cmdAdd, MSFlexGrid1}, true);
}

void b02frmHofAcc::cancel()
{
    editing_ = false;
    clearHeadEntry();
    setHeadButtons(false);
    setEntryEnabled(false);
    cmdCancel->setEnabled(false);
    setEnabledAll({MSFlexGrid1, cmdAdd}, true);
}

}  // namespace accounts
