#include "trade/ReturnStore.h"

#include "accounts/AccountBalances.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/RowVersion.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/ValueSets.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/SerialPieces.h"
#include "trade/StoreChecks.h"
#include "trade/StoredAmount.h"

namespace trade {

namespace t = db::tables;
using core::Money;

namespace {

QString name(const char* table) { return QString::fromLatin1(table); }

// SQL: the memo's rate (the memo bound as :m) for a return line of `item` whose description has
// the key `descriptionKey` (a key column, or a key the program computed and bound).
QString memoRate(const ReturnKind& kind, const QString& item, const QString& descriptionKey)
{
    // The rate of the memo's line of the piece the description names; else the highest rate of
    // the memo's lines of the item.
    const QString rate = QStringLiteral("(SELECT MAX(l.tPRate) FROM %1 AS l WHERE l.tMemo = :m AND l.tItemCode = %2%3)");
    const QString lines = name(kind.memo.lines);
    return QStringLiteral("COALESCE(%1, %2)")
        .arg(rate.arg(lines, item,
                      QStringLiteral(" AND %1 AND %2 = %3")
                          .arg(SerialPieces::namesAPiece(QStringLiteral("l.tDesc")), db::sql::nameKey(QStringLiteral("l.tDesc")),
                               descriptionKey)),
             rate.arg(lines, item, QString()));
}

// A memo's stored total (nAtp): what it charged in all, after its commission and VAT. None when
// it lies beyond the amount limit (a file another program wrote): every return the program can
// store credits less.
std::optional<Money> totalOf(const QVariant& stored)
{
    bool readable = true;
    const Money total = storedFigure(stored, readable);
    if (!readable) return std::nullopt;
    return total;
}

// The stored total of the memo bound as :m (0 without the memo).
std::optional<Money> memoTotal(db::Connection& db, const ReturnKind& kind, const db::Binds& binds)
{
    const QVariant total = db.scalar(QStringLiteral("SELECT nAtp FROM %1 WHERE tMemo = :m").arg(name(kind.memo.header)), binds);
    return totalOf(total.isValid() && !total.isNull() ? total : QVariant(0));
}

// What returnWithinMemo weighs: a return being stored, refused in the return's words, or an edit
// of the memo, refused in the memo's (its return holds what the edit would take off).
enum class Weighed { AReturn, AnEditedMemo };

// Refuses return lines of `kind` in `returnLines` (alias `s`, those `where` selects, of `memo`,
// which `binds` binds as :m) that take back more of an item than the memo's lines hold of it
// (ReturnStore::overLimit, or heldByReturn for an edited memo), at a rate above the memo's
// (ReturnStore::rateAbove), that credit more for an item than the memo charged for it
// (ReturnStore::creditAbove), or more in all than the memo's stored total
// (ReturnStore::totalAbove). `totalBefore`, for an edit of the memo: the memo's total before the
// edit; a return already above it (stored before returns were held to the total) refuses only an
// edit that lowers the total further.
void returnWithinMemo(db::Connection& db, const ReturnKind& kind, const char* returnLines, const QString& where,
                      const db::Binds& binds, const QString& memo, Weighed weighed = Weighed::AReturn,
                      const std::optional<Money>& totalBefore = std::nullopt)
{
    const QString memoLines = name(kind.memo.lines);
    auto q = db.query(
        QStringLiteral("SELECT s.tItemCode, MIN(s.tItemName) AS itemName, MIN(s.tuNit) AS unit, "
                       "SUM(s.tQuantity) AS returned, SUM(s.nAmount) AS credited, "
                       "(SELECT SUM(l.tQuantity) FROM %2 AS l WHERE l.tMemo = :m AND l.tItemCode = s.tItemCode) AS held, "
                       "(SELECT SUM(l.nAmount) FROM %2 AS l WHERE l.tMemo = :m AND l.tItemCode = s.tItemCode) AS charged "
                       "FROM %1 AS s WHERE %3 AND s.tMemo = :m GROUP BY s.tItemCode")
            .arg(name(returnLines), memoLines, where),
        binds);
    std::optional<QString> refusal;
    while (q.next()) {
        const Money returned = q.money("returned");
        if (q.money("held") < returned)
            throw core::Error(weighed == Weighed::AReturn
                                  ? ReturnStore::overLimit(returned, q.text("unit"), q.text("itemName"))
                                  : ReturnStore::heldByReturn(returned, q.text("unit"), q.text("itemName"), memo));
        const Money credited = q.money("credited"), charged = q.money("charged");
        if (charged < credited && !refusal) refusal = ReturnStore::creditAbove(credited, charged, q.text("itemName"));
    }
    // A line's rate above the memo's says more than the sum it makes; so does an amount above its
    // quantity at the memo's rate. The return's lines: a handful.
    auto lines =
        db.query(QStringLiteral("SELECT s.tItemName, s.tQuantity, s.tPRate, s.nAmount, %2 AS memoRate FROM %1 AS s "
                                "WHERE %3 AND s.tMemo = :m")
                     .arg(name(returnLines), memoRate(kind, QStringLiteral("s.tItemCode"), db::sql::nameKey(QStringLiteral("s.tDesc"))), where),
                 binds);
    while (lines.next()) {
        const Money rate = lines.money("tPRate"), quantity = lines.money("tQuantity"), amount = lines.money("nAmount");
        const Money onMemo = lines.money("memoRate");
        if (rate > onMemo) throw core::Error(ReturnStore::rateAbove(rate, onMemo, lines.text("tItemName")));
        if (amount > quantity.times(onMemo))
            throw core::Error(ReturnStore::amountAbove(amount, quantity, onMemo, lines.text("tItemName")));
    }
    if (refusal) throw core::Error(*refusal);
    // A commission takes the memo's total below its bill: the return credits no more than the
    // party was charged (one return per memo).
    const Money credited =
        db.sum(QStringLiteral("SELECT SUM(s.nAmount) FROM %1 AS s WHERE %2 AND s.tMemo = :m").arg(name(returnLines), where), binds);
    const std::optional<Money> total = memoTotal(db, kind, binds);
    if (total && credited > *total && (!totalBefore || *total < *totalBefore))
        throw core::Error(ReturnStore::totalAbove(credited, *total, memo));
}

// The columns a return line carries from staging to the line table and back; sale returns add
// the profit per unit.
QString lineColumns(const ReturnKind& kind)
{
    return QStringLiteral(
               "dDate, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, tPRate, nAmount%1, nVouPost")
        .arg(kind.profit ? QStringLiteral(", extNUM1") : QString());
}

}  // namespace

// --- the returned memo ----------------------------------------------------------------------------

QList<QPair<QString, QString>> ReturnMemos::parties(const QString& date, const QString& user, bool everyUser) const
{
    // The parties of the memos that memos() offers: a party whose memos of the date are all
    // another user's has nothing this user can return.
    db::Binds binds{{":d", date}};
    if (!everyUser) binds.append({":u", user});
    auto q = db_.query(
        QStringLiteral("SELECT DISTINCT m.tCustcode, c.tName FROM %1 AS m JOIN %2 AS c ON c.tCustcode = m.tCustcode "
                       "WHERE m.dDate = :d%3 ORDER BY c.tName ASC")
            .arg(name(kind_.memo.header), name(t::ChartOfAccount), everyUser ? QString() : QStringLiteral(" AND m.tuser = :u")),
        binds);
    QList<QPair<QString, QString>> out;
    while (q.next()) out.append({q.text("tName"), q.text("tCustcode")});
    return out;
}

QStringList ReturnMemos::memos(const QString& party, const QString& date, const QString& user, bool everyUser) const
{
    db::Binds binds{{":c", party}, {":d", date}};
    if (!everyUser) binds.append({":u", user});
    auto q = db_.query(QStringLiteral("SELECT tMemo FROM %1 WHERE tCustcode = :c AND dDate = :d%2 ORDER BY tMemo")
                           .arg(name(kind_.memo.header), everyUser ? QString() : QStringLiteral(" AND tuser = :u")),
                       binds);
    QStringList out;
    while (q.next()) out << q.text("tMemo");
    return out;
}

std::vector<MemoLine> ReturnMemos::lines(const QString& memo) const
{
    const QString cost = kind_.memo.lineCost ? QStringLiteral("n1") : QStringLiteral("0 AS n1");
    auto q =
        db_.query(QStringLiteral("SELECT tItemCode, tItemName, tQuantity, tuNit, tPRate, nAmount, %1 FROM %2 WHERE tMemo = :m")
                      .arg(cost, name(kind_.memo.lines)),
                  {{":m", memo}});
    std::vector<MemoLine> out;
    while (q.next()) {
        const Money rate = q.money("tPRate");
        const Money n1 = q.money("n1");
        out.push_back({q.text("tItemCode"), q.text("tItemName"), q.money("tQuantity"), q.text("tuNit"), rate, q.money("nAmount"),
                       n1.isZero() ? Money() : rate - n1});
    }
    return out;
}

std::optional<Money> ReturnMemos::partyBalance(const QString& party) const
{
    auto q =
        db_.query(QStringLiteral("SELECT nBalance FROM %1 WHERE tCustcode = :c").arg(name(t::ChartOfAccount)), {{":c", party}});
    if (!q.next()) return std::nullopt;
    return q.money("nBalance");
}

std::optional<Money> ReturnMemos::earlierRate(const QString& item, const QString& party, const QString& memo) const
{
    // Another memo of the party may have sold the item dearer: its rate would be refused.
    const QVariant rate = db_.scalar(
        QStringLiteral("SELECT COALESCE((SELECT MAX(tPRate) FROM %1 WHERE tMemo = :m AND tItemCode = :i), "
                       "(SELECT tPRate FROM %1 WHERE tItemCode = :i AND tCustcode = :c ORDER BY dDate, tMemo LIMIT 1))")
            .arg(name(kind_.memo.lines)),
        {{":m", memo}, {":i", item}, {":c", party}});
    if (!rate.isValid() || rate.isNull()) return std::nullopt;
    return Money::fromVariant(rate);
}

Money ReturnMemos::lineProfit(const QString& memo, const QString& item) const
{
    if (!kind_.memo.lineCost) return {};
    auto q = db_.query(QStringLiteral("SELECT tPRate, n1 FROM %1 WHERE tMemo = :m AND tItemCode = :i ORDER BY tDesc LIMIT 1")
                           .arg(name(kind_.memo.lines)),
                       {{":m", memo}, {":i", item}});
    if (!q.next()) return {};
    const Money n1 = q.money("n1");
    return n1.isZero() ? Money() : q.money("tPRate") - n1;
}

QString ReturnMemos::categoryUnit(const QString& category) const
{
    return db_
        .scalar(QStringLiteral("SELECT tuNit FROM %1 WHERE %2 = :n ORDER BY tGroupCode LIMIT 1")
                    .arg(name(t::ItemGroup), db::sql::nameKey(QStringLiteral("tGroupName"))),
                {{":n", core::nameKey(category)}})
        .toString();
}

// --- staging --------------------------------------------------------------------------------------

ReturnStaging::ReturnStaging(db::Connection& db, const ReturnKind& kind, db::StagingOwner owner)
    : db_(db), kind_(kind), owner_(std::move(owner))
{}

ReturnStaging::Result ReturnStaging::stage(const ReturnLine& line, bool editing)
{
    checkStorable(line.quantity, QStringLiteral("The quantity"));
    checkStorable(line.rate, QStringLiteral("The rate"));
    checkStorable(line.amount, QStringLiteral("The amount"));
    checkStorable(line.profit, QStringLiteral("The profit per unit"));
    if (line.quantity.isZero()) throw QuantityRefusal(QString::fromLatin1(returns::NoQuantity));
    core::checkWholeText(line.description, QStringLiteral("Description"));

    // The description names a piece when it holds a serial: kept as names are.
    const QString typed = core::nameText(line.description);
    const QString description = typed.isEmpty() ? QStringLiteral("N/A") : typed;
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    checkLineToStage(db_, {line.itemCode, description, line.quantity, line.rate, line.amount}, SerialRule::Description);
    const QString sum = QStringLiteral("(SELECT SUM(%3) FROM %1 WHERE tMemo = :m AND tItemCode = :i%2)");
    const QString mine = QStringLiteral(" AND ") + owner_.where();
    db::Binds binds = owner_.binds();
    binds += db::Binds{{":m", line.memo}, {":i", line.itemCode}, {":d", description}, {":dk", core::nameKey(description)}};
    auto q =
        db_.query(QStringLiteral("SELECT %1 AS sold, %2 AS staged, %3 AS returned, %4 AS charged, %5 AS credited, "
                                 "%6 AS creditedBefore, %7 AS memoRate, (SELECT COUNT(*) FROM %8 WHERE tMemo = :m) AS returns, "
                                 "(SELECT SUM(nAmount) FROM %9 WHERE tMemo = :m%10) AS returnCredited, "
                                 "(SELECT nAtp FROM %11 WHERE tMemo = :m) AS memoTotal")
                      .arg(sum.arg(name(kind_.memo.lines), QString(), QStringLiteral("tQuantity")),
                           sum.arg(name(kind_.staging), mine, QStringLiteral("tQuantity")),
                           sum.arg(name(kind_.lines), QString(), QStringLiteral("tQuantity")),
                           sum.arg(name(kind_.memo.lines), QString(), QStringLiteral("nAmount")),
                           sum.arg(name(kind_.staging), mine, QStringLiteral("nAmount")),
                           sum.arg(name(kind_.lines), QString(), QStringLiteral("nAmount")),
                           memoRate(kind_, QStringLiteral(":i"), QStringLiteral(":dk")), name(kind_.header))
                      .arg(name(kind_.staging), mine, name(kind_.memo.header)),
                  binds);
    q.next();
    const bool storedReturn = q.integer("returns") > 0;
    if (storedReturn && !editing) return {Outcome::EditFirst, {}, {}};
    // The line returns goods of the memo: it is counted in the unit of the memo's line it returns
    // (the line of the piece it names, else the item's line at the memo's rate), whatever unit
    // the entry proposed from the catalogue. The line is picked as memoRate picks its rate: a
    // description such as "N/A" or "-" names no piece and matches no line.
    const QVariant memoUnit = db_.scalar(
        QStringLiteral("SELECT l.tuNit FROM %1 AS l WHERE l.tMemo = :m AND l.tItemCode = :i "
                       "ORDER BY CASE WHEN %2 AND %3 = :dk THEN 0 ELSE 1 END, l.tPRate DESC LIMIT 1")
            .arg(name(kind_.memo.lines), SerialPieces::namesAPiece(QStringLiteral("l.tDesc")),
                 db::sql::nameKey(QStringLiteral("l.tDesc"))),
        binds);
    const QString unit = memoUnit.isValid() && !memoUnit.isNull() ? memoUnit.toString() : line.unit;
    // In an edit the stored lines stand in the staging rows already.
    Money used = q.money("staged") + line.quantity;
    if (!editing) used += q.money("returned");
    if (q.money("sold") < used) return {Outcome::OverLimit, used, unit};
    // The line credits no more than the memo charged: its rate, and what the return credits for
    // the item with it.
    const Money rate = q.money("memoRate");
    if (line.rate > rate) throw core::Error(ReturnStore::rateAbove(line.rate, rate, line.itemName));
    if (line.amount > line.quantity.times(rate))
        throw core::Error(ReturnStore::amountAbove(line.amount, line.quantity, rate, line.itemName));
    Money credited = q.money("credited") + line.amount;
    if (!editing) credited += q.money("creditedBefore");
    if (q.money("charged") < credited) throw core::Error(ReturnStore::creditAbove(credited, q.money("charged"), line.itemName));
    // The return in all credits no more than the memo's total (a return outside an edit is the
    // memo's first: a stored one refused it above).
    const Money returnCredited = q.money("returnCredited") + line.amount;
    const std::optional<Money> chargedInAll = totalOf(q.value(QStringLiteral("memoTotal")));
    if (chargedInAll && returnCredited > *chargedInAll)
        throw core::Error(ReturnStore::totalAbove(returnCredited, *chargedInAll, line.memo));
    // A piece the line names is one the memo holds, named once.
    SerialPieces::checkReturnedPieces(db_, kind_.memo, line.memo,
                                      QStringLiteral("SELECT tItemCode, tDesc, tDescKey, tQuantity FROM %1 WHERE tMemo = :m%2 "
                                                     "UNION ALL SELECT :i AS tItemCode, :d AS tDesc, :dk AS tDescKey, "
                                                     ":q AS tQuantity")
                                          .arg(name(kind_.staging), mine),
                                      binds + db::Binds{{":q", line.quantity.toVariant()}});
    // A piece sent back to the supplier is one in stock, not one sold meanwhile: refused here,
    // naming its sale, as Save refuses it.
    if (!kind_.memo.sellsPieces)
        SerialPieces::checkSentBack(db_, line.memo, line.itemCode, core::nameKey(description), used >= q.money("sold"));

    db::Row row{{"tMemo", line.memo},
                {"tCustcode", line.party},
                {"dDate", line.date},
                {"tItemCode", line.itemCode},
                {"tItemName", line.itemName},
                {"tDesc", description},
                {"tuNit", unit},
                {"tQuantity", line.quantity.toVariant()},
                {"tProID", line.project},
                {"tPRate", line.rate.toVariant()},
                {"nAmount", line.amount.toVariant()}};
    if (kind_.profit) row.append({"extNUM1", line.profit.toVariant()});
    row.append({"tuser", owner_.user});
    row.append({"tSession", owner_.session});
    db_.insert(kind_.staging, row);
    // The return's total is the sum of its lines: a line that takes it past what a company file
    // holds is refused with the rest.
    checkStorable(total(), QStringLiteral("The return total"));
    tx.commit();
    return {Outcome::Added, used, unit};
}

std::vector<ReturnLine> ReturnStaging::lines() const
{
    auto q = db_.query(
        QStringLiteral("SELECT tMemo, tCustcode, dDate, tItemCode, tItemName, tDesc, tuNit, tQuantity, tProID, "
                       "tPRate, nAmount, %1 FROM %2 WHERE %3")
            .arg(kind_.profit ? QStringLiteral("extNUM1") : QStringLiteral("0 AS extNUM1"), name(kind_.staging), owner_.where()),
        owner_.binds());
    std::vector<ReturnLine> out;
    while (q.next()) {
        ReturnLine l;
        l.memo = q.text("tMemo");
        l.party = q.text("tCustcode");
        l.date = q.text("dDate");
        l.itemCode = q.text("tItemCode");
        l.itemName = q.text("tItemName");
        l.description = q.text("tDesc");
        l.unit = q.text("tuNit");
        l.quantity = q.money("tQuantity");
        l.project = q.text("tProID");
        l.rate = q.money("tPRate");
        l.amount = q.money("nAmount");
        l.profit = q.money("extNUM1");
        out.push_back(l);
    }
    return out;
}

Money ReturnStaging::total() const
{
    return db_.sum(QStringLiteral("SELECT SUM(nAmount) FROM %1 WHERE %2").arg(name(kind_.staging), owner_.where()),
                   owner_.binds());
}

int ReturnStaging::remove(const QString& party, const QString& item)
{
    db::Binds binds = owner_.binds();
    binds += db::Binds{{":c", party}, {":i", item}};
    return db_.exec(
        QStringLiteral("DELETE FROM %1 WHERE tCustcode = :c AND tItemCode = :i AND %2").arg(name(kind_.staging), owner_.where()),
        binds);
}

int ReturnStaging::clear() { return db::StagingSession::clear(db_, kind_.staging, owner_); }

// --- what an edited memo keeps of its return ----------------------------------------------------

ReturnedGoods::ReturnedGoods(db::Connection& db, const MemoKind& kind, const QString& memo)
    : db_(db), kind_(ReturnKind::of(kind)), memo_(memo)
{
    const QString lines = name(kind.lines);
    auto q = db_.query(
        QStringLiteral("SELECT l.tItemCode, %4 AS tDescKey, MIN(l.tDesc) AS tDesc, COALESCE((SELECT i.tItemName "
                       "FROM %5 AS i WHERE i.tItemCode = l.tItemCode), MIN(l.tItemName)) AS itemName, "
                       "MIN(l.tuNit) AS unit FROM %1 AS l WHERE l.tMemo = :m AND %2 AND %3 GROUP BY l.tItemCode, %4")
            .arg(lines, SerialPieces::namesAPiece(QStringLiteral("l.tDesc")), SerialPieces::takenBack(kind.lines, kind_.lines),
                 db::sql::nameKey(QStringLiteral("l.tDesc")), name(t::Item)),
        {{":m", memo}});
    while (q.next())
        pieces_.push_back({q.text("tItemCode"), q.text("tDesc"), q.text("tDescKey"), q.text("itemName"), q.text("unit")});
    totalBefore_ = memoTotal(db_, kind_, {{":m", memo}});
}

void ReturnedGoods::check() const
{
    returnWithinMemo(db_, kind_, kind_.lines, QStringLiteral("1 = 1"), {{":m", memo_}}, memo_, Weighed::AnEditedMemo,
                     totalBefore_);
    for (const Piece& p : pieces_) {
        const bool kept =
            db_.exists(QStringLiteral("SELECT 1 FROM %1 AS l WHERE l.tMemo = :m AND l.tItemCode = :i AND %2 = :d AND %3")
                           .arg(name(kind_.memo.lines), db::sql::nameKey(QStringLiteral("l.tDesc")),
                                SerialPieces::takenBack(kind_.memo.lines, kind_.lines)),
                       {{":m", memo_}, {":i", p.item}, {":d", p.key}});
        if (!kept)
            throw core::Error(
                ReturnStore::heldByReturn(Money::fromUnits(1), p.unit, p.name + QStringLiteral(" ") + p.serial, memo_));
    }
}

// --- stored returns -------------------------------------------------------------------------------

ReturnStore::ReturnStore(db::Connection& db, const ReturnKind& kind, db::StagingOwner owner)
    : db_(db), kind_(kind), owner_(std::move(owner))
{}

bool ReturnStore::stored(const QString& memo) const
{
    return db_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :m").arg(name(kind_.header)), {{":m", memo}});
}

std::optional<ReturnHeader> ReturnStore::header(const QString& memo) const
{
    auto q =
        db_.query(QStringLiteral("SELECT dDate, tMemo, tCustcode, nBillTotal, nDiscount, nAtp, tAccCode, nPaidAmount, nDueAdv, "
                                 "tProID, tPgNo, tNote, tComCustName FROM %1 WHERE tMemo = :m")
                      .arg(name(kind_.header)),
                  {{":m", memo}});
    if (!q.next()) return std::nullopt;
    ReturnHeader h;
    h.date = core::DateText::fromStored(q.text("dDate"));
    h.memo = q.text("tMemo");
    h.party = q.text("tCustcode");
    const auto figure = [&](const char* column) { return storedFigure(q.value(QString::fromLatin1(column)), h.figuresReadable); };
    h.total = figure("nBillTotal");
    h.discount = figure("nDiscount");
    h.amount = figure("nAtp");
    h.payAccount = q.text("tAccCode");
    h.received = figure("nPaidAmount");
    h.due = figure("nDueAdv");
    h.project = q.text("tProID");
    h.pageNo = q.text("tPgNo");
    h.note = q.text("tNote");
    h.walkInName = q.text("tComCustName");
    return h;
}

void ReturnStore::moveStock(const QString& memo, int sign)
{
    // Every item of the memo's stored return lines in one statement, by the sum of its lines.
    const QString item = name(t::Item);
    const QString lines = name(kind_.lines);
    db_.exec(QStringLiteral("UPDATE %1 SET tStock = tStock + :s * (SELECT SUM(r.tQuantity) FROM %2 AS r "
                            "WHERE r.tMemo = :m AND r.tItemCode = %1.tItemCode) "
                            "WHERE tItemCode IN (SELECT tItemCode FROM %2 WHERE tMemo = :m)")
                 .arg(item, lines),
             {{":s", sign}, {":m", memo}});
    auto q = db_.query(QStringLiteral("SELECT tItemCode FROM %1 WHERE tItemCode IN (SELECT tItemCode FROM %2 WHERE tMemo = :m) "
                                      "AND (tStock > :hi OR tStock < :lo)")
                           .arg(item, lines),
                       {{":m", memo}, {":hi", 99999999999.9999}, {":lo", -99999999999.9999}});
    if (q.next())
        throw core::Error(QStringLiteral("The stock of item %1 would pass 99,999,999,999.9999.").arg(q.text("tItemCode")));
}

void ReturnStore::dropStored(const QString& memo)
{
    moveStock(memo, -kind_.stockSign);
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE tMemo = :m").arg(name(kind_.lines)), {{":m", memo}});
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE tMemo = :m").arg(name(kind_.header)), {{":m", memo}});
}

void ReturnStore::checkWithinTheMemo(const QString& memo) const
{
    // What this return takes back of each item may not pass what the memo holds of it (lines
    // other sessions have staged for the memo cannot be stored beside this return: a memo has
    // one return).
    db::Binds binds = owner_.binds();
    binds.append({":m", memo});
    returnWithinMemo(db_, kind_, kind_.staging, owner_.where(QStringLiteral("s")), binds, memo);
    SerialPieces::checkReturnedPieces(db_, kind_.memo, memo,
                                      QStringLiteral("SELECT tItemCode, tDesc, tDescKey, tQuantity FROM %1 WHERE %2 AND tMemo = :m")
                                          .arg(name(kind_.staging), owner_.where()),
                                      owner_.binds());
}

QString ReturnStore::rateAbove(Money rate, Money memoRate, const QString& itemName)
{
    return QStringLiteral("The return rate %1 of %2 is above its rate on the memo, %3.")
        .arg(rate.toPlainString(), itemName, memoRate.toPlainString());
}

QString ReturnStore::amountAbove(Money amount, Money quantity, Money memoRate, const QString& itemName)
{
    return QStringLiteral("The return amount %1 of %2 is above %3, its quantity %4 at its rate on the memo, %5.")
        .arg(amount.toPlainString(), itemName, quantity.times(memoRate).toPlainString(), quantity.toPlainString(),
             memoRate.toPlainString());
}

QString ReturnStore::creditAbove(Money credited, Money charged, const QString& itemName)
{
    return QStringLiteral("The return of %1 credits %2, more than the memo charged for it, %3.")
        .arg(itemName, credited.toPlainString(), charged.toPlainString());
}

QString ReturnStore::totalAbove(Money credited, Money memoTotal, const QString& memo)
{
    return QStringLiteral("The return credits %1, more than the total of memo %2, %3.")
        .arg(credited.toPlainString(), memo, memoTotal.toPlainString());
}

QString ReturnStore::heldByReturn(Money quantity, const QString& unit, const QString& itemName, const QString& memo)
{
    return QStringLiteral("The return of memo %1 holds %2 %3 of %4: the memo must keep at least as much. Edit or delete the "
                          "return first.")
        .arg(memo, quantity.toPlainString(), unit, itemName);
}

QString ReturnStore::overLimit(Money quantity, const QString& unit, const QString& itemName)
{
    return QStringLiteral("You Cann't Take Return ") + quantity.toPlainString() + QStringLiteral(" ") + unit +
           QStringLiteral(" of ") + itemName + QStringLiteral(" ");
}

Money ReturnStore::save(const ReturnHeader& h, bool editing)
{
    checkStorable(h.discount, QStringLiteral("The discount"));
    checkStorable(h.received, QStringLiteral("The received amount"));
    // The discount and received boxes take no minus sign.
    if (h.discount.isNegative() || h.received.isNegative()) throw core::Error(QString::fromLatin1(NumericRefusal));
    core::checkWholeTexts({{QStringLiteral("Page Number"), h.pageNo}, {QStringLiteral("Note"), h.note}});
    // The walk-in customer's name names who returned, as a name does.
    core::checkNameText(h.walkInName, QStringLiteral("Mobile"));

    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    const bool exists = stored(h.memo);
    if (exists && !editing) throw core::Error(QString::fromLatin1(returns::EditFirst));
    if (!exists && editing) throw core::Error(QString::fromLatin1(returns::Gone));
    if (exists) checkVersion(h.memo, h.version);
    const QVariant memoParty =
        db_.scalar(QStringLiteral("SELECT tCustcode FROM %1 WHERE tMemo = :m").arg(name(kind_.memo.header)), {{":m", h.memo}});
    if (!memoParty.isValid() || memoParty.isNull()) throw core::Error(QString::fromLatin1(returns::MemoGone));
    // A return is the memo's party's: its balance is the one the return changes.
    if (memoParty.toString() != h.party) throw core::Error(QString::fromLatin1(returns::OtherParty).arg(h.memo));
    // The lines being stored: the session's staged lines of the memo.
    db::Binds mine = owner_.binds();
    mine.append({":m", h.memo});
    const QString staged = QStringLiteral("FROM %1 WHERE %2 AND tMemo = :m").arg(name(kind_.staging), owner_.where());
    if (!db_.exists(QStringLiteral("SELECT 1 ") + staged, mine)) throw core::Error(QString::fromLatin1(returns::NoLines));
    checkStagedLines(db_, kind_.staging, owner_.where(QStringLiteral("s")) + QStringLiteral(" AND s.tMemo = :m"), mine,
                     SerialRule::Description);
    checkWithinTheMemo(h.memo);
    checkPayAccount(db_, h.payAccount);
    checkProject(db_, h.project);
    const Money total = db_.sum(QStringLiteral("SELECT SUM(nAmount) ") + staged, mine);
    checkStorable(total, QStringLiteral("The return total"));
    // The window shows what is to be received and the due or advance beside the total.
    checkStorable(total - h.discount - h.received, QStringLiteral("The due or advance"));

    // The balance the return changes: its party's (returns do not enter the paying account's).
    const accounts::BalanceLimit limit(db_, {h.party});
    // The header rows the save removes and writes, when the stored one's figure is readable (else
    // the balance is read again after the write).
    std::optional<QList<accounts::MemoChange>> changes = QList<accounts::MemoChange>{};
    if (exists) {
        auto was = db_.query(QStringLiteral("SELECT tCustcode, nAtp FROM %1 WHERE tMemo = :m").arg(name(kind_.header)),
                             {{":m", h.memo}});
        was.next();
        try {
            changes->append({kind_.header, was.text("tCustcode"), QString(), was.money("nAtp"), Money(), false});
        } catch (const core::Error&) {
            changes.reset();  // a stored figure beyond the amount limit
        }
    }
    if (changes) changes->append({kind_.header, h.party, QString(), total, Money(), true});
    // The memo's serial pieces that the return takes (or sends) back.
    const SerialPieces pieces = SerialPieces::ofStoredMemo(db_, kind_.memo, h.memo);
    if (exists) dropStored(h.memo);
    const QString columns = lineColumns(kind_);
    db_.exec(QStringLiteral("INSERT INTO %1 (tMemo, tuser, %2) SELECT :m, :stagingUser, %2 %3")
                 .arg(name(kind_.lines), columns, staged),
             mine);
    moveStock(h.memo, kind_.stockSign);
    const auto status = payAccountStatus(db_, h.payAccount);
    db_.insert(kind_.header, {{"dDate", core::DateText::toStored(h.date)},
                              {"tMemo", h.memo},
                              {"tCustcode", h.party},
                              {"nBillTotal", total.toVariant()},
                              {"nDiscount", h.discount.toVariant()},
                              {"nAtp", total.toVariant()},
                              {"tAccCode", h.payAccount},
                              {"nBankPost", status && *status == db::Status::OwnBank ? 1 : 0},
                              {"nPaidAmount", h.received.toVariant()},
                              {"nDueAdv", total.toVariant()},
                              {"tProID", h.project},
                              {"tPgNo", h.pageNo},
                              {"tNote", h.note},
                              {"tuser", owner_.user},
                              {"tComCustName", h.walkInName}});
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(name(kind_.staging), owner_.where()), owner_.binds());
    pieces.check();
    if (changes) limit.check(*changes);
    else limit.check();
    if (beforeCommit) beforeCommit();
    tx.commit();
    return total;
}

