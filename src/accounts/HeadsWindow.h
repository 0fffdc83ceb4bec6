#pragma once
#include "accounts/ChartOfAccounts.h"
#include "accounts/WindowParts.h"
#include "ui/Form.h"
#include "ui/Grid.h"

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
class b02frmHofAcc : public ui::Form {
    Q_OBJECT
public:
    explicit b02frmHofAcc(ui::Env& env, QWidget* parent = nullptr);

    // The window's actions, also driven by tests.
    void add();
    void save();
    void deleteHead();
    void cancel();
    // The grid double-click: edit the current row (the header row is not a record).
    void editCurrentRow();
    void fillHeadGrid();

    QLabel* lblComName;
    QLabel* Label2;
    QLineEdit* txtName;
    QLabel* Label8;
    QComboBox* cboType;
    SortOptions sort;
    QTableWidget* MSFlexGrid1;
    QPushButton* cmdAdd;
    QPushButton* cmdSave;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdExit;
    ThemePieces theme;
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
    void setHeadButtons(bool flag);
    void clearHeadEntry();
    void clearHeadFields();
    void setEntryEnabled(bool on);
    void setActiveFlag(const QString& flag);
    void refuseBuiltIn(const char* message);

    std::unique_ptr<ChartOfAccounts> chart_;
    ui::Grid grid_;
    // True after a confirmed double-click: Save updates the loaded head; otherwise Save adds.
    bool editing_ = false;
};

}  // namespace accounts
