// Every figure adds up. A small book whose memos the footer rounded to whole units after a typed
// commission or VAT, or whose commission took the whole bill (total 0), entered through the
// stores: each ledger lists a memo's rows together or not at all, shows its rounding as a row of
// its own and closes on the account's balance; the purchase commission account's ledger lists the
// commissions the statements credit to it; the statement and the transaction report list the same
// memos; each printed memo adds up to its total. Then every account of every report book agrees.
#include "AccountAgreement.h"
#include "CashBookFixture.h"
#include "Deadline.h"
#include "WorkedExample.h"
#include "accounts/AccountBalances.h"
#include "core/Money.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"
#include "reports/StatementCalculator.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r21frmLedger.h"
#include "reports/r22frmLedgerDet.h"
#include "shell/PracticeCompany.h"
#include "trade/MemoKind.h"
#include "trade/ReturnKind.h"
#include "ui/PickList.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <tuple>

using namespace reports;
using testing_support::CompanyBuilder;
using testing_support::MemoLine;
using testing_support::MemoRow;

namespace {

const QString Customer = QStringLiteral("C-0002");
const QString Supplier = QStringLiteral("S-0001");
const QString SecondCustomer = QStringLiteral("C-0003");
const QString SecondSupplier = QStringLiteral("S-0002");
const QString CentCustomer = QStringLiteral("C-0004");
const QString CentSupplier = QStringLiteral("S-0003");
const QString PayingCentCustomer = QStringLiteral("C-0005");
const QString TieCustomer = QStringLiteral("C-0006");
const QString TieSupplier = QStringLiteral("S-0004");
const QString OddCustomer = QStringLiteral("C-0007");
const QString OddSupplier = QStringLiteral("S-0005");
const QString Commission = QString::fromLatin1(db::Reserved::DiscountAccount);

// March 2025, entered through the stores as the memo windows store them:
//   3rd  sale of 2 cables at 5, commission typed 10: total 0, nothing paid
//   4th  receipt of 5 from the customer
//   5th  sale of a desk at 1,000, VAT 15 %, commission typed 33: VAT 145.05, total 1,112
//        (rounded), 500 received into the bank
//   6th  sale of a pen at 4, VAT 5 %, commission typed 1: VAT 0.15, total 3, nothing received
//   7th  purchase of a clip at 0.75, commission typed 0.25: total 0 (0.5 to the even unit)
//   8th  purchase of 199 clips at 0.50, commission typed 0: total 100 (99.5 rounded), paid in cash
//   9th  purchase of 2 clips at 10, commission typed 2.5: total 18 (17.5 rounded), nothing paid
//   10th sale of 3 lamps at 33.35 to a second customer, VAT 10 %, commission typed 0: VAT 10.005
//        (shown 10.00), total 110 (110.055 rounded)
//   11th purchase of 3 lamps at 10.05 from a second supplier, VAT 10 %, commission typed 0: VAT
//        3.015 (shown 3.02), total 33 (33.165 rounded)
// and lines of a part of a cent, no commission or VAT, nothing paid (totals not rounded):
//   12th purchase of a pin and a tag at 0.005 from a third supplier: total 0.01 over lines shown
//        0.00 and 0.00
//   13th sale of half a nut and half a bolt at 3.25 to a third customer: total 3.25 over lines
//        shown 1.62 and 1.62
//   14th sale of a washer, a rivet and a tack at 0.335 to the third customer: total 1.005 (shown
//        1.00) over lines shown 0.34 each
//   15th sale of a pin and a tag at 0.005 to the third customer: total 0.01
//   16th return of the pin and the tag of the 12th: total 0.01 over lines shown 0.00 and 0.00
//   17th sale of a washer, a rivet and a tack at 0.335 to the third customer again (total 1.005),
//        0.01 received in cash: the customer's balance 5.26 (3.25 + 1.005 + 0.01 + 1.005 - 0.01)
//        is a cent beyond the memos as shown (3.25 + 1.00 + 0.01 + 1.00 - 0.01)
//   20th, 21st sales of a clip at 1.005 to the paying customer, each paid 1.005 in cash: the
//        cash receives 2.01, shown 1.00 and 1.00
//   22nd, 23rd sales of a washer, a rivet and a tack at 0.335 (1.005) and of a clip at 1.01 to a
//        fourth customer, nothing paid: the balance 2.015 is itself a half cent, shown 2.02
//        (half-even) over the memos as shown 1.00 + 1.01; the 24th, 25th purchases of the same
//        from a fourth supplier likewise (-2.015, shown -2.02)
//   26th, 27th sales of a pin at 0.015 and a tag at 0.007 to a fifth customer, nothing paid: lines
//        shown 0.02 and 0.01 (parts of a cent other than halves round too), the balance 0.022
//        shown 0.02; the 28th, 29th purchases of the same from a fifth supplier likewise
struct RoundingBook : testing_support::AppFixture {
    // A report launched here that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    QString zeroSale, desk, pen, zeroPurchase, clips, twoClips, lamps, lampsBought;
    QString pinsBought, halves, thirds, pins, pinsAgain, thirdsAgain, paidCents, paidCentsAgain;
    QString tieThirds, tieCent, tieThirdsBought, tieCentBought;
    QString oddPin, oddTag, oddPinBought, oddTagBought;

