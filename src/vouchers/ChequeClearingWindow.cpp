/*
 * Lists the picked month's vouchers in three cheque states, one list each, and moves the selected
 * vouchers between states through DocumentList::run, which asks, writes the flag change, beeps
 * once per voucher, then refills all three lists and resets the withheld list to Deselect All. The
 * date picker drives reading: a change of month or a click on the picker calls refillLists, and
 * each list's buttons are on only while that list has rows. Preview records the month and hands
 * the launcher a job that fills the report rows into previewRows_. The lambda given to the
 * launcher calls launchReport, which passes those rows, with the title and formula of the recorded
 * month, to the report control. Exit cancels the launcher before closing the window.
 */
#include "vouchers/ChequeClearingWindow.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "db/Tables.h"
#include "reports/engine/LongWork.h"
#include "ui/DatePicker.h"
#include "ui/Widgets.h"
#include "vouchers/DocumentList.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace vouchers {

namespace {
const QString MoveTip = QStringLiteral("Click to post voucher(s) selected above");
}

D08frmPreChe::D08frmPreChe(ui::Env& env, QWidget* parent)
    : ui::Form(env, parent), CrystalReport1(env.state(), this), beep([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("D08frmPreChe"));
    setWindowTitle(QStringLiteral("Bank Reconciliation"));
    setFixedSize(780, 580);

    Label26 = chrome_.band({0, 0, 780, 10});
    // The edition's background picture, in the title area beside the title.
    imgLOGO = chrome_.picture("imgLOGO", ui::Chrome::Picture::Background);
    imgLOGO->setGeometry(640, 16, 124, 56);
    imgLOGO->setScaledContents(true);
    Shape1 = ui::makeShape(this, "Shape1", {12, 78, 756, 3});
    Shape2 = ui::makeShape(this, "Shape2", {0, 10, 4, 560});
    Shape3 = ui::makeShape(this, "Shape3", {0, 570, 780, 10});
    chrome_.outline({Shape1, Shape2, Shape3});

    Label5 = chrome_.title("Label5", QStringLiteral("Bank Reconciliation"), 7);
    Label5->setGeometry(20, 16, 500, 34);
    lblCompanyName = chrome_.companyLabel("lblCompanyName");
    lblCompanyName->setGeometry(20, 52, 500, 20);

    fromDate = ui::named<QDateEdit>(this, "fromDate");
    ui::setupDatePicker(fromDate, QStringLiteral("MMMM, yyyy"));
    fromDate->setToolTip(QStringLiteral("Click to pick a date"));
    fromDate->setGeometry(20, 92, 220, 26);

    Label1 = ui::label(this, "Label1", QStringLiteral("Withheld Cheque"), {20, 128, 300, 18});
    lstVoucher = DocumentList::make(this, "lstVoucher");
    lstVoucher->setGeometry(20, 148, 520, 110);
    cmdW2H = ui::button(this, "cmdW2H", QStringLiteral("Honor"), MoveTip);
    cmdW2H->setGeometry(556, 148, 100, 30);
    cmdW2D = ui::button(this, "cmdW2D", QStringLiteral("Dishonor"), MoveTip);
    cmdW2D->setGeometry(556, 184, 100, 30);
    optSel = ui::placed<QRadioButton>(this, "optSel", QRect(670, 148, 100, 22), QStringLiteral("Select All"));
    optDe = ui::placed<QRadioButton>(this, "optDe", QRect(670, 172, 100, 22), QStringLiteral("Deselect All"));
    // Hidden, yet still the state that applySelectChoice reads: with optDe checked, the withheld
    // list is left with nothing selected after each refill and each move.
    ui::hideAll({optSel, optDe});

    Label2 = ui::label(this, "Label2", QStringLiteral("Honored Cheque"), {20, 268, 300, 18});
    lstVoucher2 = DocumentList::make(this, "lstVoucher2");
    lstVoucher2->setGeometry(20, 288, 520, 110);
    cmdH2W = ui::button(this, "cmdH2W", QStringLiteral("Withheld"), MoveTip);
    cmdH2W->setGeometry(556, 288, 100, 30);

    Label3 = ui::label(this, "Label3", QStringLiteral("Dishonored Cheque"), {20, 408, 300, 18});
    lstVoucher3 = DocumentList::make(this, "lstVoucher3");
    lstVoucher3->setGeometry(20, 428, 520, 110);
    cmdD2W = ui::button(this, "cmdD2W", QStringLiteral("Withheld"), MoveTip);
    cmdD2W->setGeometry(556, 428, 100, 30);

    cmdPRint = ui::button(this, "cmdPRint", QStringLiteral("Preview"));
    cmdPRint->setGeometry(556, 504, 100, 34);
    cmdExit = ui::button(this, "cmdExit", QStringLiteral("E&xit"));
    cmdExit->setGeometry(664, 504, 100, 34);

    launcher = new reports::DeferredLaunch(this, messages(), [this] { launchReport(); });
    launcher->Timer1->setObjectName(QStringLiteral("Timer1"));

    setTabOrder(fromDate, lstVoucher);
    setTabOrder(lstVoucher, cmdW2H);
    setTabOrder(cmdW2H, cmdW2D);
    setTabOrder(cmdW2D, lstVoucher2);
    setTabOrder(lstVoucher2, cmdH2W);
    setTabOrder(cmdH2W, lstVoucher3);
    setTabOrder(lstVoucher3, cmdD2W);
    setTabOrder(cmdD2W, cmdPRint);
    setTabOrder(cmdPRint, cmdExit);

    connect(optSel, &QRadioButton::clicked, this, [this] { DocumentList::selectAll(lstVoucher, true); });
    connect(optDe, &QRadioButton::clicked, this, [this] { DocumentList::selectAll(lstVoucher, false); });
    connect(cmdW2H, &QPushButton::clicked, this, [this] {
        move(lstVoucher, ChequeState::Withheld, ChequeState::Honoured,
             QStringLiteral("Are you sure to declared This Cheque as Honored?"));
    });
    connect(cmdW2D, &QPushButton::clicked, this, [this] {
        move(lstVoucher, ChequeState::Withheld, ChequeState::Dishonoured,
             QStringLiteral("Are you sure to declared This Cheque as Dishonored?"));
    });
    connect(cmdH2W, &QPushButton::clicked, this, [this] {
        move(lstVoucher2, ChequeState::Honoured, ChequeState::Withheld,
             QStringLiteral("Are you sure to declared This Cheque as Witheld?"));
    });
    connect(cmdD2W, &QPushButton::clicked, this, [this] {
        move(lstVoucher3, ChequeState::Dishonoured, ChequeState::Withheld,
             QStringLiteral("Are you sure to declared This Cheque as Witheld?"));
    });
    connect(cmdPRint, &QPushButton::clicked, this, &D08frmPreChe::preview);
    connect(cmdExit, &QPushButton::clicked, this, &D08frmPreChe::exitForm);
    keys().exits(nullptr, cmdExit);
    // A new month (typed, or chosen in the calendar) and a click on the picker read the three
    // lists once each.
    const auto reread = [this] {
        guarded([this] { refillLists(); });
        applySelectChoice();
    };
    connect(fromDate, &QDateEdit::dateChanged, this, reread);
    // A click on the picker reads the lists again too, so it shows what other users changed.
    ui::onPickerClick(fromDate, reread);

    chrome_.colourText({Label5});
    chrome_.apply(*this);
    {
        // Without the blocker, setting today's month would fire the dateChanged reread here. The
        // lists would then be read twice, and applySelectChoice would run before optDe is checked.
        const QSignalBlocker block(fromDate);
        fromDate->setDate(core::DateText::clamp(QDate::currentDate()));
    }
    guarded([this] { refillLists(); });
    // Checked before the first applySelectChoice, so the window opens with no withheld voucher
    // selected.
    optDe->setChecked(true);
    applySelectChoice();
}

