// The journal copy of the data transfer (a million rows of the large book) beside its bare twin,
// in the same run: into an empty company, and again into a company that holds every voucher
// number already (each row one key seek). The twin does the copy's work in bare SQL on the
// driver: the source's rows counted and its keys grouped (a key held twice is refused), the
// target's plain indexes set aside when it is empty, every row read and written with the copy's
// statement, the indexes made again, one transaction. The program adds its checks of every
// value (each account a row names looked up in the chart once) and its progress reports; it
// should stay within 1.5 times the twin.
#include "LargeBookMain.h"

#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "transfer/TableCopy.h"
#include "transfer/TransferSource.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QTemporaryDir& work()
{
    static QTemporaryDir dir;
    return dir;
}

QString& sourcePath()
{
    static QString path;
    return path;
}

// A fresh company without vouchers: the template with the book's chart of accounts (a voucher
// is copied only into a chart that holds its accounts), copied from one made once.
QString emptyCompany()
{
    const QString templatePath = work().filePath(QStringLiteral("template.sqlite"));
    if (!QFile::exists(templatePath)) {
        {
            auto c = db::Connection::openRaw(templatePath);
            db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast);
        }
        auto c = db::Connection::open(templatePath, core::Settings().CompanyDbPassword);
        auto source = transfer::TransferSource::open(sourcePath(), core::Settings().CompanyDbPassword, *c);
        transfer::TableCopy(*source.db, *c, source.order).run(transfer::command(2));
    }
    const QString path = work().filePath(QStringLiteral("target.sqlite"));
    QFile::remove(path);
    QFile::copy(templatePath, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// A company that holds every voucher of the source: a copy of the book itself.
QString fullCompany()
{
    const QString path = work().filePath(QStringLiteral("held.sqlite"));
    QFile::remove(path);
    QFile::copy(sourcePath(), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

const transfer::Command& journal() { return transfer::command(13); }

void programCopy(benchmark::State& state, QString (*target)())
{
    for (auto _ : state) {
        state.PauseTiming();
        auto company = db::Connection::open(target(), core::Settings().CompanyDbPassword);
        state.ResumeTiming();
        auto source = transfer::TransferSource::open(sourcePath(), core::Settings().CompanyDbPassword, *company);
        transfer::TableCopy copy(*source.db, *company, source.order);
        qint64 steps = 0;
        copy.setProgress([&](const transfer::CopyStep&) { return ++steps > 0; });
        state.counters["rows"] = copy.run(journal());
        state.counters["steps"] = static_cast<double>(steps);
    }
}

void exec(QSqlQuery& q, const QString& sql, benchmark::State& state)
{
    if (!q.exec(sql)) state.SkipWithError(q.lastError().text().toStdString().c_str());
}

void bareCopy(benchmark::State& state, QString (*target)())
{
    const QString table = QLatin1String(db::tables::Journal);
    const QString key = QStringLiteral("CAST(\"VoucherNo\" AS TEXT)");
    QStringList read, written, marks;
    QList<int> readAt;  // the read column of each written column, -1 for the constant 0
    for (const transfer::Column& c : journal().columns) {
        written << QStringLiteral("\"%1\"").arg(QLatin1String(c.name));
        marks << QStringLiteral("?");
        if (c.value == transfer::Value::Zero) {
            readAt << -1;
        } else {
            readAt << static_cast<int>(read.size());
            read << written.last();
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto company = db::Connection::open(target(), core::Settings().CompanyDbPassword);
        state.ResumeTiming();
        auto source = db::Connection::openReadOnly(sourcePath(), core::Settings().CompanyDbPassword);
        QSqlQuery s(source->handle()), t(company->handle());
        s.setForwardOnly(true);
        t.setForwardOnly(true);
        exec(s, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), state);
        s.next();
        exec(s, QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1").arg(key, table), state);
        if (s.next()) state.SkipWithError("a key held twice");
        s.finish();
        exec(t, QStringLiteral("BEGIN IMMEDIATE"), state);
        exec(t, QStringLiteral("SELECT 1 FROM %1").arg(table), state);
        QStringList madeAgain;
        if (!t.next()) {
            QStringList names;
            exec(t,
                 QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' "
                                "AND sql IS NOT NULL AND UPPER(sql) NOT LIKE 'CREATE UNIQUE %'")
                     .arg(table),
                 state);
            while (t.next()) {
                names << t.value(0).toString();
                madeAgain << t.value(1).toString();
            }
            for (const QString& name : names) exec(t, QStringLiteral("DROP INDEX \"%1\"").arg(name), state);
        }
        t.finish();
        QSqlQuery insert(company->handle());
        insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (\"VoucherNo\") DO NOTHING")
                           .arg(table, written.join(u", "), marks.join(u", ")));
        exec(s, QStringLiteral("SELECT %1 FROM %2").arg(read.join(u", "), table), state);
        int n = 0;
        while (s.next()) {
            for (int i = 0; i < readAt.size(); ++i) insert.bindValue(i, readAt[i] < 0 ? QVariant(0) : s.value(readAt[i]));
            if (!insert.exec()) state.SkipWithError("insert failed");
            n += insert.numRowsAffected();
        }
        for (const QString& index : madeAgain) exec(t, index, state);
        exec(t, QStringLiteral("COMMIT"), state);
        state.counters["rows"] = n;
    }
}

void TransferJournal(benchmark::State& state) { programCopy(state, emptyCompany); }
BENCHMARK(TransferJournal)->Unit(benchmark::kMillisecond)->Iterations(1);

void TransferJournalBareSql(benchmark::State& state) { bareCopy(state, emptyCompany); }
BENCHMARK(TransferJournalBareSql)->Unit(benchmark::kMillisecond)->Iterations(1);

void TransferJournalAgain(benchmark::State& state) { programCopy(state, fullCompany); }
BENCHMARK(TransferJournalAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

void TransferJournalAgainBareSql(benchmark::State& state) { bareCopy(state, fullCompany); }
BENCHMARK(TransferJournalAgainBareSql)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::runOnLargeBook(argc, argv, sourcePath()); }
