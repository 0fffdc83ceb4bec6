#include "NameSpellings.h"
#include "OtherUser.h"
#include "TradeFixture.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Tables.h"
#include "trade/ItemLookup.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/ReturnKind.h"
#include "trade/ReturnStore.h"
#include "trade/SerialPieces.h"
#include "trade/StoreChecks.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

// What the memo store checks inside its transaction before it writes: the serial pieces the lines
// take or bring, the items, accounts and project the memo names, the signs of its figures and a
// header that follows from its lines.

using namespace trade;
using core::Money;
using testing_support::refusalOf;
using trade_test::m;
using trade_test::SaleBook;
namespace t = db::tables;

namespace {

const QString Phone = QStringLiteral("00100001");  // the phone of the sale book
const QString Cable = QStringLiteral("00100002");  // the cable, sold without serial

// The sale book (phones SN-1 and SN-2 bought on P240101001, ten cables) with that purchase's
// header, so that a purchase return can be taken against it.
struct PieceBook : SaleBook {
    PieceBook() { addHeader(t::PurchaseMst, "P240101001", "S0001", "120", "0"); }

    // The phones' opening stock (none unless set): how many serials never bought may be sold.
    void openingPhones(int pieces)
    {
        db().exec(QStringLiteral("UPDATE %1 SET tOpnStock = :n WHERE tItemCode = :i").arg(QString::fromLatin1(t::Item)),
                  {{":n", pieces}, {":i", Phone}});
    }

    // Stages one line per serial ("" for none).
    void stage(const MemoKind& kind, const QStringList& serials, const QString& user = QStringLiteral("BEN"))
    {
        MemoStaging staging(db(), kind, user);
        for (const QString& serial : serials) staging.stage(trade_test::line(Phone.toLatin1().constData(), "1", "80"), serial);
    }
    // Stores the user's staged lines, billed at their sum and received in full; returns the number.
    QString saveStaged(const MemoKind& kind, const QString& user = QStringLiteral("BEN"), const QDate& date = QDate(2024, 3, 15))
    {
        const QString party = kind.sellsPieces ? QStringLiteral("C0001") : QStringLiteral("S0001");
        const Money bill = MemoStaging(db(), kind, user).billTotal();
        MemoHeader h = trade_test::memoHeader(party, date, "0", "0");
        h.bill = h.total = h.received = bill;
        h.balance = Money();
        return MemoStore(db(), kind, user).saveNew(h);
    }
    QString store(const MemoKind& kind, const QStringList& serials, const QDate& date = QDate(2024, 3, 15))
    {
        stage(kind, serials);
        return saveStaged(kind, QStringLiteral("BEN"), date);
    }
    QString sell(const QStringList& serials, const QDate& date = QDate(2024, 3, 15))
    {
        return store(MemoKind::sale(), serials, date);
    }
    QString buy(const QStringList& serials, const QDate& date = QDate(2024, 3, 15))
    {
        return store(MemoKind::purchase(), serials, date);
    }

    // Edits a stored memo: the line of `from` (a serial) becomes one of `to` ("" to drop it),
    // further phones `added` come beside it, and the header follows the lines.
    void editMemo(const MemoKind& kind, const QString& number, const QString& from, const QString& to,
                  const QStringList& added = {})
    {
        MemoStore memos(db(), kind, QStringLiteral("BEN"));
        MemoHeader h = memos.loadForEdit(number);
        MemoStaging staging(db(), kind, QStringLiteral("BEN"));
        staging.remove(Phone, from);
        QStringList serials = added;
        if (!to.isEmpty()) serials.prepend(to);
        for (const QString& serial : serials) {
            StagedLine l = trade_test::line(Phone.toLatin1().constData(), "1", "80", kind.sellsPieces ? "C0001" : "S0001");
            l.memo = number;
            staging.stage(l, serial);
        }
        h.bill = h.total = h.received = staging.billTotal();
        memos.saveEdited(number, h);
    }

    // The return of one phone against a stored memo, its line described as given ("" for none):
    // stored new, or (`editing`) replacing the memo's stored return.
    void giveBack(const ReturnKind& kind, const QString& memo, const QString& description, bool editing = false)
    {
        ReturnStaging staging(db(), kind, QStringLiteral("BEN"));
        ReturnStore returns(db(), kind, QStringLiteral("BEN"));
        if (editing) {
            ASSERT_TRUE(returns.loadForEdit(memo));
            staging.remove(kind.profit ? QStringLiteral("C0001") : QStringLiteral("S0001"), Phone);
        }
        ReturnLine line;
        line.memo = memo;
        line.party = kind.profit ? QStringLiteral("C0001") : QStringLiteral("S0001");
        line.date = QStringLiteral("240320");
        line.itemCode = Phone;
        line.itemName = QStringLiteral("Phone");
        line.description = description.isEmpty() ? QStringLiteral("N/A") : description;
        line.quantity = m("1");
        // At the memo's rate: the sale's 80, the purchase's 50.
        line.rate = line.amount = kind.profit ? m("80") : m("50");
        ASSERT_EQ(staging.stage(line, editing).outcome, ReturnStaging::Outcome::Added);
        ReturnHeader h;
        h.date = QDate(2024, 3, 20);
        h.memo = memo;
        h.party = line.party;
        h.payAccount = QStringLiteral("07-0001");
        returns.save(h, editing);
    }

    // A memo line of the book: the phone (with a serial) or the cable (serial ""), 10 a unit
    // unless its rate is given.
    struct Line {
        QString item;
        QString serial;
        const char* quantity;
        const char* rate = "10";
    };
    static QString party(const MemoKind& kind) { return kind.sellsPieces ? QStringLiteral("C0001") : QStringLiteral("S0001"); }

    // Stores a memo of the lines as BEN, received in full: a new one, or the edit of the stored
    // `number`; with the commission when given (else the one it had).
    QString storeLines(const MemoKind& kind, const std::vector<Line>& lines, const QString& number = QString(),
                       const char* commission = nullptr)
    {
        MemoStore memos(db(), kind, QStringLiteral("BEN"));
        MemoHeader h =
            number.isEmpty() ? trade_test::memoHeader(party(kind), QDate(2024, 3, 15), "0", "0") : memos.loadForEdit(number);
        stageLines(kind, lines, number);
        if (commission) h.commission = m(commission);
        h.bill = MemoStaging(db(), kind, QStringLiteral("BEN")).billTotal();
        h.total = h.received = h.bill - h.commission;
        h.balance = Money();
        if (number.isEmpty()) return memos.saveNew(h);
        memos.saveEdited(number, h);
        return number;
    }
    // BEN's staged lines become `lines` (of the stored memo `number` when given).
    void stageLines(const MemoKind& kind, const std::vector<Line>& lines, const QString& number = QString())
    {
        MemoStaging staging(db(), kind, QStringLiteral("BEN"));
        staging.clear();
        for (const Line& l : lines) {
            StagedLine s = trade_test::line(l.item.toLatin1().constData(), l.quantity, "0", party(kind).toLatin1().constData());
            s.rate = m(l.rate);
            s.amount = s.rate.times(s.quantity);
            s.unit = QStringLiteral("pcs");
            if (!number.isEmpty()) s.memo = number;
            staging.stage(s, l.serial);
        }
    }
    // Stores the return of the lines against a stored memo (a serial in the line's description).
    void storeReturn(const ReturnKind& kind, const QString& memo, const std::vector<Line>& lines,
                     const db::StagingOwner& owner = QStringLiteral("BEN"))
    {
        stageReturn(kind, memo, lines, owner);
        ReturnHeader h;
        h.date = QDate(2024, 3, 20);
        h.memo = memo;
        h.party = party(kind.memo);
        h.payAccount = QStringLiteral("07-0001");
        ReturnStore(db(), kind, owner).save(h, false);
    }
    void stageReturn(const ReturnKind& kind, const QString& memo, const std::vector<Line>& lines,
                     const db::StagingOwner& owner = QStringLiteral("BEN"))
    {
        for (const Line& l : lines) {
            ReturnLine line;
            line.memo = memo;
            line.party = party(kind.memo);
            line.date = QStringLiteral("240320");
            line.itemCode = l.item;
            line.itemName = l.item == Phone ? QStringLiteral("Phone") : QStringLiteral("Cable");
            line.unit = QStringLiteral("pcs");
            if (!l.serial.isEmpty()) line.description = l.serial;
            line.quantity = m(l.quantity);
            line.rate = m("10");
            line.amount = line.rate.times(line.quantity);
            ASSERT_EQ(ReturnStaging(db(), kind, owner).stage(line, false).outcome, ReturnStaging::Outcome::Added);
        }
    }

