#include "shell/UserSettingsWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "core/TextHelpers.h"
#include "shell/MenuTree.h"
#include "shell/UserAccounts.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* b = ui::box(parent, name);
    b->setEchoMode(QLineEdit::Password);
    b->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    b->setEnabled(false);
    return b;
}

}  // namespace

a04frmGetPass::a04frmGetPass(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a04frmGetPass"));
    setWindowTitle(QStringLiteral("User Setting"));

    Label26 = chrome_.band();
    Label23 = chrome_.title("Label23", QStringLiteral("User Setting"), 6);
    lblComName = chrome_.companyLabel("lblComName", QStringLiteral("Company Name"));
    lblCompanyName = ui::label(this, "lblCompanyName");
    lblCompanyName->setVisible(false);
    Shape1 = chrome_.shape("Shape1");
    Shape2 = chrome_.shape("Shape2");
    Shape4 = chrome_.shape("Shape4");
    Shape5 = ui::makeShape(this, "Shape5");
    Image2 = ui::label(this, "Image2");
    Image2->setVisible(false);

    txtUserName = ui::box(this, "txtUserName", 20);
    cboStat = ui::named<QComboBox>(this, "cboStat");
    txtpass1 = passwordBox(this, "txtpass1");
    txtPass2 = passwordBox(this, "txtPass2");
    Password = ui::label(this, "Password");
    Label3 = ui::label(this, "Label3");
    passwordCaptions(false);
    // Leaving a box runs after the frame is taken away (the highlight below filters first).
    keys().onLeave(txtpass1, [this] {
        if (!enterLeaving_) leaveFirstPassword();
    });
    keys().onLeave(txtPass2, [this] { leaveSecondPassword(); });
    ui::FocusLook look;  // the focused box alone shows a border
    look.select = ui::FocusLook::Select::None;
    look.frameOnFocus = true;
    new ui::FocusHighlight(this, {txtUserName, txtpass1, txtPass2}, std::move(look));

    cmAdd = ui::button(this, "cmAdd", QStringLiteral("&Add"));
    cmEdit = ui::button(this, "cmEdit", QStringLiteral("&Edit"));
    cmSave = ui::button(this, "cmSave", QStringLiteral("&Save"));
    cmDelete = ui::button(this, "cmDelete", QStringLiteral("&Delete"));
    cmcancel = ui::button(this, "cmcancel", QStringLiteral("&Cancel"));
    cmexit = ui::button(this, "cmexit", QStringLiteral("E&xit"));
    ui::setEnabledAll({cmAdd, cmEdit, cmSave, cmDelete}, false);

    txtComCode = ui::box(this, "txtComCode");
    txtComCode->setVisible(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("User ID"), this), 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Status"), this), 1, 0);
    grid->addWidget(cboStat, 1, 1);
    grid->addWidget(Password, 2, 0);
    grid->addWidget(txtpass1, 2, 1);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(txtPass2, 3, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmAdd, cmEdit, cmSave, cmDelete, cmcancel, cmexit}) buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label26);
    layout->addWidget(Label23);
    layout->addWidget(Shape1);
    layout->addWidget(lblComName);
    layout->addWidget(lblCompanyName);
    layout->addWidget(Shape2);
    layout->addLayout(grid);
    layout->addWidget(txtComCode);
    layout->addWidget(Shape4);
    layout->addLayout(buttons);
    layout->addWidget(Shape5);
    layout->addWidget(Image2);

    setTabOrder(txtUserName, cboStat);
    setTabOrder(cboStat, txtpass1);
    setTabOrder(txtpass1, txtPass2);
    setTabOrder(txtPass2, cmAdd);
    setTabOrder(cmAdd, cmEdit);
    setTabOrder(cmEdit, cmSave);
    setTabOrder(cmSave, cmDelete);
    setTabOrder(cmDelete, cmcancel);
    setTabOrder(cmcancel, cmexit);

    keys().enterRuns(txtUserName, [this] {
        if (txtUserName->text().isEmpty()) {
            messages().notify(QStringLiteral("You must Type User ID"), core::Style::Refusal);
            return;
        }
        cboStat->setFocus(Qt::OtherFocusReason);
    });
    keys().enterRuns(cboStat, [this] {
        if (cmAdd->isEnabled()) cmAdd->setFocus(Qt::OtherFocusReason);
        else if (txtUserName->text().isEmpty() || !cmEdit->isEnabled()) cmexit->setFocus(Qt::OtherFocusReason);
        else cmEdit->setFocus(Qt::OtherFocusReason);
    });
    keys().enterRuns(txtpass1, [this] {
        // The leave-step runs once for this Enter: the focus move that follows does not repeat it.
        enterLeaving_ = true;
        const bool passed = leaveFirstPassword();
        if (txtpass1->text().isEmpty()) messages().notify(QStringLiteral("You must type password"), core::Style::Refusal);
        else if (passed && txtPass2->isEnabled()) txtPass2->setFocus(Qt::OtherFocusReason);
        enterLeaving_ = false;
    });
    keys().enterRuns(txtPass2, [this] { leaveSecondPassword(); });

    connect(txtUserName, &QLineEdit::textChanged, this, [this] { lookup(); });
    connect(txtpass1, &QLineEdit::textEdited, this, [this] {
        // A changed old password must be confirmed again; a changed new password must be
        // typed again in the second box before Save.
        if (UserEditMode == 1 && oldConfirmed_) {
            oldConfirmed_ = false;
            cmDelete->setEnabled(false);
        }
        saveRule();
    });
    connect(txtPass2, &QLineEdit::textChanged, this, [this] { saveRule(); });
    connect(cmAdd, &QPushButton::clicked, this, [this] { add(); });
    connect(cmEdit, &QPushButton::clicked, this, [this] { edit(); });
    connect(cmSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmDelete, &QPushButton::clicked, this, [this] { deleteUser(); });
    connect(cmcancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(cmexit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(cmcancel, cmexit);
    entry_.watch(txtUserName, {cboStat}, [this](const QString& id, ui::Proposals::By) { return lookUpUser(id); });

    // Load: the theme, the company label, the first role; then the first-run hand-over.
    chrome_.apply(*this);
    offerGrantableRoles();
    cboStat->setCurrentIndex(0);
    txtComCode->setText(QStringLiteral("001"));
    if (state().FirstRunAdminPreselect) {
        state().FirstRunAdminPreselect = false;
        txtComCode->clear();
        txtComCode->setEnabled(false);
        cboStat->setCurrentIndex(cboStat->findText(UserAccounts::adminRole()));
    }
    newRole_ = cboStat->currentText();
    guarded([this] { entry_.refresh(); });
    txtUserName->setFocus(Qt::OtherFocusReason);
}

a04frmGetPass::~a04frmGetPass() = default;

UserAccounts a04frmGetPass::accounts() { return UserAccounts(state().db(), state().settings().PrivilegedUser, hashStrength); }

bool a04frmGetPass::adminActing()
{
    bool admin = false;
    guarded([&] { admin = accounts().isAdmin(state().CurrentUser); });
    return admin;
}

void a04frmGetPass::offerGrantableRoles()
{
    // The list holds the roles the acting user may give, and keeps its choice where it still may.
    // When the acting user may give none (the first run has just ended with nobody logged in),
    // the list keeps showing its last choice, the role just saved, and offers nothing else.
    QStringList offered;
    if (!guarded([&] { offered = accounts().grantableRoles(state().CurrentUser); })) offered.clear();
    const QString chosen = cboStat->currentText();
    const bool choice = !offered.isEmpty();
    if (!choice && !chosen.isEmpty()) offered = {chosen};
    const QSignalBlocker block(cboStat);
    cboStat->clear();
    cboStat->addItems(offered);
    cboStat->setCurrentIndex(std::max(0, static_cast<int>(offered.indexOf(chosen))));
    cboStat->setEnabled(choice);
}

bool a04frmGetPass::changeRefused()
{
    // The refusals that do not depend on the passwords come before they are typed, and leave
    // the ID and the role as they are.
    return refused([&] { accounts().checkChange(txtUserName->text(), cboStat->currentText(), state().CurrentUser); });
}

void a04frmGetPass::passwordCaptions(bool change)
{
    Password->setText(change ? QStringLiteral("Old Password") : QStringLiteral("Password"));
    Label3->setText(change ? QStringLiteral("New Password") : QStringLiteral("Confirm Password"));
}

ui::Proposals::Found a04frmGetPass::lookUpUser(const QString& id)
{
    ui::Proposals::Found found;
    std::optional<UserRow> row;
    QByteArray version;
    if (!id.isEmpty()) row = accounts().find(id, version);
    if (!row) {
        // A new ID: the role the list showed when the entry began, where the list still offers it.
        found.proposal = {{cboStat, cboStat->findText(newRole_) >= 0 ? newRole_ : cboStat->itemText(0)}};
        found.apply = [this] {
            UserEditMode = 0;
            loadedVersion_.clear();
        };
        return found;
    }
    found.row = core::nameKey(row->name);
    found.proposal = {{cboStat, row->role}};
    found.apply = [this, row = *row, version] {
        UserEditMode = 1;
        StoredPassword = row.passwordHash;
        loadedVersion_ = version;
        txtpass1->clear();
        txtPass2->clear();
    };
    return found;
}

void a04frmGetPass::lookup()
{
    if (!guarded([&] { entry_.refresh(); })) return;
    if (txtUserName->text().isEmpty()) {
        cmAdd->setEnabled(false);
        cmEdit->setEnabled(false);
        return;
    }
    cmAdd->setEnabled(UserEditMode == 0);
    cmEdit->setEnabled(UserEditMode == 1);
    cmSave->setEnabled(false);
}

void a04frmGetPass::add()
{
    bool firstRun = false;
    if (!guarded([&] { firstRun = accounts().firstRun(); })) return;
    // The company's first user is its Admin.
    if (firstRun) cboStat->setCurrentIndex(cboStat->findText(UserAccounts::adminRole()));
    if (changeRefused()) return;
    passwordCaptions(false);
    ui::setEnabledAll({cboStat, txtUserName, cmAdd, cmEdit, cmexit, cmSave}, false);
    txtpass1->setEnabled(true);
    txtpass1->setFocus(Qt::OtherFocusReason);
    UserEditMode = 0;
    oldConfirmed_ = false;
}

void a04frmGetPass::edit()
{
    if (changeRefused()) return;
    cboStat->setEnabled(false);
    txtUserName->setEnabled(false);
    txtpass1->setEnabled(true);
    txtPass2->setEnabled(true);
    txtpass1->setFocus(Qt::OtherFocusReason);
    cmexit->setEnabled(false);
    cmSave->setEnabled(false);
    cmEdit->setEnabled(false);
    passwordCaptions(true);
    UserEditMode = 1;
    oldConfirmed_ = false;
    // An Admin may set a new password without knowing the old one. Delete waits for the
    // confirmed old password, and is offered to the roles that manage users (the rules refuse
    // the rest, such as an Admin's row deleted by a non-Admin).
    adminEditing_ = adminActing();
    managerEditing_ = false;
    guarded([&] { managerEditing_ = accounts().managesUsers(state().CurrentUser); });
    cmDelete->setEnabled(false);
}

bool a04frmGetPass::leaveFirstPassword()
{
    txtpass1->setFrame(false);
    if (txtpass1->text().isEmpty()) return false;
    if (UserEditMode == 0) {
        txtPass2->setEnabled(true);
        txtPass2->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (oldConfirmed_) {
        txtPass2->setFocus(Qt::OtherFocusReason);
        return true;
    }
    UserRow stored{txtUserName->text(), StoredPassword, cboStat->currentText()};
    if (!UserAccounts::passwordMatches(stored, txtpass1->text())) {
        messages().notify(QStringLiteral("Password Mismatched"), core::Style::Refusal);
        txtpass1->selectAll();
        txtpass1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    oldConfirmed_ = true;
    cmDelete->setEnabled(managerEditing_);
    saveRule();
    txtPass2->setFocus(Qt::OtherFocusReason);
    return true;
}

void a04frmGetPass::saveRule()
{
    if (txtPass2->text().isEmpty()) {
        cmSave->setEnabled(false);
    } else if (UserEditMode == 1) {
        // A password changes with the confirmed old password, or by an Admin.
        cmSave->setEnabled(oldConfirmed_ || adminEditing_);
    } else {
        cmSave->setEnabled(txtPass2->text() == txtpass1->text());
    }
}

void a04frmGetPass::leaveSecondPassword()
{
    txtPass2->setFrame(false);
    if (UserEditMode != 0 || txtPass2->text().isEmpty()) return;
    if (txtPass2->text() != txtpass1->text()) {
        messages().notify(QStringLiteral("Password Mismatch"), core::Style::Refusal);
        txtPass2->clear();
        cmSave->setEnabled(false);
        return;
    }
    cmSave->setFocus(Qt::OtherFocusReason);
}

void a04frmGetPass::save()
{
    if (!cmSave->isEnabled()) return;
    if (messages().ask(QStringLiteral("Do you want to save this."), core::Style::Question) == core::Answer::Yes) {
        UserAccounts::Change ch;
        ch.id = txtUserName->text();
        ch.role = cboStat->currentText();
        ch.newPassword = txtPass2->text();
        ch.oldPassword = UserEditMode == 1 ? txtpass1->text() : QString();
        ch.actingUser = state().CurrentUser;
        ch.loaded = loadedVersion_;
        bool firstRun = false;
        guarded([&] { firstRun = accounts().firstRun(); });
        bool stale = false;
        guarded([&] { stale = !whileStillStored([&] { accounts().save(ch); }, [&] { showStoredUser(ch.id); }); });
        if (stale) return;
        bool firstUserSaved = false;
        if (firstRun) guarded([&] { firstUserSaved = !accounts().firstRun(); });
        if (firstUserSaved) {
            // The company's first user is saved and the first run over: the window says so, and
            // Exit (to the log-in) is the way on.
            startState();
            cmexit->setFocus(Qt::OtherFocusReason);
            messages().notify(QStringLiteral("The user '%1' is saved: the company's first user, an Admin. Press Exit to log "
                                             "in.")
                                  .arg(core::nameText(ch.id)),
                              core::Style::Notice);
            return;
        }
    }
    startState();
    // The role list keeps its last choice.
}

void a04frmGetPass::showStoredUser(const QString& id)
{
    // The user as stored now, looked up again after a refused Save or Delete.
    startState();
    txtUserName->setText(id);
}

void a04frmGetPass::deleteUser()
{
    const QString id = txtUserName->text();
    const QString role = cboStat->currentText();
    int deleted = 0;
    bool stale = false;
    if (!guarded([&] {
            stale = !whileStillStored([&] { deleted = accounts().remove(id, role, state().CurrentUser, loadedVersion_); },
                                      [&] { showStoredUser(id); });
        }))
        return;
    if (stale) return;
    if (deleted == 0) {
        messages().notify(QStringLiteral("No user '%1' has the role '%2': nothing was deleted.").arg(id, role),
                          core::Style::Notice);
        return;
    }
    cmDelete->setEnabled(false);
    txtUserName->clear();
    txtpass1->clear();
    txtPass2->clear();
}

void a04frmGetPass::startState()
{
    // The role list keeps its choice: the role proposed for the next new ID.
    const QString chosen = cboStat->currentText();
    cmSave->setEnabled(false);
    cmDelete->setEnabled(false);
    cmEdit->setEnabled(false);
    cmexit->setEnabled(true);
    txtUserName->clear();
    txtpass1->clear();
    txtPass2->clear();
    cboStat->setEnabled(true);
    txtUserName->setEnabled(true);
    txtpass1->setEnabled(false);
    txtPass2->setEnabled(false);
    passwordCaptions(false);
    offerGrantableRoles();  // saving the first user, say, changes them
    UserEditMode = 0;
    oldConfirmed_ = false;
    adminEditing_ = false;
    managerEditing_ = false;
    newRole_ = chosen;
    entry_.startEntry();
    guarded([this] { entry_.refresh(); });
}

void a04frmGetPass::cancel()
{
    startState();
    entry_.startEntry();
    cboStat->setCurrentIndex(std::max(0, cboStat->findText(UserAccounts::adminRole())));
    newRole_ = cboStat->currentText();
    guarded([this] { entry_.refresh(); });
    cmAdd->setEnabled(false);
    txtUserName->setFocus(Qt::OtherFocusReason);
}

void a04frmGetPass::exitForm()
{
    auto outcome = UserAccounts::ExitOutcome::ShowLogIn;
    const bool ok = guarded([&] { outcome = accounts().exit(); });
    QWidget* caller = parentWidget();
    closeForm();
    if (ok && outcome == UserAccounts::ExitOutcome::ShowLogIn) env().showModal(QStringLiteral("a03frmGate"), caller);
    if (ok && outcome == UserAccounts::ExitOutcome::FirstRunAbandoned) {
        // The company details went with the abandoned run: the caption is the one of a main
        // window with no company open.
        state().OpenCompanyName.clear();
        if (QWidget* main = env().mainWindow()) main->setWindowTitle(loadCaption(state()));
    }
}

}  // namespace shell
