/*
 * Runs the general chart-of-accounts window and the four party windows as one class, shaped
 * entirely by the AccountWindowKind row it is given. build lays out and hides boxes and wires
 * signals. load opens a ChartOfAccounts and fills the head list, which in turn fills the grid with
 * that head's accounts. Add and edit both go through readCode, where entry_ looks the code up and
 * lookUpAccount proposes box values; the proposal's apply step sets loadedCode_, loadedVersion_,
 * loadedStatus_ and builtInAccount_. save and deleteRecord rely on these fields to tell an edit
 * from an add and to detect rows changed since they were read.
 */
#include "accounts/AccountWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/Connection.h"
#include "ui/LengthLimit.h"
#include "ui/PickList.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace accounts {

AccountWindow::AccountWindow(ui::Env& env, const AccountWindowKind& kind, QWidget* parent)
    : ui::RecordListWindow(env, parent), kind_(kind)
{
    // build must run before load: load ends in headSelected, which reads and enables the widgets
    // that build creates.
    build();
    setUpKeys();
    guarded([this] { load(); });
}

void AccountWindow::build()
{
    QGridLayout* fields = beginFrame(kind_.windowName, QStringLiteral("Chart of Accounts"), kind_.title);
    Image2 = ui::named<QLabel>(this, "Image2");
    fields->addWidget(Image2, 0, 3);

    // The entry part, in tab order.
    int r = 0;
    Label16 = ui::label(this, "Label16", QStringLiteral("Head of Accounts"));
    cboParent = ui::named<QComboBox>(this, "cboParent");
    cmdS1 = ui::button(this, "cmdS1", QStringLiteral("..."), QString());
    fields->addWidget(Label16, r, 0);
    fields->addWidget(cboParent, r, 1);
    fields->addWidget(cmdS1, r++, 2);
    Label11 = ui::label(this, "Label11", kind_.general ? QStringLiteral("Account Code") : QStringLiteral("Code"));
    // Every window caps the code at MaxCodeLength, while the name cap comes from the kind (100 for
    // customers, 50 for the rest).
    txtCode = ui::box(this, "txtCode", MaxCodeLength);
    fields->addWidget(Label11, r, 0);
    fields->addWidget(txtCode, r++, 1);
    Label2 = ui::label(this, "Label2", kind_.general ? QStringLiteral("Account Name") : QStringLiteral("Account"));
    txtname = ui::box(this, "txtname", kind_.nameMaxLength);
    fields->addWidget(Label2, r, 0);
    fields->addWidget(txtname, r++, 1);
    Label10 = ui::label(this, "Label10", QStringLiteral("Contact Person"));
    txtemail = ui::box(this, "txtemail", 100);
    fields->addWidget(Label10, r, 0);
    fields->addWidget(txtemail, r++, 1);
    Label3 = ui::label(this, "Label3", QStringLiteral(" Address"));
    txtAdd = ui::box(this, "txtAdd", 245);
    fields->addWidget(Label3, r, 0);
    fields->addWidget(txtAdd, r++, 1);
    Label5 = ui::label(this, "Label5", QStringLiteral("Phone / Mobile"));
    txttel = ui::box(this, "txttel", 100);
    fields->addWidget(Label5, r, 0);
    fields->addWidget(txttel, r++, 1);
    Label12 = ui::label(this, "Label12", kind_.general ? QStringLiteral("Discount %") : kind_.percentLabel);
    // Two characters in the party windows and 100 in the general window, where the box is hidden
    // anyway.
    txtDisPer = ui::box(this, "txtDisPer", percentMaxLength());
    fields->addWidget(Label12, r, 0);
    fields->addWidget(txtDisPer, r++, 1);
    Label4 = ui::label(this, "Label4", QStringLiteral("Opening Balance"));
    txtOpBal = ui::box(this, "txtOpBal");
    fields->addWidget(Label4, r, 0);
    fields->addWidget(txtOpBal, r++, 1);

    Frame3 = ui::named<QGroupBox>(this, "Frame3");
    auto* f3 = new QHBoxLayout(Frame3);
    Label9 = ui::label(Frame3, "Label9", QStringLiteral("Status"));
    optActive = ui::named<QRadioButton>(Frame3, "optActive");
    optActive->setText(QStringLiteral("Active"));
    optActive->setChecked(true);
    optInactive = ui::named<QRadioButton>(Frame3, "optInactive");
    optInactive->setText(QStringLiteral("InActive"));
    f3->addWidget(Label9);
    f3->addWidget(optActive);
    f3->addWidget(optInactive);
    fields->addWidget(Frame3, r++, 0, 1, 3);

    // Present and hidden: values carried from a load or the head to Save.
    Label8 = ui::label(this, "Label8", QStringLiteral("Type"));
    cboType = ui::named<QComboBox>(this, "cboType");
    cboType->addItems(accountTypes());
    txtStatus = ui::box(this, "txtStatus");
    // Status 5 stands until a head's or a loaded account's status replaces it; save reads this
    // hidden box as an integer.
    txtStatus->setText(QStringLiteral("5"));
    Label7 = ui::label(this, "Label7", kind_.budgetLabel);
    txtBuAm = ui::box(this, "txtBuAm");
    txtBuAm->setText(QStringLiteral("0"));
    lblCon = ui::label(this, "lblCon", QStringLiteral("0"));
    Frame4 = ui::named<QGroupBox>(this, "Frame4");
    auto* f4 = new QHBoxLayout(Frame4);
    Label6 = ui::label(Frame4, "Label6", QStringLiteral("Status of Account"));
    Option1 = ui::named<QRadioButton>(Frame4, "Option1");
    Option1->setText(QStringLiteral("Transaction Account"));
    Option1->setChecked(true);
    Option2 = ui::named<QRadioButton>(Frame4, "Option2");
    Option2->setText(QStringLiteral("Cash/Bank Account"));
    Option3 = ui::named<QRadioButton>(Frame4, "Option3");
    Option3->setText(QStringLiteral("Self Bank A/C"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, Option1, Option2, Option3}) f4->addWidget(w);
    txtComCode = ui::box(this, "txtComCode");
    Shape1 = ui::named<QFrame>(this, "Shape1");
    // These boxes stay hidden, but save still reads cboType, txtStatus and txtBuAm.
    ui::hideAll({Label8, cboType, txtStatus, Label7, txtBuAm, lblCon, Frame4, txtComCode, Shape1});
    cmdS1->hide();

    if (kind_.general) {
        // The general window shows the head list and keeps the party boxes hidden.
        ui::hideAll({Label10, txtemail, Label3, txtAdd, Label5, txttel, Label12, txtDisPer});
    } else {
        // A party window works under one head: its head list is present and hidden.
        Label16->hide();
        cboParent->hide();
        // Only the employee row has no percentage label, so only its window hides the box.
        if (kind_.percentLabel.isEmpty()) {
            Label12->hide();
            txtDisPer->hide();
        }
    }

    endFrame(kind_.general ? QString() : QStringLiteral("To Close This Form ."));

    // Design state.
    txtCode->setEnabled(false);
    // The entry boxes stay disabled until Add or an edit enables them through setEntryEnabled.
    ui::setEnabledAll({txtname, txtemail, txtAdd, txttel, txtDisPer, txtOpBal, Frame3}, false);

    connect(cboParent, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { headSelected(); }); });
    // The lookup callback ignores how the code was proposed and always consults lookUpAccount.
    entry_.watch(txtCode, {txtname, txtemail, txtAdd, txttel, txtDisPer, txtOpBal, txtBuAm, cboType, optActive, optInactive},
                 [this](const QString& code, ui::Proposals::By) { return lookUpAccount(code); });
    connect(txtCode, &QLineEdit::textChanged, this, [this] { guarded([this] { codeChanged(); }); });
    // Save is enabled exactly while the name box holds text.
    connect(txtname, &QLineEdit::textChanged, this, [this](const QString& t) { cmdSave->setEnabled(!t.isEmpty()); });
    ActiveFlag{lblCon, optActive, optInactive}.wire(this);
    wireStatusOptions(this, txtStatus, Option1, Option2, Option3);
    keys().onLeave(txtCode, [this] { guarded([this] { codeLeft(); }); });
}

