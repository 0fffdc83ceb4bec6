#pragma once
#include "db/Connection.h"
#include "db/StagingSession.h"
#include "trade/DocumentSession.h"
#include "trade/ReturnKind.h"
#include "trade/ReturnStore.h"
#include "ui/Chrome.h"
#include "ui/Form.h"
#include "ui/Proposals.h"

#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace reports {
class ReportControl;
}

namespace trade {

// The return window of one return kind: goods taken back from a customer against a stored sale
// memo, or sent back to a supplier against a stored purchase memo. The pick chain leads from a
// memo date to its parties, to a party's memos and to the memo's lines; lines are staged per user
// within the memo's quantities and stored as the memo's one return, which can be edited,
// deleted and printed.
class ReturnWindow : public ui::Form {
    Q_OBJECT
public:
    ReturnWindow(ui::Env& env, const ReturnKind& kind, QWidget* parent = nullptr);
    ~ReturnWindow() override;

    const ReturnKind& kind() const { return kind_; }

    // --- the pick chain ---------------------------------------------------------------------------
    void memoDatePicked();             // the memo date changed: its parties, the first one picked
    void partyPicked();                // the party's balance and memos, the first one picked
    void memoPicked();                 // the memo's lines, then its stored return
    void findStoredReturn();           // the stored-return box for the picked memo
    void memoLineClicked(int row);     // 1-based grid row
    void returnLineClicked(int row);   // 1-based grid row
    void paymentModeChosen(int mode);  // 0 cash, 1 cheque, 2 card

    // --- line entry -------------------------------------------------------------------------------
    void codeChanged();  // the code box's text changed
    void codeLeft();     // the code box was left
    void codeEnter();
    void proposeAmount();
    void rateLeft();
    void amountEnter();
    // The quantity limit, then the staged line; false for a refused line, which stays in the
    // entry boxes to be corrected.
    bool addLine();
    void deleteLines();  // the user's staged lines of the party and item
    void clearEntry();   // objNull: the six entry fields
    void fillReturnLineGrid();
    void refreshTotal();  // SM_GRID3

    // --- totals, store, edit, delete, print -------------------------------------------------------
    void totalChanged();
    void discountChanged();
    void receivedChanged();
    void save();
    void edit();
    void deleteReturn();
    // Cancel and Exit (Esc and the close box too) ask first while they would drop lines that
    // Save has not stored (DocumentSession).
    void cancel();
    void exitForm() override;
    void print();

    bool ReturnEditMode = false;
    QString PickedLineProfit;  // the "PL" cell of the memo line last picked (sale returns)
    QString ItemCategoryName;  // category of the item that Enter in the code box found
    reports::ReportControl& reportControl() { return *CrystalReport1; }

    // --- controls, named as the window's design names them -------------------------------------
    QFrame* Shape2;
    QFrame* Shape5;
    QFrame* Shape6;
    QLabel* Label25;
    QLabel* lblComName;
    QLabel* Label1;
    QDateEdit* DTPicker2;
    QLabel* Label2;
    QComboBox* cboCust;
    QLabel* Label3;
    QComboBox* cboBillNo;
    QLabel* Label4;
    QLineEdit* txtBillNo;
    QLabel* Label5;
    QLineEdit* txtAccBalance;

    QGroupBox* ItemFram;
    QLabel* Label6;
    QLineEdit* txtCode;
    QLabel* Label7;
    QLabel* txtItem;
    QLabel* Label8;
    QLineEdit* txtdes;
    QLabel* Label9;
    QLineEdit* txtQuantity;
    QLabel* txtUnit;
    QLabel* Label10;
    QDateEdit* DTPicker1;
    QLabel* Label11;
    QLineEdit* txtRate;
    QLabel* Label12;
    QLineEdit* txtamount;
    QPushButton* cmdDelete;
    QPushButton* cmdlist;
    QPushButton* cmdSave;
    QLabel* Label13;
    QLabel* Label14;

    QGroupBox* Frame2;
    QTableWidget* MSFlexGrid1;
    QLabel* Label15;
    QLabel* lblTotalSell;

    QGroupBox* Frame4;
    QTableWidget* MSFlexGrid2;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;