    RoundingBook()
    {
        auto& c = db();
        state->CurrentUser = QStringLiteral("ZOE");
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        CompanyBuilder(c)
            .named(s("Rounding Traders"))
            .account(s("007-0001"), s("CITY BANK"), s("007"), {.status = db::Status::OwnBank})
            .account(Customer, s("HARBOUR STORES"), s("C"), {.partyKind = db::CustType::Customer})
            .account(Supplier, s("MILL SUPPLY"), s("S"), {.partyKind = db::CustType::Supplier})
            .account(SecondCustomer, s("QUAY TRADING"), s("C"), {.partyKind = db::CustType::Customer})
            .account(SecondSupplier, s("LAMP WORKS"), s("S"), {.partyKind = db::CustType::Supplier})
            .account(CentCustomer, s("CENT STORES"), s("C"), {.partyKind = db::CustType::Customer})
            .account(CentSupplier, s("CENT SUPPLY"), s("S"), {.partyKind = db::CustType::Supplier})
            .account(PayingCentCustomer, s("PENNY MART"), s("C"), {.partyKind = db::CustType::Customer})
            .account(TieCustomer, s("TIE STORES"), s("C"), {.partyKind = db::CustType::Customer})
            .account(TieSupplier, s("TIE SUPPLY"), s("S"), {.partyKind = db::CustType::Supplier})
            .account(OddCustomer, s("ODD STORES"), s("C"), {.partyKind = db::CustType::Customer})
            .account(OddSupplier, s("ODD SUPPLY"), s("S"), {.partyKind = db::CustType::Supplier})
            .unit(s("PCS"))
            .category(s("001"), s("GOODS"))
            .item(s("001-0001"), s("CABLE"), s("GOODS"), s("3"), s("5"), s("10"), s("PCS"))
            .item(s("001-0002"), s("DESK"), s("GOODS"), s("600"), s("1000"), s("1"), s("PCS"))
            .item(s("001-0003"), s("PEN"), s("GOODS"), s("2"), s("4"), s("5"), s("PCS"))
            .item(s("001-0004"), s("CLIP"), s("GOODS"), s("0.5"), s("1"), {}, s("PCS"))
            .item(s("001-0005"), s("LAMP"), s("GOODS"), s("10.05"), s("33.35"), {}, s("PCS"))
            .item(s("001-0006"), s("NUT"), s("GOODS"), s("3"), s("3.25"), s("5"), s("PCS"))
            .item(s("001-0007"), s("BOLT"), s("GOODS"), s("3"), s("3.25"), s("5"), s("PCS"))
            .item(s("001-0008"), s("WASHER"), s("GOODS"), s("0.3"), s("0.335"), s("5"), s("PCS"))
            .item(s("001-0009"), s("RIVET"), s("GOODS"), s("0.3"), s("0.335"), s("5"), s("PCS"))
            .item(s("001-0010"), s("TACK"), s("GOODS"), s("0.3"), s("0.335"), s("5"), s("PCS"))
            .item(s("001-0011"), s("PIN"), s("GOODS"), s("0.005"), s("0.005"), s("5"), s("PCS"))
            .item(s("001-0012"), s("TAG"), s("GOODS"), s("0.005"), s("0.005"), s("5"), s("PCS"));
        const auto memo = [&](const trade::MemoKind& kind, const char* day, const QString& party, const MemoLine& line,
                              MemoRow row) {
            QString number;
            row.user = s("ZOE");
            row.commissionTyped = true;
            CompanyBuilder(c).memo(kind, s(day), party, {line}, row, &number);
            return number;
        };
        const auto& sale = trade::MemoKind::sale();
        const auto& purchase = trade::MemoKind::purchase();
        zeroSale = memo(sale, "250303", Customer, {s("001-0001"), s("2"), s("5"), s("3")}, {.discount = s("10"), .paid = s("0")});
        CompanyBuilder(c).voucher(s("D01frmRecVouR"), s("250304"), s("006-001"), Customer, s("5"), {.user = s("ZOE")});
        desk = memo(sale, "250305", Customer, {s("001-0002"), s("1"), s("1000"), s("600")},
                    {.discount = s("33"), .paid = s("500"), .payAccount = s("007-0001"), .vatPercent = s("15")});
        pen = memo(sale, "250306", Customer, {s("001-0003"), s("1"), s("4"), s("2")},
                   {.discount = s("1"), .paid = s("0"), .vatPercent = s("5")});
        zeroPurchase =
            memo(purchase, "250307", Supplier, {s("001-0004"), s("1"), s("0.75")}, {.discount = s("0.25"), .paid = s("0")});
        clips = memo(purchase, "250308", Supplier, {s("001-0004"), s("199"), s("0.5")}, {.discount = s("0"), .paid = s("100")});
        twoClips = memo(purchase, "250309", Supplier, {s("001-0004"), s("2"), s("10")}, {.discount = s("2.5"), .paid = s("0")});
        lamps = memo(sale, "250310", SecondCustomer, {s("001-0005"), s("3"), s("33.35"), s("10.05")},
                     {.discount = s("0"), .paid = s("0"), .vatPercent = s("10")});
        lampsBought = memo(purchase, "250311", SecondSupplier, {s("001-0005"), s("3"), s("10.05")},
                           {.discount = s("0"), .paid = s("0"), .vatPercent = s("10")});
        const auto plain = [&](const trade::MemoKind& kind, const char* day, const QString& party,
                               const std::vector<MemoLine>& lines) {
            QString number;
            CompanyBuilder(c).memo(kind, s(day), party, lines, {.user = s("ZOE"), .paid = s("0")}, &number);
            return number;
        };
        pinsBought =
            plain(purchase, "250312", CentSupplier, {{s("001-0011"), s("1"), s("0.005")}, {s("001-0012"), s("1"), s("0.005")}});
        halves = plain(sale, "250313", CentCustomer,
                       {{s("001-0006"), s("0.5"), s("3.25"), s("3")}, {s("001-0007"), s("0.5"), s("3.25"), s("3")}});
        thirds = plain(sale, "250314", CentCustomer,
                       {{s("001-0008"), s("1"), s("0.335"), s("0.3")},
                        {s("001-0009"), s("1"), s("0.335"), s("0.3")},
                        {s("001-0010"), s("1"), s("0.335"), s("0.3")}});
        pins = plain(sale, "250315", CentCustomer,
                     {{s("001-0011"), s("1"), s("0.005"), s("0.005")}, {s("001-0012"), s("1"), s("0.005"), s("0.005")}});
        // The pin and the tag go back to the supplier, and from the customer.
        const auto giveBack = [&](const trade::ReturnKind& returns, const QString& memoNo, const QString& party,
                                  const char* day) {
            CompanyBuilder(c).returnOf(returns, s(day), memoNo, party,
                                       {{s("001-0011"), s("1"), s("0.005")}, {s("001-0012"), s("1"), s("0.005")}}, s("ZOE"));
        };
        giveBack(trade::ReturnKind::purchase(), pinsBought, CentSupplier, "250316");
        CompanyBuilder(c).memo(sale, s("250317"), CentCustomer,
                               {{s("001-0008"), s("1"), s("0.335"), s("0.3")},
                                {s("001-0009"), s("1"), s("0.335"), s("0.3")},
                                {s("001-0010"), s("1"), s("0.335"), s("0.3")}},
                               {.user = s("ZOE"), .paid = s("0.01")}, &thirdsAgain);
        for (auto [day, number] : {std::pair{"250320", &paidCents}, std::pair{"250321", &paidCentsAgain}})
            CompanyBuilder(c).memo(sale, s(day), PayingCentCustomer, {{s("001-0004"), s("1"), s("1.005"), s("0.5")}},
                                   {.user = s("ZOE"), .paid = s("1.005")}, number);
        // A customer whose balance the return leaves as it was: the ledger's rows as shown still
        // close on it.
        pinsAgain = plain(sale, "250318", PayingCentCustomer,
                          {{s("001-0011"), s("1"), s("0.005"), s("0.005")}, {s("001-0012"), s("1"), s("0.005"), s("0.005")}});
        giveBack(trade::ReturnKind::sale(), pinsAgain, PayingCentCustomer, "250319");
        const std::vector<MemoLine> threeThirds{{s("001-0008"), s("1"), s("0.335"), s("0.3")},
                                                {s("001-0009"), s("1"), s("0.335"), s("0.3")},
                                                {s("001-0010"), s("1"), s("0.335"), s("0.3")}};
        tieThirds = plain(sale, "250322", TieCustomer, threeThirds);
        tieCent = plain(sale, "250323", TieCustomer, {{s("001-0004"), s("1"), s("1.01"), s("0.5")}});
        tieThirdsBought = plain(purchase, "250324", TieSupplier, threeThirds);
        tieCentBought = plain(purchase, "250325", TieSupplier, {{s("001-0004"), s("1"), s("1.01")}});
        oddPin = plain(sale, "250326", OddCustomer, {{s("001-0011"), s("1"), s("0.015"), s("0.005")}});
        oddTag = plain(sale, "250327", OddCustomer, {{s("001-0012"), s("1"), s("0.007"), s("0.005")}});
        oddPinBought = plain(purchase, "250328", OddSupplier, {{s("001-0011"), s("1"), s("0.015")}});
        oddTagBought = plain(purchase, "250329", OddSupplier, {{s("001-0012"), s("1"), s("0.007")}});
    }