void AccountWindow::setUpKeys()
{
    new NameBox(txtname, messages());
    if (kind_.general) new ui::FocusHighlight(this, {txtname, txtOpBal});
    else new ui::FocusHighlight(this, {txtname, txtemail, txtAdd, txttel, txtDisPer, txtOpBal});
    // Amount and percentage boxes: digits, "-" and "."; the general window lets a second "." through
    // (Save refuses the text), the party windows drop it.
    ui::KeyRules::Numeric rule;
    rule.message = kind_.numericMessage;
    rule.style = core::Style::Notice;
    // The general window accepts a second "." and leaves the refusal to Save's parse. It sets no
    // rule on txtDisPer because that box is hidden there.
    rule.secondDot = kind_.general ? ui::KeyRules::SecondDot::Accept : ui::KeyRules::SecondDot::Drop;
    rule.allowMinus = true;
    keys().numeric(txtOpBal, rule);
    if (!kind_.general) keys().numeric(txtDisPer, rule);

    const auto nameGiven = [this] { return !txtname->text().isEmpty(); };
    if (kind_.general) {
        // In the general window Enter in the name box goes to the opening balance only while it is
        // visible, which holds for asset and liability heads (see headSelected); otherwise it goes
        // to Save.
        keys().enterMovesTo(cboParent, cmdAdd);
        keys().enterRuns(txtname, [this, nameGiven] {
            if (!nameGiven()) return;
            if (!txtOpBal->isHidden()) txtOpBal->setFocus();
            else cmdSave->setFocus();
        });
    } else {
        // In party windows Enter walks name, contact, address and phone. Enter in the code box
        // does nothing.
        keys().chain({txtname, txtemail, txtAdd, txttel});
        keys().enterMovesTo(txttel, kind_.telEntersOpeningBalance ? txtOpBal : txtDisPer);
        keys().enterMovesTo(txtDisPer, txtOpBal);
        keys().enterRuns(txtCode, [] {});
    }
    // Employees need Save enabled before Enter reaches it; the other windows only need a name.
    keys().enterRuns(txtOpBal,
                     [this, nameGiven] { focusSaveIf(kind_.openingEnterNeedsSaveEnabled ? cmdSave->isEnabled() : nameGiven()); });
    keys().enterRuns(optActive, [this, nameGiven] { focusSaveIf(nameGiven()); });
    keys().enterRuns(optInactive, [this, nameGiven] { focusSaveIf(nameGiven()); });
}

