// The ledger book details: the rows of every choice for one party with every row kind, the
// opening against the party's balance and the ledger summary, per-user rows and a failed fill,
// the window's list, launch texts and the rendered ledger.
#include "AccountAgreement.h"
#include "CashBookFixture.h"
#include "accounts/AccountBalances.h"
#include "reports/LedgerDetailRows.h"
#include "reports/r22frmLedgerDet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace reports;
using testing_support::march;

namespace {

const QString Party = QStringLiteral("B-0002");

// The cash book and a customer-and-supplier (opening 100) with a purchase with discount and VAT,
// a sale, a memo of amount 0 with lines at rate 0 and a payment, a sale before the period and,
// after it, one paid in full, one whose total was rounded to whole units and a sale and a purchase
// of total 0 paid nothing, a purchase return and the return of a sale of February, withheld and dishonoured
// cheques in and before March 2025, and a receipt whose description has 201 characters.
struct DetailsFixture : testing_support::CashBookFixture {
    DetailsFixture()
    {
        auto& c = db();
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        testing_support::CompanyBuilder(c)
            .account(s("B-0002"), s("D'SOUZA TRADERS"), s("B"),
                     {.type = s("ASSETS"), .partyKind = db::CustType::Both, .opening = s("100")})
            .account(s("C-0003"), s("ABLE STORES"), s("C"), {.type = s("ASSETS"), .partyKind = db::CustType::Customer})
            .account(s("S-0003"), s("ZENITH MILLS"), s("S"), {.type = s("ASSETS"), .partyKind = db::CustType::Supplier})
            .account(s("C-0004"), s("CLOSED SHOP"), s("C"),
                     {.active = false, .type = s("ASSETS"), .partyKind = db::CustType::Customer})
            .account(s("E-0001"), s("AARON CLERK"), s("E"), {.type = s("ASSETS"), .partyKind = db::CustType::Employee});
        struct Memo {
            const char *table, *date, *number, *bill, *discount, *vat, *atp, *paid, *account, *note;
        };
        for (const Memo& m :
             {Memo{"\"5Purchasemst\"", "250305", "P250305009", "59.97", "5", "2.5", "57.47", "20", "006-001", "pn"},
              Memo{"\"8Salemst\"", "250310", "S250310009", "250", "10", "12", "252", "100", "007-0001", "pg"},
              Memo{"\"8Salemst\"", "250312", "S250312009", "0", "0", "0", "0", "15", "006-001", "free"},
              Memo{"\"8Salemst\"", "250220", "S250220009", "40", "0", "0", "40", "0", "006-001", "feb"},
              Memo{"\"8Salemst\"", "250405", "S250405009", "10", "0", "0", "10", "10", "006-001", "apr"},
              // After March, as the footer stores them: a commission typed over the proposed one
              // rounds the total to whole units (1,112.05 to 1,112; 0.5 to the even 0), and a
              // commission of the whole bill leaves a total of 0 with nothing paid.
              Memo{"\"8Salemst\"", "250406", "S250406009", "1000", "33", "145.05", "1112", "0", "006-001", "typed"},
              Memo{"\"8Salemst\"", "250407", "S250407009", "10", "10", "0", "0", "0", "006-001", "zero"},
              Memo{"\"5Purchasemst\"", "250408", "P250408009", "0.75", "0.25", "0", "0", "0", "006-001", "clip"}})
            c.exec(QStringLiteral(
                       "INSERT INTO %1 (dDate, tMemo, tCustcode, nBillTotal, nDiscount, nVat, nAtp, nPaidAmount, tAccCode, "
                       "tProID, tNote, tPgNo, tuser) VALUES (:d, :m, 'B-0002', :bill, :dis, :vat, :atp, :paid, :acc, "
                       "'00002', :note, :note, 'BOB')")
                       .arg(QLatin1String(m.table)),
                   {{":d", m.date},
                    {":m", m.number},
                    {":bill", m.bill},
                    {":dis", m.discount},
                    {":vat", m.vat},
                    {":atp", m.atp},
                    {":paid", m.paid},
                    {":acc", m.account},
                    {":note", m.note}});
        struct Line {
            const char *table, *date, *memo, *item, *quantity, *unit, *rate, *amount;
        };
        for (const Line& l : {Line{"\"4tblPurchase\"", "250305", "P250305009", "WIDGET", "3", "PCS", "19.99", "59.97"},
                              Line{"\"7tblSale\"", "250310", "S250310009", "FLOUR", "2.5", "KG", "100", "250"},
                              Line{"\"7tblSale\"", "250312", "S250312009", "SAMPLE", "1", "PCS", "0", "0"},
                              Line{"\"7tblSale\"", "250220", "S250220009", "OLDITEM", "1", "PCS", "40", "40"},
                              Line{"\"7tblSale\"", "250405", "S250405009", "LATE", "1", "PCS", "10", "10"},
                              Line{"\"7tblSale\"", "250406", "S250406009", "DESK", "1", "PCS", "1000", "1000"},
                              Line{"\"7tblSale\"", "250407", "S250407009", "CABLE", "2", "PCS", "5", "10"},
                              Line{"\"4tblPurchase\"", "250408", "P250408009", "CLIP", "1", "PCS", "0.75", "0.75"},
                              Line{"\"4tblPurRet\"", "250320", "P250305009", "WIDGET", "1", "PCS", "19.99", "19.99"},
                              Line{"\"7tblSaleRet\"", "250315", "S250220009", "OLDITEM", "1", "PCS", "40", "40"}})
            c.exec(QStringLiteral(
                       "INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tuNit, tPRate, nAmount, "
                       "tProID) VALUES (:d, :m, '010001', :i, 'B-0002', :q, :u, :r, :a, '1 YEAR')")
                       .arg(QLatin1String(l.table)),
                   {{":d", l.date},
                    {":m", l.memo},
                    {":i", l.item},
                    {":q", l.quantity},
                    {":u", l.unit},
                    {":r", l.rate},
                    {":a", l.amount}});
        c.exec(QStringLiteral("INSERT INTO \"5tblPurRetMST\" (dDate, tMemo, tCustcode, nAtp) VALUES ('250320', 'P250305009', "
                              "'B-0002', 19.99)"));
        c.exec(QStringLiteral("INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode, nAtp) VALUES ('250315', 'S250220009', "
                              "'B-0002', 40)"));
        voucher("250314", "B-0002", "007-0001", "R250314009", "500", 1);
        voucher("250316", "B-0002", "007-0001", "R250316009", "800", 2);
        voucher("250318", "B-0002", "006-001", "R250318009", "30", 0, QString(201, QChar(0x00E9)));
        voucher("250319", "006-001", "B-0002", "D250319009", "12");
        voucher("250225", "B-0002", "007-0001", "R250225009", "120", 1);
        voucher("250226", "006-001", "B-0002", "D250226009", "7");
        installDefinitions({"22rptLedgerDet", "21RPTLEDGER"});
    }