    // The stored books: memos, returns, their lines and the items' stock.
    QStringList stored()
    {
        QStringList out;
        for (const char* table :
             {t::SaleMst, t::Sale, t::PurchaseMst, t::Purchase, t::SaleRetMst, t::SaleRet, t::PurRetMst, t::PurRet, t::Item})
            out << rows(table);
        return out;
    }
};

}  // namespace

TEST(SerialPieces, EachSerialLineTakesAPieceInStockAndEachPurchaseLineBringsOneThatIsNot)
{
    const ReturnKind& saleReturn = ReturnKind::sale();
    const ReturnKind& purchaseReturn = ReturnKind::purchase();
    struct Case {
        const char* what;
        std::function<void(PieceBook&)> before;  // the book's history
        const MemoKind& kind;                    // ANNA then stores a memo of this kind
        QStringList serials;                     // of phones ("" for a line without serial)
        const char* refusal;                     // empty: stored
    };
    const auto nothing = [](PieceBook&) {};
    const auto soldOnce = [](PieceBook& f) { f.sell({"SN-1"}); };
    const auto oneOpening = [](PieceBook& f) { f.openingPhones(1); };
    const auto openingSold = [](PieceBook& f) {
        f.openingPhones(1);
        f.sell({"OPEN-1"});
    };
    const QByteArray open1 = SerialPieces::notInStock("OPEN-1", "Phone").toLatin1();
    const QByteArray open2 = SerialPieces::notInStock("OPEN-2", "Phone").toLatin1();
    const std::vector<Case> cases{
        {"in stock", nothing, MemoKind::sale(), {"SN-1"}, ""},
        {"sold", soldOnce, MemoKind::sale(), {"SN-1"}, "Serial SN-1 of Phone is already sold."},
        {"sold and bought back",
         [](PieceBook& f) {
             f.sell({"SN-1"});
             f.buy({"SN-1"});
         },
         MemoKind::sale(),
         {"SN-1"},
         ""},
        {"sold and returned whole by the customer",
         [&](PieceBook& f) { f.giveBack(saleReturn, f.sell({"SN-1"}), ""); },
         MemoKind::sale(),
         {"SN-1"},
         ""},
        {"one of two sold pieces returned without naming it",
         [&](PieceBook& f) {
             f.giveBack(saleReturn, f.sell({"SN-1", "SN-2"}), "");
         },
         MemoKind::sale(),
         {"SN-1"},
         "Serial SN-1 of Phone is already sold."},
        {"one of two sold pieces returned by its serial",
         [&](PieceBook& f) {
             f.giveBack(saleReturn, f.sell({"SN-1", "SN-2"}), "SN-1");
         },
         MemoKind::sale(),
         {"SN-1"},
         ""},
        {"sent back to the supplier",
         [&](PieceBook& f) { f.giveBack(purchaseReturn, QStringLiteral("P240101001"), "SN-1"); },
         MemoKind::sale(),
         {"SN-1"},
         "Serial SN-1 of Phone is already sold."},
        {"two pieces at once", nothing, MemoKind::sale(), {"SN-1", "SN-2"}, ""},
        {"the second of two pieces sold",
         [](PieceBook& f) { f.sell({"SN-2"}); },
         MemoKind::sale(),
         {"SN-1", "SN-2"},
         "Serial SN-2 of Phone is already sold."},
        {"a serial never bought: a piece of the opening stock", oneOpening, MemoKind::sale(), {"OPEN-1"}, ""},
        {"a serial never bought of an item without opening stock",
         nothing,
         MemoKind::sale(),
         {"OPEN-1"},
         open1.constData()},
        {"the opening piece sold",
         openingSold,
         MemoKind::sale(),
         {"OPEN-1"},
         "Serial OPEN-1 of Phone is already sold."},
        {"a second serial never bought beyond an opening stock of one",
         openingSold,
         MemoKind::sale(),
         {"OPEN-2"},
         open2.constData()},
        {"two serials never bought within an opening stock of two",
         [](PieceBook& f) { f.openingPhones(2); },
         MemoKind::sale(),
         {"OPEN-1", "OPEN-2"},
         ""},
        {"lines without serial are not counted", soldOnce, MemoKind::sale(), {"", ""}, ""},

        {"bought while in stock", nothing, MemoKind::purchase(), {"SN-1"}, "Serial SN-1 of Phone is already in stock."},
        {"bought after the sale", soldOnce, MemoKind::purchase(), {"SN-1"}, ""},
        {"bought after the sale and the customer's return",
         [&](PieceBook& f) { f.giveBack(saleReturn, f.sell({"SN-1"}), "SN-1"); },
         MemoKind::purchase(),
         {"SN-1"},
         "Serial SN-1 of Phone is already in stock."},
        {"bought after it went back to the supplier",
         [&](PieceBook& f) { f.giveBack(purchaseReturn, QStringLiteral("P240101001"), "SN-1"); },
         MemoKind::purchase(),
         {"SN-1"},
         ""},
        {"a new serial", nothing, MemoKind::purchase(), {"SN-9"}, ""},
        {"the opening piece bought after its sale",
         openingSold,
         MemoKind::purchase(),
         {"OPEN-1"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceBook f;
        c.before(f);
        const QStringList before = f.stored();
        // The line is refused where it is added, by the store's own rule.
        try {
            f.stage(c.kind, c.serials, QStringLiteral("ANNA"));
            f.saveStaged(c.kind, QStringLiteral("ANNA"));
            EXPECT_STREQ(c.refusal, "") << "stored";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.refusal));
            EXPECT_EQ(f.stored(), before);
        }
        EXPECT_EQ(f.db().transactionDepth(), 0);
    }
}

TEST(SerialPieces, AnEditedMemoKeepsItsOwnPiecesAndTakesNoOtherMemos)
{
    for (const MemoKind* kind : {&MemoKind::sale(), &MemoKind::purchase()}) {
        SCOPED_TRACE(kind->letter.toLatin1());
        PieceBook f;
        const QString own = f.store(*kind, {kind->sellsPieces ? "SN-1" : "SN-7"});
        MemoStore store(f.db(), *kind, QStringLiteral("BEN"));
        // Saved back as loaded: its own piece is its own.
        store.saveEdited(own, store.loadForEdit(own));
        // The other memo's piece is not to be had: staged while it was, it is refused at the save
        // once another memo has it.
        MemoHeader h = store.loadForEdit(own);
        StagedLine added = trade_test::line("00100001", "1", "0");
        added.memo = own;
        MemoStaging(f.db(), *kind, QStringLiteral("BEN")).stage(added, kind->sellsPieces ? "SN-2" : "SN-8");
        f.stage(*kind, {kind->sellsPieces ? "SN-2" : "SN-8"}, QStringLiteral("ANNA"));
        const QString other = f.saveStaged(*kind, QStringLiteral("ANNA"));
        const QStringList before = f.memoBook() + f.rows(t::PurchaseMst);
        try {
            store.saveEdited(own, h);
            ADD_FAILURE() << "stored";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), kind->sellsPieces ? SerialPieces::alreadySold("SN-2", "Phone")
                                                  : SerialPieces::alreadyInStock("SN-8", "Phone"));
        }
        EXPECT_EQ(f.memoBook() + f.rows(t::PurchaseMst), before);
        EXPECT_FALSE(other.isEmpty());
    }
}

// A memo stored before the footer's figures were checked (or transferred) whose VAT is below zero
// is saved again as it stands; an edit that changes its figures follows the rules.
TEST(MemoStore, AnEditKeepingTheStoredFooterFiguresIsStoredWhateverThey)
{
    for (const MemoKind* kind : {&MemoKind::sale(), &MemoKind::purchase()}) {
        SCOPED_TRACE(kind->letter.toLatin1());
        PieceBook f;
        const QString own = f.store(*kind, {kind->sellsPieces ? "SN-1" : "SN-7"});
        const QString header = QString::fromLatin1(kind == &MemoKind::sale() ? t::SaleMst : t::PurchaseMst);
        f.db().exec(QStringLiteral("UPDATE %1 SET nVatPer = 0, nVat = -1, nAtp = nBillTotal - 1, "
                                   "nDueAdv = nBillTotal - 1 - nPaidAmount WHERE tMemo = :m")
                        .arg(header),
                    {{":m", own}});
        MemoStore store(f.db(), *kind, QStringLiteral("BEN"));
        MemoHeader h = store.loadForEdit(own);
        ASSERT_EQ(h.vat, m("-1"));
        store.saveEdited(own, h);
        h = store.loadForEdit(own);
        h.vat = m("-2");
        h.total -= m("1");
        h.balance -= m("1");
        try {
            store.saveEdited(own, h);
            ADD_FAILURE() << "stored";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(trade::NumericRefusal)) << e.text().toStdString();
        }
    }
}

