/*
 * Builds a small trade book for the return tests. It holds two parties, a pay account, an item
 * group, three items with a stock of 10 each, and one sale and one purchase memo of three lines.
 * The memo helpers keep headers and lines in step, so a header must be added before its lines. The
 * stage and store helpers push a line, then a header, through ReturnStaging and ReturnStore for
 * the kind's fixture memo, and the stock and count helpers read the results back.
 */
#include "ReturnFixture.h"

#include "db/Tables.h"

namespace trade_test {

namespace t = db::tables;
using trade::ReturnKind;

ReturnFixture::ReturnFixture()
{
    addParty("C0001", "Beta Traders", 7);
    addParty("S0001", "Acme Supply", 8);
    addPayAccount("007-0001", "CITY BANK", 7);
    db().insert(t::ItemGroup, {{"tGroupCode", "001"}, {"tGroupName", "GENERAL"}, {"tuNit", "box"}});
    addItem("A", "Apple Juice", "50", "120");
    addItem("B", "Bread", "30", "80");
    addItem("C", "Cheese", "10", "20");
    // Every item's stored stock is set to 10, so tests can check stock as 10 plus or minus the
    // quantities returned.
    db().exec(QStringLiteral("UPDATE %1 SET tStock = 10").arg(QString::fromLatin1(t::Item)));
    // Each kind gets its own memo and party from memoOf and partyOf, so a sale test and a purchase
    // test read the same figures: A at 2 + 3 = 5 units, B at 4.
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        addMemo(*kind, memoOf(*kind), partyOf(*kind), QStringLiteral("240305"));
        // Each memo's own serial: the sale's is a piece of the opening stock, so that the purchase
        // can be sent back whole while the sale stands.
        addMemoLine(*kind, memoOf(*kind), QStringLiteral("A"), 2, 120, 100,
                    kind->profit ? QStringLiteral("SN-1") : QStringLiteral("SN-5"));
        // Item A is split over two lines, so limits must sum per item; for B, the rate 80 less the
        // cost 50 gives a profit of 30.
        addMemoLine(*kind, memoOf(*kind), QStringLiteral("A"), 3, 120, 100);
        addMemoLine(*kind, memoOf(*kind), QStringLiteral("B"), 4, 80, 50);
    }
}

QString ReturnFixture::memoOf(const ReturnKind& kind)
{
    // The kind's profit flag chooses between the two fixture memos; partyOf below pairs them with
    // C0001 and S0001 the same way.
    return kind.profit ? QStringLiteral("S240305001") : QStringLiteral("P240305001");
}

QString ReturnFixture::partyOf(const ReturnKind& kind) { return kind.profit ? QStringLiteral("C0001") : QStringLiteral("S0001"); }

void ReturnFixture::addMemoLine(const ReturnKind& kind, const QString& memo, const QString& item, double quantity, double rate,
                                double cost, const QString& serial)
{
    // The party is read from the memo's header, so addMemo must run first; without a header it
    // comes back empty and the UPDATE below changes no row.
    const QString party =
        db().scalar(QStringLiteral("SELECT tCustcode FROM %1 WHERE tMemo = :m").arg(QString::fromLatin1(kind.memo.header)),
                    {{":m", memo}})
            .toString();
    const QString name =
        db().scalar(QStringLiteral("SELECT tItemName FROM %1 WHERE tItemCode = :i").arg(QString::fromLatin1(t::Item)),
                    {{":i", item}})
            .toString();
    db::Row row{
        {"dDate", "240305"},     {"tMemo", memo},  {"tItemCode", item}, {"tItemName", name}, {"tCustcode", party},
        {"tQuantity", quantity}, {"tuNit", "pcs"}, {"tDesc", serial},   {"tPRate", rate},    {"nAmount", quantity * rate}};
    // Cost goes into n1 only where the kind's lines keep one; elsewhere the cost argument is
    // ignored.
    if (kind.memo.lineCost) row.append({"n1", cost});
    db().insert(kind.memo.lines, row);
    // The memo's header follows its lines: billed and charged their sum, none of it paid.
    db().exec(QStringLiteral("UPDATE %1 SET nBillTotal = nBillTotal + :a, nAtp = nAtp + :a, nDueAdv = nDueAdv + :a "
                             "WHERE tMemo = :m")
                  .arg(QString::fromLatin1(kind.memo.header)),
              {{":a", quantity * rate}, {":m", memo}});
}

void ReturnFixture::addMemo(const ReturnKind& kind, const QString& memo, const QString& party, const QString& date,
                            const QString& user)
{
    db().insert(kind.memo.header, {{"dDate", date}, {"tMemo", memo}, {"tCustcode", party}, {"tuser", user}});
}

trade::ReturnStaging::Result ReturnFixture::stage(const ReturnKind& kind, const QString& item, double quantity,
                                                  const db::StagingOwner& owner, bool editing)
{
    trade::ReturnLine line;
    line.memo = memoOf(kind);
    line.party = partyOf(kind);
    line.date = QStringLiteral("240306");
    line.itemCode = item;
    line.itemName = db().scalar(QStringLiteral("SELECT tItemName FROM %1 WHERE tItemCode = :i").arg(QString::fromLatin1(t::Item)),
                                {{":i", item}})
                        .toString();
    // The quantity goes through its text form, and the rate is fixed at 10, so staging 2 units
    // gives an amount of 20.
    line.quantity = core::Money::leadingValue(QString::number(quantity));
    line.rate = core::Money::fromUnits(10);
    line.amount = line.rate.times(line.quantity);
    // A fresh ReturnStaging is built per call; the owner alone decides which session the line
    // joins.
    return trade::ReturnStaging(db(), kind, owner).stage(line, editing);
}

core::Money ReturnFixture::store(const ReturnKind& kind, bool editing, const db::StagingOwner& owner)
{
    trade::ReturnHeader h;
    h.date = QDate(2024, 3, 6);
    h.memo = memoOf(kind);
    h.party = partyOf(kind);
    h.payAccount = QStringLiteral("006-001");
    return trade::ReturnStore(db(), kind, owner).save(h, editing);
}

core::Money ReturnFixture::stock(const QString& item)
{
    return core::Money::fromVariant(db().scalar(
        QStringLiteral("SELECT tStock FROM %1 WHERE tItemCode = :i").arg(QString::fromLatin1(t::Item)), {{":i", item}}));
}

int ReturnFixture::count(const char* table, const QString& where)
{
    // The where text is put into the SQL as it stands; the default "1 = 1" counts every row.
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(table), where)).toInt();
}

}  // namespace trade_test
