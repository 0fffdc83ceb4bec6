#pragma once
#include "accounts/AccountKinds.h"
#include "accounts/ChartOfAccounts.h"
#include "accounts/WindowParts.h"
#include "ui/Proposals.h"
#include "ui/RecordListWindow.h"

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace accounts {

// The account window family: the general account window and the four party windows are this one
// window, driven by one row of the account-window table (AccountKinds.h).
class AccountWindow : public ui::RecordListWindow {
    Q_OBJECT
public:
    AccountWindow(ui::Env& env, const AccountWindowKind& kind, QWidget* parent = nullptr);

    const AccountWindowKind& kind() const { return kind_; }
    bool generatedCodes() const { return generated_; }
    // The account shown last is a built-in row of the template (Delete refuses it).
    bool builtInAccount() const { return builtInAccount_; }
    // The code of the selected head, or empty.
    QString headCode() const;
    // True when the selected head's accounts are this window's to add, edit and delete.
    bool ownHead() const;

    // Exit: clears CallerContext and closes. Esc and the close box come here too.
    void exitForm() override;
    void done(int result) override;

    void add() override;
    void save() override;
    void deleteRecord() override;
    void cancel() override;
    void editCurrentRow() override;
    // FillAccountGrid: the accounts of the selected head in the chosen order.
    void fillGrid() override;

    // Controls, named as the window's design names them (the shared ones in ui::RecordListWindow).
    QLabel* Label16;
    QComboBox* cboParent;
    QPushButton* cmdS1;
    QLabel* Label11;
    QLineEdit* txtCode;
    QLabel* Label2;
    QLineEdit* txtname;
    QLabel* Label10;
    QLineEdit* txtemail;
    QLabel* Label3;
    QLineEdit* txtAdd;
    QLabel* Label5;
    QLineEdit* txttel;
    QLabel* Label12;
    QLineEdit* txtDisPer;
    QLabel* Label4;
    QLineEdit* txtOpBal;
    QGroupBox* Frame3;
    QLabel* Label9;
    QRadioButton* optActive;
    QRadioButton* optInactive;
    QLabel* Image2;
    // Present and hidden: they carry values between a load and Save.
    QLabel* Label8;
    QComboBox* cboType;
    QLineEdit* txtStatus;
    QLabel* Label7;
    QLineEdit* txtBuAm;
    QLabel* lblCon;
    QGroupBox* Frame4;
    QLabel* Label6;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QLineEdit* txtComCode;
    QWidget* Shape1;

private:
    void build();
    void setUpKeys();
    void load();
    void fillParentHeads();
    void headSelected();
    // The code box changed or was left: the entry shows the code's account (ui::Proposals).
    // Leaving the box takes the account's own status from the read shown.
    void codeChanged();
    void codeLeft();
    void lookUpCode(bool leaving);
    // Puts a code in the box and reads its row into every box, whatever the boxes stood for.
    void readCode(const QString& code);
    std::optional<ChartRow> ownAccount(const QString& code) const;
    // What a code proposes: the stored account of this window's head, whole, with its version,
    // or the empty boxes of a new account.
    ui::Proposals::Found lookUpAccount(const QString& code);
    void clearAccountFields();
    void clearEntryBoxes();
    void listState();
    void setEntryEnabled(bool on);
    void setActiveFlag(const QString& flag);
    // Characters the percentage box takes when typed into.
    int percentMaxLength() const;
    void setStatusText(const QString& status);
    void focusSaveIf(bool condition);
    AccountEntry entryFromBoxes(bool& ok);

    const AccountWindowKind& kind_;
    std::unique_ptr<ChartOfAccounts> chart_;
    bool generated_ = true;
    bool builtInAccount_ = false;
    QString context_;
    // The code of the account loaded for editing (a level-1 row of the selected head), or empty.
    QString loadedCode_;
    // The account in the boxes as read (ChartRow::version): Save and Delete go ahead only over it.
    QByteArray loadedVersion_;
    // That account's own status, from the same read.
    int loadedStatus_ = 0;
    // The type and status of the selected head, a new account's.
    QString headType_;
    int headStatus_ = 0;
    // The code box and the boxes its lookup fills.
    ui::Proposals entry_{this};
    // After a refusal over an account changed or removed meanwhile: the boxes show it as stored
    // now (the edit goes on from there), or the edit of an account that is gone ends.
    void reshowStored();
};

// The window classes, by the names other windows open them with.
class b03frmChartoAcc : public AccountWindow {
public:
    explicit b03frmChartoAcc(ui::Env& env, QWidget* parent = nullptr);
};
class b04frmCustomer : public AccountWindow {
public:
    explicit b04frmCustomer(ui::Env& env, QWidget* parent = nullptr);
};
class b05frmSupplier : public AccountWindow {
public:
    explicit b05frmSupplier(ui::Env& env, QWidget* parent = nullptr);
};
class b06frmBoth : public AccountWindow {
public:
    explicit b06frmBoth(ui::Env& env, QWidget* parent = nullptr);
};
class b07frmEmployee : public AccountWindow {
public:
    explicit b07frmEmployee(ui::Env& env, QWidget* parent = nullptr);
};

}  // namespace accounts
