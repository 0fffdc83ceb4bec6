#pragma once
#include "db/StagingSession.h"
#include "trade/DocumentSession.h"
#include "trade/ItemLookup.h"
#include "trade/MemoKind.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/MemoTotals.h"
#include "ui/Chrome.h"
#include "ui/Form.h"
#include "ui/Proposals.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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

// What tells the sale memo window from the purchase memo window: the memo kind, the window's
// own names and captions, the party it bills and the hint line's texts.
struct MemoWindowTraits {
    const MemoKind& kind;
    const char* objectName;  // the window's class name
    QString caption;         // window title
    const char* titleName;   // the big title label and its text
    QString titleText;
    const char* totalCaptionName;  // the footer's "Total" caption label
    QString partyCaption;          // "Customer" / "Supplier"
    QString createPartyCaption;    // "Create Customer" / "Create Supplier"
    QString createPartyWindow;     // the account window Create opens
    QString createPartyContext;    // CallerContext while it is open
    QString walkInCode;            // the walk-in party's account code
    QString partyNotFound;         // the code-ending look-up's refusal
    QStringList figureCaptions;    // the party panel: memos, total, commission, paid, balance
    QString paidCaption;           // "Received" / "Paid"
    QString memoListCaption;       // "Invoice No" / "Memo No"
    QString printCaption;          // cmdprint
    QString print2Caption;         // cmdPrint2
    bool serialList;               // the serial box lists the item's unsold serials
    bool billRefreshRerunsRules;   // every bill refresh runs the footer rules (MemoTotals::refreshBill)
    QString reportBase;            // the memo's print: definition, preview title and the view the
    QString reportTitle;           // selection names (no definition: the print buttons do nothing)
    QString reportView;
    QHash<QString, QString> hints;  // the party's hint line texts by control name ("&&" stands for "&")
};

// The memo window shared by the sale and the purchase memo: the party and the start of billing,
// the lines staged per user, the money footer, the save of the memo and the party's figures. The
// two windows differ only in what MemoWindowTraits gives and in the hooks below.
class MemoWindow : public ui::Form {
    Q_OBJECT
public:
    MemoWindow(ui::Env& env, MemoWindowTraits traits, QWidget* parent = nullptr);
    ~MemoWindow() override;

    const MemoWindowTraits& traits() const { return traits_; }

    // --- what the window does, callable by the controls and by tests ---------------------------
    // The party box changed: the walk-in name box and the party's figures follow.
    void partyPicked();
    // Enter in (or leaving) the party box: a typed code, or its last characters, is looked up.
    void findPartyByCode(bool byEnter);
    void startBilling();
    // The item code box changed: the item's fields, stock and serial list follow.
    void loadLineItem();
    void codeEnter();
    void openItemSearch();
    // The search list: the items whose name begins with `prefix`.
    void fillItemSearch(const QString& prefix);
    void closeItemSearch();
    void pickSearchedItem();
    void openItemList();
    virtual void quantityEnter();
    void stageLine();
    void deleteStagedLine();
    void gridRowClicked(int row);
    void save();
    void createParty();
    // Cancel and Exit (Esc and the close box too) ask first while they would drop lines that
    // Save has not stored (DocumentSession).
    void cancel();
    void exitForm() override;
    void fillLineGrid();
    void refreshBillTotal();
    void clearMemoForm();
    // Prints a stored memo through the window's report control; Memo Print prints the memo
    // chosen in the memo list, the serial search the newest stored memo that bought or sold
    // the piece (the panel closes; nothing prints when no memo has it).
    // False when the print failed (the error notice shown).
    bool printMemo(const QString& number, const QString& baseName = QString());
    void printChosenMemo();
    void searchSerial();
    // The stored memo selected in the memo list reopened for editing (its lines become this
    // user's staging rows), and deleted while it is open.
    void editMemo();
    void deleteMemo();
    // The memo list's click: Edit follows whether it shows a memo.
    void memoListClicked();
    // Shows the figures and the balance of the party in the box.
    void showPartyFigures();
    // The serial box's text, whatever control holds it.
    QString serialText() const;
    // The hint line text of a control, none for a control that writes none.
    std::optional<QString> hintOf(const QString& controlName) const;
    // Writes a control's hint into the hint line (a control without one leaves it as it is).
    void showHint(QWidget* control);
    // Moves the focus to a control with its hint in the hint line at once.
    void focusOn(QWidget* control);
    void setSerialText(const QString& text);

