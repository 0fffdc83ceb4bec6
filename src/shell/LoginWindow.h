#pragma once
#include "shell/Login.h"
#include "ui/Chrome.h"
#include "ui/Form.h"

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The log-in window: admits one user of the open company. The password is checked against the
// stored hash when Enter is pressed in the password box or the box is left, never per keystroke;
// the user and role become current only when OK logs the user in, and the main window then shows
// the role's menus. The hint label Abc shows AppState::LoginHint (the practice hint written by
// Open File; empty otherwise).
class a03frmGate : public ui::Form {
    Q_OBJECT
public:
    explicit a03frmGate(ui::Env& env, QWidget* parent = nullptr);

    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QLineEdit* Text1;  // focus relay below the visible area
    QLabel* Abc;
    QLabel* lblComName;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label23;
    QLabel* Label26;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape5;
    QFrame* Shape6;
    QFrame* Shape7;
    QLabel* Image1;
    QLabel* Image2;

    // True while a password check waits for the delay that follows repeated failures.
    bool checkWaiting() const { return checkWaiting_; }

private:
    ui::Chrome chrome_{this};

    void buildControls();
    void applyTheme();
    void userEdited();
    void lookUpUser();
    void requestPasswordCheck(bool byEnter);
    void checkPasswordNow();
    void logInClicked();

    LoginThrottle& throttle();

    std::optional<UserRow> user_;  // the user the user box accepted
    bool verified_ = false;        // the password box holds that user's password
    bool checkWaiting_ = false;
    LoginThrottle ownThrottle_;  // when there is no main window to keep the count
};

}  // namespace shell