// A delete or an edit is refused when it would leave a piece counted sold more often than it came
// into stock, or in stock twice; a book that already counts a piece so (stored before these
// checks) stays editable as long as the change does not make it worse.
TEST(SerialPieces, ADeleteOrEditNeverLeavesAPieceSoldTwiceOrInStockTwice)
{
    const ReturnKind& saleReturn = ReturnKind::sale();
    const ReturnKind& purchaseReturn = ReturnKind::purchase();
    const MemoKind& sale = MemoKind::sale();
    const MemoKind& purchase = MemoKind::purchase();
    const QString bought = QStringLiteral("P240101001");  // bought SN-1 and SN-2
    const auto removeMemo = [](PieceBook& f, const MemoKind& kind, const QString& number) {
        MemoStore(f.db(), kind, QStringLiteral("BEN")).remove(number);
    };
    const auto removeReturn = [](PieceBook& f, const ReturnKind& kind, const QString& memo) {
        ReturnStore(f.db(), kind, QStringLiteral("BEN")).remove(memo);
    };
    struct Case {
        const char* what;
        // Makes the book's history and returns the change tried on it.
        std::function<std::function<void()>(PieceBook&)> history;
        QString refusal;  // empty: done
    };
    // SN-7 bought on 1 March (the phones' opening stock as given) and sold; then its purchase deleted.
    const auto soldPieceBoughtAndRemoved = [&](int opening) {
        return [&, opening](PieceBook& f) -> std::function<void()> {
            f.openingPhones(opening);
            const QString memo = f.buy({"SN-7"}, QDate(2024, 3, 1));
            f.sell({"SN-7"});
            return [&, memo] { removeMemo(f, purchase, memo); };
        };
    };
    const QString soldTwice = SerialPieces::soldTwice("SN-1", "Phone");
    const QString inStockTwice = SerialPieces::inStockTwice("SN-1", "Phone");
    const std::vector<Case> cases{
        {"a sale return deleted after its piece was sold again",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1", "SN-2"});
             f.giveBack(saleReturn, memo, "SN-1");
             f.sell({"SN-1"});
             return [&, memo] { removeReturn(f, saleReturn, memo); };
         },
         soldTwice},
        {"a sale return edited to another piece after its piece was sold again",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1", "SN-2"});
             f.giveBack(saleReturn, memo, "SN-1");
             f.sell({"SN-1"});
             return [&, memo] { f.giveBack(saleReturn, memo, "SN-2", true); };
         },
         soldTwice},
        {"a sale return deleted while its piece is in stock",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1", "SN-2"});
             f.giveBack(saleReturn, memo, "SN-1");
             return [&, memo] { removeReturn(f, saleReturn, memo); };
         },
         ""},
        {"a sale return of a piece that was bought back meanwhile",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1"});
             f.buy({"SN-1"});
             return [&, memo] { f.giveBack(saleReturn, memo, "SN-1"); };
         },
         inStockTwice},
        {"a purchase return deleted after its piece was bought again",
         [&](PieceBook& f) -> std::function<void()> {
             f.giveBack(purchaseReturn, bought, "SN-1");
             f.buy({"SN-1"});
             return [&] { removeReturn(f, purchaseReturn, bought); };
         },
         inStockTwice},
        {"a purchase return edited to another piece after its piece was bought again",
         [&](PieceBook& f) -> std::function<void()> {
             f.giveBack(purchaseReturn, bought, "SN-1");
             f.buy({"SN-1"});
             return [&] { f.giveBack(purchaseReturn, bought, "SN-2", true); };
         },
         inStockTwice},
        {"a purchase return of a sold piece",
         [&](PieceBook& f) -> std::function<void()> {
             f.sell({"SN-1"});
             return [&] { f.giveBack(purchaseReturn, bought, "SN-1"); };
         },
         SerialPieces::sentBackSold("SN-1", "Phone", "S240315001")},
        {"a sale memo deleted after its piece was bought back",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1"});
             f.buy({"SN-1"});
             return [&, memo] { removeMemo(f, sale, memo); };
         },
         inStockTwice},
        {"a sale memo edited to another piece after its piece was bought back",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1"});
             f.buy({"SN-1"});
             return [&, memo] { f.editMemo(sale, memo, "SN-1", "SN-2"); };
         },
         inStockTwice},
        {"a sale memo edited so that its whole return no longer gives the piece back",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1"});
             f.giveBack(saleReturn, memo, "");  // the memo's whole quantity
             f.sell({"SN-1"});
             return [&, memo] { f.editMemo(sale, memo, "SN-1", "SN-1", {"SN-2"}); };
         },
         SerialPieces::alreadySold("SN-1", "Phone")},
        {"a sale memo whose return gave its piece back, edited as it stands after the piece was sold again",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1"});
             f.giveBack(saleReturn, memo, "");
             f.sell({"SN-1"});
             return [&, memo] { f.editMemo(sale, memo, "SN-1", "SN-1"); };
         },
         ""},
        {"a purchase memo deleted after its piece was sold on two memos",
         [&](PieceBook& f) -> std::function<void()> {
             f.sell({"SN-1"});
             const QString again = f.buy({"SN-1"});
             f.sell({"SN-1"});
             return [&, again] { removeMemo(f, purchase, again); };
         },
         SerialPieces::soldFromPurchase("SN-1", "Phone", "S240315002")},
        {"a purchase memo edited to another piece after its piece was sold on two memos",
         [&](PieceBook& f) -> std::function<void()> {
             f.sell({"SN-1"});
             const QString again = f.buy({"SN-1"});
             f.sell({"SN-1"});
             return [&, again] { f.editMemo(purchase, again, "SN-1", "SN-9"); };
         },
         SerialPieces::soldFromPurchase("SN-1", "Phone", "S240315002")},
        {"a purchase memo deleted after its piece was sold (no opening stock)", soldPieceBoughtAndRemoved(0),
         SerialPieces::soldFromPurchase("SN-7", "Phone", "S240315001")},
        {"a purchase memo edited to leave out its piece after the piece was sold",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.buy({"SN-7", "SN-8"}, QDate(2024, 3, 1));
             f.sell({"SN-7"});
             return [&, memo] { f.editMemo(purchase, memo, "SN-7", ""); };
         },
         SerialPieces::soldFromPurchase("SN-7", "Phone", "S240315001")},
        {"a purchase memo deleted after its piece was sold, whatever the opening stock", soldPieceBoughtAndRemoved(5),
         SerialPieces::soldFromPurchase("SN-7", "Phone", "S240315001")},
        {"a purchase memo deleted whose piece was sold before it, from the opening stock",
         [&](PieceBook& f) -> std::function<void()> {
             f.openingPhones(1);
             f.sell({"SN-7"}, QDate(2024, 3, 1));
             const QString memo = f.buy({"SN-7"});
             return [&, memo] { removeMemo(f, purchase, memo); };
         },
         ""},
        {"a sale memo deleted",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1", "SN-2"});
             return [&, memo] { removeMemo(f, sale, memo); };
         },
         ""},
        {"a memo of a piece stored sold twice before these checks, edited as it stands",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-1", "SN-2"});
             f.addLine(t::Sale, QStringLiteral("S240301001"), Phone, QStringLiteral("SN-1"), QStringLiteral("1"),
                       QStringLiteral("240301"));
             return [&, memo] { f.editMemo(sale, memo, "SN-2", "SN-2"); };
         },
         ""},
        {"a memo edited to sell a piece stored sold twice before these checks a third time",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.sell({"SN-2"});
             for (const char* other : {"S240301001", "S240302001"})
                 f.addLine(t::Sale, QString::fromLatin1(other), Phone, QStringLiteral("SN-1"), QStringLiteral("1"),
                           QStringLiteral("240301"));
             return [&, memo] { f.editMemo(sale, memo, "SN-2", "SN-2", {"SN-1"}); };
         },
         SerialPieces::alreadySold("SN-1", "Phone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceBook f;
        const auto change = c.history(f);
        const QStringList before = f.stored();
        try {
            change();
            EXPECT_TRUE(c.refusal.isEmpty()) << "done";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
            EXPECT_EQ(f.stored(), before);
        }
        EXPECT_EQ(f.db().transactionDepth(), 0);
    }
}

