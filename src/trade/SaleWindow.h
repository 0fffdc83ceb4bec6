#pragma once
#include "trade/MemoStore.h"
#include "trade/MemoTotals.h"
#include "ui/Chrome.h"
#include "ui/Form.h"

#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace reports {
class ReportControl;
}

namespace trade {

// The sale memo window: the customer and the start of billing, the lines staged per user, the
// money footer, the save of the memo and the customer's figures.
class c09frmSale : public ui::Form {
    Q_OBJECT
public:
    explicit c09frmSale(ui::Env& env, QWidget* parent = nullptr);
    ~c09frmSale() override;

    // --- what the window does, callable by the controls and by tests ---------------------------
    // The customer box changed: the walk-in name box and the customer's figures follow.
    void partyPicked();
    // Enter in (or leaving) the customer box: a typed code, or its last characters, is looked up.
    void findCustomerByCode(bool byEnter);
    void startBilling();
    // The item code box changed: the item's fields, stock and serial list follow.
    void loadLineItem();
    void codeEnter();
    void openItemSearch();
    void closeItemSearch();
    void pickSearchedItem();
    void openItemList();
    void quantityEnter();
    void stageLine();
    void deleteStagedLine();
    void gridRowClicked(int row);
    void save();
    void createCustomer();
    void cancel();
    void exitForm() override;
    // The stored memo selected in the memo list: reopened for editing, deleted while open,
    // printed, and the memo of a serial number found and printed.
    void editMemo();
    void deleteMemo();
    void printMemo(bool slip);
    void searchSerial();
    void fillLineGrid();
    void refreshBillTotal();
    void clearMemoForm();
    // Shows the figures and the balance of the customer in the box.
    void showPartyFigures();

    bool MemoEditMode = false;
    const MemoTotals& totals() const { return totals_; }

    // --- controls, named as the window's design names them -------------------------------------
    QLabel* lblComName;
    QLabel* Image1;
    QLabel* imgLOGO;
    QFrame* Shape2;
    QFrame* Shape16;
    QFrame* Shape17;

    QGroupBox* Frame2;
    QLabel* Label1;
    QDateEdit* DTPicker1;
    QLabel* Label2;
    QComboBox* cboCust;
    QPushButton* cmdAdd;
    QPushButton* cmdCOA;
    QLabel* Label3;
    QLineEdit* txtComCustName;
    QLabel* Label4;
    QComboBox* cboProject;
    QLabel* Label5;
    QLineEdit* txtBillNo;

    QGroupBox* Frame4;
    QLabel* Label6;
    QLineEdit* txtCode;
    QPushButton* cmdlist;
    QPushButton* cmdDelete;
    QLabel* lbllbl;
    QLineEdit* lblItemSearch;
    QListWidget* cboItem;
    QLabel* Label7;
    QLabel* txtItem;
    QLabel* Label8;
    QComboBox* txtdes;
    QLabel* Label9;
    QLineEdit* txtWar;
    QLabel* Label10;
    QLabel* lblStock;
    QLabel* txtUnit2;
    QLabel* Label11;
    QLineEdit* txtQuantity;
    QLabel* txtUnit;
    QLabel* Label12;
    QLineEdit* txtRate;
    QLabel* Label13;
    QLineEdit* txtamount;
    QPushButton* cmdSave;
    QTableWidget* MSFlexGrid1;
    QLabel* lblPP;

    QGroupBox* Frame3;
    QLabel* Label14;
    QComboBox* cboacc;
    QPushButton* cmdS1;
    QLabel* Label15;
    QLineEdit* txtPageNo;
    QLabel* Label16;
    QLineEdit* txtnote;
    QLabel* Label17;
    QLineEdit* txtF1;
    QLabel* Label18;
    QLabel* lblTotalSell;
    QLabel* Label19;
    QLineEdit* txtDisPer;
    QLabel* Label20;
    QLineEdit* txtDiscount;
    QLabel* Label21;
    QLineEdit* txtVatPer;
    QLabel* Label22;
    QLineEdit* txtVat;
    QLabel* Label23;
    QLabel* txtATP;
    QLabel* Label24;
    QLineEdit* txtPaidAmount;
    QLabel* Label25;
    QLabel* txtDueAdv;
    QLabel* Label28;
    QComboBox* cboMemo;
    QPushButton* cmdEdit;
    QPushButton* cmdprint;
    QPushButton* cmdPrint2;
    QPushButton* cmdChallan;
    QRadioButton* optCash;
    QRadioButton* optCheque;
    QRadioButton* optCard;
    QLineEdit* txtmop;

    QLabel* Label29;
    QLabel* lblTotalInvoice;
    QLabel* Label30;
    QLabel* lblTotalSale;
    QLabel* Label31;
    QLabel* lblTotalDis;
    QLabel* Label32;
    QLabel* lblTotalPaid;
    QLabel* Label27;
    QLabel* lblTotBal;

    QGroupBox* frmSN;
    QLabel* lblSN;
    QPushButton* cmdSearch;
    QPushButton* Cancel;

    QLabel* Label26;
    QLabel* lblHelp;
    QCheckBox* chkLabel;
    QPushButton* cmdSSAve;
    QPushButton* cmdMemoDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdExit;

    std::unique_ptr<reports::ReportControl> CrystalReport1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::Chrome chrome_{this};
    void buildControls();
    void wireControls();
    void load();
    void fillCustomers(bool activeOnly);
    void fillPayAccounts();
    void fillProjects();
    void fillMemoList();
    void memoListClicked();
    MemoStore memoStore() const;
    // Shows a reopened memo: the window in its billing state, the header fields and the footer.
    void returnToScreen(const QString& number, const MemoHeader& h);
    void launchInvoice(const QString& baseName, const QString& number);
    void setBillingState(bool billing);
    void setFooterEnabled(bool enabled);
    void clearLineFields();
    void showTotals();
    void footerEdited(MemoTotals::Field field, const QString& text);
    void proposeAmount();
    QString partyCode() const;
    QString memoDate() const;

    MemoTotals totals_;
    bool syncing_ = false;
    bool lookingUp_ = false;
};

}  // namespace trade