std::optional<ReturnHeader> ReturnStore::loadForEdit(const QString& memo)
{
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    auto h = header(memo);
    if (!h) return std::nullopt;
    const QString columns = lineColumns(kind_);
    db::Binds binds = owner_.binds();
    binds.append({":m", memo});
    db_.exec(QStringLiteral("INSERT INTO %1 (tMemo, tuser, tSession, %3) SELECT tMemo, :stagingUser, :stagingSession, %3 "
                            "FROM %2 WHERE tMemo = :m")
                 .arg(name(kind_.staging), name(kind_.lines), columns),
             binds);
    h->version = storedVersion(db_, kind_.header, kind_.lines, lineColumns(kind_), memo);
    tx.commit();
    return h;
}

void ReturnStore::checkVersion(const QString& memo, const QByteArray& loaded) const
{
    if (!loaded.isEmpty() && storedVersion(db_, kind_.header, kind_.lines, lineColumns(kind_), memo) != loaded)
        throw core::StaleRow(QString::fromLatin1(returns::ChangedMeanwhile));
}

void ReturnStore::remove(const QString& memo, const QByteArray& version)
{
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    if (!stored(memo)) throw core::Error(QString::fromLatin1(returns::Gone));
    checkVersion(memo, version);
    const SerialPieces pieces = SerialPieces::ofStoredMemo(db_, kind_.memo, memo);
    dropStored(memo);
    db::Binds binds = owner_.binds();
    binds.append({":m", memo});
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE tMemo = :m AND %2").arg(name(kind_.staging), owner_.where()), binds);
    pieces.check();
    if (beforeCommit) beforeCommit();
    tx.commit();
}

}  // namespace trade