// A purchase return sends pieces back to the supplier: one of them sold meanwhile is refused where
// the line is added, naming the piece and its sale, whether the line names it or returns the
// memo's whole quantity of the item; Save refuses it again, inside its transaction, when the sale
// came after the line was staged. The purchase P240101001 brought SN-1 and SN-2.
TEST(ReturnStore, APurchaseReturnOfASoldPieceIsRefusedAtTheLineNamingItsSale)
{
    const ReturnKind& kind = ReturnKind::purchase();
    const QString bought = QStringLiteral("P240101001");
    const QString sold = SerialPieces::sentBackSold("SN-1", "Phone", "S240315001");
    const auto lineOf = [&](const char* description, const char* quantity) {
        ReturnLine l;
        l.memo = bought;
        l.party = QStringLiteral("S0001");
        l.date = QStringLiteral("240320");
        l.itemCode = Phone;
        l.itemName = QStringLiteral("Phone");
        l.unit = QStringLiteral("PCS");
        l.description = QString::fromLatin1(description);
        l.quantity = m(quantity);
        l.rate = m("50");
        l.amount = l.quantity.times(l.rate);
        return l;
    };
    struct Case {
        const char* what;
        std::function<void(PieceBook&)> history;
        const char* description;
        const char* quantity;
        QString refusal;  // empty: staged
    };
    const std::vector<Case> cases{
        {"the sold piece by its serial", [](PieceBook& f) { f.sell({"SN-1"}); }, "sn-1 ", "1", sold},
        {"the memo's whole quantity, the sold piece among it", [](PieceBook& f) { f.sell({"SN-1"}); }, "N/A", "2", sold},
        {"part of the memo's quantity, naming no piece", [](PieceBook& f) { f.sell({"SN-1"}); }, "N/A", "1", ""},
        {"the piece still in stock", [](PieceBook& f) { f.sell({"SN-1"}); }, "SN-2", "1", ""},
        {"a sold piece its buyer returned",
         [](PieceBook& f) { f.giveBack(ReturnKind::sale(), f.sell({"SN-1"}), "SN-1"); }, "SN-1", "1", ""},
        {"the piece sold again on a later memo",
         [](PieceBook& f) {
             f.giveBack(ReturnKind::sale(), f.sell({"SN-1"}), "SN-1");
             f.sell({"SN-1"}, QDate(2024, 3, 16));
         },
         "SN-1", "1", SerialPieces::sentBackSold("SN-1", "Phone", "S240316001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceBook f;
        c.history(f);
        const QStringList before = f.stored();
        ReturnStaging staging(f.db(), kind, QStringLiteral("BEN"));
        const QString refusal = refusalOf([&] { staging.stage(lineOf(c.description, c.quantity), false); });
        EXPECT_EQ(refusal, c.refusal.isEmpty() ? QStringLiteral("(not refused)") : c.refusal);
        EXPECT_EQ(staging.lines().size(), c.refusal.isEmpty() ? 1u : 0u);
        EXPECT_EQ(f.stored(), before);
    }

    // Staged while the piece was in stock, sold by another user before the Save.
    PieceBook f;
    ReturnStaging staging(f.db(), kind, QStringLiteral("BEN"));
    ASSERT_EQ(staging.stage(lineOf("SN-1", "1"), false).outcome, ReturnStaging::Outcome::Added);
    f.sell({"SN-1"});
    const QStringList before = f.stored();
    ReturnHeader h;
    h.date = QDate(2024, 3, 20);
    h.memo = bought;
    h.party = QStringLiteral("S0001");
    h.payAccount = QStringLiteral("07-0001");
    EXPECT_EQ(refusalOf([&] { ReturnStore(f.db(), kind, QStringLiteral("BEN")).save(h, false); }), sold);
    EXPECT_EQ(f.stored(), before);
    EXPECT_EQ(staging.lines().size(), 1u);
}

// A purchase memo's version covers the sold marks of its lines: an edit or delete loaded before a
// sale took one of its pieces is refused as changed meanwhile, even one that keeps the piece; an
// edit loaded after the sale is stored.
TEST(MemoStore, APurchaseLoadedBeforeASaleOfItsPieceIsChangedMeanwhile)
{
    PieceBook f;
    const QString bought = f.buy({"SN-7", "SN-8"}, QDate(2024, 3, 1));
    MemoStore store(f.db(), MemoKind::purchase(), QStringLiteral("BEN"));
    const MemoHeader loaded = store.loadForEdit(bought);
    f.sell({"SN-7"});
    const QStringList before = f.stored();
    for (const auto& change : std::vector<std::function<void()>>{[&] { store.saveEdited(bought, loaded); },
                                                                 [&] { store.remove(bought, loaded.version); }}) {
        EXPECT_EQ(refusalOf(change), MemoStore::changedMeanwhile());
        EXPECT_EQ(f.stored(), before);
    }
    store.saveEdited(bought, store.loadForEdit(bought));
    EXPECT_EQ(f.purchaseMark(bought, Phone, QStringLiteral("SN-7")), "X");
}

// A piece of the opening stock (sold while no purchase named it) that is bought back later is in
// stock again; the first sale and the first purchase are told apart by their dates, and on one
// day the purchase is taken as the earlier (the piece is not offered twice).
TEST(SerialPieces, AnOpeningPieceBoughtBackIsInStockAgain)
{
    struct Case {
        const char* what;
        QDate boughtBack;
        QString refusal;
    };
    const std::vector<Case> cases{
        {"bought back after the sale", QDate(2024, 3, 20), ""},
        {"bought back on the day of the sale", QDate(2024, 3, 15), SerialPieces::alreadySold("OPEN-1", "Phone")},
        {"a purchase dated before the sale: the sale took the bought piece", QDate(2024, 3, 10),
         SerialPieces::alreadySold("OPEN-1", "Phone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceBook f;
        f.openingPhones(1);
        f.sell({"OPEN-1"});
        f.buy({"OPEN-1"}, c.boughtBack);
        const QStringList before = f.stored();
        try {
            f.sell({"OPEN-1"}, QDate(2024, 3, 25));
            EXPECT_TRUE(c.refusal.isEmpty()) << "stored";
            // Sold again, it is gone: a further sale is refused.
            EXPECT_THROW(f.sell({"OPEN-1"}, QDate(2024, 3, 26)), core::Error);
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
            EXPECT_EQ(f.stored(), before);
        }
    }
}

// Two programs on one company file sell the last piece at the same moment: the second waits for
// the first's commit, then finds the piece sold and writes nothing.
TEST(SerialPieces, TwoSalesOfTheLastPieceAtOnceStoreOne)
{
    PieceBook f;
    f.sell({"SN-2"});  // SN-1 is the last phone in stock
    f.stageMemo(QStringLiteral("ANNA"));
    f.stageMemo(QStringLiteral("CARL"));
    const QStringList carlsLines = f.rows(t::SaleTemp).filter(QStringLiteral("CARL"));

    const QString password = f.state->settings().CompanyDbPassword;
    std::atomic<bool> secondStarted{false};
    QString secondRefusal;
    std::thread second;
    MemoStore first(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    first.beforeCommit = [&] {
        // The first sale holds its transaction, every row written, while the second begins.
        second = std::thread([&] {
            auto c = db::Connection::open(f.companyPath, password);
            secondStarted = true;
            try {
                MemoStore(*c, MemoKind::sale(), QStringLiteral("CARL")).saveNew(f.header());
            } catch (const core::Error& e) {
                secondRefusal = e.text();
            }
        });
        while (!secondStarted) std::this_thread::yield();
    };
    const QString number = first.saveNew(f.header());
    second.join();

    EXPECT_EQ(secondRefusal, "Serial SN-1 of Phone is already sold.");
    EXPECT_EQ(
        f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tDesc = 'SN-1'").arg(QString::fromLatin1(t::Sale))).toInt(),
        1);
    EXPECT_EQ(
        f.db().scalar(QStringLiteral("SELECT tMemo FROM %1 WHERE tDesc = 'SN-1'").arg(QString::fromLatin1(t::Sale))).toString(),
        number);
    EXPECT_EQ(f.rows(t::SaleMst).size(), 2);
    EXPECT_EQ(f.rows(t::SaleTemp).filter(QStringLiteral("CARL")), carlsLines);
}

TEST(MemoStore, RefusesWhatNoWindowCouldHaveEnteredAndAHeaderThatDoesNotFollowItsLines)
{
    // The first half of an emoji: what a box that cut a character in two gave.
    const QString halfEmoji = QString::fromUtf16(u"\U0001F600").left(1);
    struct Case {
        const char* what;
        std::function<void(SaleBook&, MemoHeader&)> change;
        QString refusal;  // empty: stored
    };
    const QString numeric = QString::fromLatin1(NumericRefusal);
    const auto exec = [](SaleBook& f, const char* sql, const char* table) {
        f.db().exec(QString::fromLatin1(sql).arg(QString::fromLatin1(table)));
    };
    const std::vector<Case> cases{
        {"as the window gives it", [](SaleBook&, MemoHeader&) {}, ""},
        {"a total rounded to whole units by the footer",
         [](SaleBook& f, MemoHeader& h) {
             MemoStaging(f.db(), MemoKind::sale(), QStringLiteral("ANNA"))
                 .stage(trade_test::line("00100002", "1", "0.5"), QString());
             h.bill = m("85.5");
             h.total = m("86");
             h.balance = m("36");
         },
         ""},
        {"a bill that is not the sum of the lines",
         [](SaleBook&, MemoHeader& h) {
             h.bill = h.total = m("86");
             h.balance = m("36");
         },
         "The bill amount 86 is not the sum of the memo's lines, 85."},
        {"a total left over from an earlier commission",
         [](SaleBook&, MemoHeader& h) {
             h.total = m("84");
             h.balance = m("34");
         },
         "The total 84 does not follow from the bill, the commission and the VAT (85)."},
        {"a balance that is not total less received", [](SaleBook&, MemoHeader& h) { h.balance = m("0"); },
         "The bill balance 0 does not follow from the total and the amount received (35)."},
        {"a received amount below zero",
         [](SaleBook&, MemoHeader& h) {
             h.received = m("-1");
             h.balance = m("86");
         },
         numeric},
        {"a payment account that does not exist", [](SaleBook&, MemoHeader& h) { h.payAccount = QStringLiteral("99-9999"); },
         "The payment account 99-9999 is not a cash, bank or card account."},
        {"a party account as payment account", [](SaleBook&, MemoHeader& h) { h.payAccount = QStringLiteral("C0001"); },
         "The payment account C0001 is not a cash, bank or card account."},
        {"a project that does not exist", [](SaleBook&, MemoHeader& h) { h.project = QStringLiteral("99999"); },
         "The project 99999 does not exist."},
        {"an item deleted after its line was staged",
         [&](SaleBook& f, MemoHeader&) { exec(f, "DELETE FROM %1 WHERE tItemCode = '00100002'", t::Item); },
         " '00100002' is not valid Item Code"},
        {"a staged quantity below zero",
         [&](SaleBook& f, MemoHeader&) { exec(f, "UPDATE %1 SET tQuantity = -2 WHERE tItemCode = '00100002'", t::SaleTemp); },
         numeric},
        // Lines as the line entry makes them: a quantity above zero; the amount is the user's (the
        // entry proposes quantity times rate, and the user may type another).
        {"a staged line of no quantity that charges 5",
         [&](SaleBook& f, MemoHeader&) { exec(f, "UPDATE %1 SET tQuantity = 0 WHERE tItemCode = '00100002'", t::SaleTemp); },
         QString::fromLatin1(MinimumQuantity)},
        {"5 at 80 typed as 0",
         [&](SaleBook& f, MemoHeader& h) {
             exec(f, "UPDATE %1 SET tQuantity = 5, tDesc = '-', tDescKey = '-', nAmount = 0 WHERE tItemCode = '00100001'", t::SaleTemp);
             h.bill = h.total = m("5");
             h.received = Money();
             h.balance = m("5");
         },
         ""},
        {"1 at 5 typed as 1,000",
         [&](SaleBook& f, MemoHeader& h) {
             exec(f, "UPDATE %1 SET nAmount = 1000 WHERE tItemCode = '00100002'", t::SaleTemp);
             h.bill = h.total = m("1080");
             h.balance = m("1030");
         },
         ""},
        // Commission and VAT as the footer gives them (bill 85).
        {"a VAT its percentage gives, rounded (8.5 to the even 8)",
         [](SaleBook&, MemoHeader& h) {
             h.vatPercent = m("10");
             h.vat = m("8");
             h.total = m("93");
             h.balance = m("43");
         },
         ""},
        {"a commission its percentage gives, rounded, and the VAT on the rest unrounded",
         [](SaleBook&, MemoHeader& h) {
             h.commissionPercent = m("10");
             h.commission = m("8");
             h.vatPercent = m("10");
             h.vat = m("7.7");
             h.total = m("85");  // 84.7 rounded
             h.balance = m("35");
         },
         ""},
        {"a typed VAT without a percentage",
         [](SaleBook&, MemoHeader& h) {
             h.vat = m("1500");
             h.total = m("1585");
             h.balance = m("1535");
         },
         ""},
        {"a VAT typed over the one its percentage proposes",
         [](SaleBook&, MemoHeader& h) {
             h.vatPercent = m("10");
             h.vat = m("1");
             h.total = m("86");
             h.balance = m("36");
         },
         ""},
        {"a commission typed over the one its percentage proposes",
         [](SaleBook&, MemoHeader& h) {
             h.commissionPercent = m("2");
             h.commission = m("5");
             h.total = m("80");
             h.balance = m("30");
         },
         ""},
        {"a VAT below zero",
         [](SaleBook&, MemoHeader& h) {
             h.vat = m("-5");
             h.total = m("80");
             h.balance = m("30");
         },
         numeric},
        {"a commission below zero that raises the total",
         [](SaleBook&, MemoHeader& h) {
             h.commission = m("-5");
             h.total = m("90");
             h.balance = m("40");
         },
         numeric},
        {"percentages below zero", [](SaleBook&, MemoHeader& h) { h.commissionPercent = h.vatPercent = m("-5"); }, numeric},
        {"a commission larger than the bill",
         [](SaleBook&, MemoHeader& h) {
             h.commission = m("86");
             h.total = m("-1");
             h.balance = m("-51");
         },
         "The commission 86 is larger than the bill amount 85."},
        {"a commission larger than the bill, the VAT on the rest below zero as the footer gives it",
         [](SaleBook&, MemoHeader& h) {
             h.commissionPercent = m("150");
             h.commission = m("127.5");
             h.vatPercent = m("5");
             h.vat = m("-2.125");
             h.total = m("-45");  // -44.625 rounded
             h.balance = m("-95");
         },
         "The commission 127.5 is larger than the bill amount 85."},
        {"a note with half of a character", [&](SaleBook&, MemoHeader& h) { h.note = QStringLiteral("Gift ") + halfEmoji; },
         core::brokenTextRefusal(QStringLiteral("Note"))},
        {"a walk-in customer's name that shows as another",
         [&](SaleBook&, MemoHeader& h) { h.walkInName = QStringLiteral("An") + QChar(0x202B) + QStringLiteral("na"); },
         core::directionControlRefusal(QStringLiteral("Mobile"), 0x202B)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaleBook f;
        f.stageMemo(QStringLiteral("ANNA"));
        MemoHeader h = f.header();
        c.change(f, h);
        const QStringList before = f.memoBook();
        try {
            MemoStore(f.db(), MemoKind::sale(), QStringLiteral("ANNA")).saveNew(h);
            EXPECT_TRUE(c.refusal.isEmpty()) << "stored";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
            EXPECT_EQ(f.memoBook(), before);
        }
    }

    // The line entry refuses the same before anything is staged.
    SaleBook f;
    MemoStaging staging(f.db(), MemoKind::sale(), QStringLiteral("ANNA"));
    StagedLine negative = trade_test::line("00100002", "1", "5");
    negative.quantity = m("-2");
    StagedLine none = trade_test::line("00100002", "1", "5");
    none.quantity = Money();
    StagedLine brokenWarranty = trade_test::line("00100002", "1", "5");
    brokenWarranty.warranty = QStringLiteral("1 year ") + halfEmoji;
    for (const auto& [l, serial, refusal] : std::vector<std::tuple<StagedLine, QString, QString>>{
             {trade_test::line("NOPE", "1", "5"), QString(), QStringLiteral(" 'NOPE' is not valid Item Code")},
             {negative, QString(), numeric},
             {none, QString(), QString::fromLatin1(MinimumQuantity)},
             {trade_test::line("00100001", "1", "80"), QStringLiteral("SN-") + halfEmoji,
              core::brokenTextRefusal(QStringLiteral("Serial No"))},
             {brokenWarranty, QString(), core::brokenTextRefusal(QStringLiteral("Description"))},
             {trade_test::line("00100001", "1", "80"), QStringLiteral("SN") + QChar(0x202E) + QStringLiteral("1-"),
              core::directionControlRefusal(QStringLiteral("Serial No"), 0x202E)}}) {
        try {
            staging.stage(l, serial);
            ADD_FAILURE() << "staged";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), refusal);
        }
    }
    EXPECT_EQ(staging.count(), 0);
}

// A memo with a stored return keeps what the return takes back: the quantity of each item and
// each serial piece the return gives back (here by naming it), and what it credits, for each item
// and in all. An edit that leaves less is refused, saying that the memo's return holds it (not in
// the return window's words), and nothing is written. The memo (a phone and 3 cables at 10) has a return of the phone and 2 cables: 30.
TEST(MemoStore, AnEditKeepsWhatItsStoredReturnTakesBack)
{
    enum class Refused { No, Cables, Phones, Piece, CableCredit, Total };
    struct Case {
        const char* what;
        // The memo's lines after the edit; the phone's serial "#" is the piece the return took
        // back, "#lower" that piece in other letters, "#other" another piece.
        std::vector<PieceBook::Line> edited;
        Refused refused;
        const char* commission = nullptr;        // the edited memo's commission
        const char* storedCommission = nullptr;  // a commission stored with the memo beforehand (by another program)
    };
    const std::vector<Case> cases{
        {"kept as stored", {{Phone, "#", "1"}, {Cable, "", "3"}}, Refused::No},
        {"lowered to the return", {{Phone, "#", "1"}, {Cable, "", "2"}}, Refused::No},
        {"below the return", {{Phone, "#", "1"}, {Cable, "", "1"}}, Refused::Cables},
        {"the returned phone dropped", {{Cable, "", "3"}}, Refused::Phones},
        {"the returned piece exchanged for another", {{Phone, "#other", "1"}, {Cable, "", "3"}}, Refused::Piece},
        {"the returned piece spelt in other letters", {{Phone, "#lower", "1"}, {Cable, "", "3"}}, Refused::No},
        {"one cable repriced, the cables still charging what the return credits for them",
         {{Phone, "#", "1"}, {Cable, "", "1"}, {Cable, "", "1", "1"}, {Cable, "", "1"}},
         Refused::No},
        {"the returned cables charged less than the return credits for them",
         {{Phone, "#", "1"}, {Cable, "", "1"}, {Cable, "", "1", "1"}},
         Refused::CableCredit},
        {"a commission that leaves the total at what the return credits",
         {{Phone, "#", "1"}, {Cable, "", "3"}},
         Refused::No,
         "10"},
        {"a commission that takes the total below what the return credits",
         {{Phone, "#", "1"}, {Cable, "", "3"}},
         Refused::Total,
         "10.01"},
        {"a return above the total stored before, the memo edited as it stands",
         {{Phone, "#", "1"}, {Cable, "", "3"}},
         Refused::No,
         nullptr,
         "15"},
        {"a return above the total stored before, the total lowered further",
         {{Phone, "#", "1"}, {Cable, "", "3"}},
         Refused::Total,
         "16",
         "15"},
    };
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        // A sale takes pieces in stock; a purchase brings new ones.
        const QString piece = kind->profit ? QStringLiteral("SN-1") : QStringLiteral("SN-7");
        const QString other = kind->profit ? QStringLiteral("SN-2") : QStringLiteral("SN-8");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind->windowName) + ": " + c.what);
            PieceBook f;
            const QString memo = f.storeLines(kind->memo, {{Phone, piece, "1"}, {Cable, "", "3"}});
            f.storeReturn(*kind, memo, {{Cable, "", "2"}, {Phone, piece, "1"}});
            if (c.storedCommission)
                f.db().exec(QStringLiteral("UPDATE %1 SET nDiscount = :c, nAtp = nBillTotal - :c, nPaidAmount = nBillTotal - :c "
                                           "WHERE tMemo = :m")
                                .arg(QString::fromLatin1(kind->memo.header)),
                            {{":c", m(c.storedCommission).toVariant()}, {":m", memo}});
            std::vector<PieceBook::Line> edited = c.edited;
            for (PieceBook::Line& l : edited) {
                if (l.serial == u"#") l.serial = piece;
                else if (l.serial == u"#lower") l.serial = u' ' + piece.toLower();
                else if (l.serial == u"#other") l.serial = other;
            }
            const QString pcs = QStringLiteral("pcs");
            const QString refusal =
                c.refused == Refused::Cables   ? ReturnStore::heldByReturn(m("2"), pcs, QStringLiteral("Cable"), memo)
                : c.refused == Refused::Phones ? ReturnStore::heldByReturn(m("1"), pcs, QStringLiteral("Phone"), memo)
                : c.refused == Refused::Piece  ? ReturnStore::heldByReturn(m("1"), pcs, QStringLiteral("Phone ") + piece, memo)
                : c.refused == Refused::CableCredit ? ReturnStore::creditAbove(m("20"), m("11"), QStringLiteral("Cable"))
                : c.refused == Refused::Total       ? ReturnStore::totalAbove(m("30"), m("40") - m(c.commission), memo)
                                                    : QString();
            const QStringList before = f.stored();
            try {
                f.storeLines(kind->memo, edited, memo, c.commission);
                EXPECT_TRUE(refusal.isEmpty()) << "stored";
            } catch (const core::Error& e) {
                EXPECT_EQ(e.text(), refusal);
                EXPECT_EQ(f.stored(), before);
            }
            EXPECT_EQ(f.db().transactionDepth(), 0);
        }
    }
}

