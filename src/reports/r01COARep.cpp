/*
 * Builds the fixed-size chart-of-accounts report window and launches the report from the chosen
 * options. The constructor places every widget at fixed coordinates, sets the tab order and the
 * Enter and exit keys, connects the two buttons and then colours the window through chrome_ and
 * applyTheme. On Preview, the account choice and the Auto Pad check are turned into launch texts
 * that go to LaunchReport together with ReportControl1. Exit closes the window under a wait
 * cursor.
 */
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
    // The 430 × 330 size fits the edge pieces below: the band covers the top 10 pixels, Shape3 the
    // left 4 from y 10 to 320, and Shape4 the bottom 10.
    setFixedSize(430, 330);

    Label26 = chrome_.band({0, 0, 430, 10});
    Shape3 = ui::placed<QFrame>(this, "Shape3", QRect(0, 10, 4, 310));
    Shape4 = ui::placed<QFrame>(this, "Shape4", QRect(0, 320, 430, 10));

    Label1 = ui::placed<QLabel>(this, "Label1", QRect(18, 16, 200, 18), QStringLiteral("REPORT"));
    // Copies the label's own font, so only Label1 becomes bold.
    QFont small = Label1->font();
    small.setBold(true);
    Label1->setFont(small);
    Label23 = ui::makeTitle(this, "Label23", QStringLiteral("Chart of Accounts"), 16);
    Label23->setGeometry(18, 34, 300, 30);
    lblComName = chrome_.companyLabel();
    lblComName->setGeometry(18, 66, 300, 20);
    Shape1 = ui::placed<QFrame>(this, "Shape1", QRect(12, 92, 406, 3));

    Frame2 = ui::placed<QGroupBox>(this, "Frame2", QRect(18, 104, 260, 112));
    optAllEmp = ui::placed<QRadioButton>(Frame2, "optAllEmp", QRect(14, 14, 230, 26), QStringLiteral("Show All Accounts"));
    optActivelEmp =
        ui::placed<QRadioButton>(Frame2, "optActivelEmp", QRect(14, 44, 230, 26), QStringLiteral("Show Active Accounts"));
    optInActivelEmp =
        ui::placed<QRadioButton>(Frame2, "optInActivelEmp", QRect(14, 74, 230, 26), QStringLiteral("Show Inactive Accounts"));
    // All starts checked, so Preview reads All unless another choice is made.
    optAllEmp->setChecked(true);

    Shape5 = ui::placed<QFrame>(this, "Shape5", QRect(290, 104, 122, 112));
    Shape5->setFrameShape(QFrame::Box);
    Image1 = chrome_.picture("Image1", ui::Chrome::Picture::Logo);
    Image1->setGeometry(296, 110, 110, 100);

    Frame1 = ui::placed<QGroupBox>(this, "Frame1", QRect(18, 226, 394, 80));
    chkLabel = ui::placed<QCheckBox>(Frame1, "chkLabel", QRect(14, 26, 110, 26), QStringLiteral("Auto Pad"));
    chkLabel->setChecked(true);
    CmdPrev = ui::placed<QPushButton>(Frame1, "CmdPrev", QRect(150, 22, 110, 34), QStringLiteral("&Preview"));
    BtnQuit = ui::placed<QPushButton>(Frame1, "BtnQuit", QRect(270, 22, 110, 34), QStringLiteral("E&xit"));

    // Tab goes through the three choices, then Auto Pad, then Preview, then Exit.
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
    keys().exits(nullptr, BtnQuit);

    // chrome_ colours are applied first; applyTheme then adds the borders and restores the button
    // colours.
    chrome_.fill({Shape1, Shape3, Shape4, chkLabel, Frame1});
    chrome_.colourText({Label23, optAllEmp, optActivelEmp, optInActivelEmp});
    applyTheme();
}

void r01COARep::applyTheme()
{
    for (QFrame* s : {Shape1, Shape3, Shape4}) s->setFrameShape(QFrame::Box);
    chrome_.border({Shape1, Shape3, Shape4}, true);
    chrome_.apply(*this);
    // Frame1's colour would pass on to the buttons inside it; they keep the usual button colours.
    for (QPushButton* b : {CmdPrev, BtnQuit}) {
        // Only the Window, Base and Button roles are reset from the application palette for the
        // button; other roles keep what the form passed on.
        const QPalette usual = QApplication::palette(b);
        QPalette p = b->palette();
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, usual.color(role));
        b->setPalette(p);
    }
}

void r01COARep::preview()
{
    // Active is tested first, then Inactive; any other state falls back to All.
    const coa::Choice choice = optActivelEmp->isChecked()     ? coa::Choice::Active
                               : optInActivelEmp->isChecked() ? coa::Choice::Inactive
                                                              : coa::Choice::All;
    const coa::LaunchTexts texts = coa::launchTexts(choice, chkLabel->isChecked());
    // The formulas and the selection text both come from coa::launchTexts for this choice and the
    // Auto Pad setting.
    LaunchReport(ReportControl1, coa::Title, coa::BaseName, texts.formulas, texts.selection);
}

void r01COARep::exitForm()
{
    // The hourglass while the window goes; the guard puts the normal pointer back.
    ui::WaitCursor busy;
    closeForm();
}

}  // namespace reports
