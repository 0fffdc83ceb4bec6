#pragma once
#include "ui/Chrome.h"
#include "ui/Form.h"
#include "vouchers/PostingRules.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vouchers {

// "Admin Post" ("DATA Lock"): locks and unlocks the purchase memos, sale memos or vouchers of a
// day. Locked documents leave the entry windows' lists until they are unlocked.
class D09Post : public ui::Form {
    Q_OBJECT
public:
    explicit D09Post(ui::Env& env, QWidget* parent = nullptr);

    // The picked day as "yymmdd" (the argument is not read: the day comes from the picker).
    QString ShowADateDataFieldStucture(const QString& = {}) const;

    QDateEdit* fromDate;
    QComboBox* cboTable;
    QListWidget* lstVoucher;   // unlocked
    QListWidget* lstVoucher2;  // locked
    QPushButton* cmdHon;
    QPushButton* cmdHon2;
    QGroupBox* Frame1;
    QRadioButton* optSel;
    QRadioButton* optDe;
    QGroupBox* Frame2;
    QRadioButton* optSel2;
    QRadioButton* optDe2;
    QPushButton* cmdPRint;  // hidden: the window offers no report
    QPushButton* cmdExit;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label23;
    QLabel* Label26;
    QLabel* lblComName;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;

    // Sounded once per document locked or unlocked (tests count it).
    std::function<void()> beep;

private:
    PostingEntry entry() const;
    void refillLists();
    void lock(bool locking);

    ui::Chrome chrome_{this};
};

}  // namespace vouchers