// Two programs change one memo at the same moment: one edits it below what the other returns.
// Whichever commits first stands; the other waits for it, then finds the memo or the return as
// it now is and writes nothing.
TEST(MemoStore, AnEditRacingAReturnOfTheSameMemoLeavesOneOfThem)
{
    for (const bool editFirst : {true, false}) {
        SCOPED_TRACE(editFirst ? "the edit first" : "the return first");
        PieceBook f;
        const QString memo = f.storeLines(MemoKind::sale(), {{Phone, "SN-1", "1"}, {Cable, "", "1"}});
        // The one that comes second is refused in its own words: the return, or the edited memo.
        const QString refusal = editFirst
                                    ? ReturnStore::overLimit(m("1"), QStringLiteral("pcs"), QStringLiteral("Cable"))
                                    : ReturnStore::heldByReturn(m("1"), QStringLiteral("pcs"), QStringLiteral("Cable"), memo);
        // RITA stages the return of the cable; BEN reloads the memo and drops the cable.
        f.stageReturn(ReturnKind::sale(), memo, {{Cable, "", "1"}}, QStringLiteral("RITA"));
        MemoStore memos(f.db(), MemoKind::sale(), QStringLiteral("BEN"));
        MemoHeader edit = memos.loadForEdit(memo);
        f.stageLines(MemoKind::sale(), {{Phone, "SN-1", "1"}}, memo);
        edit.bill = edit.total = edit.received = m("10");
        ReturnHeader ret;
        ret.date = QDate(2024, 3, 20);
        ret.memo = memo;
        ret.party = QStringLiteral("C0001");
        ret.payAccount = QStringLiteral("07-0001");

        ReturnStore returns(f.db(), ReturnKind::sale(), QStringLiteral("RITA"));
        testing_support::OtherUser second(f.companyPath, f.state->settings().CompanyDbPassword, [&](db::Connection& c) {
            if (editFirst) ReturnStore(c, ReturnKind::sale(), QStringLiteral("RITA")).save(ret, false);
            else MemoStore(c, MemoKind::sale(), QStringLiteral("BEN")).saveEdited(memo, edit);
        });
        const auto holdForTheSecond = [&] { ASSERT_TRUE(second.startAndAwaitLockWait()); };
        if (editFirst) {
            memos.beforeCommit = holdForTheSecond;
            memos.saveEdited(memo, edit);
        } else {
            returns.beforeCommit = holdForTheSecond;
            returns.save(ret, false);
        }
        EXPECT_EQ(second.finish(), refusal);
        const auto cables = [&](const char* lines) {
            return Money::fromVariant(f.db().scalar(QStringLiteral("SELECT SUM(tQuantity) FROM %1 WHERE tMemo = :m AND "
                                                                   "tItemCode = :i")
                                                        .arg(QString::fromLatin1(lines)),
                                                    {{":m", memo}, {":i", Cable}}));
        };
        EXPECT_EQ(cables(t::Sale), editFirst ? m("0") : m("1"));
        EXPECT_EQ(cables(t::SaleRet), editFirst ? m("0") : m("1"));
        EXPECT_EQ(returns.stored(memo), !editFirst);
    }
}

