#include "trade/MemoStore.h"

#include "accounts/AccountBalances.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/DocumentNumber.h"
#include "db/RowVersion.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/ValueSets.h"
#include "trade/MemoStaging.h"
#include "trade/ReturnStore.h"
#include "trade/SerialPieces.h"
#include "trade/StoreChecks.h"
#include "trade/StoredAmount.h"

#include <QLocale>

#include <string_view>

namespace trade {

namespace t = db::tables;

MemoStore::MemoStore(db::Connection& db, const MemoKind& kind, db::StagingOwner owner, bool everyUser)
    : db_(db), kind_(kind), owner_(std::move(owner)), everyUser_(everyUser)
{}

namespace {

using db::tables::table;

// A serial's key, as pieces are compared (SerialPieces).
using db::sql::nameKey;

}  // namespace

QString MemoListEntry::text() const
{
    return number + QStringLiteral(",  [ ") + partyName + QStringLiteral(":") + bill + QStringLiteral(" ]");
}

QString MemoStore::lockedMeanwhile()
{
    return QStringLiteral("This memo was locked by another user meanwhile. Nothing was written.");
}

QString MemoStore::removedMeanwhile()
{
    return QStringLiteral("This memo was deleted by another user meanwhile. Nothing was written.");
}

QString MemoStore::changedMeanwhile()
{
    return QStringLiteral("This memo was changed by another user meanwhile. Nothing was written.");
}

std::optional<int> payAccountStatus(db::Connection& db, const QString& code)
{
    const QVariant v =
        db.scalar(QStringLiteral("SELECT tStatus FROM %1 WHERE tCustcode = :c").arg(QString::fromLatin1(t::ChartOfAccount)),
                  {{":c", code}});
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

void MemoStore::checkParty(const QString& code) const
{
    const bool found = db_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tCustcode = :c AND nLevel = %2 "
                                                 "AND (nCustType = :k OR nCustType = %3)")
                                      .arg(QString::fromLatin1(t::ChartOfAccount), QLatin1String(db::param::AccountLevel),
                                           QLatin1String(db::param::CustBoth)),
                                  {{":c", code}, {":k", kind_.partyType}});
    if (!found)
        throw core::Error(kind_.partyType == db::CustType::Customer ? QStringLiteral("No Customer Found")
                                                                    : QStringLiteral("No Supplier Found"));
}

void MemoStore::checkFigures(const MemoHeader& h) const
{
    const std::pair<core::Money, const char*> figures[] = {
        {h.bill, "The bill amount"},
        {h.commissionPercent, "The commission percentage"},
        {h.commission, "The commission"},
        {h.vatPercent, "The VAT percentage"},
        {h.vat, "The VAT"},
        {h.total, "The total"},
        {h.received, "The received amount"},
        {h.balance, "The bill balance"},
    };
    for (const auto& [value, what] : figures) checkStorable(value, QString::fromLatin1(what));
    // The texts typed, each named by its box's caption in the memo windows. The walk-in
    // customer's name is printed on the memo as who bought or sold: it may not show as another.
    core::checkWholeTexts(
        {{QStringLiteral("Note"), h.note}, {QStringLiteral("Chalan"), h.challan}, {QStringLiteral("Memo No"), h.reference}});
    core::checkNameText(h.walkInName, QStringLiteral("Mobile"));
}

QString MemoStore::staged(const char* text) const { return QString::fromLatin1(text).arg(table(kind_.staging), owner_.where()); }

void MemoStore::checkStaged() const
{
    if (!db_.exists(staged("SELECT 1 FROM %1 WHERE %2"), owner_.binds()))
        throw core::Error(QStringLiteral("The memo has no lines to save."));
}

