#pragma once
#include "accounts/ChartOfAccounts.h"
#include "accounts/WindowParts.h"
#include "ui/RecordListWindow.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace accounts {

// The heads of accounts window: adds, renames, reclassifies and deletes heads (level-0 rows);
// head codes are generated, built-in and party heads are protected.
class b02frmHofAcc : public ui::RecordListWindow {
    Q_OBJECT
public:
    explicit b02frmHofAcc(ui::Env& env, QWidget* parent = nullptr);

    void add() override;
    void save() override;
    void deleteRecord() override;
    void cancel() override;
    void editCurrentRow() override;
    // FillHeadGrid: the active heads but the party heads, in the chosen order.
    void fillGrid() override;

    // Controls, named as the window's design names them (the shared ones in ui::RecordListWindow).
    QLabel* Label2;
    QLineEdit* txtName;
    QLabel* Label8;
    QComboBox* cboType;
    // Present and hidden: they carry the values Save writes.
    QLineEdit* txtCode;
    QLineEdit* txtStatus;
    QLabel* lblCon;
    QLineEdit* txtOpBal;
    QLineEdit* txtBuAm;
    QLineEdit* txtAdd;
    QLineEdit* txtTel;
    QLineEdit* txtEmail;
    QGroupBox* Frame4;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QGroupBox* Frame3;
    QRadioButton* optActive;
    QRadioButton* optInactive;
    QGroupBox* Frame5;
    QRadioButton* optParent;
    QRadioButton* optChild;
    QLineEdit* txtComCode;

private:
    void build();
    void load();
    void codeChanged();
    void clearHeadEntry();
    void clearHeadFields();
    void setEntryEnabled(bool on);
    void setActiveFlag(const QString& flag);
    void refuseBuiltIn(const char* message);

    std::unique_ptr<ChartOfAccounts> chart_;
    // True after a confirmed double-click: Save updates the loaded head; otherwise Save adds.
    bool editing_ = false;
    // The head in the boxes as read (ChartRow::version): Save and Delete go ahead only over it.
    QByteArray loadedVersion_;
    // After a refusal over a head changed or removed meanwhile: the boxes show it as stored now
    // (the edit goes on from there), or the edit of a head that is gone ends.
    void reshowStored();
};

}  // namespace accounts