    // "memo|Status|Amount|CtrtID" of a report's rows of `user` (the opening row left out), sorted.
    QStringList rows(const char* table, const QString& user = QStringLiteral("ZOE"))
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT Description, Status, Amount, CtrtID FROM %1 WHERE tuser = :u AND "
                                                "Status <> 'O'")
                                     .arg(QLatin1String(table)),
                                 {{":u", user}});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.text("Description"), q.text("Status"), q.money("Amount").toPlainString(), q.text("CtrtID"));
        out.sort();
        return out;
    }
};

ReportPeriod allTransactions() { return {}; }

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// The figures of a printed memo's footer, read from its squeezed text.
struct PrintedFooter {
    core::Money bill, commission, vat, total, received, balance;
    std::optional<core::Money> rounding;
};

std::optional<core::Money> printedAmount(const QString& text, const QString& caption)
{
    const QRegularExpression rx(caption + QStringLiteral(":(-?[0-9,]+\\.[0-9]{2})"));
    const QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return core::Money::parse(m.captured(1).remove(u','));
}

PrintedFooter footerOf(const QString& text)
{
    PrintedFooter f;
    f.bill = printedAmount(text, QStringLiteral("Bill(?:Amount)?")).value_or(core::Money::fromUnits(-1));
    f.commission = printedAmount(text, QStringLiteral("Commission[^:]*")).value_or(core::Money::fromUnits(-1));
    f.vat = printedAmount(text, QStringLiteral("VAT[^:]*")).value_or(core::Money::fromUnits(-1));
    f.total = printedAmount(text, QStringLiteral("Total")).value_or(core::Money::fromUnits(-1));
    f.rounding = printedAmount(text, QStringLiteral("Rounding"));
    f.received = printedAmount(text, QStringLiteral("(?:Received|Paid)")).value_or(core::Money::fromUnits(-1));
    f.balance = printedAmount(text, QStringLiteral("(?:Bill)?Balance")).value_or(core::Money::fromUnits(-1));
    return f;
}

}  // namespace