void MemoStore::checkCommissionAndVat(const MemoHeader& h, const QString& editedMemo) const
{
    if (!editedMemo.isEmpty()) {
        auto stored = db_.query(QStringLiteral("SELECT nBillTotal, nDisPer, nDiscount, nVatPer, nVat FROM %1 WHERE tMemo = :m")
                                    .arg(table(kind_.header)),
                                {{":m", editedMemo}});
        if (stored.next() && stored.money("nBillTotal") == h.bill && stored.money("nDisPer") == h.commissionPercent &&
            stored.money("nDiscount") == h.commission && stored.money("nVatPer") == h.vatPercent && stored.money("nVat") == h.vat)
            return;
    }
    // The percentage and amount boxes take no minus sign. A commission larger than the bill is
    // named before the VAT's sign: the footer's VAT on what is left of the bill is then below zero
    // although no minus sign was typed.
    for (const core::Money& figure : {h.commissionPercent, h.commission})
        if (figure.isNegative()) throw core::Error(QString::fromLatin1(NumericRefusal));
    if (h.commission > h.bill)
        throw core::Error(QStringLiteral("The commission %1 is larger than the bill amount %2.")
                              .arg(h.commission.toPlainString(), h.bill.toPlainString()));
    for (const core::Money& figure : {h.vatPercent, h.vat})
        if (figure.isNegative()) throw core::Error(QString::fromLatin1(NumericRefusal));
    // The percentages are not checked against their amounts: the footer proposes each amount from
    // its percentage, and the user may type another over it (the percentage then stays as it was);
    // the total follows from the amounts, which is what the memo charges.
}

SerialPieces MemoStore::checkContents(const MemoHeader& h, const QString& editedMemo) const
{
    checkStagedLines(db_, kind_.staging, owner_.where(QStringLiteral("s")), owner_.binds(), SerialRule::OnePiece);
    // The header is computed from the lines being stored: the bill is their sum, the total follows
    // from bill, commission and VAT (the footer's rules leave it whole or rounded to whole units,
    // by which figure was changed last) and the balance from total and received.
    const core::Money lines = MemoStaging(db_, kind_, owner_).billTotal();
    if (h.bill != lines)
        throw core::Error(QStringLiteral("The bill amount %1 is not the sum of the memo's lines, %2.")
                              .arg(h.bill.toPlainString(), lines.toPlainString()));
    checkCommissionAndVat(h, editedMemo);
    const core::Money total = h.bill - h.commission + h.vat;
    bool follows = h.total == total;
    try {
        follows = follows || h.total == total.rounded(0);
    } catch (const core::Error&) {
        // Rounded, the total would pass the amount limit: only the exact figure follows.
    }
    if (!follows)
        throw core::Error(QStringLiteral("The total %1 does not follow from the bill, the commission and the VAT (%2).")
                              .arg(h.total.toPlainString(), total.toPlainString()));
    if (h.received.isNegative()) throw core::Error(QString::fromLatin1(NumericRefusal));
    if (h.balance != h.total - h.received)
        throw core::Error(QStringLiteral("The bill balance %1 does not follow from the total and the amount received (%2).")
                              .arg(h.balance.toPlainString(), (h.total - h.received).toPlainString()));
    checkPayAccount(db_, h.payAccount);
    checkProject(db_, h.project);
    return SerialPieces::ofMemoSave(db_, kind_, owner_, editedMemo);
}

QString MemoStore::saveNew(const MemoHeader& h)
{
    checkFigures(h);
    const QString date = core::DateText::toStored(h.date);
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    checkParty(h.party);
    checkStaged();
    const SerialPieces pieces = checkContents(h, QString());
    // The party's balance before this memo, as the books hold it now and the window shows it, is
    // stored with it; one beyond the amount limit cannot be stored and refuses the memo with the
    // too-large message.
    const core::Money previousDue = accounts::AccountBalances(db_).shownBalance(h.party);
    // The balances the memo changes: its party's and the paying account's.
    const accounts::BalanceLimit limit(db_, {h.party, h.payAccount});
    const QString number = db::DocumentNumber::next(db_, kind_.numbers, QString(kind_.letter), date);
    moveLines(number, date);
    if (kind_.sellsPieces) markSoldSerials();
    if (kind_.setsPurchasePrice) setPurchasePrices();
    writeHeader(number, date, h, previousDue.toVariant());
    db_.exec(staged("DELETE FROM %1 WHERE %2"), owner_.binds());
    pieces.check();
    limit.check({written(h)});
    if (beforeCommit) beforeCommit();
    tx.commit();
    return number;
}

