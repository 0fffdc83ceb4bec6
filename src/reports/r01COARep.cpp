#include "reports/r01COARep.h"

#include "core/AppState.h"
#include "reports/ChartOfAccountsReport.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

r01COARep::r01COARep(ui::Env& env, QWidget* parent) : ui::Form(env, parent), ReportControl1(env.state(), this)
{
    setObjectName(QStringLiteral("r01COARep"));
    setWindowTitle(QStringLiteral("COA"));
    setFixedSize(430, 330);

    Label26 = chrome_.band({0, 0, 430, 10});
    Shape3 = ui::named<QFrame>(this, "Shape3");
    Shape3->setGeometry(0, 10, 4, 310);
    Shape4 = ui::named<QFrame>(this, "Shape4");
    Shape4->setGeometry(0, 320, 430, 10);

    Label1 = ui::named<QLabel>(this, "Label1", QStringLiteral("REPORT"));
    Label1->setGeometry(18, 16, 200, 18);
    QFont small = Label1->font();
    small.setBold(true);
    Label1->setFont(small);
    Label23 = ui::makeTitle(this, "Label23", QStringLiteral("Chart of Accounts"), 16);
    Label23->setGeometry(18, 34, 300, 30);
    lblComName = chrome_.companyLabel();
    lblComName->setGeometry(18, 66, 300, 20);
    Shape1 = ui::named<QFrame>(this, "Shape1");
    Shape1->setGeometry(12, 92, 406, 3);

    Frame2 = ui::named<QGroupBox>(this, "Frame2");
    Frame2->setGeometry(18, 104, 260, 112);
    optAllEmp = ui::named<QRadioButton>(Frame2, "optAllEmp", QStringLiteral("Show All Accounts"));
    optAllEmp->setGeometry(14, 14, 230, 26);
    optActivelEmp = ui::named<QRadioButton>(Frame2, "optActivelEmp", QStringLiteral("Show Active Accounts"));
    optActivelEmp->setGeometry(14, 44, 230, 26);
    optInActivelEmp = ui::named<QRadioButton>(Frame2, "optInActivelEmp", QStringLiteral("Show Inactive Accounts"));
    optInActivelEmp->setGeometry(14, 74, 230, 26);
    optAllEmp->setChecked(true);

    Shape5 = ui::named<QFrame>(this, "Shape5");
    Shape5->setGeometry(290, 104, 122, 112);
    Shape5->setFrameShape(QFrame::Box);
    Image1 = chrome_.picture("Image1", ui::Chrome::Picture::Logo);
    Image1->setGeometry(296, 110, 110, 100);

    Frame1 = ui::named<QGroupBox>(this, "Frame1");
    Frame1->setGeometry(18, 226, 394, 80);
    chkLabel = ui::named<QCheckBox>(Frame1, "chkLabel", QStringLiteral("Auto Pad"));
    chkLabel->setGeometry(14, 26, 110, 26);
    chkLabel->setChecked(true);
    CmdPrev = ui::named<QPushButton>(Frame1, "CmdPrev", QStringLiteral("&Preview"));
    CmdPrev->setGeometry(150, 22, 110, 34);
    BtnQuit = ui::named<QPushButton>(Frame1, "BtnQuit", QStringLiteral("E&xit"));
    BtnQuit->setGeometry(270, 22, 110, 34);

    setTabOrder(optAllEmp, optActivelEmp);
    setTabOrder(optActivelEmp, optInActivelEmp);
    setTabOrder(optInActivelEmp, chkLabel);
    setTabOrder(chkLabel, CmdPrev);
    setTabOrder(CmdPrev, BtnQuit);

    // Enter on an account choice moves to Preview; it does not start the report.
    keys().enterMovesTo(optAllEmp, CmdPrev);
    keys().enterMovesTo(optActivelEmp, CmdPrev);
    keys().enterMovesTo(optInActivelEmp, CmdPrev);

    connect(CmdPrev, &QPushButton::clicked, this, &r01COARep::preview);
    connect(BtnQuit, &QPushButton::clicked, this, &r01COARep::exitForm);
    setExitControl(BtnQuit);

    chrome_.fill({Shape1, Shape3, Shape4, chkLabel, Frame1});
    chrome_.colourText({Label23, optAllEmp, optActivelEmp, optInActivelEmp});
    applyTheme();
}

void r01COARep::applyTheme()
{
    chrome_.apply(*this);
    const QColor theme = ui::themeColor(state());
    for (QFrame* s : {Shape1, Shape3, Shape4}) {
        s->setFrameShape(QFrame::Box);
        s->setStyleSheet(
            QStringLiteral("QFrame#%1 { border: 1px solid %2; background: %2; }").arg(s->objectName(), theme.name()));
    }
    // Frame1's colour would pass on to the buttons inside it; they keep the usual button colours.
    for (QPushButton* b : {CmdPrev, BtnQuit}) {
        const QPalette usual = QApplication::palette(b);
        QPalette p = b->palette();
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, usual.color(role));
        b->setPalette(p);
    }
}

void r01COARep::preview()
{
    const coa::Choice choice = optActivelEmp->isChecked()     ? coa::Choice::Active
                               : optInActivelEmp->isChecked() ? coa::Choice::Inactive
                                                              : coa::Choice::All;
    const coa::LaunchTexts texts = coa::launchTexts(choice, chkLabel->isChecked());
    LaunchReport(ReportControl1, coa::Title, coa::BaseName, texts.formulas, texts.selection);
}

void r01COARep::exitForm()
{
    // The hourglass while the window goes; the guard puts the normal pointer back.
    ui::WaitCursor busy;
    closeForm();
}

}  // namespace reports