// The footer stores what the cases say, and each ledger lists a memo's rows together or
// not at all: the memos of total 0 paid nothing are in no ledger of their party, the others with
// their rounding as a row of its own, so the rows of each memo add up to its stored total; the
// purchase commission account lists every purchase commission, the one of the memo of total 0
// too.
TEST(AccountAgreement, LedgersListTheRoundingAndTheCommissions)
{
    RoundingBook f;
    const auto figures = [&](const QString& memo) {
        const char* table = memo.startsWith(u'S') ? db::tables::SaleMst : db::tables::PurchaseMst;
        db::Query q = f.db().query(
            QStringLiteral("SELECT nBillTotal, nDiscount, nVat, nAtp FROM %1 WHERE tMemo = :m").arg(QLatin1String(table)),
            {{":m", memo}});
        EXPECT_TRUE(q.next());
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.money("nBillTotal").toPlainString(), q.money("nDiscount").toPlainString(), q.money("nVat").toPlainString(),
                 q.money("nAtp").toPlainString());
    };
    EXPECT_EQ(figures(f.zeroSale), "10 10 0 0");
    EXPECT_EQ(figures(f.desk), "1000 33 145.05 1112");
    EXPECT_EQ(figures(f.pen), "4 1 0.15 3");
    EXPECT_EQ(figures(f.zeroPurchase), "0.75 0.25 0 0");
    EXPECT_EQ(figures(f.clips), "99.5 0 0 100");
    EXPECT_EQ(figures(f.twoClips), "20 2.5 0 18");

    const ReportPeriod all = allTransactions();
    const QString user = QStringLiteral("ZOE");
    movement::fillLedgerDetails(f.db(), Customer, all, false, user);
    const QString receipt = f.db().scalar(QStringLiteral("SELECT VoucherNo FROM JournalMisc")).toString();
    EXPECT_EQ(f.rows(db::tables::LedgerDetails),
              sorted({f.desk + "|S|1000|SLS : DESK", f.desk + "|T|-500|007-0001", f.desk + "|T|-33|020014",
                      f.desk + "|T|145.05|020015", f.desk + "|T|-0.05|Rounding", f.pen + "|S|4|SLS : PEN", f.pen + "|T|-1|020014",
                      f.pen + "|T|0.15|020015", f.pen + "|T|-0.15|Rounding", receipt + "|T|-5|006-001"}));
    movement::fillLedger(f.db(), Customer, all, false, user);
    EXPECT_EQ(f.rows(db::tables::LedgerSummary),
              sorted({f.desk + "|S|1112|SALE", f.desk + "|T|-500|007-0001", f.pen + "|S|3|SALE", f.pen + "|T|0|006-001",
                      receipt + "|T|-5|006-001"}));

    movement::fillLedgerDetails(f.db(), Supplier, all, false, user);
    EXPECT_EQ(f.rows(db::tables::LedgerDetails),
              sorted({f.clips + "|P|-99.5|PUR : CLIP", f.clips + "|T|100|006-001", f.clips + "|T|-0.5|Rounding",
                      f.twoClips + "|P|-20|PUR : CLIP", f.twoClips + "|T|2.5|020014", f.twoClips + "|T|-0.5|Rounding"}));
    movement::fillLedger(f.db(), Supplier, all, false, user);
    EXPECT_EQ(f.rows(db::tables::LedgerSummary), sorted({f.clips + "|P|-100|PURCHASE", f.clips + "|T|100|006-001",
                                                         f.twoClips + "|P|-18|PURCHASE", f.twoClips + "|T|0|006-001"}));

    // The purchase commission account: a row per purchase memo with a commission, credited, as
    // the income statement takes them; its closing is its balance.
    const QStringList commissions = {f.twoClips + "|P|-2.5|S-0001", f.zeroPurchase + "|P|-0.25|S-0001"};
    movement::fillLedger(f.db(), Commission, all, true, user);
    EXPECT_EQ(f.rows(db::tables::LedgerSummary), sorted(commissions));
    EXPECT_EQ(testing_support::userTotal(f.db(), db::tables::LedgerSummary, user).toPlainString(), "-2.75");
    EXPECT_EQ(accounts::AccountBalances(f.db()).shownBalance(Commission).toPlainString(), "-2.75");
    movement::fillLedgerDetails(f.db(), Commission, all, true, user);
    EXPECT_EQ(f.rows(db::tables::LedgerDetails), sorted(QStringList(commissions).replaceInStrings("|P|", "|T|")));
    StatementCalculator(f.db()).incomeStatement({QStringLiteral("250301"), QStringLiteral("250331"), false});
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT nBalance FROM tblChartOfAccount WHERE tCustcode = '020014'")).toPlainString(),
              "2.75");
    // Before the 9th the ledger opens on the first commission.
    ReportPeriod ninth;
    ninth.all = false;
    ninth.from = ninth.to = QDate(2025, 3, 9);
    movement::fillLedger(f.db(), Commission, ninth, true, user);
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT Amount FROM tbl03LedgerS WHERE tuser = 'ZOE' AND Status = 'O'")).toPlainString(),
              "-0.25");
    // ... and lists the commissions of the 9th alone, the summary and the details alike.
    EXPECT_EQ(f.rows(db::tables::LedgerSummary), QStringList{f.twoClips + "|P|-2.5|S-0001"});
    movement::fillLedgerDetails(f.db(), Commission, ninth, true, user);
    EXPECT_EQ(f.rows(db::tables::LedgerDetails), QStringList{f.twoClips + "|T|-2.5|S-0001"});
    // The trial balance credits them to 020014 and takes the purchases before them: its sides agree.
    StatementCalculator(f.db()).trialBalance({QStringLiteral("250301"), QStringLiteral("250331"), false});
    EXPECT_EQ(
        f.db().sum(QStringLiteral("SELECT Credit - Debit FROM tblChartOfAccount WHERE tCustcode = '020014'")).toPlainString(),
        "2.75");
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT SUM(Debit) - SUM(Credit) FROM tblChartOfAccount")).toPlainString(), "0");
}