    // "Status|Amount|CtrtID|TrnDesc (first 12 characters)|tProID" of a user's rows, sorted.
    QStringList rows(const QString& user, const char* table = "tbl04LedgerD")
    {
        QStringList out;
        db::Query q = db().query(
            QStringLiteral("SELECT Status, Amount, CtrtID, TrnDesc, tProID FROM %1 WHERE tuser = :u").arg(QLatin1String(table)),
            {{":u", user}});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.text("Status"), q.money("Amount").toPlainString(), q.text("CtrtID"), q.text("TrnDesc").left(12),
                            q.text("tProID"));
        out.sort();
        return out;
    }
    core::Money total(const QString& user)
    {
        return db().sum(QStringLiteral("SELECT SUM(Amount) FROM tbl04LedgerD WHERE tuser = :u"), {{":u", user}});
    }
};

const QString LongText = QString(12, QChar(0x00E9));

// March 2025 with the cheque box clear, no opening row.
const QStringList MarchRows = {
    "P|-59.97|PUR : WIDGET|3 PCS @ 19.9|00000",
    "T|20|006-001|pn|00000",
    "T|5|020014||00000",
    "T|-2.5|020015||00000",
    "S|250|SLS : FLOUR|2.5 KG @ 100|00000",
    "T|-100|007-0001|pg|00000",
    "T|-10|020014||00000",
    "T|12|020015||00000",
    "S|0|SLS : SAMPLE|1 PCS @ 0|00000",
    "T|-15|006-001|free|00000",  // the memo of amount 0: its receipt (no discount or VAT: a row of 0 is not written)
    "Y|19.99|PR : WIDGET|1 PCS @ 19.9|00000",
    "P|-40|SR : OLDITEM|1 PCS @ 40|00000",
    "T|-30|006-001|" + LongText + "|00001",
    "T|12|006-001|jv|00001",
};

}  // namespace