std::vector<MemoListEntry> MemoStore::dayList(const QDate& date) const
{
    db::Binds binds{{":d", core::DateText::toStored(date)}};
    if (!everyUser_) binds.append({":u", owner_.user});
    auto q = db_.query(
        QStringLiteral("SELECT m.tMemo, c.tName, m.nBillTotal FROM %1 AS m LEFT JOIN %2 AS c "
                       "ON c.tCustcode = m.tCustcode WHERE m.dDate = :d AND m.PostFlag = 0 %3 "
                       "ORDER BY m.tMemo DESC")
            .arg(table(kind_.header), table(t::ChartOfAccount), everyUser_ ? QString() : QStringLiteral("AND m.tuser = :u")),
        binds);
    // Read by position (the three columns selected): a day holds hundreds of memos.
    std::vector<MemoListEntry> out;
    while (q.next()) {
        const QVariant bill = q.value(2);
        QString text;
        try {
            text = core::Money::fromVariant(bill).toPlainString();
        } catch (const core::Error&) {
            // A stored figure beyond the amount limit: the memo is listed all the same, so that
            // it can be opened and deleted.
            text = QLocale::c().toString(bill.toDouble(), 'f', QLocale::FloatingPointShortest);
        }
        out.push_back({q.value(0).toString(), q.value(1).toString(), text});
    }
    return out;
}

QString MemoStore::openMemoDate(const QString& number) const
{
    db::Binds binds{{":m", number}};
    if (!everyUser_) binds.append({":u", owner_.user});
    const QVariant date = db_.scalar(QStringLiteral("SELECT dDate FROM %1 WHERE tMemo = :m AND PostFlag = 0 %2")
                                         .arg(table(kind_.header), everyUser_ ? QString() : QStringLiteral("AND tuser = :u")),
                                     binds);
    if (!date.isValid() || date.isNull()) {
        // Which it is, read in the caller's transaction: a memo of the number that is locked, or none.
        const bool locked = db_.exists(
            QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :m AND PostFlag <> 0").arg(table(kind_.header)), {{":m", number}});
        throw core::StaleRow(locked ? lockedMeanwhile() : removedMeanwhile());
    }
    return date.toString();
}

MemoHeader MemoStore::loadForEdit(const QString& number)
{
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    openMemoDate(number);
    db_.exec(staged("DELETE FROM %1 WHERE %2"), owner_.binds());
    const QString cost = kind_.lineCost ? QStringLiteral(", n1") : QString();
    db::Binds binds = owner_.binds();
    binds.append({":m", number});
    db_.exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, "
                            "tDescKey, tPRate, nAmount%3, nVouPost, tuser, tSession) "
                            "SELECT dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, "
                            "tPRate, nAmount%3, nVouPost, :stagingUser, :stagingSession FROM %2 WHERE tMemo = :m")
                 .arg(table(kind_.staging), table(kind_.lines), cost),
             binds);

    auto q = db_.query(QStringLiteral("SELECT * FROM %1 WHERE tMemo = :m").arg(table(kind_.header)), {{":m", number}});
    q.next();
    MemoHeader h;
    // Whatever the stored memo holds, it is opened: a figure beyond the amount limit reads as 0
    // and the header says so.
    const auto figure = [&](const char* column) { return storedFigure(q.value(QString::fromLatin1(column)), h.figuresReadable); };
    h.date = core::DateText::fromStored(q.text("dDate"));
    h.party = q.text("tCustcode");
    h.bill = figure("nBillTotal");
    h.commissionPercent = figure("nDisPer");
    h.commission = figure("nDiscount");
    h.vatPercent = figure("nVatPer");
    h.vat = figure("nVat");
    h.total = figure("nAtp");
    h.note = q.text("tf1");
    h.payAccount = q.text("tAccCode");
    h.received = figure("nPaidAmount");
    h.balance = figure("nDueAdv");
    h.project = q.text("tProID");
    h.challan = q.text("tPgNo");
    h.reference = q.text("tNote");
    h.previousDue = figure("nPreDue");
    h.walkInName = q.text("tComCustName");
    h.version = version(number);
    tx.commit();
    return h;
}

QByteArray MemoStore::version(const QString& number) const
{
    const QString cost = kind_.lineCost ? QStringLiteral(", n1") : QString();
    // A purchase line's sold mark is part of the memo: an edit loaded before a sale took one of
    // its pieces is an edit of another memo than the one stored now.
    const QString soldMark = std::string_view(kind_.lines) == t::Purchase ? QStringLiteral(", t1") : QString();
    return storedVersion(db_, kind_.header, kind_.lines,
                         QStringLiteral("dDate, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
                                        "nAmount%1, nVouPost, tuser%2")
                             .arg(cost, soldMark),
                         number);
}

void MemoStore::checkVersion(const QString& number, const QByteArray& loaded) const
{
    if (!loaded.isEmpty() && version(number) != loaded) throw core::StaleRow(changedMeanwhile());
}