// A VAT with a half cent is listed as every amount is shown, rounded half-even to the cent, and the
// rounding row takes what is left: the rows shown add up, to the cent, to the memo's total (the
// VAT of 10.005 listed exactly showed as 10.00 beside a rounding of -0.06).
TEST(AccountAgreement, LedgerDetailsListEachPartAsShown)
{
    RoundingBook f;
    const QString user = QStringLiteral("ZOE");
    const auto vat = [&](const char* table, const QString& memo) {
        return f.db()
            .sum(QStringLiteral("SELECT nVat FROM %1 WHERE tMemo = :m").arg(QLatin1String(table)), {{":m", memo}})
            .toPlainString();
    };
    EXPECT_EQ(vat(db::tables::SaleMst, f.lamps), "10.005");
    EXPECT_EQ(vat(db::tables::PurchaseMst, f.lampsBought), "3.015");
    movement::fillLedgerDetails(f.db(), SecondCustomer, allTransactions(), false, user);
    EXPECT_EQ(f.rows(db::tables::LedgerDetails),
              sorted({f.lamps + "|S|100.05|SLS : LAMP", f.lamps + "|T|10|020015", f.lamps + "|T|-0.05|Rounding"}));
    movement::fillLedgerDetails(f.db(), SecondSupplier, allTransactions(), false, user);
    EXPECT_EQ(f.rows(db::tables::LedgerDetails), sorted({f.lampsBought + "|P|-30.15|PUR : LAMP",
                                                         f.lampsBought + "|T|-3.02|020015", f.lampsBought + "|T|0.17|Rounding"}));

    // Lines of a part of a cent are listed as shown and the rounding takes what they leave of the
    // total as shown: 1.62 + 1.62 + 0.01 = 3.25; 0.34 x 3 - 0.02 = 1.00 (1.005 shown); 0.00 +
    // 0.00 + 0.01 = 0.01; a return's lines likewise.
    movement::fillLedgerDetails(f.db(), CentCustomer, allTransactions(), false, user);
    // An unpaid memo of no commission or VAT: its rounding row alone (a row of 0 is not written).
    const auto unpaid = [](const QString& memo, const char* rounding) {
        return QStringList{memo + "|T|" + QLatin1String(rounding) + "|Rounding"};
    };
    // The 17th's receipt of 0.01 is a row of its own; the closing row takes the cent the memos as
    // shown leave of the balance (5.25 listed, 5.26 stored).
    const QStringList thirdsAgain = unpaid(f.thirdsAgain, "-0.02") << f.thirdsAgain + "|T|-0.01|006-001";
    EXPECT_EQ(
        f.rows(db::tables::LedgerDetails),
        sorted(QStringList{f.halves + "|S|1.62|SLS : NUT", f.halves + "|S|1.62|SLS : BOLT", f.thirds + "|S|0.34|SLS : WASHER",
                           f.thirds + "|S|0.34|SLS : RIVET", f.thirds + "|S|0.34|SLS : TACK", f.pins + "|S|0|SLS : PIN",
                           f.pins + "|S|0|SLS : TAG", f.thirdsAgain + "|S|0.34|SLS : WASHER",
                           f.thirdsAgain + "|S|0.34|SLS : RIVET", f.thirdsAgain + "|S|0.34|SLS : TACK", "|R|0.01|Rounding"} +
               unpaid(f.halves, "0.01") + unpaid(f.thirds, "-0.02") + unpaid(f.pins, "0.01") + thirdsAgain));
    movement::fillLedgerDetails(f.db(), CentSupplier, allTransactions(), false, user);
    EXPECT_EQ(f.rows(db::tables::LedgerDetails),
              sorted(QStringList{f.pinsBought + "|P|0|PUR : PIN", f.pinsBought + "|P|0|PUR : TAG", f.pinsBought + "|Y|0|PR : PIN",
                                 f.pinsBought + "|Y|0|PR : TAG", f.pinsBought + "|T|0.01|Rounding"} +
                     unpaid(f.pinsBought, "-0.01")));
    // A sale return's rounding takes what its own lines leave (the letter of its lines is the
    // purchase lines').
    // A receipt of a part of a cent is listed as shown too (1.005 received lists 1.00).
    movement::fillLedgerDetails(f.db(), PayingCentCustomer, allTransactions(), false, user);
    QStringList paidCents;
    for (const QString& memo : {f.paidCents, f.paidCentsAgain}) paidCents << memo + "|S|1|SLS : CLIP" << memo + "|T|-1|006-001";
    EXPECT_EQ(f.rows(db::tables::LedgerDetails),
              sorted(QStringList{f.pinsAgain + "|S|0|SLS : PIN", f.pinsAgain + "|S|0|SLS : TAG", f.pinsAgain + "|P|0|SR : PIN",
                                 f.pinsAgain + "|P|0|SR : TAG", f.pinsAgain + "|T|-0.01|Rounding"} +
                     unpaid(f.pinsAgain, "0.01") + paidCents));

    // A balance that is itself a half cent closes on it as shown, half-even (2.015 shows 2.02,
    // -2.015 shows -2.02): the closing row takes the cent the memos as shown (1.00 + 1.01) leave,
    // in the details and the summary alike.
    struct Tie {
        QString party, thirds, cent;
        const char *line, *rounding, *closing;
    };
    for (const Tie& t : {Tie{TieCustomer, f.tieThirds, f.tieCent, "S|", "-0.02", "0.01"},
                         Tie{TieSupplier, f.tieThirdsBought, f.tieCentBought, "P|-", "0.02", "-0.01"}}) {
        SCOPED_TRACE(t.party.toStdString());
        const bool sale = t.line[0] == 'S';
        const QString line = t.line, prefix = sale ? QStringLiteral("SLS : ") : QStringLiteral("PUR : ");
        const QString closing = QStringLiteral("|R|") + QLatin1String(t.closing) + QStringLiteral("|Rounding");
        movement::fillLedgerDetails(f.db(), t.party, allTransactions(), false, user);
        QStringList details{closing, t.cent + '|' + line + "1.01|" + prefix + "CLIP"};
        for (const char* item : {"WASHER", "RIVET", "TACK"}) details << t.thirds + '|' + line + "0.34|" + prefix + item;
        EXPECT_EQ(f.rows(db::tables::LedgerDetails), sorted(details + unpaid(t.thirds, t.rounding)));
        movement::fillLedger(f.db(), t.party, allTransactions(), false, user);
        const QString kind = sale ? QStringLiteral("SALE") : QStringLiteral("PURCHASE");
        EXPECT_EQ(f.rows(db::tables::LedgerSummary),
                  sorted({closing, t.thirds + '|' + line + "1.005|" + kind, t.thirds + "|T|0|006-001",
                          t.cent + '|' + line + "1.01|" + kind, t.cent + "|T|0|006-001"}));
    }

    // Parts of a cent other than halves show rounded half-even too: a pin at 0.015 lists 0.02 and a
    // tag at 0.007 lists 0.01 (0.01 and 0.00 cut short), and the balance 0.022, shown 0.02, closes
    // a cent below them, in the details and the summary alike.
    struct Odd {
        QString party, pin, tag;
        const char *line, *closing;
    };
    for (const Odd& o :
         {Odd{OddCustomer, f.oddPin, f.oddTag, "S|", "-0.01"}, Odd{OddSupplier, f.oddPinBought, f.oddTagBought, "P|-", "0.01"}}) {
        SCOPED_TRACE(o.party.toStdString());
        const bool sale = o.line[0] == 'S';
        const QString line = o.line, prefix = sale ? QStringLiteral("SLS : ") : QStringLiteral("PUR : ");
        const QString closing = QStringLiteral("|R|") + QLatin1String(o.closing) + QStringLiteral("|Rounding");
        movement::fillLedgerDetails(f.db(), o.party, allTransactions(), false, user);
        EXPECT_EQ(f.rows(db::tables::LedgerDetails), sorted({closing, o.pin + '|' + line + "0.02|" + prefix + "PIN",
                                                             o.tag + '|' + line + "0.01|" + prefix + "TAG"}));
        movement::fillLedger(f.db(), o.party, allTransactions(), false, user);
        const QString kind = sale ? QStringLiteral("SALE") : QStringLiteral("PURCHASE");
        EXPECT_EQ(f.rows(db::tables::LedgerSummary),
                  sorted({closing, o.pin + '|' + line + "0.015|" + kind, o.pin + "|T|0|006-001",
                          o.tag + '|' + line + "0.007|" + kind, o.tag + "|T|0|006-001"}));
    }
}

