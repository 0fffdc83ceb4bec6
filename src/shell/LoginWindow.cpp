#include "shell/LoginWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "shell/MainWindow.h"
#include "shell/MenuTree.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

QFrame* shape(const char* name, QWidget* parent, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFixedHeight(height);
    return f;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Focus changes that come from the window losing activation or a popup are not the user leaving
// the box.
bool userLeftBox(QEvent* event)
{
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

a03frmGate::a03frmGate(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a03frmGate"));
    setWindowTitle(QString());  // the window's title is its "Log In" label
    buildControls();
    applyTheme();
    showCompanyName(lblComName);
    Abc->setText(state().LoginHint);

    keys().enterMovesTo(txtUser, txtPassword);
    keys().enterRuns(txtPassword, [this] { requestPasswordCheck(true); });
    keys().enterRuns(cmdOk, [this] { cmdOk->click(); });
    keys().enterRuns(cmdCancel, [this] { cmdCancel->click(); });
    txtUser->installEventFilter(this);
    txtPassword->installEventFilter(this);
    Text1->installEventFilter(this);

    connect(txtUser, &QLineEdit::textChanged, this, [this] { userEdited(); });
    connect(txtPassword, &QLineEdit::textChanged, this, [this] {
        // A verified password stays verified only while it stands unchanged.
        verified_ = false;
        cmdOk->setEnabled(false);
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { guarded([this] { logInClicked(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });

    setTabOrder(txtUser, txtPassword);
    setTabOrder(txtPassword, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    txtUser->setFocus();
}

void a03frmGate::buildControls()
{
    Label26 = label("Label26", QString(), this);
    Label26->setFixedHeight(12);
    Label23 = label("Label23", QStringLiteral("Log In"), this);
    QFont title = Label23->font();
    title.setPointSize(title.pointSize() + 6);
    title.setBold(true);
    Label23->setFont(title);

    Shape3 = shape("Shape3", this, 4);
    Shape6 = shape("Shape6", this, 4);
    Shape7 = shape("Shape7", this, 4);
    Shape5 = shape("Shape5", this, 2);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));

    Image1 = label("Image1", QString(), this);
    Image1->setFixedSize(160, 160);
    Image2 = label("Image2", QString(), this);

    lblComName = label("lblComName", QStringLiteral("Company Name"), this);
    Label2 = label("Label2", QStringLiteral("User ID"), this);
    Label1 = label("Label1", QStringLiteral("Password"), this);
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setMaxLength(20);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // one "*" a character
    Label2->setBuddy(txtUser);
    Label1->setBuddy(txtPassword);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    Abc = label("Abc", QString(), this);

    // The relay box sits below the visible area; it is not part of the layout.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(0, 5000, 20, 20);
    Text1->setFocusPolicy(Qt::ClickFocus);  // reached only by the relay, never by Tab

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
    const QColor theme = ui::themeColor(state());
    for (QFrame* f : {Shape3, Shape6, Shape7}) ui::fillShape(f, theme);
    const QString border = QStringLiteral("QFrame#%1 { border: 1px solid %2; }");
    Shape1->setStyleSheet(border.arg(Shape1->objectName(), theme.name()));
    Shape2->setStyleSheet(border.arg(Shape2->objectName(), theme.name()));
    ui::setBackColor(Label26, theme);
    ui::setTextColor(Label23, theme);
    ui::showPicture(Image1, state(), state().BackgroundPicture());
}

LoginThrottle& a03frmGate::throttle()
{
    // The main window keeps the count for the whole run, so a new log-in window does not clear it.
    if (auto* main = qobject_cast<a00MDIPview*>(env().mainWindow())) return main->loginThrottle();
    return ownThrottle_;
}

bool a03frmGate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && userLeftBox(event)) {
        if (watched == txtUser) lookUpUser();
        else if (watched == txtPassword && !txtPassword->text().isEmpty()) requestPasswordCheck(false);
    } else if (event->type() == QEvent::FocusIn && watched == Text1) {
        if (cmdOk->isEnabled()) cmdOk->setFocus(Qt::OtherFocusReason);
    }
    return ui::Form::eventFilter(watched, event);
}

void a03frmGate::userEdited()
{
    // Another user ID withdraws the accepted user and any password checked for them.
    user_.reset();
    verified_ = false;
    cmdOk->setEnabled(false);
    if (!txtPassword->text().isEmpty()) txtPassword->clear();
}

void a03frmGate::lookUpUser()
{
    const QString typed = txtUser->text();
    if (typed.isEmpty() || user_) return;
    std::optional<UserRow> found;
    if (!guarded([&] { found = findUser(state().db(), typed); })) return;
    if (!found) {
        messages().notify(QStringLiteral("'") + typed + QStringLiteral("' is not a valid User."), core::Style::Notice);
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
    if (verified_ || checkWaiting_) return;
    const auto wait = throttle().remaining();
    if (wait.count() > 0) {
        // Repeated failures: the check runs once the delay has passed; the box is frozen till then.
        checkWaiting_ = true;
        txtPassword->setReadOnly(true);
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
    if (user_) {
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
    txtPassword->clear();
    txtPassword->setFocus(Qt::OtherFocusReason);
}

void a03frmGate::logInClicked()
{
    if (!verified_ || !user_) return;
    if (!isKnownRole(user_->role)) {
        messages().notify(QStringLiteral("The role '%1' of user '%2' is not known. Nobody is logged in.")
                              .arg(user_->role, user_->name),
                          core::Style::Refusal);
        txtPassword->clear();
        txtPassword->setFocus(Qt::OtherFocusReason);
        return;
    }
    logIn(state(), *user_);
    if (auto* main = qobject_cast<a00MDIPview*>(env().mainWindow())) main->showLoggedIn(user_->role);
    closeForm(QDialog::Accepted);
}

}  // namespace shell