// A serial is one piece however it is spelt: in other letters (full case folding) or with white
// space or invisible characters around it, a piece sold (or bought) as one spelling is refused in
// another where the line is added and, when it was added before the other memo was stored, when
// its memo is stored. The line keeps the letters typed, without what surrounds them.
TEST(SerialPieces, ASerialIsOnePieceHoweverItIsSpelt)
{
    for (const MemoKind* kind : {&MemoKind::sale(), &MemoKind::purchase()}) {
        for (const testing_support::NameSpelling& spelling : testing_support::NameSpellings) {
            const QString stored = spelling.first(), typed = spelling.second();
            SCOPED_TRACE(std::string(1, kind->letter.toLatin1()) + " '" + spelling.shown() + "'");
            const QString kept = core::nameText(typed);
            const QString refusal = kind->sellsPieces ? SerialPieces::alreadySold(kept, QStringLiteral("Phone"))
                                                      : SerialPieces::alreadyInStock(kept, QStringLiteral("Phone"));
            {
                PieceBook f;
                f.openingPhones(1);  // a serial no purchase brought is sold from it
                f.store(*kind, {stored});
                try {
                    f.stage(*kind, {typed});
                    ADD_FAILURE() << "staged";
                } catch (const core::Error& e) {
                    EXPECT_EQ(e.text(), refusal);
                }
                EXPECT_EQ(MemoStaging(f.db(), *kind, QStringLiteral("BEN")).count(), 0);
            }
            {
                PieceBook f;
                f.openingPhones(1);
                f.stage(*kind, {typed}, QStringLiteral("ANNA"));
                EXPECT_EQ(MemoStaging(f.db(), *kind, QStringLiteral("ANNA")).lines().front().serial, kept);
                f.store(*kind, {stored});
                const QStringList before = f.stored();
                try {
                    f.saveStaged(*kind, QStringLiteral("ANNA"));
                    ADD_FAILURE() << "stored";
                } catch (const core::Error& e) {
                    EXPECT_EQ(e.text(), refusal);
                }
                EXPECT_EQ(f.stored(), before);
            }
        }
    }
}