void AccountWindow::focusSaveIf(bool condition)
{
    if (condition) cmdSave->setFocus();
}

void AccountWindow::load()
{
    applyTheme();
    cboType->setCurrentIndex(0);
    // FormatAccountGrid.
    formatGrid({QString(), QStringLiteral("Code"), QStringLiteral("Account Name"), QStringLiteral("Status")},
               {400, 1100, 4500, 800});

    // The caller context is read once, at load; later changes to CallerContext do not refilter the
    // heads.
    context_ = state().CallerContext;
    chart_ = std::make_unique<ChartOfAccounts>(state().db());
    // Codes are generated either because the kind always generates them or because the chart's own
    // setting says so.
    generated_ = kind_.alwaysGenerated || chart_->generatedCodes();
    fillParentHeads();
    listState();
}

void AccountWindow::fillParentHeads()
{
    if (kind_.general && knownCallerContexts().contains(context_)) cmdS1->setEnabled(false);
    // The head chosen stays chosen while it is listed; the first one otherwise.
    const QString chosen = headCode();
    const HeadFilter filter = headFilter(kind_, context_);
    ui::fillNameCodeList(cboParent, state().db(), headListSql(filter), filter.binds);
    if (!chosen.isEmpty()) {
        const QSignalBlocker block(cboParent);
        ui::selectCode(cboParent, chosen);
    }
    headSelected();
}