void MemoStore::saveEdited(const QString& number, const MemoHeader& h)
{
    checkFigures(h);
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    // The memo keeps its number and its date.
    const QString date = openMemoDate(number);
    checkVersion(number, h.version);
    checkParty(h.party);
    checkStaged();
    const SerialPieces pieces = checkContents(h, number);
    // The balances the edit changes: those of the party and paying account it had and has.
    auto was = db_.query(QStringLiteral("SELECT tCustcode, tAccCode, nAtp, nPaidAmount, nPreDue FROM %1 WHERE tMemo = :m")
                             .arg(table(kind_.header)),
                         {{":m", number}});
    QStringList accountsChanged{h.party, h.payAccount};
    // The memo keeps the party balance stored with it, as stored.
    QVariant previousDue;
    // The header rows the edit removes and writes, when the stored one's figures are readable
    // (else the balances are read again after the write).
    std::optional<QList<accounts::MemoChange>> changes;
    if (was.next()) {
        previousDue = was.value(QStringLiteral("nPreDue"));
        accountsChanged << was.text("tCustcode") << was.text("tAccCode");
        try {
            changes = QList<accounts::MemoChange>{
                {kind_.header, was.text("tCustcode"), was.text("tAccCode"), was.money("nAtp"), was.money("nPaidAmount"), false},
                written(h)};
        } catch (const core::Error&) {
            // A stored figure beyond the amount limit.
        }
    }
    const accounts::BalanceLimit limit(db_, accountsChanged);
    // The memo's stored return stays within the memo: what it takes back stays on the memo.
    const ReturnedGoods returned(db_, kind_, number);
    if (kind_.sellsPieces) releaseSerials(number);
    deleteStored(number);
    moveLines(number, date);
    if (kind_.sellsPieces) markSoldSerials();
    // Table names are compared as texts: two copies of one name need not share an address.
    if (std::string_view(kind_.lines) == t::Purchase) keepSoldMarks(number);
    if (kind_.setsPurchasePrice) setPurchasePrices();
    writeHeader(number, date, h, previousDue);
    db_.exec(staged("DELETE FROM %1 WHERE %2"), owner_.binds());
    pieces.check();
    returned.check();
    if (changes) limit.check(*changes);
    else limit.check();
    if (beforeCommit) beforeCommit();
    tx.commit();
}

bool MemoStore::hasReturn(const QString& number) const
{
    return db_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :m").arg(table(kind_.returnHeader)), {{":m", number}});
}

void MemoStore::remove(const QString& number, const QByteArray& loaded)
{
    db::DbTransaction tx(db_, db::DbTransaction::Mode::Immediate);
    if (hasReturn(number)) throw core::Error(QString::fromLatin1(kind_.returnRefusal));
    openMemoDate(number);
    checkVersion(number, loaded);
    const SerialPieces pieces = SerialPieces::ofStoredMemo(db_, kind_, number, true);
    if (kind_.sellsPieces) releaseSerials(number);
    deleteStored(number);
    db_.exec(staged("DELETE FROM %1 WHERE %2"), owner_.binds());
    pieces.check();
    if (beforeCommit) beforeCommit();
    tx.commit();
}

void MemoStore::deleteStored(const QString& number)
{
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE tMemo = :m").arg(table(kind_.lines)), {{":m", number}});
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE tMemo = :m").arg(table(kind_.header)), {{":m", number}});
}

void MemoStore::keepSoldMarks(const QString& number)
{
    // Rewritten purchase lines start in stock; a piece that a stored sale line carries stays sold
    // on its first purchase line.
    const QString p = table(t::Purchase);
    db_.exec(QStringLiteral("UPDATE %1 SET t1 = 'X' WHERE tMemo = :m AND t1 = '-' "
                            "AND tMemo = (SELECT MIN(f.tMemo) FROM %1 AS f WHERE f.tItemCode = %1.tItemCode AND %3 = %4) "
                            "AND EXISTS (SELECT 1 FROM %2 AS s WHERE s.tItemCode = %1.tItemCode AND %5 = %4)")
                 .arg(p, table(t::Sale), nameKey("f.tDesc"), nameKey(p + QStringLiteral(".tDesc")), nameKey("s.tDesc")),
             {{":m", number}});
}

