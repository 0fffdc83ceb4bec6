/*
 * Runs the log-in gate: the user ID is looked up when its box is left, and the password is checked
 * on Enter or on leaving its box. The check is delayed by a LoginThrottle after repeated failures.
 * user_ holds the accepted row, verified_ says the typed password matched it, and checkWaiting_
 * marks a delayed check. Editing the ID clears all three along with the password, and editing the
 * password clears verified_. A match enables OK and moves the focus through the hidden Text1 to
 * OK. OK calls logIn, tells the main window the role and closes.
 */
#include "shell/LoginWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "shell/MainWindow.h"
#include "shell/MenuTree.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"
#include "ui/Widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

a03frmGate::a03frmGate(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a03frmGate"));
    setWindowTitle(QString());  // the window's title is its "Log In" label
    buildControls();
    applyTheme();
    // The hint is read once, at construction.
    Abc->setText(state().LoginHint);

    keys().enterMovesTo(txtUser, txtPassword);
    // Enter passes true, so an empty password brings a notice. Leaving the box passes false and
    // skips an empty box silently.
    keys().enterRuns(txtPassword, [this] { requestPasswordCheck(true); });
    keys().enterRuns(cmdOk, [this] { cmdOk->click(); });
    keys().enterRuns(cmdCancel, [this] { cmdCancel->click(); });
    keys().onLeave(txtUser, [this] { lookUpUser(); });
    keys().onLeave(txtPassword, [this] {
        if (!txtPassword->text().isEmpty()) requestPasswordCheck(false);
    });
    // The hidden relay box hands the focus on to OK once the password is verified.
    keys().onFocus(Text1, [this] {
        // When OK is still disabled, the focus stays in the relay box.
        if (cmdOk->isEnabled()) cmdOk->setFocus(Qt::OtherFocusReason);
    });

    connect(txtUser, &QLineEdit::textChanged, this, [this] { userEdited(); });
    connect(txtPassword, &QLineEdit::textChanged, this, [this] {
        // A verified password stays verified only while it stands unchanged.
        verified_ = false;
        cmdOk->setEnabled(false);
    });
    // logIn can raise core::Error (a look-alike of the privileged ID) or db::DbError, so the click
    // runs inside guarded.
    connect(cmdOk, &QPushButton::clicked, this, [this] { guarded([this] { logInClicked(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    keys().exits(cmdCancel, nullptr);

    // Text1 is left out of the tab chain.
    setTabOrder(txtUser, txtPassword);
    setTabOrder(txtPassword, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    txtUser->setFocus();
}

void a03frmGate::buildControls()
{
    Label26 = chrome_.band(12);
    Label23 = chrome_.title("Label23", QStringLiteral("Log In"), 6);

    // Plain strips without a border, filled with the theme colour.
    Shape3 = ui::named<QFrame>(this, "Shape3");
    Shape6 = ui::named<QFrame>(this, "Shape6");
    Shape7 = ui::named<QFrame>(this, "Shape7");
    Shape5 = ui::named<QFrame>(this, "Shape5");
    for (QFrame* f : {Shape3, Shape6, Shape7}) f->setFixedHeight(4);
    Shape5->setFixedHeight(2);
    chrome_.fill({Shape3, Shape6, Shape7});
    Shape1 = ui::named<QFrame>(this, "Shape1");
    Shape2 = ui::named<QFrame>(this, "Shape2");

    Image1 = chrome_.picture("Image1", ui::Chrome::Picture::Background);
    Image1->setFixedSize(160, 160);
    Image2 = ui::label(this, "Image2");

    lblComName = chrome_.companyLabel("lblComName", QStringLiteral("Company Name"));
    Label2 = ui::label(this, "Label2", QStringLiteral("User ID"));
    Label1 = ui::label(this, "Label1", QStringLiteral("Password"));
    txtUser = ui::box(this, "txtUser", 20);
    txtPassword = ui::box(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // one "*" a character
    Label2->setBuddy(txtUser);
    Label1->setBuddy(txtPassword);

    cmdOk = ui::button(this, "cmdOk", QStringLiteral("&Ok"));
    cmdOk->setEnabled(false);
    cmdCancel = ui::button(this, "cmdCancel", QStringLiteral("&Cancel"));

    Abc = ui::label(this, "Abc");

    // The relay box sits below the visible area; it is not part of the layout.
    Text1 = ui::box(this, "Text1");
    Text1->setGeometry(0, 5000, 20, 20);
    Text1->setFocusPolicy(Qt::ClickFocus);  // reached only by the relay, never by Tab

    // Shape2 carries the ID and password grid with the buttons, and Shape1 carries the picture.
    auto* boxes = new QGridLayout(Shape2);
    boxes->addWidget(Label2, 0, 0);
    boxes->addWidget(txtUser, 0, 1);
    boxes->addWidget(Label1, 1, 0);
    boxes->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    boxes->addLayout(buttons, 2, 0, 1, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(lblComName);
    right->addWidget(Shape6);
    right->addWidget(Shape2);
    right->addWidget(Abc);
    right->addStretch();

    auto* picture = new QVBoxLayout(Shape1);
    picture->setContentsMargins(2, 2, 2, 2);
    picture->addWidget(Image1);

    auto* body = new QHBoxLayout;
    body->addWidget(Shape1);
    body->addLayout(right, 1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(Label26);
    page->addWidget(Label23);
    page->addWidget(Shape3);
    page->addLayout(body);
    page->addWidget(Shape5);
    page->addWidget(Shape7);
    page->addWidget(Image2);
    resize(520, 300);
}

void a03frmGate::applyTheme()
{
    chrome_.border({Shape1, Shape2}, false);
    chrome_.apply(*this);
}

LoginThrottle& a03frmGate::throttle()
{
    // The main window keeps the count for the whole run, so a new log-in window does not clear it.
    if (auto* main = qobject_cast<a00MDIPview*>(env().mainWindow())) return main->loginThrottle();
    return ownThrottle_;
}

void a03frmGate::userEdited()
{
    // Another user ID withdraws the accepted user and any password checked for them.
    user_.reset();
    verified_ = false;
    cmdOk->setEnabled(false);
    // Clearing fires the password's textChanged, which resets verified_ and OK once more.
    if (!txtPassword->text().isEmpty()) txtPassword->clear();
}

void a03frmGate::lookUpUser()
{
    const QString typed = txtUser->text();
    // user_ is reset only by userEdited, so leaving an unchanged ID box again does no second
    // lookup.
    if (typed.isEmpty() || user_) return;
    std::optional<UserRow> found;
    // When guarded reports false, the lookup stops with user_ still empty.
    if (!guarded([&] { found = findUser(state().db(), typed); })) return;
    if (!found) {
        messages().notify(QStringLiteral("'") + typed + QStringLiteral("' is not a valid User."), core::Style::Notice);
        // Clearing fires userEdited, which also empties the password box.
        txtUser->clear();
        txtUser->setFocus(Qt::OtherFocusReason);
        return;
    }
    user_ = found;
}

void a03frmGate::requestPasswordCheck(bool byEnter)
{
    if (txtPassword->text().isEmpty()) {
        if (byEnter) messages().notify(QStringLiteral("Invalid Password"), core::Style::Notice);
        return;
    }
    // Blocks a second check while one is waiting, so timers cannot pile up.
    if (verified_ || checkWaiting_) return;
    // Worked delays: with 2 failures the wait is 1000 ms, and with 3 failures it is 2000 ms. From
    // 7 failures on, the doublings stop at 5 (32000 ms), which is capped to 30000 ms.
    const auto wait = throttle().remaining();
    if (wait.count() > 0) {
        // Repeated failures: the check runs once the delay has passed; the box is frozen till then.
        checkWaiting_ = true;
        txtPassword->setReadOnly(true);
        // The timer has this window as its context, so it is dropped when the window goes. The
        // callback tests the text again because editing the ID during the wait clears the
        // password.
        QTimer::singleShot(wait, this, [this] {
            checkWaiting_ = false;
            txtPassword->setReadOnly(false);
            if (!txtPassword->text().isEmpty() && !verified_) checkPasswordNow();
        });
        return;
    }
    checkPasswordNow();
}

void a03frmGate::checkPasswordNow()
{
    bool ok = false;
    // With no accepted user, ok stays false and the failure path below runs. An unknown ID
    // therefore counts as a failure and shows the same notice as a wrong password.
    if (user_) {
        // The busy cursor covers the argon2id verification.
        ui::WaitCursor wait;
        ok = passwordMatches(*user_, txtPassword->text());
    }
    if (ok) {
        throttle().succeeded();
        verified_ = true;
        cmdOk->setEnabled(true);
        Text1->setFocus(Qt::OtherFocusReason);  // relays to OK
        return;
    }
    throttle().failed();
    cmdOk->setEnabled(false);
    messages().notify(QStringLiteral("Invalid Password"), core::Style::Notice);
    // Clearing fires textChanged, so verified_ goes back to false.
    txtPassword->clear();
    txtPassword->setFocus(Qt::OtherFocusReason);
}

void a03frmGate::logInClicked()
{
    // Ignores the click unless a password was verified for the accepted user.
    if (!verified_ || !user_) return;
    // logIn would raise on an unknown role. Here the window refuses with a notice instead, and
    // clearing the password withdraws the verification.
    if (!isKnownRole(user_->role)) {
        messages().notify(
            QStringLiteral("The role '%1' of user '%2' is not known. Nobody is logged in.").arg(user_->role, user_->name),
            core::Style::Refusal);
        txtPassword->clear();
        txtPassword->setFocus(Qt::OtherFocusReason);
        return;
    }
    // If logIn raises, the steps below are skipped and the window stays open.
    logIn(state(), *user_);
    if (auto* main = qobject_cast<a00MDIPview*>(env().mainWindow())) main->showLoggedIn(user_->role);
    closeForm(QDialog::Accepted);
}

}  // namespace shell