QString AccountWindow::headCode() const { return ui::pickedCode(cboParent); }

bool AccountWindow::ownHead() const
{
    // The accounts of the party heads belong to the party windows: the general window would
    // rewrite their party class to 0 and drop them from the memo windows' party lists.
    const QString head = headCode();
    // False for no head, and in the general window false for a party head, so Add and editing are
    // refused there.
    return !head.isEmpty() && (!kind_.general || !isPartyHead(head));
}

void AccountWindow::headSelected()
{
    const QString head = headCode();
    if (!head.isEmpty()) {
        // When the head has no row, the previous headType_ and headStatus_ stay in force.
        if (const auto ts = chart_->headTypeAndStatus(head)) {
            headType_ = ts->first;
            headStatus_ = ts->second;
            cboType->setCurrentText(ts->first);
            txtStatus->setText(QString::number(ts->second));
        }
    }
    fillGrid();
    if (kind_.general) {
        // Only asset and liability heads take an opening balance in the general window.
        const bool balanceSheet = cboType->currentText() == QLatin1String(AccountType::Liabilities) ||
                                  cboType->currentText() == QLatin1String(AccountType::Assets);
        Label4->setVisible(balanceSheet);
        txtOpBal->setVisible(balanceSheet);
    }
    // Add needs a head to file the account under.
    if (cboParent->isEnabled()) cmdAdd->setEnabled(ownHead());
}

void AccountWindow::fillGrid()
{
    const QString head = headCode();
    // Row 0 is the header, so three accounts give four rows, numbered 1 to 3 in column 0. An empty
    // head or no chart leaves only the header.
    grid().setRows(1);
    if (head.isEmpty() || !chart_) return;
    const QList<ListRow> rows = chart_->accountsOf(head, sort.order());
    grid().setRows(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i) {
        grid().setText(i + 1, 0, QString::number(i + 1));
        grid().setText(i + 1, 1, rows[i].code);
        grid().setText(i + 1, 2, rows[i].name);
        grid().setText(i + 1, 3, rows[i].active == ActiveRow ? QStringLiteral("Active") : QStringLiteral("InActive"));
    }
    fitGridColumns();
}

std::optional<ChartRow> AccountWindow::ownAccount(const QString& code) const
{
    // Only an account of this window's head is loaded; any other row (a head, another party's
    // account) is not this window's to edit, and Save will refuse its code as taken.
    if (code.isEmpty() || !chart_ || !ownHead()) return std::nullopt;
    std::optional<ChartRow> row = chart_->find(code);
    // Any row that is not an account-level row under the current head is treated as a new code.
    if (!row || row->level != AccountLevel || row->parent != headCode()) return std::nullopt;
    return row;
}

ui::Proposals::Found AccountWindow::lookUpAccount(const QString& code)
{
    ui::Proposals::Found found;
    const std::optional<ChartRow> row = ownAccount(code);
    if (!row) {
        // A new account: the boxes empty, the head's type, active.
        found.proposal = {{cboType, headType_}, {optActive, true}};
        // Resetting the loaded fields makes save treat the code as an add and deleteRecord send no
        // version.
        found.apply = [this] {
            // The head's status, though a stored account's own was taken meanwhile.
            txtStatus->setText(QString::number(headStatus_));
            loadedCode_.clear();
            loadedVersion_.clear();
            loadedStatus_ = 0;
            builtInAccount_ = false;
            txtOpBal->setEnabled(true);
            ui::limitLength(txtDisPer, percentMaxLength());
            // Only a stored account can be deleted, never the code of a new one.
            cmdDelete->setEnabled(false);
        };
        return found;
    }
    // The version is taken with every box the window shows from the same read, so that a Save
    // over it writes back nothing of an earlier read but what the user typed.
    const QString discount = row->discount.toPlainString();
    found.row = row->code;
    found.proposal = {{txtname, row->name},
                      {cboType, row->type},
                      {txtAdd, row->address},
                      {txtOpBal, row->opening.toPlainString()},
                      {txttel, row->tel},
                      {txtemail, row->email},
                      {txtBuAm, row->budget.toPlainString()},
                      {optActive, row->active == ActiveRow},
                      {optInactive, row->active != ActiveRow},
                      {txtDisPer, discount}};
    found.apply = [this, row = *row, discount] {
        loadedCode_ = row.code;
        loadedVersion_ = row.version;
        loadedStatus_ = row.status;
        builtInAccount_ = row.builtIn;
        // The box takes two typed characters, but a stored value is shown whole (0.5 needs three),
        // so that Save writes it back unchanged.
        ui::limitLength(txtDisPer, std::max(percentMaxLength(), int(discount.size())));
        txtOpBal->setEnabled(true);
        cmdDelete->setEnabled(true);
        cmdCancel->setEnabled(true);
    };
    return found;
}

