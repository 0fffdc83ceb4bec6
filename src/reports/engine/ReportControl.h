#pragma once
#include "reports/engine/ReportEngine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace core {
class AppState;
class MessageService;
}  // namespace core

namespace reports {

// The report control of a printing window: it keeps the values last given to it for as long as
// its window is open, and runs the report on the open company connection's report reader (every
// statement where the progress window's Cancel reaches it). Each launch sets every value it
// relies on.
class ReportControl {
public:
    explicit ReportControl(core::AppState& state, QWidget* window = nullptr);

    QString WindowTitle;       // the preview's caption; windows with a fixed title set it at load
    QString ReportFileName;    // full path of the definition, set by each launch
    QStringList Formulas;      // one to four formula texts
    QString SelectionFormula;  // the record selection; empty selects every row
    // Rows a window read into memory at Preview, after its fill (ReportFill); null: read the
    // company file at the launch. Each launch clears them when it ends.
    std::shared_ptr<const RowSet> Rows;

    // Shows a prepared report; the default is the maximised print preview (ReportPreview.h).
    using Presenter = std::function<void(const PreparedReport&)>;
    // Runs the control (the launch's last step); the default reads the definition, prepares the
    // report and hands it to the presenter. Tests replace either one.
    using Runner = std::function<void(ReportControl&)>;
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void setRunner(Runner runner) { runner_ = std::move(runner); }

    // Runs the report with the current values; raises core::Error on any fault.
    void run();
    // The engine's part of run(): definition, preparation, presenter.
    void runEngine();

    core::AppState& state() const { return state_; }
    QWidget* window() const { return window_; }

private:
    core::AppState& state_;
    QPointer<QWidget> window_;
    Presenter presenter_;
    Runner runner_;
};

// Full path of a report definition: dt/<baseName>.rpt in the data folder. A base name with
// anything but letters, digits and "_" is refused (it could leave the folder).
QString reportFilePath(const core::AppState& state, const QString& baseName);

// The report launch: sets the title (when given), the definition file, the formula texts (one to
// four) and the selection (none given: the empty selection) on the control and runs it. A fault
// shows the error notice once; the result says whether the report ran. Rows a window set in
// memory are used by this launch and then dropped, whatever its outcome.
bool LaunchReport(ReportControl& control, const std::optional<QString>& title, const QString& baseName,
                  const QStringList& formulas, const std::optional<QString>& selection = std::nullopt);

// The deferred launch of a window: its one-shot timer `Timer1`, idle from load until Preview.
// Preview sets the hourglass, refills the window's data and arms the timer; the first tick runs
// the launch with the values read at that moment, then disarms the timer and restores the
// pointer, whatever the launch did. A failed refill shows the error notice, restores the pointer
// and leaves the timer disarmed.
class DeferredLaunch : public QObject {
    Q_OBJECT
public:
    DeferredLaunch(QWidget* window, core::MessageService& messages, std::function<void()> launchAtTick);
    ~DeferredLaunch() override;

    QTimer* Timer1;

    // Preview: returns false (timer disarmed) when the refill failed. Without `hourglass` the
    // pointer stays as it is (windows whose Preview leaves it unchanged).
    bool preview(int delayMs, const std::function<void()>& refill = {}, bool hourglass = true);
    // Disarms the timer and restores the pointer (a window's Exit: a closed window launches nothing).
    void cancel();
    bool armed() const;
    bool holdsWaitCursor() const { return cursorHeld_; }
    // Runs the tick at once (tests, and windows that launch without waiting).
    void tick();

private:
    void holdCursor();
    void releaseCursor();

    core::MessageService& messages_;
    std::function<void()> launch_;
    bool cursorHeld_ = false;
};

}  // namespace reports
