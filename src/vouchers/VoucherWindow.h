#pragma once
#include "accounts/AccountBalances.h"
#include "reports/engine/ReportControl.h"
#include "ui/Chrome.h"
#include "ui/Form.h"
#include "vouchers/VoucherKinds.h"
#include "vouchers/VoucherStore.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class Grid;
}

namespace vouchers {

// The voucher window: one journal row per voucher, in the kind its row of voucherKinds() gives
// (receipts, payments, expenses, the journal kinds). States: idle, entering (after Add) and
// editing (after a confirmed double-click on the list).
class VoucherWindow : public ui::Form {
    Q_OBJECT
public:
    VoucherWindow(const VoucherKind& kind, ui::Env& env, QWidget* parent = nullptr);
    ~VoucherWindow() override;

    const VoucherKind& kind() const { return kind_; }
    // True while a stored voucher is loaded for editing (Save replaces it).
    bool editMode() const { return editMode_; }
    void exitForm() override;

    // The report control of the voucher print (tests replace its runner).
    reports::ReportControl& reportControl() { return *CrystalReport1; }

    // Handlers, public so that tests drive them as the buttons and keys do.
    void add();
    void save();
    void cancel();
    void deleteVoucher();
    void printVoucher();
    // The list's double-click (also Enter or Space on the focused row).
    void editPickedRow();

    // Controls, named as the window's design names them.
    QLabel* Label5 = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLabel* imgLOGO = nullptr;
    QLabel* Label26 = nullptr;
    QFrame* Shape2 = nullptr;
    QFrame* Shape4 = nullptr;
    QFrame* Shape5 = nullptr;
    QFrame* Shape1_3 = nullptr;
    QDateEdit* dtpTrnDate = nullptr;
    QPushButton* cmdNew = nullptr;
    QLabel* Label3 = nullptr;  // caption of the upper row
    QComboBox* cboDebit = nullptr;
    QLabel* Label6 = nullptr;  // caption of the upper balance box
    QLineEdit* txtDebitBalance = nullptr;
    QPushButton* cmdS1 = nullptr;
    QLabel* Label2 = nullptr;  // caption of the lower row
    QComboBox* cboCredit = nullptr;
    QLabel* Label7 = nullptr;  // caption of the lower balance box
    QLineEdit* txtCreditBalance = nullptr;
    QPushButton* cmdS2 = nullptr;
    QLineEdit* totAmount = nullptr;
    QCheckBox* chkCheque = nullptr;
    QLineEdit* txtCheque = nullptr;
    QLineEdit* Payee = nullptr;
    QLabel* Label1_4 = nullptr;  // "Description" / "Issue Date"
    QLineEdit* Desc = nullptr;
    QDateEdit* RecDate = nullptr;
    QPushButton* cmdMR = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdMemoDelete = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QLabel* lblTOT = nullptr;
    // Never shown.
    QLineEdit* VoucherNo = nullptr;
    QLineEdit* Amount = nullptr;
    QComboBox* cboProject = nullptr;
    QComboBox* cboPrint = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdPrint = nullptr;
    QCheckBox* chlPrint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::Chrome chrome_{this};
    bool editMode_ = false;
    // The stored row being edited, as the list read it: Save, Delete and Print refuse another.
    std::optional<JournalRow> loaded_;
    void build();
    void wire();
    void load();

    void enableVoucherInputs(bool on);
    void accDebit();
    void accCredit();
    void projectCode();
    void fillVoucherGrid();
    void formatVoucherGrid();
    void fillPrintList();
    void showDebitBalance();
    void showCreditBalance();
    void showBalance(QComboBox* list, QLineEdit* box);
    void chequeDisplay();
    void amountChanged(const QString& text);
    void descEnter();
    void accountButton(const VoucherSide& side, bool upper);
    void returnToIdle();
    // Runs a step on the voucher open for editing; when it was changed, locked or removed meanwhile,
    // shows so and leaves the window as Cancel leaves it, its balances read again (false).
    bool whileUnchanged(const std::function<void()>& step);
    VoucherEntry entry() const;
    VoucherStore store() const;

    const VoucherKind& kind_;
    std::unique_ptr<ui::Grid> grid_;
    std::unique_ptr<reports::ReportControl> CrystalReport1;
};

}  // namespace vouchers
