#pragma once
#include "reports/ReportFrameRows.h"
#include "reports/ReportPeriod.h"
#include "reports/engine/ReportControl.h"
#include "ui/Chrome.h"
#include "ui/Form.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace reports {

struct ReportDefinition;

// What a window hands to the report launch; read at the moment of the launch.
struct LaunchValues {
    std::optional<QString> title;      // none: the report control's stored title
    QString baseName;                  // the report file's base name
    QStringList formulas;              // in the window's slot order
    std::optional<QString> selection;  // none: every row the report reads
};

// The frame of the report windows: title band, "REPORT", the title, the company name, shapes
// and picture, the period options and pickers, the opening options, the cheque box, the account
// box, and Preview / Exit / "Auto Pad" in their frame, with the report control and the one-shot
// timer. A window derives from it, adds its own controls, and supplies its fill and its launch.
//
// Preview: the hourglass (where the row wants it), the fill into the temporary stand-ins of the
// tables the row names in one read transaction of the report reader, then the reading of the
// report's rows into memory from the temporary storage (ReportFill: the company file is only read,
// and only during the fill), then the timer is armed; its
// first tick launches with the values read then. A second Preview while armed fills again and
// re-arms: one report. A failed fill shows the error notice once, restores the pointer and
// leaves the timer disarmed. A fill that runs past a second shows its progress; its Cancel stops
// the fill as a failure does, without a notice. Windows without a timer launch inside Preview
// and leave the arrow pointer (the default after a failure). Exit runs the window's clean-up,
// disarms the timer and closes: no report opens after it.
class ReportFrame : public ui::Form {
    Q_OBJECT
public:
    ReportFrame(ui::Env& env, const ReportFrameRow& row, QWidget* parent = nullptr);
    ~ReportFrame() override;

    const ReportFrameRow& row() const { return row_; }

    void exitForm() override;

    // The period, cheque and pad choices as the controls hold them now.
    ReportPeriod period() const;
    // True when "Included Opening Balance" is selected.
    bool withOpening() const;
    // The account box's picked code, and the account's name from the chart (empty when nothing
    // is picked).
    QString accountCode() const;
    QString accountName() const;

    // Preview's step and the tick's launch, callable from tests.
    void preview();
    // The launch with the values read now; false when it failed (the notice has been shown).
    bool launchNow();
    bool armed() const;
    // How long a fill runs before its progress shows, with Cancel (milliseconds).
    void setProgressDelay(int ms) { progressDelayMs_ = ms; }

    // Frame controls (null where the window's row has none).
    QLabel* Label26;
    QLabel* Label2;
    QLabel* Label23;
    QLabel* lblComName;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape4;
    QLabel* Image2;
    QGroupBox* fraPeriod = nullptr;
    QRadioButton* optAll = nullptr;
    QRadioButton* optRange = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QDateEdit* fromDate = nullptr;
    QDateEdit* ToDate = nullptr;
    QGroupBox* fraOpening = nullptr;
    QRadioButton* optWOB = nullptr;
    QRadioButton* optWoOB = nullptr;
    QCheckBox* chkCheque = nullptr;
    QLabel* lblAccount = nullptr;
    QComboBox* cboAccCodeFirst = nullptr;
    QGroupBox* Frame1;  // object name "Frame2" in the windows whose row says so
    QCheckBox* chkLabel;
    QPushButton* CmdPrev;
    QPushButton* BtnQuit;
    ReportControl CrystalReport1;
    DeferredLaunch* launcher;

protected:
    // A free area under the frame's own choices, for the window's controls.
    QWidget* ownArea() const { return ownArea_; }
    // A choice of the window's own, in the theme's text colour like the frame's options.
    QRadioButton* addOption(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
    // The window calls this last in its constructor: the account list, the Enter chain.
    void finishLoad();
    // Fills the account box (windows with one).
    virtual void fillAccountList() {}
    // Writes the report's data on `db`: the report reader, whose stand-ins of the tables the row
    // names are the only tables it can write (the company connection for a row that names none).
    virtual void fill(db::Connection& db) { Q_UNUSED(db); }
    // The launch values, read at the tick.
    virtual LaunchValues launchValues() const = 0;
    // Computed columns a fill adds to the rows read.
    virtual void addColumns(RowSet& rows) const { Q_UNUSED(rows); }
    // Exit's clean-up before the window closes.
    virtual void exitCleanup() {}
    // Enables Preview by the account box's text.
    void updatePreviewEnabled();
    // During fill(): the places the report's definition prints a field's amounts with
    // (ReportDefinition::placesOf), those a rounding row the fill adds is worked out at; the
    // cent's (2) when no definition was read for the fill.
    int fieldPlaces(const QString& field) const;

private:
    ui::Chrome chrome_{this};
    void runFill();
    void applyTheme();

    const ReportFrameRow& row_;
    QWidget* ownArea_;
    std::shared_ptr<const RowSet> memoryRows_;
    const ReportDefinition* filling_ = nullptr;  // the definition read for the fill running
    int progressDelayMs_ = 1000;
};

}  // namespace reports
