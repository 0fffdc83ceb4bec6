// A program that reads a company file as a data transfer does, for the tests of what a killed
// reader leaves behind:
//   db_copy_reader <company file>
//       opens the file read-only (an older file through its upgraded copy in the temporary
//       folder), prints "open" and waits until it is killed (or its input closes).
#include "core/Settings.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: db_copy_reader <company file>\n");
        return 2;
    }
    try {
        auto source = db::Connection::openReadOnly(args[1], core::Settings().CompanyDbPassword);
        std::printf("open\n");
        std::fflush(stdout);
        std::string rest;
        std::getline(std::cin, rest);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
