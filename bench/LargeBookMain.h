#pragma once
// The main of a benchmark program that reads the cached large book as it is (it never writes
// it): the book found, or made first, then every benchmark the command line selects.
#include "LargeBook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace bench {

// `bookPath` is set to the cached book before the benchmarks run.
inline int runOnLargeBook(int argc, char** argv, QString& bookPath)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        std::fprintf(stderr, "Preparing the large book (built once, then kept in the temporary folder)...\n");
        bookPath = largeBookPath();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