QString D08frmPreChe::ShowADateDataFieldStucture(const QString&) const
{
    return core::DateText::toShown(fromDate->date(), u"yymm");
}

void D08frmPreChe::fillList(QListWidget* list, ChequeState cheque, std::initializer_list<QPushButton*> buttons)
{
    // Emptied first: a failed read leaves an empty list whose buttons are off.
    DocumentList::fill(list, {});
    for (QPushButton* b : buttons) b->setEnabled(false);
    // If this read throws, the buttons stay off from the step above and the exception leaves
    // fillList.
    DocumentList::fill(list, PostingLists(state().db()).cheques(cheque, fromDate->date()));
    const bool any = list->count() > 0;
    for (QPushButton* b : buttons) b->setEnabled(any);
    // An empty list turns Exit on. A list with rows leaves Exit as it was, so a run that disabled
    // Exit is not overridden here.
    if (!any) cmdExit->setEnabled(true);
}

void D08frmPreChe::refillLists()
{
    // The three fills run in turn. A read that throws stops the fills after it, and those lists
    // keep their earlier rows and buttons.
    fillList(lstVoucher, ChequeState::Withheld, {cmdW2H, cmdW2D});
    fillList(lstVoucher2, ChequeState::Honoured, {cmdH2W});
    fillList(lstVoucher3, ChequeState::Dishonoured, {cmdD2W});
}