void MemoStore::releaseSerials(const QString& number)
{
    // The pieces of the memo's lines go back in stock: the first purchase line of each item and
    // serial, unless another stored memo still sells that item and serial.
    const QString p = table(t::Purchase);
    db_.exec(QStringLiteral("UPDATE %1 SET t1 = '-' WHERE t1 = 'X' AND (tItemCode, %3, tMemo) IN "
                            "(SELECT s.tItemCode, %4, (SELECT MIN(f.tMemo) FROM %1 AS f WHERE f.tItemCode = s.tItemCode "
                            "AND %5 = %4) FROM %2 AS s WHERE s.tMemo = :m AND NOT EXISTS (SELECT 1 FROM %2 AS o "
                            "WHERE o.tItemCode = s.tItemCode AND %6 = %4 AND o.tMemo <> :m))")
                 .arg(p, table(kind_.lines), nameKey("tDesc"), nameKey("s.tDesc"), nameKey("f.tDesc"), nameKey("o.tDesc")),
             {{":m", number}});
}

void MemoStore::moveLines(const QString& number, const QString& date)
{
    const QString cost = kind_.lineCost ? QStringLiteral(", n1") : QString();
    db::Binds binds = owner_.binds();
    binds += db::Binds{{":d", date}, {":m", number}};
    db_.exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, "
                            "tDesc, tDescKey, tPRate, nAmount%3, nVouPost, tuser) "
                            "SELECT :d, :m, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, tPRate, "
                            "nAmount%3, nVouPost, tuser FROM %2 WHERE %4 ORDER BY extNUM1")
                 .arg(QString::fromLatin1(kind_.lines), QString::fromLatin1(kind_.staging), cost, owner_.where()),
             binds);
}

void MemoStore::markSoldSerials()
{
    // For each staged line: the first purchase line (lowest memo number) of its item and serial
    // is marked sold.
    const QString p = QString::fromLatin1(t::Purchase);
    // The lowest memo is looked up once per staged line, not once per candidate purchase line:
    // an item bought thousands of times without a serial would otherwise cost thousands squared.
    db_.exec(QStringLiteral("UPDATE %1 SET t1 = 'X' WHERE t1 = '-' "
                            "AND (tItemCode, %4, tMemo) IN (SELECT s.tItemCode, %5, (SELECT MIN(f.tMemo) FROM %1 AS f "
                            "WHERE f.tItemCode = s.tItemCode AND %6 = %5) FROM %2 AS s WHERE %3)")
                 .arg(p, QString::fromLatin1(kind_.staging), owner_.where(QStringLiteral("s")), nameKey("tDesc"),
                      nameKey("s.tDesc"), nameKey("f.tDesc")),
             owner_.binds());
}

void MemoStore::setPurchasePrices()
{
    // One statement for all bought items: each takes the rate of its line staged last.
    const QString staging = table(kind_.staging);
    db_.exec(QStringLiteral("UPDATE %1 SET npp = (SELECT s.tPRate FROM %2 AS s WHERE s.extNUM1 = (SELECT MAX(l.extNUM1) "
                            "FROM %2 AS l WHERE %3 AND l.tItemCode = %1.tItemCode)) "
                            "WHERE tItemCode IN (SELECT tItemCode FROM %2 WHERE %4)")
                 .arg(table(t::Item), staging, owner_.where(QStringLiteral("l")), owner_.where()),
             owner_.binds());
}

accounts::MemoChange MemoStore::written(const MemoHeader& h) const
{
    return {kind_.header, h.party, h.payAccount, h.total, h.received, true};
}

void MemoStore::writeHeader(const QString& number, const QString& date, const MemoHeader& h, const QVariant& previousDue)
{
    const auto status = payAccountStatus(db_, h.payAccount);
    db_.insert(kind_.header, {{"dDate", date},
                              {"tMemo", number},
                              {"tCustcode", h.party},
                              {"nBillTotal", h.bill.toVariant()},
                              {"nDisPer", h.commissionPercent.toVariant()},
                              {"nDiscount", h.commission.toVariant()},
                              {"nVatPer", h.vatPercent.toVariant()},
                              {"nVat", h.vat.toVariant()},
                              {"nAtp", h.total.toVariant()},
                              {"tf1", h.note},
                              {"tAccCode", h.payAccount},
                              {"nBankPost", status && *status == db::Status::OwnBank ? 1 : 0},
                              {"nPaidAmount", h.received.toVariant()},
                              {"nDueAdv", h.balance.toVariant()},
                              {"tProID", h.project},
                              {"tPgNo", h.challan},
                              {"tNote", h.reference},
                              {"nPreDue", previousDue},
                              {"tuser", owner_.user},
                              {"tComCustName", h.walkInName}});
}

}  // namespace trade