// The sale window's serial list offers the pieces a sale line may take, counted as the store
// counts them, each once; a memo being edited is offered its own pieces again.
TEST(SerialPieces, TheSerialListOffersOnlyPiecesASaleMayTake)
{
    const ReturnKind& saleReturn = ReturnKind::sale();
    struct Case {
        const char* what;
        std::function<QString(PieceBook&)> history;  // returns the memo edited, if any
        QStringList offered;
    };
    const std::vector<Case> cases{
        {"both bought", [](PieceBook&) { return QString(); }, {"SN-1", "SN-2"}},
        {"one sold",
         [](PieceBook& f) {
             f.sell({"SN-1"});
             return QString();
         },
         {"SN-2"}},
        {"sold in other letters",
         [](PieceBook& f) {
             f.sell({"sn-1 "});
             return QString();
         },
         {"SN-2"}},
        {"sold and bought back",
         [](PieceBook& f) {
             f.sell({"SN-1"});
             f.buy({"SN-1"});
             return QString();
         },
         {"SN-1", "SN-2"}},
        {"sold, bought back and sold again",
         [](PieceBook& f) {
             f.sell({"SN-1"});
             f.buy({"SN-1"});
             f.sell({"SN-1"}, QDate(2024, 3, 16));
             return QString();
         },
         {"SN-2"}},
        {"sold and returned by the customer",
         [&](PieceBook& f) {
             f.giveBack(saleReturn, f.sell({"SN-1"}), "SN-1");
             return QString();
         },
         {"SN-1", "SN-2"}},
        {"sold on the memo being edited", [](PieceBook& f) { return f.sell({"SN-1"}); }, {"SN-2", "SN-1"}},
        {"bought in capitals beyond English, sold in small letters on the memo being edited",
         [](PieceBook& f) {
             f.buy({QString::fromUtf16(u"\u00C4B-1")});
             return f.sell({QString::fromUtf16(u"\u00E4b-1")});
         },
         {"SN-1", "SN-2", QString::fromUtf16(u"\u00E4b-1")}},
        {"bought with the Kelvin sign, sold with K",
         [](PieceBook& f) {
             f.buy({QString::fromUtf16(u"\u212AB-1")});
             f.sell({"kb-1"});
             return QString();
         },
         {"SN-1", "SN-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceBook f;
        const QString edited = c.history(f);
        EXPECT_EQ(ItemLookup(f.db()).unsoldSerials(Phone, edited), c.offered);
    }
}

// A line that names a serial is one piece: quantity 1 on a sale or purchase line and on a return
// line that names one of its memo's pieces, refused where the line is added and by the store (a
// line staged by a program that allowed more). Lines without serial take any quantity.
TEST(SerialPieces, ALineNamingASerialIsOnePiece)
{
    struct Case {
        const char* what;
        // Makes the book's history and returns the change tried on it.
        std::function<std::function<void()>(PieceBook&)> history;
        QString refusal;  // empty: done
    };
    const auto stage = [](PieceBook& f, const MemoKind& kind, const char* quantity, const QString& serial) {
        MemoStaging(f.db(), kind, QStringLiteral("BEN")).stage(trade_test::line("00100001", quantity, "160"), serial);
    };
    const auto twoStaged = [](PieceBook& f, const char* staging) {
        f.db().exec(QStringLiteral("UPDATE %1 SET tQuantity = 2, nAmount = 2 * tPRate").arg(QString::fromLatin1(staging)));
    };
    const auto storeReturnOf = [](PieceBook& f, const ReturnKind& kind, const QString& memo) {
        ReturnHeader h;
        h.date = QDate(2024, 3, 20);
        h.memo = memo;
        h.party = PieceBook::party(kind.memo);
        h.payAccount = QStringLiteral("07-0001");
        ReturnStore(f.db(), kind, QStringLiteral("BEN")).save(h, false);
    };
    // A sale of phones on one line, stored.
    const auto saleStored = [&](const char* quantity, const char* serial) {
        return [&, quantity, serial](PieceBook& f) -> std::function<void()> {
            return [&, quantity, serial] {
                stage(f, MemoKind::sale(), quantity, QString::fromLatin1(serial));
                f.saveStaged(MemoKind::sale());
            };
        };
    };
    const QString sn1 = SerialPieces::onePiece("SN-1", "Phone"), sn7 = SerialPieces::onePiece("SN-7", "Phone");
    const std::vector<Case> cases{
        {"a sale line of two phones under one serial",
         [&](PieceBook& f) -> std::function<void()> { return [&] { stage(f, MemoKind::sale(), "2", "SN-1"); }; }, sn1},
        {"a sale line of half a phone under one serial",
         [&](PieceBook& f) -> std::function<void()> { return [&] { stage(f, MemoKind::sale(), "0.5", "SN-1"); }; }, sn1},
        {"a sale line of three phones with the serial \"N/A\": no piece", saleStored("3", "N/A"), ""},
        {"a purchase line of two phones under one serial",
         [&](PieceBook& f) -> std::function<void()> { return [&] { stage(f, MemoKind::purchase(), "2", "SN-7"); }; }, sn7},
        {"two phones without serial", saleStored("2", ""), ""},
        {"a staged sale line made two by a program that allowed it",
         [&](PieceBook& f) -> std::function<void()> {
             stage(f, MemoKind::sale(), "1", "SN-1");
             twoStaged(f, t::SaleTemp);
             return [&] { f.saveStaged(MemoKind::sale()); };
         },
         sn1},
        {"a staged purchase line made two by a program that allowed it",
         [&](PieceBook& f) -> std::function<void()> {
             stage(f, MemoKind::purchase(), "1", "SN-7");
             twoStaged(f, t::PurchaseTemp);
             return [&] { f.saveStaged(MemoKind::purchase()); };
         },
         sn7},
        {"a sale return line of two naming one piece",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.storeLines(MemoKind::sale(), {{Phone, "SN-1", "1"}, {Phone, "SN-2", "1"}});
             return [&, memo] { f.stageReturn(ReturnKind::sale(), memo, {{Phone, "SN-1", "2"}}); };
         },
         sn1},
        {"a purchase return line of two naming one piece, staged by a program that allowed it",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.storeLines(MemoKind::purchase(), {{Phone, "SN-7", "1"}, {Phone, "SN-8", "1"}});
             f.stageReturn(ReturnKind::purchase(), memo, {{Phone, "SN-7", "1"}});
             twoStaged(f, t::PurRetTemp);
             return [&, memo] { storeReturnOf(f, ReturnKind::purchase(), memo); };
         },
         sn7},
        {"a return of two phones naming none",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo = f.storeLines(MemoKind::sale(), {{Phone, "SN-1", "1"}, {Phone, "SN-2", "1"}});
             return [&, memo] { f.storeReturn(ReturnKind::sale(), memo, {{Phone, "", "2"}}); };
         },
         ""},
        {"a return line of three phones described \"N/A\": no piece",
         [&](PieceBook& f) -> std::function<void()> {
             const QString memo =
                 f.storeLines(MemoKind::sale(), {{Phone, "SN-1", "1"}, {Phone, "SN-2", "1"}, {Phone, "", "1"}});
             return [&, memo] { f.storeReturn(ReturnKind::sale(), memo, {{Phone, "N/A", "3"}}); };
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceBook f;
        const auto change = c.history(f);
        const QStringList before = f.stored() + f.rows(t::SaleTemp) + f.rows(t::PurchaseTemp) + f.rows(t::SaleRetTemp);
        try {
            change();
            EXPECT_TRUE(c.refusal.isEmpty()) << "done";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
            EXPECT_EQ(f.stored() + f.rows(t::SaleTemp) + f.rows(t::PurchaseTemp) + f.rows(t::SaleRetTemp), before);
        }
        EXPECT_EQ(f.db().transactionDepth(), 0);
    }
}

// A return line that names a piece names one its memo holds (of an item the memo holds by
// serials), once, in any letters: where the line is added and again in the store's transaction,
// when the memo or the line changed after it was added. Of an item the memo holds without
// serials, the description is a text of the user's.
TEST(ReturnStore, AReturnLineNamesOnlyAPieceItsMemoHolds)
{
    enum class Refused { No, NotOnMemo, Twice };
    struct Case {
        const char* what;
        // The return's lines are staged (with `afterStaging` run between staging and the save);
        // "#" is the memo's piece, "#other" a piece on another memo of the kind.
        std::function<void(PieceBook&, const QString& memo)> beforeStaging;
        std::vector<PieceBook::Line> lines;
        std::function<void(PieceBook&, const QString& memo)> afterStaging;
        Refused refused;
        const char* named;  // the serial the refusal names ("#": the memo's piece)
    };
    const auto nothing = [](PieceBook&, const QString&) {};
    // The memo edited to hold its other piece and the cables only (set for each kind below).
    std::function<void(PieceBook&, const QString&)> dropPiece;
    const std::vector<Case> cases{
        {"a piece the memo holds", nothing, {{Phone, "#", "1"}}, nothing, Refused::No, ""},
        {"the piece in other letters with blanks around it", nothing, {{Phone, " #lower ", "1"}}, nothing, Refused::No, ""},
        {"no piece named", nothing, {{Phone, "", "1"}}, nothing, Refused::No, ""},
        {"a text on an item the memo holds without serials", nothing, {{Cable, "box torn", "1"}}, nothing, Refused::No, ""},
        {"a piece the memo no longer holds",
         [&](PieceBook& f, const QString& memo) { dropPiece(f, memo); },
         {{Phone, "#", "1"}},
         nothing,
         Refused::NotOnMemo,
         "#"},
        {"a piece dropped from the memo after the line was added",
         nothing,
         {{Phone, "#", "1"}},
         [&](PieceBook& f, const QString& memo) { dropPiece(f, memo); },
         Refused::NotOnMemo,
         "#"},
        {"a piece on another memo", nothing, {{Phone, "#other", "1"}}, nothing, Refused::NotOnMemo, "#other"},
        {"a piece never sold or bought", nothing, {{Phone, "SN-404", "1"}}, nothing, Refused::NotOnMemo, "SN-404"},
        {"a piece named by a program that allowed any",
         nothing,
         {{Phone, "", "1"}},
         [](PieceBook& f, const QString&) {
             for (const char* staging : {t::SaleRetTemp, t::PurRetTemp})
                 f.db().exec(QStringLiteral("UPDATE %1 SET tDesc = 'SN-404', tDescKey = :key").arg(QString::fromLatin1(staging)),
                             {{":key", core::nameKey(QStringLiteral("SN-404"))}});
         },
         Refused::NotOnMemo,
         "SN-404"},
        {"the piece on two lines", nothing, {{Phone, "#", "1"}, {Phone, "#lower", "1"}}, nothing, Refused::Twice, "#"},
    };
    for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
        const bool sale = kind->profit;
        const QString piece = sale ? QStringLiteral("SN-1") : QStringLiteral("SN-7");
        const QString kept = sale ? QStringLiteral("SN-2") : QStringLiteral("SN-8");
        const QString other = sale ? QStringLiteral("SN-3") : QStringLiteral("SN-9");
        dropPiece = [&](PieceBook& f, const QString& memo) {
            f.storeLines(kind->memo, {{Phone, kept, "1"}, {Cable, "", "3"}}, memo);
        };
        const auto spelt = [&](const QString& serial) {
            QString s = serial;
            s.replace(QStringLiteral("#lower"), piece.toLower());
            s.replace(QStringLiteral("#other"), other);
            return s.replace(QStringLiteral("#"), piece);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind->windowName) + ": " + c.what);
            PieceBook f;
            f.openingPhones(1);  // the sale of the other piece, which no purchase brought
            const QString memo = f.storeLines(kind->memo, {{Phone, piece, "1"}, {Phone, kept, "1"}, {Cable, "", "3"}});
            f.storeLines(kind->memo, {{Phone, other, "1"}});
            c.beforeStaging(f, memo);
            std::vector<PieceBook::Line> lines = c.lines;
            for (PieceBook::Line& l : lines) l.serial = spelt(l.serial);
            const QString refusal = c.refused == Refused::NotOnMemo ? SerialPieces::notOnMemo(spelt(c.named), "Phone", memo)
                                    : c.refused == Refused::Twice   ? SerialPieces::twoReturnLines(spelt(c.named), "Phone")
                                                                    : QString();
            QStringList before = f.stored();
            try {
                f.stageReturn(*kind, memo, lines);
                c.afterStaging(f, memo);
                before = f.stored();
                f.storeReturn(*kind, memo, {});
                EXPECT_TRUE(refusal.isEmpty()) << "stored";
                EXPECT_TRUE(ReturnStore(f.db(), *kind, QStringLiteral("BEN")).stored(memo));
            } catch (const core::Error& e) {
                EXPECT_EQ(e.text(), refusal);
                EXPECT_EQ(f.stored(), before);
            }
            EXPECT_EQ(f.db().transactionDepth(), 0);
        }
    }
}

