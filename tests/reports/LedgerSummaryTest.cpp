// The ledger book summary: the rows of every choice for one party with every row kind, the
// opening against the party's balance, the opening sum and the memo project look-ups, the
// account box, per-user rows, a failed fill, the launch texts and the rendered ledger.
#include "AccountAgreement.h"
#include "CashBookFixture.h"
#include "accounts/AccountBalances.h"
#include "core/Error.h"
#include "reports/MovementRows.h"
#include "reports/r21frmLedger.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

using namespace reports;
using testing_support::march;
using testing_support::squeezedPdf;

namespace {

const QString Party = QStringLiteral("B-0001");

// The cash book and a customer-and-supplier party with every ledger row kind: memos on and
// beside the bounds of March 2025, a memo of amount 0 with a payment before the start, a memo
// with nothing paid, returns (one of amount 0), a voucher naming the party on both sides,
// withheld and dishonoured cheques, a locked memo whose header project differs from its line's
// warranty text, a long description with letters beyond ASCII.
struct LedgerFixture : testing_support::CashBookFixture {
    LedgerFixture()
    {
        auto& c = db();
        testing_support::CompanyBuilder(c).account(QStringLiteral("B-0001"), QStringLiteral("O'HARA & SONS"), QStringLiteral("B"),
                                                   {.type = QStringLiteral("ASSETS"), .opening = QStringLiteral("250")});
        struct Memo {
            const char *table, *date, *number, *amount, *paid, *project;
            int locked;
        };
        for (const Memo& m : {Memo{"\"5Purchasemst\"", "250301", "P250301002", "400", "100", "00002", 1},
                              Memo{"\"5Purchasemst\"", "250215", "P250215002", "0", "50", "00001", 0},
                              Memo{"\"8Salemst\"", "250331", "S250331002", "300", "0", "00000", 0},
                              Memo{"\"8Salemst\"", "250401", "S250401002", "99", "99", "00001", 0},
                              Memo{"\"8Salemst\"", "250228", "S250228002", "1000", "200", "00001", 0}})
            c.exec(
                QStringLiteral("INSERT INTO %1 (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nPaidAmount, tProID, "
                               "tPgNo, tNote, tuser, PostFlag) VALUES (:d, :m, 'B-0001', :a, :a, '006-001', :paid, :pro, "
                               "'CH-2', 'memo note', 'BOB', :l)")
                    .arg(QLatin1String(m.table)),
                {{":d", m.date}, {":m", m.number}, {":a", m.amount}, {":paid", m.paid}, {":pro", m.project}, {":l", m.locked}});
        c.exec(QStringLiteral("INSERT INTO \"4tblPurchase\" (dDate, tMemo, tCustcode, tItemCode, tProID) "
                              "VALUES ('250301', 'P250301002', 'B-0001', '010001', '1 YEAR')"));
        c.exec(QStringLiteral("INSERT INTO \"5tblPurRetMST\" (dDate, tMemo, tCustcode, nAtp, tNote) "
                              "VALUES ('250310', 'P250301002', 'B-0001', 0, 'back')"));
        c.exec(QStringLiteral("INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode, nAtp, tNote) "
                              "VALUES ('250315', 'S250228002', 'B-0001', 60, 'returned')"));
        const QString longText(205, QChar(0x00E9));
        voucher("250320", "B-0001", "B-0001", "J250320002", "75", 0, longText);
        voucher("250312", "B-0001", "007-0001", "R250312002", "500", 1, longText);
        voucher("250313", "B-0001", "007-0001", "R250313002", "800", 2, longText);
        voucher("250220", "B-0001", "006-001", "R250220002", "120", 1, longText);
        voucher("250221", "B-0001", "006-001", "R250221002", "999", 2, longText);
        voucher("250225", "B-0001", "006-001", "R250225002", "30", 0, longText);
        voucher("250318", "020001", "B-0001", "J250318002", "10", 0, longText);
        installDefinitions({"21RPTLEDGER", "21RPTLEDGERPro"});
    }