// The memos of total 0 paid nothing are in neither the cash statement nor the transaction report;
// the one of total 3 paid nothing through the cash is in both with 0.00.
TEST(AccountAgreement, StatementAndTransactionReportListTheSameMemos)
{
    RoundingBook f;
    const QString user = QStringLiteral("ZOE");
    movement::fillStatement(f.db(), QStringLiteral("006-001"), allTransactions(), false, user);
    const QStringList statement = f.rows(db::tables::CashBankStatement);
    movement::fillTransactions(f.db(), allTransactions(), false, user);
    QStringList transactions;
    db::Query q = f.db().query(QStringLiteral("SELECT Description, Amount FROM tbl01Transaction WHERE tRptUser = 'ZOE' AND "
                                              "CtrtID = '006-001'"));
    while (q.next()) transactions << q.text("Description") + u'|' + q.money("Amount").toPlainString();
    for (const QString& memo : {f.zeroSale, f.zeroPurchase}) {
        EXPECT_FALSE(statement.join(u' ').contains(memo)) << memo.toStdString();
        EXPECT_FALSE(transactions.join(u' ').contains(memo)) << memo.toStdString();
    }
    EXPECT_TRUE(statement.contains(f.pen + "|S|0|006-001")) << statement.join(u' ').toStdString();
    EXPECT_TRUE(transactions.contains(f.pen + "|0")) << transactions.join(u' ').toStdString();
    EXPECT_TRUE(transactions.contains(f.clips + "|-100")) << transactions.join(u' ').toStdString();
}

