// A second program on a company file for the race tests: it gets ready to change a stored sale
// memo's piece, prints "ready", waits for a line on its input and then stores, printing "stored"
// or the refusal.
//   trade_race_writer <company file> edit <memo> <item> <piece>    the memo without the piece
//   trade_race_writer <company file> return <memo> <item> <piece>  a return of the piece, at 10
#include "core/Error.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/StagingSession.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/ReturnKind.h"
#include "trade/ReturnStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

using namespace trade;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6 || (args[2] != u"edit" && args[2] != u"return")) {
        std::fprintf(stderr, "usage: trade_race_writer <company file> edit|return <memo> <item> <piece>\n");
        return 2;
    }
    const QString memo = args[3], item = args[4], piece = args[5];
    try {
        auto company = db::Connection::open(args[1], core::Settings().CompanyDbPassword);
        db::StagingSession session(company->path());
        std::function<void()> store;
        if (args[2] == u"edit") {
            MemoStore memos(*company, MemoKind::sale(), session.owner(QStringLiteral("BEN")));
            MemoHeader h = memos.loadForEdit(memo);
            MemoStaging staging(*company, MemoKind::sale(), session.owner(QStringLiteral("BEN")));
            staging.remove(item, piece);
            h.bill = h.total = h.received = staging.billTotal();
            h.balance = core::Money();
            store = [memos, memo, h]() mutable { memos.saveEdited(memo, h); };
        } else {
            ReturnLine line;
            line.memo = memo;
            line.party =
                company->scalar(QStringLiteral("SELECT tCustcode FROM \"8Salemst\" WHERE tMemo = :m"), {{":m", memo}}).toString();
            line.date = QStringLiteral("240320");
            line.itemCode = item;
            line.description = piece;
            line.quantity = core::Money::fromUnits(1);
            line.rate = line.amount = core::Money::fromUnits(10);
            ReturnStaging(*company, ReturnKind::sale(), session.owner(QStringLiteral("RITA"))).stage(line, false);
            ReturnHeader h;
            h.date = QDate(2024, 3, 20);
            h.memo = memo;
            h.party = line.party;
            store = [&company, &session, h] {
                ReturnStore(*company, ReturnKind::sale(), session.owner(QStringLiteral("RITA"))).save(h, false);
            };
        }
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
        try {
            store();
            std::printf("stored\n");
        } catch (const core::Error& e) {
            std::printf("%s\n", e.text().toUtf8().constData());
        }
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
