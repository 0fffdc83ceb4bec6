#pragma once
// The bare twin of a report that writes work rows: the same statements the program runs,
// prepared on the driver and stepped with no program code around them. Per run: the reads (an
// opening balance, a check), the fill statements in one transaction (the emptying of a user's
// rows chooses the whole table when no other user has rows, as the program does), and the
// report's rows read. A report window fills temporary stand-ins of the tables it writes (a work
// table's empty, the chart's or the items' a copy of their rows) on the company connection's
// report reader, copies the tables its rows' statement looks names up in, ends the read
// transaction keeping them, reads its rows from them and drops them (`standIns`, `copiesAfterFill`).
#include "core/Error.h"
#include "db/AmountTally.h"
#include "db/Connection.h"
#include "db/StandIn.h"
#include "reports/MovementRows.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

// The fetch statement of a report definition (selection, its own filter, user filter, lookups,
// order), with `limit` rows at most when it is positive (the first page: 60). A report filled
// in memory (`ownFilter` false) reads every row, as reports::fetchRows does, and applies the
// definition's filter to the rows in memory.
inline reports::FillStatement reportRows(db::Connection& db, const char* definition, const QString& selection,
                                         const QString& user, int limit, bool ownFilter = true)
{
    const reports::ReportDefinition def =
        reports::ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(definition)));
    const reports::FetchPlan plan = reports::planFetch(
        db, def, selection, user, !ownFilter || def.source.where.isEmpty() ? QStringList() : QStringList{def.source.where});
    return {QString::fromLatin1(definition), limit > 0 ? plan.sql + QStringLiteral(" LIMIT %1").arg(limit) : plan.sql,
            plan.binds};
}

class BareWork {
public:
    enum class End { CommitThenRead, ReadThenCommit, KeepThenRead };