// The rendered ledgers: the customer's details show the rounding among the particulars and close
// on the balance; the purchase commission account's summary names the supplier.
TEST(AccountAgreement, RenderedLedgersShowTheRounding)
{
    RoundingBook f;
    testing_support::installReportDefinitions(f.dir.path(), {"21RPTLEDGER", "22rptLedgerDet"});
    const auto rendered = [&](ReportFrame& w) {
        const QString pdf = testing_support::renderReportsTo(f.dir.path(), w.CrystalReport1);
        w.preview();
        w.launcher->tick();
        return testing_support::squeezedPdf(pdf);
    };
    r22frmLedgerDet d(*f.env);
    ASSERT_TRUE(ui::selectCode(d.cboAccCodeFirst, Customer));
    const QString details = rendered(d);
    EXPECT_TRUE(details.contains(f.desk + "Rounding0.05")) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("ClosingBalance:610.00"))) << details.toStdString();
    EXPECT_FALSE(details.contains(f.zeroSale)) << details.toStdString();

    // Lines of a part of a cent: each printed to the cent, the balance running on the figures
    // printed (1.62, 3.24, not 3.25), the rounding row taking it to the total as shown, and the
    // closing balance the sum of the rows printed; the last row, "Rounding", takes the cent the
    // memos as shown leave of the balance, so it closes on the balance shown (5.26).
    ASSERT_TRUE(ui::selectCode(d.cboAccCodeFirst, CentCustomer));
    const QString cents = rendered(d);
    for (const QString& row : {f.halves + "SLS:NUT0.5PCS@3.251.621.62", f.halves + "SLS:BOLT0.5PCS@3.251.623.24",
                               f.halves + "Rounding0.013.25", f.thirds + "SLS:TACK1PCS@0.3350.344.27",
                               f.thirds + "Rounding0.024.25", f.pins + "Rounding0.014.26", f.thirdsAgain + "Rounding0.025.25",
                               QStringLiteral("17-Mar-25Rounding0.015.26GrandTotal"), QStringLiteral("ClosingBalance:5.26")})
        EXPECT_TRUE(cents.contains(row)) << row.toStdString() << "\n" << cents.toStdString();
    EXPECT_EQ(accounts::AccountBalances(f.db()).shownBalance(CentCustomer).toPlainString(), "5.26");

    // The summary lists each memo at its total as shown and closes on the same balance.
    r21frmLedger centSummary(*f.env);
    ASSERT_TRUE(ui::selectCode(centSummary.cboAccCodeFirst, CentCustomer));
    const QString printedSummary = rendered(centSummary);
    for (const QString& row :
         {f.thirdsAgain + "SALE1.005.26", f.thirdsAgain + "CASHINHAND0.015.25",
          QStringLiteral("17-Mar-25RoundingRounding0.015.26GrandTotal"), QStringLiteral("ClosingBalance:5.26")})
        EXPECT_TRUE(printedSummary.contains(row)) << row.toStdString() << "\n" << printedSummary.toStdString();
    // By project: the closing row comes last, as a group of its own without a project heading.
    testing_support::installReportDefinitions(f.dir.path(), {"21RPTLEDGERPro"});
    centSummary.chkPro->setChecked(true);
    const QString byProject = rendered(centSummary);
    EXPECT_TRUE(byProject.contains(QStringLiteral("17-Mar-25RoundingRounding0.015.26"))) << byProject.toStdString();
    EXPECT_TRUE(byProject.contains(QStringLiteral("ClosingBalance:5.26"))) << byProject.toStdString();
    EXPECT_FALSE(byProject.contains(QStringLiteral("Project17-Mar-25Rounding"))) << byProject.toStdString();

    // The cash statement: two receipts of 1.005 print 1.00 each; the closing row takes the cent
    // to the cash account's balance.
    testing_support::installReportDefinitions(f.dir.path(), {"12rptState"});
    r12frmCashBankState statement(*f.env);
    ASSERT_TRUE(ui::selectCode(statement.cboAccCodeFirst, QStringLiteral("006-001")));
    const QString cash = rendered(statement);
    EXPECT_EQ(accounts::AccountBalances(f.db()).shownBalance(QStringLiteral("006-001")).toPlainString(), "-92.98");
    for (const QString& row : {f.paidCentsAgain + "PENNYMART1.00-92.99", QStringLiteral("RoundingRounding0.01-92.98GrandTotal"),
                               QStringLiteral("ClosingBalance:-92.98")})
        EXPECT_TRUE(cash.contains(row)) << row.toStdString() << "\n" << cash.toStdString();
    // The transaction report: the cash account's rows end on the same cent, dated its last row's
    // day, and its net is the balance shown.
    testing_support::installReportDefinitions(f.dir.path(), {"11rptDailyTransaction"});
    r11frmdailyTransaction transactions(*f.env);
    const QString daily = rendered(transactions);
    EXPECT_TRUE(daily.contains(QStringLiteral("29-Mar-25Rounding0.01NetofCASHINHAND:-92.98"))) << daily.toStdString();

    // Over March alone without the opening row, the closing row is dated the period's last day
    // and prints last, in the details and the summary alike.
    centSummary.chkPro->setChecked(false);
    ReportPeriod march;
    march.all = false;
    march.from = QDate(2025, 3, 1);
    march.to = QDate(2025, 3, 31);
    using Fill = void (*)(db::Connection&, const QString&, const ReportPeriod&, bool, const QString&);
    for (const auto& [window, fill, table, printedRow] :
         {std::tuple<ReportFrame*, Fill, const char*, const char*>{
              &d,
              [](db::Connection&c, const QString&code, const ReportPeriod&p, bool opening, const QString&user) {
                  movement::fillLedgerDetails(c, code, p, opening, user);
              },
              db::tables::LedgerDetails, "31-Mar-25Rounding0.015.26GrandTotal"},
          std::tuple<ReportFrame*, Fill, const char*, const char*>{
              &centSummary,
              [](db::Connection&c, const QString&code, const ReportPeriod&p, bool opening,
                 const QString&user) { movement::fillLedger(c, code, p, opening, user); },
              db::tables::LedgerSummary, "31-Mar-25RoundingRounding0.015.26GrandTotal"}}) {
        SCOPED_TRACE(table);
        window->optRange->setChecked(true);
        window->fromDate->setDate(march.from);
        window->ToDate->setDate(march.to);
        window->optWoOB->setChecked(true);
        const QString printed = rendered(*window);
        EXPECT_TRUE(printed.contains(QLatin1String(printedRow))) << printed.toStdString();
        fill(f.db(), CentCustomer, march, false, QStringLiteral("ZOE"));
        EXPECT_EQ(f.db()
                      .scalar(QStringLiteral("SELECT group_concat(tdate) FROM %1 WHERE tuser = 'ZOE' AND Status = 'R'")
                                  .arg(QLatin1String(table)))
                      .toString(),
                  "250331");
    }

    r21frmLedger l(*f.env);
    ASSERT_TRUE(ui::selectCode(l.cboAccCodeFirst, Commission));
    const QString summary = rendered(l);
    EXPECT_TRUE(summary.contains("Purchase" + f.twoClips + "MILLSUPPLY")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("ClosingBalance:-2.75"))) << summary.toStdString();
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

