/*
 * Ties a progress window to a connection's progress tick, so that Cancel can stop a statement
 * halfway, and turns every cancel into core::Cancelled. The constructor installs tick() on the
 * connection and the destructor removes it. step() handles the stages the work reports itself.
 * run() wraps the work so that a failure after a cancel, or a cancel that arrives as the work
 * ends, surfaces as Cancelled.
 */
#include "reports/engine/LongWork.h"

#include "core/Error.h"

namespace reports {

LongWork::LongWork(ui::Env* env, QWidget* parent, db::Connection* db, const QString& what, int showAfterMs)
    : progress_(env, parent, showAfterMs), db_(db), what_(what)
{
    if (db_) db_->setProgressTick([this] { return tick(); });
}

LongWork::~LongWork()
{
    // After this the connection no longer calls into this object.
    if (db_) db_->setProgressTick({});
}

bool LongWork::tick()
{
    if (progress_.step(stage_, done_, total_, [this] { return what_; })) return true;
    // Cancelled: the statement running now stops, once; what runs after it (the roll-back)
    // must not be stopped too.
    if (interrupted_) return true;
    interrupted_ = true;
    return false;
}

void LongWork::step(const QString& what, qint64 done, qint64 total)
{
    // A new non-empty label starts the next stage; an empty or repeated label only updates the
    // counts.
    if (!what.isEmpty() && what != what_) {
        what_ = what;
        ++stage_;
    }
    done_ = done;
    total_ = total;
    if (!progress_.step(stage_, done_, total_, [this] { return what_; })) throw core::Cancelled();
}

void LongWork::run(const std::function<void()>& work)
{
    try {
        work();
    } catch (const core::Cancelled&) {
        // A Cancelled thrown by step() passes through as it is.
        throw;
    } catch (...) {
        // A statement the Cancel stopped fails as interrupted: the user's cancel.
        if (progress_.cancelled()) throw core::Cancelled();
        throw;
    }
    // A cancel that came after the last tick or step still ends in Cancelled, even though the work
    // finished.
    if (progress_.cancelled()) throw core::Cancelled();
}

std::shared_ptr<RowSet> fillWithProgress(ui::Env* env, QWidget* parent, db::Connection& db, const ReportDefinition& def,
                                         const QString& user, const QStringList& writes, const ReportFill::Fill& fill,
                                         const std::function<void(RowSet&)>& addColumns, int showAfterMs,
                                         const QString& selection)
{
    // The tick goes on the report reader, the connection the fill runs its statements on.
    db::Connection& reader = db.reportReader();
    LongWork work(env, parent, &reader, QStringLiteral("Preparing the report..."), showAfterMs);
    std::shared_ptr<RowSet> rows;
    // The fill is given this LongWork as its progress, so its own steps can raise Cancelled too.
    work.run([&] { rows = ReportFill::run(reader, def, user, writes, fill, addColumns, &work, selection); });
    return rows;
}

}  // namespace reports