// {period, opening, cheque box} -> rows (kind, signed amount, other side or label, line text,
// project).
TEST(LedgerDetails, RowsOfEveryChoice)
{
    DetailsFixture f;
    struct Case {
        const char* what;
        bool all, opening, allCheques;
        QStringList extra;  // besides MarchRows
    };
    const QList<Case> cases = {
        // Opening: 100 + the sale of February 40 + the cleared payment of 26 February 7; the
        // withheld cheque of 25 February (120) only when the box lets the period count withheld
        // cheques too.
        {"range, opening", false, true, false, {"O|147|B-0002||"}},
        {"range, no opening, all cheques", false, false, true, {"T|-500|007-0001|jv|00001"}},
        {"range, opening, all cheques", false, true, true, {"O|27|B-0002||", "T|-500|007-0001|jv|00001"}},
        // Everything whatever its date, the April memo after To too; nOpnBal alone.
        {"all, opening",
         true,
         true,
         false,
         {"O|100|B-0002||", "S|40|SLS : OLDITEM|1 PCS @ 40|00000", "T|7|006-001|jv|00001", "S|10|SLS : LATE|1 PCS @ 10|00000",
          "T|-10|006-001|apr|00000",
          // the rounded total: its rounding as a row of its own, so its rows add up to 1,112;
          // the memos of total 0 paid nothing: no row at all, their lines neither; a payment,
          // commission or VAT of 0 writes no row (it would not print)
          "S|1000|SLS : DESK|1 PCS @ 1000|00000", "T|-33|020014||00000", "T|145.05|020015||00000", "T|-0.05|Rounding||00000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movement::fillLedgerDetails(f.db(), Party, march(c.all, c.allCheques), c.opening, QStringLiteral("ZOE"));
        QStringList want = MarchRows + c.extra;
        want.sort();
        EXPECT_EQ(f.rows(QStringLiteral("ZOE")), want);
    }
    // The description is cut to 200 characters, not bytes.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT TrnDesc FROM tbl04LedgerD WHERE VoucherNo = 'R250318009'")).toString(),
              QString(200, QChar(0x00E9)));
}

// The opening plus the period is the party's balance at the end of To, the payment of the memo of
// amount 0 included; the opening is the balance at the end of the day before From; the ledger
// summary shows the same opening.
TEST(LedgerDetails, OpeningAgainstTheBalance)
{
    DetailsFixture f;
    const accounts::AccountBalances balances(f.db());
    accounts::BalanceOptions endOfMarch, endOfFebruary;
    endOfMarch.through = QStringLiteral("250331");
    endOfFebruary.through = QStringLiteral("250228");
    movement::fillLedgerDetails(f.db(), Party, march(false, false), true, QStringLiteral("ZOE"));
    EXPECT_EQ(f.total(QStringLiteral("ZOE")), balances.partyBalance(Party, endOfMarch));
    const core::Money opening =
        f.db().sum(QStringLiteral("SELECT SUM(Amount) FROM tbl04LedgerD WHERE tuser = 'ZOE' AND Status = 'O'"));
    EXPECT_EQ(opening, balances.partyBalance(Party, endOfFebruary));
    movement::fillLedger(f.db(), Party, march(false, false), true, QStringLiteral("ZOE"));
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT SUM(Amount) FROM tbl03LedgerS WHERE tuser = 'ZOE' AND Status = 'O'")), opening);
}

// Every account of the book: the details list the documents the summary lists, each with the same
// amount, and close on the balance, the rounded memo and those of total 0 among them.
TEST(LedgerDetails, EveryAccountAgreesWithTheSummaryAndTheBalance)
{
    DetailsFixture f;
    testing_support::expectAccountReportsAgree(f.db(), QDate(2025, 3, 1), QDate(2025, 4, 30));
}

// A memo's rounding row is worked out from what the lines' pass recorded of its header and its
// lines: a listed memo the file holds no lines of (a copy of an old file may) is recorded all the
// same, and its rounding row takes its whole total, on its day, so the details still close on the
// balance.
TEST(LedgerDetails, AMemoWithoutLinesIsRoundedToItsTotal)
{
    DetailsFixture f;
    f.db().exec(QStringLiteral("INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, tProID, tuser) "
                               "VALUES ('250321', 'S250321009', 'B-0002', 8.5, 8.5, '006-001', '00002', 'BOB')"));
    movement::fillLedgerDetails(f.db(), Party, march(false, false), false, QStringLiteral("ZOE"));
    QStringList want = MarchRows + QStringList{"T|8.5|Rounding||00000"};
    want.sort();
    EXPECT_EQ(f.rows(QStringLiteral("ZOE")), want);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT tdate FROM tbl04LedgerD WHERE Description = 'S250321009'")).toString(),
              QStringLiteral("250321"));
}

