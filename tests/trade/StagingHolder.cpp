// A second program on a company file for the window session tests: it opens the company, starts a
// window session of a user, stages one sale-return line of a memo and an item in it, writes the
// session's key on a line of its own and then waits until it is killed (or its input closes).
//   trade_staging_holder <company file> <user> <memo> <item> <quantity>
#include "core/Money.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/StagingSession.h"
#include "trade/ReturnKind.h"
#include "trade/ReturnStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: trade_staging_holder <company file> <user> <memo> <item> <quantity>\n");
        return 2;
    }
    try {
        auto company = db::Connection::open(args[1], core::Settings().CompanyDbPassword);
        db::StagingSession session(company->path());
        trade::ReturnLine line;
        line.memo = args[3];
        line.itemCode = args[4];
        line.quantity = core::Money::leadingValue(args[5]);
        const auto result = trade::ReturnStaging(*company, trade::ReturnKind::sale(), session.owner(args[2])).stage(line, false);
        if (result.outcome != trade::ReturnStaging::Outcome::Added) {
            std::fprintf(stderr, "the line was refused\n");
            return 1;
        }
        std::printf("%s\n", session.key().toLatin1().constData());
        std::fflush(stdout);
        std::string rest;
        std::getline(std::cin, rest);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
