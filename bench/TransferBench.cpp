// The journal copy of the data transfer (a million rows of the large book into an empty company)
// against a bare bound INSERT of the same rows, in the same run. The copy checks every value
// and seeks the voucher number's index before each row; it should stay within 1.5 times the
// bare insert. A copy into an empty table sets its plain indexes aside and makes them again
// after the last row, so there it runs well below the bare insert.
#include "LargeBook.h"

#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "transfer/TableCopy.h"
#include "transfer/TransferSource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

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

// A fresh empty company: the template, copied from one made once.
QString emptyCompany()
{
    const QString templatePath = work().filePath(QStringLiteral("template.sqlite"));
    if (!QFile::exists(templatePath)) {
        auto c = db::Connection::openRaw(templatePath);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast);
    }
    const QString path = work().filePath(QStringLiteral("target.sqlite"));
    QFile::remove(path);
    QFile::copy(templatePath, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

const transfer::Command& journal() { return transfer::command(13); }

void TransferJournal(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto target = db::Connection::open(emptyCompany(), core::Settings().CompanyDbPassword);
        auto source = transfer::TransferSource::open(sourcePath(), core::Settings().CompanyDbPassword);
        state.ResumeTiming();
        const int copied = transfer::TableCopy(*source.db, *target, source.order).run(journal());
        state.counters["rows"] = copied;
    }
}
BENCHMARK(TransferJournal)->Unit(benchmark::kMillisecond)->Iterations(1);

// A second run: the target already holds every voucher number, so each row is one key seek.
void TransferJournalAgain(benchmark::State& state)
{
    const QString copy = work().filePath(QStringLiteral("held.sqlite"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(sourcePath(), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        auto target = db::Connection::open(copy, core::Settings().CompanyDbPassword);
        auto source = transfer::TransferSource::open(sourcePath(), core::Settings().CompanyDbPassword);
        state.ResumeTiming();
        state.counters["rows"] = transfer::TableCopy(*source.db, *target, source.order).run(journal());
    }
}
BENCHMARK(TransferJournalAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same rows and columns, read and inserted with one bound statement, nothing checked.
void BareBoundInsert(benchmark::State& state)
{
    QStringList columns, marks;
    for (const transfer::Column& c : journal().columns) {
        columns << QStringLiteral("\"%1\"").arg(QLatin1String(c.name));
        marks << QStringLiteral("?");
    }
    const QString list = columns.join(u", ");
    for (auto _ : state) {
        state.PauseTiming();
        auto target = db::Connection::open(emptyCompany(), core::Settings().CompanyDbPassword);
        auto source = db::Connection::openReadOnly(sourcePath(), core::Settings().CompanyDbPassword);
        state.ResumeTiming();
        db::DbTransaction t(*target);
        db::Query rows = source->query(QStringLiteral("SELECT %1 FROM %2").arg(list, QLatin1String(db::tables::Journal)));
        QSqlQuery insert(target->handle());
        insert.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(db::tables::Journal), list, marks.join(u", ")));
        int n = 0;
        while (rows.next()) {
            for (int i = 0; i < columns.size(); ++i) insert.bindValue(i, rows.value(i));
            if (!insert.exec()) state.SkipWithError("insert failed");
            ++n;
        }
        t.commit();
        state.counters["rows"] = n;
    }
}
BENCHMARK(BareBoundInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        std::fprintf(stderr, "Preparing the large book (built once, then kept in the temporary folder)...\n");
        sourcePath() = bench::largeBookPath();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
