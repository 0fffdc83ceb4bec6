// Makes (or finds) the cached generated book of a size and prints its path:
//   make_large_book [small|full][+<amount>]   (default full; "full+1.005": with 1,000 sales of 1.005 added)
#include "LargeBook.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        const bench::LargeBookSize size = bench::LargeBookSize::named(args.size() > 1 ? args.at(1) : QStringLiteral("full"));
        QElapsedTimer timer;
        timer.start();
        const QString path = bench::largeBookPath(size);
        std::fprintf(stderr, "ready in %.1f s\n", double(timer.elapsed()) / 1000.0);
        std::printf("%s\n", qPrintable(path));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not make the book: %s\n", e.what());
        return 1;
    }
    return 0;
}