void AccountWindow::codeChanged() { lookUpCode(false); }

void AccountWindow::codeLeft() { lookUpCode(true); }

void AccountWindow::lookUpCode(bool leaving)
{
    if (!chart_) return;
    entry_.refresh();
    if (!leaving) return;
    // Leaving the box brings back the account's own status instead of the head's.
    if (!loadedCode_.isEmpty() && loadedCode_ == txtCode->text()) txtStatus->setText(QString::number(loadedStatus_));
}

void AccountWindow::readCode(const QString& code)
{
    // Restarting the entry first makes the following text change a fresh lookup.
    entry_.startEntry();
    txtCode->setText(code);
    lookUpCode(false);
}

int AccountWindow::percentMaxLength() const { return kind_.general ? 100 : 2; }

void AccountWindow::setActiveFlag(const QString& flag) { ActiveFlag{lblCon, optActive, optInactive}.set(flag); }

void AccountWindow::clearAccountFields()
{
    for (QLineEdit* b : {txtname, txtAdd, txtOpBal, txtBuAm, txttel, txtemail, txtDisPer}) b->clear();
    ui::limitLength(txtDisPer, percentMaxLength());
    // Resets the hidden flag and the radio buttons through ActiveFlag.
    setActiveFlag(QStringLiteral("0"));
}

void AccountWindow::clearEntryBoxes()
{
    for (QLineEdit* b : {txtCode, txtname, txtAdd, txttel, txtemail, txtOpBal}) b->clear();
}

void AccountWindow::setEntryEnabled(bool on)
{
    ui::setEnabledAll({txtname, txtemail, txtAdd, txttel, txtDisPer, txtOpBal, cboType, Frame3}, on);
}

void AccountWindow::listState()
{
    setEntryEnabled(false);
    cmdCancel->setEnabled(false);
    cmdDelete->setEnabled(false);
    cboParent->setEnabled(true);
    GridList1->setEnabled(true);
    cmdAdd->setEnabled(ownHead());
    cmdSave->setEnabled(!txtname->text().isEmpty());
}

void AccountWindow::add()
{
    const QString head = headCode();
    if (!ownHead()) return;
    if (generated_) {
        QString code;
        // If code generation is refused, Add stops before anything is enabled. A typed code starts
        // empty, with the code box enabled.
        if (refused([&] { code = chart_->nextAccountCode(head, kind_.general ? CodeShape::General : CodeShape::Party); })) return;
        readCode(code);
    } else {
        txtCode->setEnabled(true);
        readCode(QString());
    }
    setEntryEnabled(true);
    GridList1->setEnabled(false);
    cmdAdd->setEnabled(false);
    cmdDelete->setEnabled(false);
    cboParent->setEnabled(false);
    cmdCancel->setEnabled(true);
    if (generated_) txtname->setFocus();
    else txtCode->setFocus();
}