    // With `standIns` (raw table names) the work runs on the report reader in one read
    // transaction that makes the stand-ins first; after the fill and its reads it makes the
    // copies of `copiesAfterFill` (the tables the rows' statement looks names up in), ends
    // keeping them all, reads the rows from them and drops them; `end` is then KeepThenRead.
    BareWork(db::Connection& db, const std::vector<reports::FillStatement>& fill,
             const std::vector<reports::FillStatement>& reads, const reports::FillStatement& rows, End end = End::CommitThenRead,
             const QStringList& standIns = {}, const QStringList& copiesAfterFill = {})
        : db_(standIns.isEmpty() ? db : db.reportReader()), end_(standIns.isEmpty() ? end : End::KeepThenRead),
          readSpecs_(reads), fillSpecs_(fill), rowsSpec_(rows)
    {
        const auto standIn = [this](const QString& table, QStringList& into) {
            // The table's own definition made temporary, as db::standIn makes it.
            const QString ddl =
                db_.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = :n"),
                           {{QStringLiteral(":n"), table}})
                    .toString();
            into << QStringLiteral("CREATE TEMP TABLE ") + ddl.mid(QStringLiteral("CREATE TABLE ").size());
            if (!db::isWorkTable(table))
                into << QStringLiteral("INSERT INTO temp.\"%1\" SELECT * FROM main.\"%1\"").arg(table);
            drops_ << QStringLiteral("DROP TABLE temp.\"%1\"").arg(table);
        };
        for (const QString& table : standIns) standIn(table, standIns_);
        for (const QString& table : copiesAfterFill) standIn(table, copies_);
        // The stand-ins' statements are prepared once the stand-ins exist, in each run.
        if (standIns_.isEmpty()) prepareAll();
    }

    // A read inside the transaction after the fill statements (a check of what they wrote).
    void readAfterFill(const reports::FillStatement& s)
    {
        afterFillSpecs_.push_back(s);
        if (standIns_.isEmpty()) afterFill_.push_back(prepared(db_, s));
    }

    // The report's rows the last run read.
    std::int64_t rowsRead() const { return rowsRead_; }

    void run()
    {
        QSqlQuery tx(db_.handle());
        if (!standIns_.isEmpty()) {
            // A read transaction that takes the file's read lock at once, then the stand-ins.
            tx.exec(QStringLiteral("BEGIN"));
            tx.exec(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master"));
            tx.next();
            tx.finish();
            for (const QString& s : std::as_const(standIns_))
                if (!tx.exec(s)) throw core::Error(QStringLiteral("The bare SQL failed: ") + s);
            reads_.clear();
            fill_.clear();
            afterFill_.clear();
            prepareAll();
            for (const reports::FillStatement& a : afterFillSpecs_) afterFill_.push_back(prepared(db_, a));
            for (Step& r : reads_) readAll(r);
        } else {
            for (Step& r : reads_) readAll(r);
            tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
        db_.tally().clear();
        for (Step& s : fill_) {
            // Rows worked out from what the passes tallied as they wrote theirs (the rounding rows).
            if (s.tallied) {
                for (const db::Binds& row : s.tallied(db_.tally())) {
                    for (const auto& [name, value] : row) s.q.bindValue(name, value);
                    if (!s.q.exec()) throw core::Error(QStringLiteral("The bare SQL failed: ") + s.q.lastQuery());
                }
                continue;
            }
            // The emptying: the whole table when no other user has rows in it.
            if (s.others) {
                bind(*s.others);
                s.others->q.exec();
                const bool others = s.others->q.next() && s.others->q.value(0).toBool();
                s.others->q.finish();
                if (!others) {
                    s.whole->q.exec();
                    continue;
                }
            }
            bind(s);
            if (!s.q.exec()) throw core::Error(QStringLiteral("The bare SQL failed: ") + s.q.lastQuery());
        }
        for (Step& r : afterFill_) readAll(r);
        if (end_ == End::KeepThenRead) {
            for (const QString& s : std::as_const(copies_))
                if (!tx.exec(s)) throw core::Error(QStringLiteral("The bare SQL failed: ") + s);
            // The file let go, the temporary tables kept; the rows read from them, then dropped.
            tx.exec(QStringLiteral("COMMIT"));
            rows_ = prepared(db_, rowsSpec_);
            rowsRead_ = readAll(rows_);
            rows_.q = QSqlQuery(db_.handle());
            for (const QString& s : std::as_const(drops_)) tx.exec(s);
            return;
        }
        if (end_ == End::ReadThenCommit) {
            rowsRead_ = readAll(rows_);
            tx.exec(QStringLiteral("COMMIT"));
            return;
        }
        tx.exec(QStringLiteral("COMMIT"));
        rowsRead_ = readAll(rows_);
    }

private:
    void prepareAll()
    {
        // Kept: the rows' statement is prepared once the copies it reads exist.
        if (end_ != End::KeepThenRead) rows_ = prepared(db_, rowsSpec_);
        for (const reports::FillStatement& s : readSpecs_) reads_.push_back(prepared(db_, s));
        for (const reports::FillStatement& s : fillSpecs_) fill_.push_back(prepared(db_, s));
    }

    struct Step {
        QSqlQuery q;
        db::Binds binds;
        std::shared_ptr<Step> others, whole;
        std::function<std::vector<db::Binds>(const db::AmountTally&)> tallied;
    };
    static Step prepared(db::Connection& db, const reports::FillStatement& s)
    {
        Step step{QSqlQuery(db.handle()), s.binds, nullptr, nullptr,
                  s.tallied};
        step.q.setForwardOnly(true);
        if (!step.q.prepare(s.sql)) throw core::Error(QStringLiteral("The bare SQL does not prepare: ") + s.sql);
        // The value sets the text names, bound once as the connection binds them.
        for (const auto& [name, value] : db::valueSetBinds(s.sql)) step.q.bindValue(name, value);
        if (!s.whole.isEmpty()) {
            step.others = std::make_shared<Step>(prepared(db, {s.name, s.others, s.binds}));
            step.whole = std::make_shared<Step>(prepared(db, {s.name, s.whole, {}}));
        }
        return step;
    }
    static void bind(Step& s)
    {
        for (const auto& [name, value] : s.binds) s.q.bindValue(name, value);
    }
    // Every row read, each of its columns taken as the program's fetch takes them; returns how
    // many.
    static std::int64_t readAll(Step& s)
    {
        bind(s);
        s.q.exec();
        const int columns = s.q.record().count();
        std::int64_t n = 0;
        for (; s.q.next(); ++n)
            for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(s.q.value(i));
        s.q.finish();
        return n;
    }

    db::Connection& db_;
    End end_;
    QStringList standIns_, copies_, drops_;
    std::vector<reports::FillStatement> readSpecs_, fillSpecs_, afterFillSpecs_;
    reports::FillStatement rowsSpec_;
    std::vector<Step> reads_, fill_, afterFill_;
    Step rows_;
    std::int64_t rowsRead_ = 0;
};

}  // namespace bench
