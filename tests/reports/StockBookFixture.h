#pragma once
// A small trading book for the stock reports: two categories, items with opening stock, every
// line kind on, before and after 15 Mar 2025, documents of two users, a locked memo, a sale
// return dated in March of a memo of February, an item name with a quote.
#include "CashBookFixture.h"
#include "db/NameKeys.h"

namespace testing_support {

struct StockBookFixture : CashBookFixture {
    // The day most tests report on.
    static QString day() { return QStringLiteral("250315"); }

    StockBookFixture()
    {
        auto& c = db();
        // Written by hand: items of another unit than their category's, with reorder figures,
        // and memos, returns and lines under the fixed numbers the expected item histories name.
        c.exec(QStringLiteral("INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName, tuNit) VALUES ('001', 'GROCERY', 'pp'), "
                              "('002', 'HARDWARE', 'pp')"));
        struct Item {
            const char *code, *name, *group, *opening, *npp, *sale, *level, *size;
        };
        for (const Item& i : {Item{"001001", "RICE", "GROCERY", "10", "2.5", "3.25", "30", "50"},
                              Item{"001002", "O'NEIL TEA", "GROCERY", "0", "1.1235", "2", "0", "0"},
                              Item{"002001", "HAMMER", "HARDWARE", "5", "0", "10", "5", "12"}})
            c.exec(QStringLiteral("INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit, tOpnStock, tStock, npp, "
                                  "nSalePrice, nReOrLabel, nReOrSize) VALUES (:c, :n, :g, 'pcs', :o, :o, :p, :s, :l, :z)"),
                   {{":c", i.code},
                    {":n", i.name},
                    {":g", i.group},
                    {":o", i.opening},
                    {":p", i.npp},
                    {":s", i.sale},
                    {":l", i.level},
                    {":z", i.size}});
        struct Header {
            const char *table, *date, *memo, *party, *user, *discount;
            int locked;
        };
        for (const Header& h : {Header{"\"5Purchasemst\"", "250301", "P250301009", "S-0001", "ANNA", "0", 0},
                                Header{"\"5Purchasemst\"", "250305", "P250305009", "S-0001", "ANNA", "0", 0},
                                Header{"\"5Purchasemst\"", "250315", "P250315009", "S-0001", "BOB", "0", 1},
                                Header{"\"5Purchasemst\"", "250316", "P250316009", "S-0001", "ANNA", "0", 0},
                                Header{"\"8Salemst\"", "250228", "S250228009", "C-0002", "ANNA", "0.5", 0},
                                Header{"\"8Salemst\"", "250310", "S250310009", "C-0002", "BOB", "1.25", 1},
                                Header{"\"8Salemst\"", "250316", "S250316009", "C-0002", "ANNA", "4", 0}})
            c.exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tCustcode, tuser, nDiscount, PostFlag) VALUES (:d, :m, :p, :u, "
                                  ":dis, :l)")
                       .arg(QLatin1String(h.table)),
                   {{":d", h.date}, {":m", h.memo}, {":p", h.party}, {":u", h.user}, {":dis", h.discount}, {":l", h.locked}});
        c.exec(
            QStringLiteral("INSERT INTO \"5tblPurRetMST\" (dDate, tMemo, tCustcode) VALUES ('250312', 'P250301009', 'S-0001')"));
        c.exec(QStringLiteral("INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode) VALUES ('250314', 'S250228009', 'C-0002'), "
                              "('250315', 'S250310009', 'C-0002')"));
        struct Line {
            const char *table, *date, *memo, *item, *party, *qty, *rate, *user;
        };
        for (const Line& l : {Line{"\"4tblPurchase\"", "250301", "P250301009", "001001", "S-0001", "20", "2.5", "ANNA"},
                              Line{"\"4tblPurchase\"", "250305", "P250305009", "001002", "S-0001", "10", "1.1235", "ANNA"},
                              Line{"\"4tblPurchase\"", "250315", "P250315009", "001001", "S-0001", "4.5", "2.5", "BOB"},
                              Line{"\"4tblPurchase\"", "250316", "P250316009", "001001", "S-0001", "100", "2.5", "ANNA"},
                              Line{"\"7tblSale\"", "250228", "S250228009", "001002", "C-0002", "2", "2", "ANNA"},
                              Line{"\"7tblSale\"", "250310", "S250310009", "001001", "C-0002", "7", "3.25", "BOB"},
                              Line{"\"7tblSale\"", "250310", "S250310009", "001002", "C-0002", "3", "2", "BOB"},
                              Line{"\"7tblSale\"", "250316", "S250316009", "001001", "C-0002", "1", "3.25", "ANNA"},
                              Line{"\"4tblPurRet\"", "250312", "P250301009", "001001", "S-0001", "2", "2.5", "ANNA"},
                              Line{"\"7tblSaleRet\"", "250314", "S250228009", "001002", "C-0002", "1", "2", "ANNA"},
                              Line{"\"7tblSaleRet\"", "250315", "S250310009", "001001", "C-0002", "1", "3.25", "BOB"}})
            c.exec(
                QStringLiteral("INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tPRate, nAmount, "
                               "tuser) VALUES (:d, :m, :i, (SELECT tItemName FROM \"2tblItem\" WHERE tItemCode = :i), :p, :q, "
                               ":r, :q * :r, :u)")
                    .arg(QLatin1String(l.table)),
                {{":d", l.date}, {":m", l.memo}, {":i", l.item}, {":p", l.party}, {":q", l.qty}, {":r", l.rate}, {":u", l.user}});
        // The names written by hand get their keys as an upgraded book's do.
        db::NameKeys::fill(c);
    }

    // A digest of every work figure a report might leave behind: tStock and the summary
    // columns of the items, and every item history row.
    QString workDigest()
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT tItemCode, tStock, nsQny, nsTot, npQny, npTot FROM \"2tblItem\" "
                                                "ORDER BY tItemCode"));
        while (q.next())
            for (int i = 0; i < 6; ++i) out << q.value(i).toString();
        db::Query h = db().query(QStringLiteral("SELECT * FROM tbl00ItemLedger ORDER BY rowid"));
        while (h.next())
            for (int i = 0; i < h.columnCount(); ++i) out << h.value(i).toString();
        return out.join(u'|');
    }
};

}  // namespace testing_support