    // "Status|Amount|tProID|CtrtID" of a user's ledger rows.
    QStringList ledgerRows(const QString& user)
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT Status, Amount, tProID, CtrtID FROM tbl03LedgerS WHERE tuser = :u"),
                                 {{":u", user}});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.text("Status"), q.money("Amount").toPlainString(), q.text("tProID"), q.text("CtrtID"));
        out.sort();
        return out;
    }
};

// The rows in the range, unticked: purchase and its payment with the header's project, the sale
// with its payment row of 0, both returns, the voucher on both sides, the long description's
// voucher.
const QStringList RangeRows = {
    "P|-400|00002|PURCHASE",   "T|100|00002|006-001", "S|300|00000|SALE",  "T|0|00000|006-001", "Y|0|00000|Item Return",
    "Z|-60|00000|Item Return", "T|-75|00001|B-0001",  "T|75|00001|B-0001", "T|10|00001|020001",
};

}  // namespace

// Every account of the book: the summary and the details list the same documents with the same
// amounts and close on the balance, the memos of no line among them.
TEST(LedgerSummary, EveryAccountAgreesWithTheDetailsAndTheBalance)
{
    LedgerFixture f;
    testing_support::expectAccountReportsAgree(f.db(), QDate(2025, 3, 1), QDate(2025, 3, 31));
}

// {mode, opening, cheque box} -> rows (kind, amount, project, other side).
TEST(LedgerSummary, RowsOfEveryChoice)
{
    LedgerFixture f;
    struct Case {
        const char* what;
        bool all, opening, allCheques;
        QStringList rows;
    };
    QStringList rangeOpening = RangeRows;
    rangeOpening << "O|1070||B-0001";
    QStringList rangeCheques = RangeRows;
    rangeCheques << "T|-500|00001|007-0001";
    QStringList all = RangeRows;
    // Before the range: the memo of amount 0 with its payment of 50 among them.
    all << "O|250||B-0001"
        << "P|0|00001|PURCHASE"
        << "T|50|00001|006-001"
        << "S|1000|00001|SALE"
        << "T|-200|00001|006-001"
        << "S|99|00001|SALE"
        << "T|-99|00001|006-001"
        << "T|-30|00001|006-001";
    const QList<Case> cases = {
        {"range, opening", false, true, false, rangeOpening},
        {"range, no opening", false, false, false, RangeRows},
        {"range, all cheques", false, false, true, rangeCheques},
        {"all, opening", true, true, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movement::fillLedger(f.db(), Party, march(c.all, c.allCheques), c.opening, QStringLiteral("ZOE"));
        QStringList want = c.rows;
        want.sort();
        EXPECT_EQ(f.ledgerRows(QStringLiteral("ZOE")), want);
    }
    // The description is cut to 200 characters, not bytes.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT TrnDesc FROM tbl03LedgerS WHERE VoucherNo = 'J250318002'")).toString(),
              QString(200, QChar(0x00E9)));
}

// The date-wise opening plus the period's rows is the party's balance at the end; the date-wise
// opening is the "All" opening plus the rows before the start, the payment of the memo of amount
// 0 among them.
TEST(LedgerSummary, OpeningAgainstTheBalance)
{
    LedgerFixture f;
    movement::fillLedger(f.db(), Party, march(false, false), true, QStringLiteral("ZOE"));
    const core::Money range = f.db().sum(QStringLiteral("SELECT SUM(Amount) FROM tbl03LedgerS WHERE tuser = 'ZOE'"));
    accounts::BalanceOptions atEnd;
    atEnd.through = QStringLiteral("250331");
    EXPECT_EQ(range, accounts::AccountBalances(f.db()).partyBalance(Party, atEnd));
    EXPECT_EQ(range.toPlainString(), QStringLiteral("1020"));

    movement::fillLedger(f.db(), Party, march(true, false), true, QStringLiteral("ZOE"));
    const core::Money allOpening = f.db().sum(QStringLiteral("SELECT SUM(Amount) FROM tbl03LedgerS WHERE tuser = 'ZOE' "
                                                             "AND (Status = 'O' OR tdate < '250301')"));
    EXPECT_EQ(movement::ledgerOpeningBalance(f.db(), Party, march(false, false)), allOpening);
}

