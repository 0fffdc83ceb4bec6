#pragma once
#include "core/Progress.h"
#include "db/Connection.h"
#include "reports/engine/ReportEngine.h"
#include "ui/WorkProgress.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ui {
class Env;
}

namespace reports {

// Long report work shown with its progress (ui::WorkProgress, after a second): the steps the
// work reports, and the statements of the connection in between (a fill, the sort of a long
// report's rows). Cancel is raised as core::Cancelled, also when it stopped a statement halfway;
// the statements that undo the work (a roll-back) still run.
class LongWork : public core::Progress {
public:
    // `env` (may be null) is told of the progress window as it shows.
    LongWork(ui::Env* env, QWidget* parent, db::Connection* db, const QString& what, int showAfterMs = 1000);
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    void step(const QString& what, qint64 done, qint64 total) override;
    // Runs the work; raises core::Cancelled when the user cancelled it.
    void run(const std::function<void()>& work);
    bool cancelled() const { return progress_.cancelled(); }

private:
    bool tick();

    ui::WorkProgress progress_;
    db::Connection* db_;
    QString what_;
    int stage_ = 0;
    qint64 done_ = 0, total_ = 0;
    bool interrupted_ = false;
};

// A report's fill and the reading of its rows (ReportFill::run, on the company connection `db`'s
// report reader) with its progress after `showAfterMs` and Cancel, which stops whichever of its
// statements runs: raised as core::Cancelled. `env` (may be null) is told of the progress window.
// `selection`: as ReportFill::run takes it.
std::shared_ptr<RowSet> fillWithProgress(ui::Env* env, QWidget* parent, db::Connection& db, const ReportDefinition& def,
                                         const QString& user, const QStringList& writes, const ReportFill::Fill& fill,
                                         const std::function<void(RowSet&)>& addColumns = {}, int showAfterMs = 1000,
                                         const QString& selection = QString());

}  // namespace reports