// Each printed memo, A4 and receipt roll, adds up: bill - commission + VAT + rounding = total; the
// rounding is printed only where the total was rounded.
TEST(AccountAgreement, PrintedMemosAddUp)
{
    RoundingBook f;
    struct Print {
        const char* definition;
        const char* view;
        QString memo;
        const char* bill;      // printed: the sum of the lines as printed
        const char* rounding;  // printed, or nullptr for none
    };
    const Print prints[] = {
        {"rptSaleMemo", "5qrSaleMemo", f.desk, "1000", "-0.05"},
        {"rptSaleMemoSlip", "5qrSaleMemo", f.desk, "1000", "-0.05"},
        {"rptSaleMemo", "5qrSaleMemo", f.pen, "4", "-0.15"},
        {"rptSaleMemo", "5qrSaleMemo", f.zeroSale, "10", nullptr},
        {"rptpurMemo", "3qrpurchaseMemo", f.zeroPurchase, "0.75", "-0.50"},
        {"rptpurMemo", "3qrpurchaseMemo", f.clips, "99.5", "0.50"},
        {"rptpurMemo", "3qrpurchaseMemo", f.twoClips, "20", "0.50"},
        // The VAT's half cent is shown rounded: the rounding is what the figures as shown leave.
        {"rptSaleMemo", "5qrSaleMemo", f.lamps, "100.05", "-0.05"},
        {"rptSaleMemoSlip", "5qrSaleMemo", f.lamps, "100.05", "-0.05"},
        {"rptpurMemo", "3qrpurchaseMemo", f.lampsBought, "30.15", "-0.17"},
        // Lines of a part of a cent print as shown; the bill is their sum and the rounding takes
        // what they leave of the total.
        {"rptSaleMemo", "5qrSaleMemo", f.halves, "3.24", "0.01"},
        {"rptSaleMemoSlip", "5qrSaleMemo", f.halves, "3.24", "0.01"},
        {"rptSaleMemo", "5qrSaleMemo", f.thirds, "1.02", "-0.02"},
        {"rptSaleMemoSlip", "5qrSaleMemo", f.pins, "0", "0.01"},
        {"rptpurMemo", "3qrpurchaseMemo", f.pinsBought, "0", "0.01"},
        // A total of 1.005 (shown 1.00) with 0.01 received: the balance printed is 0.99.
        {"rptSaleMemo", "5qrSaleMemo", f.thirdsAgain, "1.02", "-0.02"},
        {"rptSaleMemoSlip", "5qrSaleMemo", f.thirdsAgain, "1.02", "-0.02"},
    };
    // The squeezed text of the memo printed with the definition.
    const auto printed = [&](const char* definition, const char* view, const QString& memo) {
        QFile file(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(definition)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        ReportContext ctx;
        ctx.user = QStringLiteral("ZOE");
        const auto report =
            prepareReport(f.state->CompanyDb, ReportDefinition::fromJson(file.readAll(), file.fileName()),
                          {QStringLiteral("Pad='0'")}, QStringLiteral("{%1.tMemo} = '%2'").arg(QLatin1String(view), memo), ctx);
        const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("memo.pdf"));
        report->writePdf(pdf);
        return testing_support::squeezedPdf(pdf);
    };
    for (const Print& p : prints) {
        SCOPED_TRACE((QLatin1String(p.definition) + u' ' + p.memo).toStdString());
        const QString text = printed(p.definition, p.view, p.memo);
        const PrintedFooter footer = footerOf(text);
        EXPECT_EQ(footer.bill - footer.commission + footer.vat + footer.rounding.value_or(core::Money()), footer.total)
            << text.toStdString();
        EXPECT_EQ(footer.bill.toPlainString(), QLatin1String(p.bill)) << text.toStdString();
        EXPECT_EQ(footer.rounding.has_value(), p.rounding != nullptr) << text.toStdString();
        // The balance is the total less the amount received, both as printed.
        EXPECT_EQ(footer.total - footer.received, footer.balance) << text.toStdString();
        if (p.rounding) {
            EXPECT_TRUE(text.contains(QStringLiteral("Rounding:") + QLatin1String(p.rounding))) << text.toStdString();
        }
        // Every column heading prints whole, none cut short.
        QFile file(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(p.definition)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const auto& column : ReportDefinition::fromJson(file.readAll(), file.fileName()).columns)
            EXPECT_TRUE(text.contains(QString(column.title).remove(u' ')))
                << column.title.toStdString() << " in " << text.toStdString();
    }
    // A return of lines of a part of a cent, to the supplier or from the customer: 0.00 + 0.00,
    // its rounding 0.01 over its total 0.01.
    for (const auto& [definition, view, memo] : {std::tuple{"rptPurRetMemo", "3qrpurchaseMemoRet", f.pinsBought},
                                                 std::tuple{"rptSaleRetMemo", "5qrSaleMemoRet", f.pinsAgain}}) {
        const QString returned = printed(definition, view, memo);
        EXPECT_TRUE(returned.contains(QStringLiteral("Rounding:0.01TotalReturnValue:0.01"))) << returned.toStdString();
    }
}

// Every account of every report book: the ledger summary and details list the same documents with
// the same amounts and close on the balance; the statement and the transaction report list the
// same documents of a cash, bank or card account, and the statement closes on its balance.
TEST(AccountAgreement, EveryAccountOfEveryBook)
{
    const QDate march1(2025, 3, 1), march31(2025, 3, 31);
    {
        SCOPED_TRACE("rounding book");
        RoundingBook f;
        testing_support::expectAccountReportsAgree(f.db(), march1, march31);
    }
    {
        SCOPED_TRACE("cash book");
        testing_support::CashBookFixture f;
        testing_support::expectAccountReportsAgree(f.db(), march1, march31);
    }
    {
        SCOPED_TRACE("worked example with a purchase commission");
        testing_support::AppFixture f;
        testing_support::WorkedExample::enter(f.db());
        testing_support::WorkedExample::commissionPurchase(f.db());
        testing_support::expectAccountReportsAgree(f.db(), march1, march31);
    }
    {
        SCOPED_TRACE("practice company");
        testing_support::AppFixture f;
        shell::PracticeCompany::fill(f.db(), core::PasswordHash::Strength::Fast);
        testing_support::expectAccountReportsAgree(f.db(), QDate(2026, 1, 6), QDate(2026, 1, 6));
    }
}