// The opening sum leaves out withheld and dishonoured cheques and the start day; the memo
// project look-ups read the header.
TEST(LedgerSummary, OpeningSumAndProjectLookups)
{
    LedgerFixture f;
    EXPECT_EQ(accounts::AccountBalances(f.db()).ledgerOpeningSum(Party, QStringLiteral("250301")).toPlainString(),
              QStringLiteral("820"));
    EXPECT_EQ(movement::PurchaseMemoProject(f.db(), QStringLiteral("P250301002")), QStringLiteral("00002"));
    EXPECT_EQ(movement::SaleMemoProject(f.db(), QStringLiteral("S250331002")), QStringLiteral("00000"));
    EXPECT_EQ(movement::SaleMemoProject(f.db(), QStringLiteral("S999999999")), QString());
    EXPECT_EQ(movement::PurchaseMemoProject(f.db(), QStringLiteral("S250331002")), QString());
}

// Account box text -> code and name, Preview's state, and whether an opening row is written.
TEST(LedgerSummary, AccountText)
{
    LedgerFixture f;
    f.state->CurrentUser = QStringLiteral("ZOE");
    r21frmLedger w(*f.env);
    EXPECT_EQ(w.cboAccCodeFirst->currentIndex(), 0);
    for (int i = 0; i < w.cboAccCodeFirst->count(); ++i)
        EXPECT_NE(w.cboAccCodeFirst->itemData(i).toString(), QStringLiteral("006-001"));  // no cash account listed
    struct Case {
        QString text, code, name;
        bool openingRow;
    };
    const QList<Case> cases = {
        {"Anything, B-0001", "B-0001", "O'HARA & SONS", true},
        {"B-0001", "B-0001", "O'HARA & SONS", true},
        {"  ZZ-9  ", "ZZ-9", "ZZ-9", false},
        {"Old Name, ZZ-9", "ZZ-9", "Old Name", false},
        {"006-001", "006-001", "CASH IN HAND", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        w.cboAccCodeFirst->setEditText(c.text);
        EXPECT_TRUE(w.CmdPrev->isEnabled());
        EXPECT_EQ(w.account().code, c.code);
        EXPECT_EQ(w.account().name, c.name);
        EXPECT_EQ(testing_support::previewedRows(w, {"Status"}).count(QStringLiteral("O")), c.openingRow ? 1 : 0);
    }
    w.cboAccCodeFirst->setEditText(QString());
    EXPECT_FALSE(w.CmdPrev->isEnabled());
}

// A Preview reads its own rows and leaves another user's rows in the file alone; a failed fill
// shows one notice and the next Preview fills as usual; Exit deletes no chart row.
TEST(LedgerSummary, UsersFailureAndExit)
{
    LedgerFixture f;
    movement::fillLedger(f.db(), Party, march(true, false), true, QStringLiteral("BOB"));
    const QStringList bob = f.ledgerRows(QStringLiteral("BOB"));
    testing_support::CompanyBuilder(f.db()).account(QStringLiteral("999-999"), QStringLiteral("MY ACCOUNT"),
                                                    QStringLiteral("001"));
    f.state->CurrentUser = QStringLiteral("ZOE");
    {
        r21frmLedger w(*f.env);
        w.cboAccCodeFirst->setEditText(Party);
        EXPECT_EQ(testing_support::previewedRows(w, {"Status"}).size(), 17);
        w.optRange->setChecked(true);
        w.fromDate->setDate(QDate(2025, 3, 1));
        w.ToDate->setDate(QDate(2025, 3, 31));
        EXPECT_EQ(testing_support::previewedRows(w, {"Status"}).size(), 10);

        // The sale returns' pass fails.
        db::Connection& reader = f.db().reportReader();
        reader.setStatementObserver([](const QString& sql, const db::Binds& binds) {
            if (sql.startsWith(QStringLiteral("INSERT")) &&
                binds.contains(qMakePair(QStringLiteral(":status"), QVariant(QStringLiteral("Z")))))
                throw core::Error(QStringLiteral("forced failure"));
        });
        f.messages.clear();
        w.optAll->setChecked(true);
        w.preview();
        EXPECT_FALSE(w.armed());
        EXPECT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        reader.setStatementObserver({});
        EXPECT_EQ(testing_support::previewedRows(w, {"Status"}).size(), 17);
        w.BtnQuit->click();
    }
    EXPECT_TRUE(f.ledgerRows(QStringLiteral("ZOE")).isEmpty());
    EXPECT_EQ(f.ledgerRows(QStringLiteral("BOB")), bob);
    EXPECT_TRUE(f.db().exists(QStringLiteral("SELECT 1 FROM tblChartOfAccount WHERE tCustcode = '999-999'")));
}

// The launch texts: both modes, Pad, the project-wise file through the hidden box, a quote in
// the user's name.
TEST(LedgerSummary, LaunchTexts)
{
    LedgerFixture f;
    f.state->CurrentUser = QStringLiteral("O'NEIL");
    r21frmLedger w(*f.env);
    QStringList formulas;
    QString title, file, selection;
    w.CrystalReport1.setRunner([&](ReportControl& c) {
        formulas = c.Formulas;
        title = c.WindowTitle;
        file = QFileInfo(c.ReportFileName).fileName();
        selection = c.SelectionFormula;
    });
    EXPECT_TRUE(w.chkPro->isHidden());
    EXPECT_TRUE(w.optWOB->isChecked());
    w.cboAccCodeFirst->setEditText(Party);
    w.preview();
    EXPECT_EQ(w.launcher->Timer1->interval(), 500);
    w.launcher->tick();
    EXPECT_EQ(title, QStringLiteral("Ledger Book of O'HARA & SONS"));
    EXPECT_EQ(file, QStringLiteral("21RPTLEDGER.rpt"));
    EXPECT_EQ(formulas, (QStringList{"DateFrom =''", "DateTo =  ''", "Pad='1'"}));
    EXPECT_EQ(selection, QStringLiteral("{tbl03LedgerS.tuser} = 'O''NEIL'"));

    w.optRange->setChecked(true);
    w.fromDate->setDate(QDate(2025, 3, 1));
    w.ToDate->setDate(QDate(2025, 3, 31));
    w.chkLabel->setChecked(false);
    w.chkPro->setChecked(true);
    w.preview();
    w.launcher->tick();
    EXPECT_EQ(file, QStringLiteral("21RPTLEDGERPro.rpt"));
    EXPECT_EQ(formulas, (QStringList{"DateFrom =  'From  '+'01-Mar-25'+ ' To ' ", "DateTo =  '31-Mar-25'", "Pad='0'"}));
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

// The ledger of a period in 2000 and the project-wise ledger, rendered.
TEST(LedgerSummary, Pdf)
{
    LedgerFixture f;
    f.db().exec(QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Amount) "
                               "VALUES ('000110', '006-001', 'B-0001', '00001', 'J000110001', 5)"));
    f.state->CurrentUser = QStringLiteral("ZOE");
    r21frmLedger w(*f.env);
    w.cboAccCodeFirst->setEditText(Party);
    w.optRange->setChecked(true);
    w.fromDate->setDate(QDate(2000, 1, 1));
    w.ToDate->setDate(QDate(2000, 1, 31));
    const QString pdf = f.renderTo(w.CrystalReport1);
    w.preview();
    w.launcher->tick();
    QString text = squeezedPdf(pdf);
    // Opening 250 first (the account's name once, as its particulars), the voucher of 10 January
    // (particulars: the cash account), closing 255.
    EXPECT_TRUE(text.contains(QStringLiteral("OpeningO'HARA&SONS250.00250.00"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Opening")), text.indexOf(QStringLiteral("J000110001")));
    EXPECT_TRUE(text.contains(QStringLiteral("J000110001CASHINHAND")));
    EXPECT_TRUE(text.contains(QStringLiteral("ClosingBalance:255.00"))) << text.toStdString();

    // Project-wise, March: the purchase under project 00002 with its name, labels as particulars.
    w.fromDate->setDate(QDate(2025, 3, 1));
    w.ToDate->setDate(QDate(2025, 3, 31));
    w.chkPro->setChecked(true);
    w.preview();
    w.launcher->tick();
    text = squeezedPdf(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("PURCHASE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ItemReturn")));
    EXPECT_TRUE(text.contains(QStringLiteral("Project00001GENERAL")));
    EXPECT_TRUE(text.contains(QStringLiteral("ClosingBalance:1,025.00"))) << text.toStdString();
}
