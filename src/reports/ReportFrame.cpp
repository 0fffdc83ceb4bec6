/*
 * Builds the shared report window from a ReportFrameRow and runs its Preview. The constructor
 * stacks only the controls the row asks for from the top down, advancing a running y, and leaves a
 * zero-height own area for the derived window. finishLoad, which the derived window calls last,
 * places the button frame under that area, sizes the window, wires the Enter chain and fills the
 * account box. Preview either hands runFill to the deferred launcher with the row's timer, or
 * fills and launches at once. runFill either reads on the report reader or fills through
 * fillWithProgress into in-memory rows, and launchNow moves those rows into the report control.
 */
#include "reports/ReportFrame.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "db/Tables.h"
#include "reports/engine/LongWork.h"
#include "ui/DatePicker.h"
#include "ui/PickList.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

namespace reports {

namespace {
constexpr int Width = 480;
// 444 pixels: the 480-pixel window less an 18-pixel margin on each side.
constexpr int Inner = Width - 36;
const QString PickerFormat = QStringLiteral("dd MMM, yyyy");
}  // namespace

ReportFrame::ReportFrame(ui::Env& env, const ReportFrameRow& row, QWidget* parent)
    : ui::Form(env, parent), CrystalReport1(env.state(), this), row_(row)
{
    using R = ReportFrameRow;
    setObjectName(row.windowClass);
    setWindowTitle(row.caption);

    Label26 = chrome_.band(QRect(0, 0, Width, 10));
    Label2 = ui::placed<QLabel>(this, "Label2", QRect(18, 16, 200, 18), QStringLiteral("REPORT"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label23 = ui::makeTitle(this, "Label23", row.title);
    Label23->setGeometry(18, 34, 340, 30);
    lblComName = chrome_.companyLabel("lblComName");
    lblComName->setGeometry(18, 66, 340, 20);
    Image2 = ui::placed<QLabel>(this, "Image2", QRect(372, 16, 90, 70));
    Image2->setScaledContents(true);
    chrome_.showPicture(Image2, ui::Chrome::Picture::Logo);
    Shape2 = ui::makeShape(this, "Shape2", QRect(12, 92, Width - 24, 3));

    // Running top of the next control, starting below the Shape2 rule at 92 to 95.
    int y = 104;
    if (row.opening != R::Opening::None) {
        fraOpening = ui::placed<QGroupBox>(this, "fraOpening", QRect(18, y, Inner, 40));
        optWOB =
            ui::placed<QRadioButton>(fraOpening, "optWOB", QRect(10, 8, 200, 24), QStringLiteral("Included Opening Balance"));
        optWoOB =
            ui::placed<QRadioButton>(fraOpening, "optWoOB", QRect(224, 8, 210, 24), QStringLiteral("Excluded Opening Balance"));
        // The hidden variant checks "Excluded" and does not advance y, so the next control takes
        // its place and withOpening() returns false.
        if (row.opening == R::Opening::HiddenExcluded) {
            optWoOB->setChecked(true);
            fraOpening->hide();
        } else {
            optWOB->setChecked(true);
            // 40 for the frame plus an 8-pixel gap.
            y += 48;
        }
    }
    if (row.accountBox != R::AccountBox::None) {
        lblAccount = ui::placed<QLabel>(this, "lblAccount", QRect(18, y + 4, 70, 20), QStringLiteral("Account"));
        cboAccCodeFirst = ui::placed<QComboBox>(this, "cboAccCodeFirst", QRect(90, y, Inner - 72, 26));
        // Typing is allowed only for TypedCombo; List keeps the box pick-only.
        cboAccCodeFirst->setEditable(row.accountBox == R::AccountBox::TypedCombo);
        cboAccCodeFirst->setMaxVisibleItems(20);
        y += 36;
    }

    // The pickers, in the period frame when the window has the period options.
    QWidget* pickerParent = this;
    // Where the pickers go: at (10, 40) inside the period frame under its options, or on the form
    // at the current y.
    int px = 18, py = y;
    if (row.periodOptions) {
        fraPeriod = ui::placed<QGroupBox>(this, "fraPeriod", QRect(18, y, Inner, 76));
        optAll = ui::placed<QRadioButton>(fraPeriod, "optAll", QRect(10, 8, 200, 24), QStringLiteral("All Transaction"));
        optRange =
            ui::placed<QRadioButton>(fraPeriod, "optRange", QRect(224, 8, 210, 24), QStringLiteral("Date Wise Transaction"));
        optAll->setChecked(true);
        pickerParent = fraPeriod;
        px = 10;
        py = 40;
        // The 76-pixel frame plus 8; without the frame, only the 26-pixel picker row plus 8.
        y += 84;
    } else {
        y += 34;
    }
    // Captures pickerParent and py by reference, so it uses the values chosen above. The 44-pixel
    // label is followed by the date edit at x + 46, 150 pixels wide.
    const auto picker = [&](const char* name, const char* labelName, const QString& label, int x) {
        auto* l = ui::placed<QLabel>(pickerParent, labelName, QRect(x, py + 4, 44, 20), label);
        auto* d = ui::named<QDateEdit>(pickerParent, name);
        ui::setupDatePicker(d, PickerFormat);
        d->setToolTip(QStringLiteral("Click to pick a date"));
        d->setGeometry(x + 46, py, 150, 26);
        return std::make_pair(l, d);
    };
    // MonthRange builds the same From and To pickers as Range. UpTo creates only fromDate and Till
    // creates only ToDate, so the other stays null.
    switch (row.pickers) {
    case R::Pickers::UpTo: std::tie(lblFrom, fromDate) = picker("fromDate", "lblFrom", QStringLiteral("Up to"), px); break;
    case R::Pickers::Till: std::tie(lblTo, ToDate) = picker("ToDate", "lblTo", QStringLiteral("Till"), px); break;
    case R::Pickers::Range:
    case R::Pickers::MonthRange:
        std::tie(lblFrom, fromDate) = picker("fromDate", "lblFrom", QStringLiteral("From"), px);
        // Inside the frame this puts "To" at x = 224, in line with the "Date Wise Transaction"
        // option.
        std::tie(lblTo, ToDate) = picker("ToDate", "lblTo", QStringLiteral("To"), px + 214);
        break;
    }
    if (row.chequeBox) {
        chkCheque = ui::placed<QCheckBox>(this, "chkCheque", QRect(18, y, 250, 24), QStringLiteral("Including All Cheque"));
        y += 30;
    }
    // Zero height at the current y. The derived window grows it, and finishLoad reads its bottom
    // edge.
    ownArea_ = ui::placed<QWidget>(this, "ownArea", QRect(18, y, Inner, 0));

    // Its geometry waits for finishLoad. The object name comes from the row, because the Enter
    // chains and the windows find it by that name.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(row.buttonFrame);
    chkLabel = ui::placed<QCheckBox>(Frame1, "chkLabel", QRect(14, 20, 110, 26), QStringLiteral("Auto Pad"));
    chkLabel->setChecked(true);
    CmdPrev = ui::placed<QPushButton>(Frame1, "CmdPrev", QRect(Inner - 252, 16, 116, 34), QStringLiteral("&Preview"));
    BtnQuit = ui::placed<QPushButton>(Frame1, "BtnQuit", QRect(Inner - 128, 16, 116, 34), QStringLiteral("E&xit"));
    // Provisional sizes. finishLoad stretches both to the final window height.
    Shape3 = ui::makeShape(this, "Shape3", QRect(0, 10, 4, 10));
    Shape4 = ui::makeShape(this, "Shape4", QRect(0, 0, Width, 10));

    CrystalReport1.WindowTitle = row.storedTitle;
    // The launcher's tick calls launchNow, which reads the launch values at that moment rather
    // than at Preview.
    launcher = new DeferredLaunch(this, messages(), [this] { launchNow(); });

    // optAll exists only for rows with the period options.
    if (optAll) {
        // A click on "All Transaction" disables the pickers, a click on "Date Wise Transaction"
        // enables them (the keyboard's arrows click the option they move to). "All Transaction"
        // is selected at open; the row says whether the pickers open enabled all the same.
        const auto enablePickers = [this](bool enabled) {
            for (QWidget* w : {static_cast<QWidget*>(fromDate), static_cast<QWidget*>(ToDate)})
                if (w) w->setEnabled(enabled);
        };
        connect(optAll, &QRadioButton::clicked, this, [enablePickers] { enablePickers(false); });
        connect(optRange, &QRadioButton::clicked, this, [enablePickers] { enablePickers(true); });
        // The initial state comes from the row even though "All Transaction" is checked.
        enablePickers(row.pickersEnabledAtOpen);
    }
    // Keeps Preview disabled while the account box's text is blank.
    if (cboAccCodeFirst) connect(cboAccCodeFirst, &QComboBox::currentTextChanged, this, &ReportFrame::updatePreviewEnabled);
    connect(CmdPrev, &QPushButton::clicked, this, &ReportFrame::preview);
    connect(BtnQuit, &QPushButton::clicked, this, &ReportFrame::exitForm);
    keys().exits(nullptr, BtnQuit);

    applyTheme();
    const QDate today = QDate::currentDate();
    // Both pickers open on today's date; a null pointer means the row has no such picker.
    if (ToDate) ToDate->setDate(today);
    if (fromDate) fromDate->setDate(today);
}

ReportFrame::~ReportFrame() = default;

void ReportFrame::finishLoad()
{
    // The window's own area, then the button frame and the bands below it.
    int y = ownArea_->geometry().bottom() + 1;
    // bottom() is top + height - 1, so a zero-height area at y = 200 gives y = 200 and no gap. A
    // 60-pixel area gives 260 + 8 = 268.
    if (ownArea_->height() > 0) y += 8;
    Frame1->setGeometry(18, y, Inner, 64);
    // With y = 200 the window is 288 high. Shape3 then runs 268 pixels from 10 down, and Shape4
    // sits at 278.
    const int height = y + 64 + 24;
    Shape3->setGeometry(0, 10, 4, height - 20);
    Shape4->setGeometry(0, height - 10, Width, 10);
    setFixedSize(Width, height);

    // Links are matched by object name, and any link whose end is missing is skipped. That is why
    // shared chains can name controls a window lacks, or controls the derived window created
    // itself.
    for (const auto& [from, to] : row_.enterChain) {
        QWidget* a = findChild<QWidget*>(from);
        QWidget* b = findChild<QWidget*>(to);
        if (a && b) keys().enterMovesTo(a, b);
    }
    if (cboAccCodeFirst) {
        // A failing fill is reported by guarded and does not stop the load. updatePreviewEnabled
        // then reflects whatever text the box ended with.
        guarded([this] { fillAccountList(); });
        updatePreviewEnabled();
    }
}

void ReportFrame::applyTheme()
{
    chrome_.outline({Shape2, Shape3, Shape4});
    chrome_.colourText({Label23});
    chrome_.fill({chkLabel, Frame1});
    // Only the options and cheque box this row created are coloured.
    for (QWidget* w : {static_cast<QWidget*>(optWOB), static_cast<QWidget*>(optWoOB), static_cast<QWidget*>(optAll),
                       static_cast<QWidget*>(optRange), static_cast<QWidget*>(chkCheque)})
        if (w) chrome_.colourText({w});
    chrome_.apply(*this);
    // The buttons keep the usual button colours inside the coloured frame.
    for (QPushButton* b : {CmdPrev, BtnQuit}) b->setPalette(QApplication::palette(b));
}

QRadioButton* ReportFrame::addOption(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* option = ui::placed<QRadioButton>(parent, name, geometry, caption);
    ui::setTextColor(option, ui::themeColor(state()));
    return option;
}

void ReportFrame::updatePreviewEnabled()
{
    // A blank or whitespace-only account disables Preview; rows without an account box never
    // change it.
    if (cboAccCodeFirst) CmdPrev->setEnabled(!cboAccCodeFirst->currentText().trimmed().isEmpty());
}

ReportPeriod ReportFrame::period() const
{
    ReportPeriod p;
    // Without the period options this is "not all", and from and to keep their defaults wherever a
    // picker is absent.
    p.all = optAll ? optAll->isChecked() : false;
    if (fromDate) p.from = fromDate->date();
    if (ToDate) p.to = ToDate->date();
    p.allCheques = chkCheque && chkCheque->isChecked();
    p.autoPad = chkLabel->isChecked();
    return p;
}

// False when the row has no opening options, and for the hidden variant.
bool ReportFrame::withOpening() const { return optWOB && optWOB->isChecked(); }

QString ReportFrame::accountCode() const { return cboAccCodeFirst ? ui::pickedCode(cboAccCodeFirst) : QString(); }

QString ReportFrame::accountName() const
{
    const QString code = accountCode();
    // Empty when nothing is picked or no company is open; otherwise a single lookup of tName by
    // tCustcode in the chart of accounts.
    if (code.isEmpty() || !state().hasCompany()) return {};
    return state()
        .db()
        .scalar(QStringLiteral("SELECT tName FROM %1 WHERE tCustcode = :code").arg(db::tables::ChartOfAccount),
                {{QStringLiteral(":code"), code}})
        .toString();
}

// filling_ is set only while runFill's write path runs, so outside it every field gets 2.
int ReportFrame::fieldPlaces(const QString& field) const { return filling_ ? filling_->placesOf(field) : 2; }

bool ReportFrame::armed() const { return launcher->armed(); }

void ReportFrame::runFill()
{
    if (!state().hasCompany()) throw core::Error(QStringLiteral("No company file is open."));
    // Cleared first, so a failing fill leaves no rows from an earlier Preview behind.
    memoryRows_.reset();
    // A row that writes no tables and reads nothing with the fill runs fill() on the report
    // reader, and memoryRows_ stays empty.
    if (row_.writes.isEmpty() && !row_.fillReads) {
        // What the window reads for its report, on the report reader too, with the same Cancel.
        db::Connection& reader = state().db().reportReader();
        LongWork work(&env(), this, &reader, QStringLiteral("Preparing the report..."), progressDelayMs_);
        work.run([&] { fill(reader); });
        return;
    }
    // The fill and every read of the company file it needs are one read transaction: nobody (not
    // even this user in another window or program copy) can change the rows in between, and
    // nothing is written into the company file. A long fill shows its progress; Cancel stops the
    // statement running: nothing of the fill stays anywhere.
    const LaunchValues v = launchValues();
    const ReportDefinition def = ReportDefinition::load(reportFilePath(state(), v.baseName));
    // Points at the local definition. The scope guard clears it whether the fill returns or
    // throws, so fieldPlaces falls back to 2 afterwards.
    filling_ = &def;
    const auto filled = qScopeGuard([this] { filling_ = nullptr; });
    memoryRows_ = fillWithProgress(
        &env(), this, state().db(), def, state().CurrentUser, row_.writes, [this](db::Connection& db) { fill(db); },
        [this](RowSet& r) { addColumns(r); }, progressDelayMs_, row_.fillReads ? v.selection.value_or(QString()) : QString());
}

void ReportFrame::preview()
{
    // With a timer, the launcher runs the fill now and launches on its tick, showing the hourglass
    // only when the row asks for it.
    if (row_.timerMs > 0) {
        launcher->preview(
            row_.timerMs, [this] { runFill(); }, row_.hourglass);
        return;
    }
    // No timer: fill and launch at once; the arrow pointer after a launch, the default after a
    // failure.
    unsetCursor();
    bool filled = false;
    {
        // The wait cursor ends with this block, before the launch starts.
        ui::WaitCursor busy;
        filled = guarded([this] { runFill(); });
    }
    bool ran = false;
    // The launch runs only after a successful fill. The arrow pointer is set only when the launch
    // returns true; otherwise the cursor stays unset.
    if (filled) guarded([&] { ran = launchNow(); });
    if (ran) setCursor(Qt::ArrowCursor);
}

bool ReportFrame::launchNow()
{
    const LaunchValues v = launchValues();
    // The rows belong to this launch alone: the window keeps none once its report is shown.
    CrystalReport1.Rows = std::move(memoryRows_);
    return LaunchReport(CrystalReport1, v.title, v.baseName, v.formulas, v.selection);
}

void ReportFrame::exitForm()
{
    // The window's clean-up runs first. cancel() then disarms a pending tick so no report opens
    // once the window closes.
    exitCleanup();
    launcher->cancel();
    closeForm();
}

}  // namespace reports