void AccountWindow::editCurrentRow()
{
    const int row = pickedRecordRow();
    // Row 0 is the header row, and picking it does nothing.
    if (row == 0) return;
    if (!ownHead()) {
        messages().notify(QString::fromLatin1(Msg::PartyAccountsElsewhere), core::Style::Notice);
        return;
    }
    // Column 2 holds the name used in the confirmation, and column 1 the code that is loaded.
    if (!confirmEdit(grid().text(row, 2))) return;
    readCode(grid().text(row, 1));
    setEntryEnabled(true);
    cmdCancel->setEnabled(true);
    cmdDelete->setEnabled(true);
    cmdAdd->setEnabled(false);
    cboParent->setEnabled(false);
    GridList1->setEnabled(false);
    txtname->setFocus();
}

AccountEntry AccountWindow::entryFromBoxes(bool& ok)
{
    AccountEntry e;
    // ok stays false on every early return, so a partly filled entry is never saved.
    ok = false;
    e.code = txtCode->text();
    // Only the loaded code carries its version; a typed new code carries none.
    if (e.code == loadedCode_) e.version = loadedVersion_;
    e.name = txtname->text();
    e.parent = headCode();
    e.type = cboType->currentText();
    e.address = txtAdd->text();
    e.tel = txttel->text();
    e.email = txtemail->text();
    e.status = txtStatus->text().toInt();
    e.active = optInactive->isChecked() ? InactiveRow : ActiveRow;
    if (e.name.contains(u',')) {
        messages().notify(QString::fromLatin1(Msg::CommaRefused), core::Style::Notice);
        return e;
    }
    if (!amountsFit({txtOpBal, txtDisPer, txtBuAm})) return e;
    // Text that is not one number is refused, never cut down to the number it begins with.
    const auto opening = core::Money::parseOrZero(txtOpBal->text());
    const auto discount = core::Money::parseOrZero(txtDisPer->text());
    const auto budget = core::Money::parseOrZero(txtBuAm->text());
    // Focus goes to the opening box if it failed, otherwise to the percentage box, even when it
    // was the hidden budget that failed.
    if (!opening || !discount || !budget) {
        messages().notify(kind_.numericMessage, core::Style::Notice);
        (!opening ? txtOpBal : txtDisPer)->setFocus();
        return e;
    }
    e.opening = *opening;
    e.discount = *discount;
    e.budget = *budget;
    ok = true;
    return e;
}

void AccountWindow::save()
{
    if (!chart_) return;
    bool ok = false;
    const AccountEntry e = entryFromBoxes(ok);
    if (!ok) return;
    // Editing means a loaded account whose code is unchanged; anything else is an add.
    const bool editing = !loadedCode_.isEmpty() && loadedCode_ == e.code;
    QString savedCode = e.code;
    if (refusedOverStored(
            [&] {
                if (editing) chart_->saveAccount(e, kind_.write);
                else savedCode = chart_->addAccount(e, kind_.write, generated_);
            },
            [this] { reshowStored(); }))
        return;
    // addAccount may store the account under a different code than the one shown; the user is told
    // both codes.
    if (savedCode != e.code) messages().notify(QString::fromLatin1(Msg::CodeRedrawn).arg(e.code, savedCode), core::Style::Notice);
    entry_.startEntry();
    txtCode->clear();
    fillGrid();
    listState();
    if (kind_.general) cboParent->setFocus();
    else cmdAdd->setFocus();
}