// Select All and Deselect All act on the withheld list only. The honoured and dishonoured lists
// keep whatever the user clicked.
void D08frmPreChe::applySelectChoice() { DocumentList::selectAll(lstVoucher, optSel->isChecked()); }

void D08frmPreChe::move(QListWidget* source, ChequeState from, ChequeState to, const QString& question)
{
    // The done callback resets the selection to Deselect All. run calls it on the nothing-selected
    // path and after every confirmed attempt, whether that attempt wrote, was stale or failed. An
    // answer of No returns before the guard is made, so a declined move keeps the user's selection
    // and Exit's state.
    DocumentList::run(*this, {source, question, QStringLiteral("No voucher has been selected."), chequeMove(from, to), cmdExit,
                              [this] { refillLists(); },
                              [this] {
                                  optDe->setChecked(true);
                                  applySelectChoice();
                              },
                              beep});
}

void D08frmPreChe::preview()
{
    // The month of the rows is the month of the title, whatever the picker shows at the tick.
    const QDate month = fromDate->date();
    // Recorded apart from the picker, so the report's title and formula use the same month as its
    // rows even if the picker changes before the launch.
    previewMonth_ = month;
    // Rows of an earlier preview are dropped at once, so a launch that runs before this fill
    // finishes never hands on another month's rows.
    previewRows_.reset();
    launcher->preview(3000, [this, month] {
        // The rows are filled into the report's temporary storage in one read transaction and
        // read from there, with the fill's progress and Cancel: nothing is written into the
        // company file, and no other session can change this report's rows in between.
        const auto def =
            reports::ReportDefinition::load(reports::reportFilePath(state(), QString::fromLatin1(BankReconciliation::BaseName)));
        previewRows_ = reports::fillWithProgress(
            &env(), this, state().db(), def, state().CurrentUser, {QString::fromLatin1(db::tables::CashBankFlow)},
            [this, month](db::Connection& reader) { BankReconciliation::fill(reader, state().CurrentUser, month); });
    });
}

void D08frmPreChe::launchReport()
{
    // The picker's month is used only when no preview has recorded one.
    const QDate month = previewMonth_.isValid() ? previewMonth_ : fromDate->date();
    // Moved, not copied: previewRows_ is left empty, so each filled set of rows reaches one launch
    // only.
    CrystalReport1.Rows = std::move(previewRows_);
    reports::LaunchReport(CrystalReport1, BankReconciliation::title(month), QString::fromLatin1(BankReconciliation::BaseName),
                          {BankReconciliation::formula(month)}, QString());
}

void D08frmPreChe::exitForm()
{
    // A closed window launches nothing: the timer is disarmed and the pointer restored.
    launcher->cancel();
    closeForm();
}

}  // namespace vouchers
