#pragma once
#include "core/PasswordHash.h"
#include "ui/Chrome.h"
#include "ui/Form.h"
#include "ui/Proposals.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class UserAccounts;

// The user settings window: adds users, changes a user's password and role, deletes users.
// The window lists no users; the operator types the ID. Who may do what is decided by
// UserAccounts; the window offers only what the acting user may do and shows one message per
// event. Exit shows the log-in window while a user can log in; on an abandoned first run it
// leaves the company without details so that the next opening starts the first run again.
class a04frmGetPass : public ui::Form {
    Q_OBJECT
public:
    explicit a04frmGetPass(ui::Env& env, QWidget* parent = nullptr);
    ~a04frmGetPass() override;

    void add();
    void edit();
    void save();
    void deleteUser();
    void cancel();
    void exitForm() override;

    // The cost of the password hashes written (tests use the fast one).
    core::PasswordHash::Strength hashStrength = core::PasswordHash::Strength::Interactive;

    QLineEdit* txtUserName;
    QComboBox* cboStat;
    QLineEdit* txtpass1;
    QLineEdit* txtPass2;
    QLabel* Password;
    QLabel* Label3;
    QPushButton* cmAdd;
    QPushButton* cmEdit;
    QPushButton* cmSave;
    QPushButton* cmDelete;
    QPushButton* cmcancel;
    QPushButton* cmexit;
    QLineEdit* txtComCode;
    QLabel* lblCompanyName;
    QLabel* lblComName;
    QLabel* Label23;
    QLabel* Label26;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape4;
    QFrame* Shape5;
    QLabel* Image2;

private:
    UserAccounts accounts();
    bool adminActing();
    // The ID box changed: the entry shows the stored user of the ID, or a new one (ui::Proposals),
    // and Add and Edit follow.
    void lookup();
    ui::Proposals::Found lookUpUser(const QString& id);
    void offerGrantableRoles();
    bool changeRefused();       // true, after its notice, when the acting user may not make the change
    bool leaveFirstPassword();  // false when the box is empty or the old password was refused
    void leaveSecondPassword();
    void saveRule();
    void startState();
    void showStoredUser(const QString& id);
    void passwordCaptions(bool change);

    QString StoredPassword;     // the hash of the ID last found
    QByteArray loadedVersion_;  // that user's row as found (UserAccounts::find); empty: none
    int UserEditMode = 0;       // 0 new user, 1 change of an existing user
    bool oldConfirmed_ = false;
    bool adminEditing_ = false;    // an Admin pressed Edit
    bool managerEditing_ = false;  // a user whose role manages users pressed Edit
    bool enterLeaving_ = false;    // Enter already ran the first box's leave-step
    // The ID box and the role list its lookup fills: a role chosen for a new ID stays through the
    // stored IDs it is typed through, one chosen over a stored user's stays that user's.
    ui::Proposals entry_{this};
    // The role a new ID is proposed: the list's choice when the entry began.
    QString newRole_;

    ui::Chrome chrome_{this};
};

}  // namespace shell