void AccountWindow::deleteRecord()
{
    if (!chart_) return;
    const QString code = txtCode->text();
    // A built-in flag set at load refuses the delete before any database check.
    if (builtInAccount_) {
        messages().notify(QStringLiteral("Access denied. This Account is a builtIN Account"), core::Style::Refusal);
        builtInAccount_ = false;
        cancel();
        return;
    }
    // Returns true when the delete must stop. BuiltIn and Gone also cancel the entry, while InUse
    // leaves it open.
    const auto refuse = [this](ChartOfAccounts::AccountDelete result, const QString& account) {
        switch (result) {
        case ChartOfAccounts::AccountDelete::BuiltIn:
            messages().notify(QStringLiteral("Access denied. This Account is a builtIN Account"), core::Style::Refusal);
            builtInAccount_ = false;
            cancel();
            return true;
        case ChartOfAccounts::AccountDelete::InUse:
            messages().notify(QStringLiteral("Access denied. This Account is related with Transaction"), core::Style::Refusal);
            return true;
        case ChartOfAccounts::AccountDelete::Gone:
            messages().notify(QString::fromLatin1(Msg::RowGone).arg(account), core::Style::Refusal);
            cancel();
            return true;
        case ChartOfAccounts::AccountDelete::Deleted: return false;
        }
        return false;
    };
    // Run before the confirmation so that the user is never asked about a delete that would be
    // refused.
    if (refuse(chart_->checkAccountDelete(code, headCode(), kind_.deleteChecks), code)) return;

    const int row = grid().currentRow();
    // The general window prefers the grid's name when the current grid row shows this code;
    // otherwise the name box is used.
    const QString name = kind_.general && row > 0 && grid().text(row, 1) == code ? grid().text(row, 2) : txtname->text();
    if (!confirmDelete(name)) return;
    // The checks run again with the delete, in one transaction, over the account as loaded.
    const std::optional<QByteArray> loaded = code == loadedCode_ ? std::optional(loadedVersion_) : std::nullopt;
    std::optional<ChartOfAccounts::AccountDelete> result;
    // result is dereferenced only after whileStillStored returns true.
    if (!whileStillStored([&] { result = chart_->deleteAccount(code, headCode(), kind_.deleteChecks, loaded); },
                          [this] { reshowStored(); }) ||
        refuse(*result, code))
        return;

    entry_.startEntry();
    clearAccountFields();
    txtCode->clear();
    setRecordButtons(false);
    fillGrid();
    listState();
    cmdAdd->setFocus();
}

void AccountWindow::reshowStored()
{
    // The heads as stored now (an add under a head removed or changed meanwhile was refused),
    // then the account; an add, or the edit of an account that is gone, ends.
    const bool adding = loadedCode_.isEmpty() || loadedCode_ != txtCode->text();
    fillParentHeads();
    const std::optional<ChartRow> row = ownAccount(txtCode->text());
    // An add, or an account no longer under this head, ends in cancel. A loaded account is read
    // again, with leaving set so that its own status returns.
    if (!row || adding) {
        cancel();
        return;
    }
    entry_.startEntry();
    lookUpCode(true);
}

void AccountWindow::cancel()
{
    entry_.startEntry();
    clearEntryBoxes();
    setRecordButtons(false);
    listState();
    if (kind_.general) {
        cboParent->setFocus();
    } else {
        // A party window disables the code box again, since Add may have enabled it for typing.
        txtCode->setEnabled(false);
        cmdAdd->setFocus();
    }
}

void AccountWindow::exitForm()
{
    // Cleared before closing, as done does for every other way out.
    state().CallerContext.clear();
    closeForm();
}

void AccountWindow::done(int result)
{
    // Every way out clears the caller context, so a value never outlives this window.
    state().CallerContext.clear();
    ui::Form::done(result);
}

b03frmChartoAcc::b03frmChartoAcc(ui::Env& env, QWidget* parent) : AccountWindow(env, generalAccountWindow(), parent) {}
// The indexes follow the order of partyWindows.
b04frmCustomer::b04frmCustomer(ui::Env& env, QWidget* parent) : AccountWindow(env, partyWindows()[0], parent) {}
b05frmSupplier::b05frmSupplier(ui::Env& env, QWidget* parent) : AccountWindow(env, partyWindows()[1], parent) {}
b06frmBoth::b06frmBoth(ui::Env& env, QWidget* parent) : AccountWindow(env, partyWindows()[2], parent) {}
b07frmEmployee::b07frmEmployee(ui::Env& env, QWidget* parent) : AccountWindow(env, partyWindows()[3], parent) {}

}  // namespace accounts
