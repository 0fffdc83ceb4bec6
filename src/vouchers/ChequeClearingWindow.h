#pragma once
#include "reports/engine/ReportControl.h"
#include "ui/Chrome.h"
#include "ui/Form.h"
#include "vouchers/PostingRules.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vouchers {

// "Bank Reconciliation": the month's open vouchers in each cheque state (withheld, honoured,
// dishonoured), moves between the states, and the month's bank reconciliation report.
class D08frmPreChe : public ui::Form {
    Q_OBJECT
public:
    explicit D08frmPreChe(ui::Env& env, QWidget* parent = nullptr);

    void exitForm() override;

    // The picked month as "yymm" (the argument is not read: the month comes from the picker).
    QString ShowADateDataFieldStucture(const QString& = {}) const;

    QDateEdit* fromDate;
    QListWidget* lstVoucher;   // withheld
    QListWidget* lstVoucher2;  // honoured
    QListWidget* lstVoucher3;  // dishonoured
    QPushButton* cmdW2H;
    QPushButton* cmdW2D;
    QPushButton* cmdH2W;
    QPushButton* cmdD2W;
    QPushButton* cmdPRint;
    QPushButton* cmdExit;
    QRadioButton* optSel;
    QRadioButton* optDe;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label26;
    QLabel* lblCompanyName;
    QLabel* imgLOGO;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    reports::ReportControl CrystalReport1;
    reports::DeferredLaunch* launcher;

    // Sounded once per voucher moved (tests count it).
    std::function<void()> beep;

private:
    void refillLists();
    void fillList(QListWidget* list, ChequeState cheque, std::initializer_list<QPushButton*> buttons);
    void applySelectChoice();
    void move(QListWidget* source, ChequeState from, ChequeState to, const QString& question);
    void preview();
    void launchReport();

    ui::Chrome chrome_{this};
    QDate previewMonth_;
    // The report's rows, read in the fill's own transaction; handed to the next launch.
    std::shared_ptr<const reports::RowSet> previewRows_;
};

}  // namespace vouchers
