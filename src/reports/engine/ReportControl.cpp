#include "reports/engine/ReportControl.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "db/CompanyInfo.h"
#include "reports/engine/LongWork.h"
#include "reports/engine/ReportPreview.h"
#include "ui/Form.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace reports {

ReportControl::ReportControl(core::AppState& state, QWidget* window) : state_(state), window_(window) {}

void ReportControl::run()
{
    if (runner_) {
        runner_(*this);
        return;
    }
    runEngine();
}

void ReportControl::runEngine()
{
    std::shared_ptr<PreparedReport> report;
    {
        // The engine's busy pointer while it reads; the preview itself shows the normal one.
        ui::WaitCursor busy;
        const ReportDefinition def = ReportDefinition::load(ReportFileName);
        ReportContext ctx;
        ctx.title = WindowTitle;
        ctx.user = state_.CurrentUser;
        ctx.today = QDate::currentDate();
        if (!Rows && !state_.hasCompany()) throw core::Error(QStringLiteral("No company file is open."));
        // Every statement of the report runs on the report reader, where the progress window's
        // Cancel reaches it (a view of the file that never ends is stopped there).
        auto* form = dynamic_cast<ui::Form*>(window_.data());
        db::Connection* reader = state_.hasCompany() ? &state_.db().reportReader() : nullptr;
        LongWork work(form ? &form->env() : nullptr, window_.data(), reader, QStringLiteral("Preparing the report..."));
        work.run([&] {
            if (reader) ctx.company = db::ReadCompanyName(*reader);
            report = prepareReport(state_.CompanyDb, def, Formulas, SelectionFormula, ctx, Rows);
        });
    }
    // Whatever the presenter does, the report and its rows go when it returns (they serve this
    // launch only), and the memory they took is handed back to the system: the rows and pages
    // of a long report were many small blocks, which the allocator would otherwise keep.
    const auto release = qScopeGuard([&] {
        report.reset();
        Rows.reset();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
    if (presenter_) presenter_(*report);
    else {
        // The window's environment is told of the progress windows (tests drive them).
        auto* form = dynamic_cast<ui::Form*>(window_.data());
        showPrintPreview(*report, window_, state_.messages(), form ? &form->env() : nullptr);
    }
}

QString reportFilePath(const core::AppState& state, const QString& baseName)
{
    static const QRegularExpression rx(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!rx.match(baseName).hasMatch()) throw core::Error(QStringLiteral("\"%1\" is not a report name.").arg(baseName));
    return QDir(QDir(state.settings().resolvedDataDir()).filePath(QStringLiteral("dt")))
        .filePath(baseName + QStringLiteral(".rpt"));
}

bool LaunchReport(ReportControl& control, const std::optional<QString>& title, const QString& baseName,
                  const QStringList& formulas, const std::optional<QString>& selection)
{
    // Rows a window read into memory belong to this launch only: the next launch reads the
    // company file unless its window sets rows again.
    struct ClearRows {
        ReportControl& c;
        ~ClearRows() { c.Rows.reset(); }
    } clearRows{control};
    try {
        if (title) control.WindowTitle = *title;
        control.ReportFileName = reportFilePath(control.state(), baseName);
        if (formulas.isEmpty() || formulas.size() > 4) throw core::Error(QStringLiteral("A report takes one to four formulas."));
        control.Formulas = formulas;
        control.SelectionFormula = selection.value_or(QString());
        control.run();
        return true;
    } catch (const std::exception& e) {
        control.state().messages().errorNotice(e);
        return false;
    }
}

DeferredLaunch::DeferredLaunch(QWidget* window, core::MessageService& messages, std::function<void()> launchAtTick)
    : QObject(window), Timer1(new QTimer(this)), messages_(messages), launch_(std::move(launchAtTick))
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, &DeferredLaunch::tick);
}

DeferredLaunch::~DeferredLaunch()
{
    Timer1->stop();
    releaseCursor();
}

bool DeferredLaunch::armed() const { return Timer1->isActive(); }

void DeferredLaunch::holdCursor()
{
    if (cursorHeld_) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    cursorHeld_ = true;
}

void DeferredLaunch::releaseCursor()
{
    if (!cursorHeld_) return;
    QGuiApplication::restoreOverrideCursor();
    cursorHeld_ = false;
}

void DeferredLaunch::cancel()
{
    Timer1->stop();
    releaseCursor();
}

bool DeferredLaunch::preview(int delayMs, const std::function<void()>& refill, bool hourglass)
{
    Timer1->stop();
    if (hourglass) holdCursor();
    try {
        if (refill) refill();
    } catch (const std::exception& e) {
        releaseCursor();
        messages_.errorNotice(e);
        return false;
    }
    Timer1->start(delayMs);
    return true;
}

void DeferredLaunch::tick()
{
    // Disarmed and the pointer back first: the launch ends in a modal preview, and a failing
    // launch must leave the window as it found it.
    Timer1->stop();
    releaseCursor();
    try {
        if (launch_) launch_();
    } catch (const std::exception& e) {
        messages_.errorNotice(e);
    }
}

}  // namespace reports
