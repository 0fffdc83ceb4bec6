#pragma once
#include "reports/engine/ReportControl.h"
#include "ui/Chrome.h"
#include "ui/Form.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace reports {

// The chart-of-accounts report window (caption "COA"): every account, or only the active or
// only the inactive ones, through the report "01rptCOA".
class r01COARep : public ui::Form {
    Q_OBJECT
public:
    explicit r01COARep(ui::Env& env, QWidget* parent = nullptr);

    void exitForm() override;

    QGroupBox* Frame2;
    QRadioButton* optAllEmp;
    QRadioButton* optActivelEmp;
    QRadioButton* optInActivelEmp;
    QGroupBox* Frame1;
    QCheckBox* chkLabel;
    QPushButton* CmdPrev;
    QPushButton* BtnQuit;
    ReportControl ReportControl1;
    QLabel* Label1;
    QLabel* Label23;
    QLabel* lblComName;
    QLabel* Label26;
    QFrame* Shape1;
    QFrame* Shape3;
    QFrame* Shape4;
    QFrame* Shape5;
    QLabel* Image1;

private:
    void preview();
    void applyTheme();

    ui::Chrome chrome_{this};
};

}  // namespace reports
