// Another program on a company file for the tests of several programs at once.
//   vouchers_writer store <company file> <user> <count> [<cash> <customer> <project>]
//       stores <count> receipt vouchers of 1.00 (Cash from the Customer, 5 January 2024; by
//       default the test book's accounts 01-001 and C-001 and project 00001) back to back and
//       prints how many were refused, then the first refusal's text.
//   vouchers_writer hold <company file>
//       begins a write transaction, writes the company name "held", prints "held" and waits
//       until it is killed (or its input closes; it then rolls back).
//   vouchers_writer read <company file>
//       opens the file read-only as a data transfer does (an older file through its upgraded
//       copy in the temporary folder), prints "open" and waits until it is killed (or its input
//       closes).
//   vouchers_writer start
//       removes the upgraded copies that ended programs left, as the program does at its start.
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/TemporaryFiles.h"
#include "db/Transaction.h"
#include "vouchers/VoucherKinds.h"
#include "vouchers/VoucherStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 2 && args[1] == QLatin1String("start")) {
        db::CopyFolder::removeLeftovers();
        return 0;
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: vouchers_writer store <company> <user> <count> [<cash> <customer> <project>] | "
                             "hold <company> | read <company> | start\n");
        return 2;
    }
    try {
        const bool reading = args[1] == QLatin1String("read");
        auto company = reading ? db::Connection::openReadOnly(args[2], core::Settings().CompanyDbPassword)
                               : db::Connection::open(args[2], core::Settings().CompanyDbPassword);
        if (reading || args[1] == QLatin1String("hold")) {
            std::optional<db::DbTransaction> t;
            if (!reading) {
                t.emplace(*company);
                company->exec(QStringLiteral("UPDATE %1 SET tName = 'held'").arg(QLatin1String(db::tables::ComInfo)));
            }
            std::printf(reading ? "open\n" : "held\n");
            std::fflush(stdout);
            std::string rest;
            std::getline(std::cin, rest);
            return 0;
        }
        if (args.size() != 5 && args.size() != 8) return 2;
        vouchers::VoucherStore store(*company, args[3], false);
        vouchers::VoucherEntry e;
        e.date = QDate(2024, 1, 5);
        const bool named = args.size() == 8;
        e.debitCode = named ? args[5] : QStringLiteral("01-001");
        e.creditCode = named ? args[6] : QStringLiteral("C-001");
        e.projectCode = named ? args[7] : QStringLiteral("00001");
        e.amountText = QStringLiteral("1");
        int refused = 0;
        QString first;
        for (int i = 0, n = args[4].toInt(); i < n; ++i) {
            try {
                store.store(*vouchers::kindByClass(QStringLiteral("D01frmRecVouR")), e);
            } catch (const std::exception& x) {
                if (refused++ == 0) first = QString::fromUtf8(x.what());
            }
        }
        std::printf("%d\n%s\n", refused, first.toUtf8().constData());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
