#pragma once
// The main of a report benchmark program: the benchmarks run on a copy of the cached large
// book (their fills write work rows, so the cached book stays as made), and the table of what
// users wait on is printed at the end.
#include "BenchTable.h"
#include "LargeBook.h"

#include "core/Error.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/WriterTurn.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>
#include <memory>

namespace bench {

// `book` is set to the open copy (suffix: the copy's file name ending) while the benchmarks run.
// `--size=<name>` picks the book (LargeBookSize::named; "full" when not given).
inline int runReportBenchmarks(int& argc, char** argv, const QString& suffix, std::shared_ptr<db::Connection>& book)
{
    const QString size = takeOption(argc, argv, "size", QStringLiteral("full"));
    benchmark::Initialize(&argc, argv);
    try {
        const QString cached = largeBookPath(LargeBookSize::named(size));
        // A copy of its own per run, so that runs on one book at once do not share it.
        const QString copy = cached + suffix + QStringLiteral("-%1").arg(QCoreApplication::applicationPid());
        if (!copyToDisk(cached, copy)) throw core::Error(QStringLiteral("Could not copy the large book"));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        book = db::Connection::open(copy, core::Settings().CompanyDbPassword);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not make the large book: %s\n", e.what());
        return 1;
    }
    TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    const QString path = book->path();
    const QString turn = db::WriterTurn::turnPath(path);
    book.reset();
    // The copy and what the program kept beside it (the writers' turn file).
    QFile::remove(path);
    QFile::remove(turn);
    return 0;
}

}  // namespace bench