// Two programs at once on one file: one edits a memo so that it no longer holds a piece, the
// other stores a return of that piece, both made ready before either stores. Whichever stores
// first stands; the other finds the memo or the return as it now is and is refused, in every
// round and in either order.
TEST(ReturnStore, AnEditDroppingAPieceAndAReturnOfItFromTwoProgramsLeaveOneOfThem)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        PieceBook f;
        const QString memo = f.storeLines(MemoKind::sale(), {{Phone, "SN-1", "1"}, {Phone, "SN-2", "1"}});
        std::vector<std::unique_ptr<QProcess>> writers;
        // Started in turns, so that either may come first to the file.
        const QStringList modes = round % 2 ? QStringList{"edit", "return"} : QStringList{"return", "edit"};
        for (const QString& mode : modes) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(RACE_WRITER), {f.companyPath, mode, memo, Phone, QStringLiteral("SN-1")});
            ASSERT_TRUE(p->waitForReadyRead(30000)) << mode.toStdString();
            ASSERT_EQ(p->readLine().trimmed(), "ready") << p->readAllStandardError().toStdString();
            writers.push_back(std::move(p));
        }
        for (auto& p : writers) p->write("go\n");
        QStringList outcomes;
        for (auto& p : writers) {
            ASSERT_TRUE(p->waitForFinished(60000));
            outcomes << QString::fromUtf8(p->readAllStandardOutput().trimmed());
        }
        EXPECT_EQ(outcomes.count(QStringLiteral("stored")), 1) << outcomes.join(u'|').toStdString();
        const bool returned = ReturnStore(f.db(), ReturnKind::sale(), QStringLiteral("RITA")).stored(memo);
        const bool held = f.db().exists(
            QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :m AND tDesc = 'SN-1'").arg(QString::fromLatin1(t::Sale)),
            {{":m", memo}});
        // The return stands on a memo that still holds its piece, or the memo without it stands alone.
        EXPECT_EQ(returned, held);
    }
}