    bool MemoEditMode = false;
    const MemoTotals& totals() const { return totals_; }

    // --- controls, named as the window's design names them -------------------------------------
    QLabel* lblComName;
    QLabel* titleLabel;  // "Image1" on the sale window, "Label23" on the purchase window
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
    QWidget* serialBox;  // the serial box "txtdes": a list of serials or a plain text box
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
    QLabel* totalCaption;  // the "Total" caption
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
    void noticeShown(const QString& text) override;
    // Builds the window's state from the database: the subclass's constructor calls it last.
    void init();

    // --- where the two windows differ ------------------------------------------------------------
    // Start of billing, before the party's commission is proposed (the sale's company VAT).
    virtual void beforeBilling() {}
    // A found item is shown: the rate proposed for the line.
    virtual core::Money proposedRate(const LineItem& item) const = 0;
    // A found item is about to be shown (the sale marks the serials sold meanwhile).
    virtual void itemFound(ItemLookup&, const LineItem&) {}
    // The serial list of a looked-up `item` (none: no such item), before the entry writes the
    // serial box's text.
    virtual void refillSerials(ItemLookup&, const std::optional<LineItem>&) {}
    // Enter on a valid item code, before the focus moves to the serial box.
    virtual void itemEntered(const LineItem&) {}
    // False (after its message) when the line may not be staged.
    virtual bool lineMayBeStaged() { return true; }
    // The cost per unit staged with the line (sale lines only).
    virtual core::Money lineCost() const { return {}; }
    // The stored memo whose line carries a serial number (null: none).
    virtual QVariant memoOfSerial(const QString& serial);
    // The stored memos of the window's kind as this user may see and change them.
    MemoStore memoStore() const;
    // The lines this window staged: the user's rows of the window's session.
    MemoStaging staging() const;
    db::StagingOwner owner() const;
    QLineEdit* serialEdit() const { return serialEdit_; }
    // The payment-account list: every cash, bank and card account, in code order.
    void fillPayAccounts();
    // The print buttons the memo list enables while it holds a memo and disables while empty.
    QList<QPushButton*> memoListPrints_;
    // A footer box was typed into (or set as if typed): the footer rules run.
    void footerEdited(MemoTotals::Field field, const QString& text);

private:
    ui::Chrome chrome_{this};
    void buildControls();
    void wireControls();
    void load();
    void fillParties(bool activeOnly);
    void fillProjects();
    void fillMemoList();
    void setBillingState(bool billing);
    // The memo list's print buttons follow the list and the window's state.
    void enableListPrints();
    void setFooterEnabled(bool enabled);
    void clearLineFields();
    // What an item code proposes for the line's boxes (ui::Proposals): the catalogue's item, or
    // empty boxes for a code of no item.
    ui::Proposals::Found lookUpItem(const QString& code);
    void showTotals();
    void proposeAmount();
    QString partyCode() const;
    QString memoDate() const;
    // Shows a reopened memo: the window in its billing state, the header fields and the footer.
    void returnToScreen(const QString& number, const MemoHeader& h);
    // The state after a memo was stored or deleted, then the lists and figures refreshed.
    void afterStored();
    // Runs a store step; when the memo open for editing was locked or deleted meanwhile, shows
    // that and ends the edit as Cancel does, and returns false.
    bool whileMemoOpen(const std::function<void()>& step);
    // What Cancel does once nothing stands in its way: the lines go, the window as after a save.
    void dropMemo();
    // The memo the window holds, as Cancel and Exit weigh it.
    DocumentSession::Held held() const;

    MemoWindowTraits traits_;
    QLineEdit* serialEdit_ = nullptr;
    MemoTotals totals_;
    bool syncing_ = false;
    bool lookingUp_ = false;
    bool footerUnknown_ = false;  // a footer figure is unknown (beyond the amount limit)
    bool billing_ = false;        // a memo is being entered or edited (start billing to reset)
    // The item code box and the line boxes its lookup fills.
    ui::Proposals entry_{this};
    QByteArray editedVersion_;  // the stored version Edit loaded: Save and Delete refuse another
    // The window's session, drawn when it loads: its staging rows are its own.
    DocumentSession session_{state(), messages(), traits_.kind.staging};
};

}  // namespace trade