// Two users keep their rows apart; a failed fill keeps the user's previous rows.
TEST(LedgerDetails, UsersAndFailure)
{
    DetailsFixture f;
    movement::fillLedgerDetails(f.db(), Party, march(true, false), true, QStringLiteral("BOB"));
    const QStringList bob = f.rows(QStringLiteral("BOB"));
    movement::fillLedgerDetails(f.db(), Party, march(false, false), false, QStringLiteral("ZOE"));
    movement::fillLedgerDetails(f.db(), Party, march(false, false), false, QStringLiteral("ZOE"));
    EXPECT_EQ(f.rows(QStringLiteral("ZOE")).size(), MarchRows.size());
    f.db().exec(QStringLiteral("CREATE TEMP TRIGGER fail_details BEFORE INSERT ON tbl04LedgerD WHEN NEW.Status = 'Y' "
                               "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    EXPECT_THROW(movement::fillLedgerDetails(f.db(), Party, march(true, true), true, QStringLiteral("ZOE")), core::Error);
    EXPECT_EQ(f.rows(QStringLiteral("ZOE")).size(), MarchRows.size());
    EXPECT_EQ(f.rows(QStringLiteral("BOB")), bob);
}

// The party list, Preview with an empty list, the launch texts (both modes, Pad, a quote in the
// party's and the user's names), Exit leaving the chart alone.
TEST(LedgerDetails, Window)
{
    {
        testing_support::CashBookFixture bare;
        bare.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET tActive = 1"));  // no active customer or supplier
        r22frmLedgerDet w(*bare.env);
        EXPECT_EQ(w.cboAccCodeFirst->count(), 0);
        EXPECT_FALSE(w.CmdPrev->isEnabled());
    }
    DetailsFixture f;
    testing_support::CompanyBuilder(f.db()).account(QStringLiteral("999-999"), QStringLiteral("MY ACCOUNT"),
                                                    QStringLiteral("001"));
    f.state->CurrentUser = QStringLiteral("O'NEIL");
    auto w = std::make_unique<r22frmLedgerDet>(*f.env);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ledger Book(DETAILS)"));
    EXPECT_FALSE(w->cboAccCodeFirst->isEditable());
    QStringList listed;
    for (int i = 0; i < w->cboAccCodeFirst->count(); ++i)
        listed << w->cboAccCodeFirst->itemText(i) + u'=' + w->cboAccCodeFirst->itemData(i).toString();
    EXPECT_EQ(listed, (QStringList{"ABLE STORES, C-0003=C-0003", "CASH CUSTOMER, C-0001=C-0001", "D'SOUZA TRADERS, B-0002=B-0002",
                                   "ZENITH MILLS, S-0003=S-0003"}));
    EXPECT_TRUE(w->CmdPrev->isEnabled());
    EXPECT_TRUE(w->optWOB->isChecked() && w->optAll->isChecked() && !w->chkCheque->isChecked() && w->chkLabel->isChecked());
    // Tab order from "Included Opening Balance", where the focus starts.
    const QStringList tabOrder = {"optWOB", "optWoOB",   "cboAccCodeFirst", "optAll",  "optRange", "fromDate",
                                  "ToDate", "chkCheque", "chkLabel",        "CmdPrev", "BtnQuit"};
    QStringList chain{w->optWOB->objectName()};
    for (QWidget* next = w->optWOB->nextInFocusChain(); next != w->optWOB && chain.size() < tabOrder.size();
         next = next->nextInFocusChain()) {
        if (tabOrder.contains(next->objectName())) chain << next->objectName();
    }
    EXPECT_EQ(chain, tabOrder);

    QStringList formulas;
    QString title, file, selection;
    size_t rowsRead = 0;
    w->CrystalReport1.setRunner([&](ReportControl& c) {
        formulas = c.Formulas;
        title = c.WindowTitle;
        file = QFileInfo(c.ReportFileName).fileName();
        selection = c.SelectionFormula;
        rowsRead = c.Rows ? c.Rows->size() : 0;
    });
    w->cboAccCodeFirst->setCurrentIndex(2);
    w->preview();
    EXPECT_EQ(w->launcher->Timer1->interval(), 500);
    w->launcher->tick();
    EXPECT_EQ(title, QStringLiteral("Ledger Book of D'SOUZA TRADERS"));
    EXPECT_EQ(file, QStringLiteral("22rptLedgerDet.rpt"));
    EXPECT_EQ(formulas, (QStringList{"DateFrom =''", "DateTo =  ''", "Pad='1'"}));
    EXPECT_EQ(selection, QStringLiteral("{tbl04LedgerD.tuser} = 'O''NEIL'"));
    EXPECT_EQ(rowsRead, MarchRows.size() + 9);
    EXPECT_TRUE(f.rows(QStringLiteral("O'NEIL")).isEmpty());  // nothing stays in the company file

    w->optRange->setChecked(true);
    w->fromDate->setDate(QDate(2025, 3, 1));
    w->ToDate->setDate(QDate(2025, 3, 31));
    w->chkLabel->setChecked(false);
    w->preview();
    w->launcher->tick();
    EXPECT_EQ(formulas, (QStringList{"DateFrom =  'From  '+'01-Mar-25'+ ' To ' ", "DateTo =  '31-Mar-25'", "Pad='0'"}));
    EXPECT_TRUE(f.messages.shown().isEmpty());
    w->BtnQuit->click();
    EXPECT_TRUE(f.db().exists(QStringLiteral("SELECT 1 FROM tblChartOfAccount WHERE tCustcode = '999-999'")));
}

// March rendered: the account with its name, the opening first, labels and line texts, the
// closing balance.
TEST(LedgerDetails, Pdf)
{
    DetailsFixture f;
    f.state->CurrentUser = QStringLiteral("ZOE");
    // A return of the sale of the 10th on its own day, stored under the sale's number: its row
    // follows the sale's rows, as the fill writes them, not before them.
    f.db().exec(
        QStringLiteral("INSERT INTO \"7tblSaleRet\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tuNit, "
                       "tPRate, nAmount) VALUES ('250310', 'S250310009', '010001', 'FLOUR', 'B-0002', 1, 'KG', 100, 100)"));
    f.db().exec(QStringLiteral("INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode, nAtp) VALUES ('250310', 'S250310009', "
                               "'B-0002', 100)"));
    r22frmLedgerDet w(*f.env);
    w.cboAccCodeFirst->setCurrentIndex(2);
    const QString text = testing_support::previewedRange(f, w, QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_LT(text.indexOf(QStringLiteral("SLS:FLOUR2.5KG@100")), text.indexOf(QStringLiteral("DISCOUNT10.00")));
    EXPECT_LT(text.indexOf(QStringLiteral("DISCOUNT10.00")), text.indexOf(QStringLiteral("SR:FLOUR1KG@100")));
    EXPECT_TRUE(text.contains(QStringLiteral("LedgerBookofD'SOUZATRADERS"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Account:B-0002D'SOUZATRADERS")));
    EXPECT_LT(text.indexOf(QStringLiteral("D'SOUZATRADERSD'SOUZATRADERS147.00")), text.indexOf(QStringLiteral("P250305009")));
    EXPECT_FALSE(text.contains(QStringLiteral("01-Jan-01"))) << "the opening row's stored date is not shown";
    EXPECT_TRUE(text.contains(QStringLiteral("PUR:WIDGET3PCS@19.99")));
    EXPECT_TRUE(text.contains(QStringLiteral("SR:OLDITEM1PCS@40")));
    EXPECT_TRUE(text.contains(QStringLiteral("DISCOUNT10.00")));                  // the discount account's name as the other side
    EXPECT_TRUE(text.contains(QStringLiteral("S250312009CASHINHANDfree15.00")));  // received with a memo of amount 0
    EXPECT_TRUE(text.contains(QStringLiteral("ClosingBalance:108.52"))) << text.toStdString();
}