    QGroupBox* Frame3;
    QLabel* Label16;
    QLineEdit* txtDiscount;
    QLabel* Label17;
    QLabel* txtATP;
    QLabel* Label18;
    QLineEdit* txtPaidAmount;
    QLabel* Label19;
    QLabel* txtDueAdv;
    QLabel* Label20;
    QComboBox* cboacc;
    QLabel* Label21;
    QLineEdit* txtPageNo;
    QLabel* Label22;
    QLineEdit* txtnote;
    QRadioButton* optCash;
    QRadioButton* optCheque;
    QRadioButton* optCard;
    QLineEdit* txtmop;

    QGroupBox* Frame1;
    QLabel* lblStock;
    QLabel* lblWarning;
    QLabel* lblDiscount;

    QLabel* Label27;
    QComboBox* cboMemo;
    QPushButton* cmdEdit;
    QPushButton* cmdprint;
    QPushButton* cmdSSAve;
    QPushButton* cmdMemoDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdExit;

    QCheckBox* chkLabel;
    QLineEdit* txtComCustName;
    QComboBox* cboProject;
    QLineEdit* txtReordersize;

private:
    void buildControls();
    void wireControls();
    void load();
    void setMemoLineGrid();
    void setReturnLineGrid();
    void fillParties();
    void fillMemoList();
    void fillMemoLineGrid();
    void projectCall();
    void fillPayAccounts(const QString& where, const db::Binds& binds = {});
    void setPickers(bool enabled);
    void clearTotalsBlock();
    void setLabelText(QLabel* label, const QString& text);
    QString partyCode() const;
    QString memoDate() const;
    // The lines this window staged and the returns it stores: the user's rows of the window's
    // session.
    db::StagingOwner owner() const;
    ReturnStaging staging() const;
    ReturnStore store() const;
    // The due or advance from what is to be received and the amount received (none when the
    // former is unknown); an unknown figure disables Save.
    void showDue();
    // After a return was stored or deleted: the grids, the stored-return box, the party's memos
    // and the total, each refreshed on its own.
    void refreshAfterStore();
    // After a refused line or save: the memo-lines grid shows the memo's lines as stored now.
    void showMemoAsStored();
    // After an attempt to add a line, accepted or refused: the pickers of the pick chain.
    void settleAfterAttempt();
    // What an item code proposes for the line's boxes (ui::Proposals): the memo's rate and the
    // item's unit, or Enter's catalogue rate and the category's unit; empty boxes for a code of
    // no item.
    ui::Proposals::Found lookUpLine(const QString& code, ui::Proposals::By by);
    // The return the window holds, as Cancel and Exit weigh it.
    DocumentSession::Held held() const;

    const ReturnKind& kind_;
    ui::Chrome chrome_{this};
    std::unique_ptr<reports::ReportControl> CrystalReport1;
    bool toReceiveUnknown_ = false;  // "Amt to be Rec." is beyond the amount limit
    bool figuresUnknown_ = false;    // a figure of the totals block is beyond the amount limit
    bool showingStored_ = false;     // Edit is writing a stored return's figures
    QByteArray editedVersion_;       // the version of the stored return that Edit loaded
    QString pickedItem_;             // the item of the memo line last picked, whose profit PickedLineProfit holds
    // The item code box and the line boxes its lookup fills.
    ui::Proposals entry_{this};
    bool refusalNamesQuantity_ = false;  // the last line refused was refused for its quantity
    QString carriedDescription_;         // the description of the line added last, the next line's
    // The window's session, drawn when it loads: its staging rows are its own.
    DocumentSession session_{state(), messages(), kind_.staging};
};

// The sale return window ("Sales Return").
class c10frmSaleReturn : public ReturnWindow {
    Q_OBJECT
public:
    explicit c10frmSaleReturn(ui::Env& env, QWidget* parent = nullptr) : ReturnWindow(env, ReturnKind::sale(), parent) {}
};

// The purchase return window ("Purchase Return").
class c04frmPurReturn : public ReturnWindow {
    Q_OBJECT
public:
    explicit c04frmPurReturn(ui::Env& env, QWidget* parent = nullptr) : ReturnWindow(env, ReturnKind::purchase(), parent) {}
};

}  // namespace trade
