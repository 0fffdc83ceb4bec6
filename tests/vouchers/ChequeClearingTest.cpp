// Cheque clearing: which vouchers each list and the bank reconciliation take, the moves between
// the cheque states, selections another user changed meanwhile, failures, and the report.
#include "WindowFixture.h"

#include "accounts/AccountBalances.h"
#include "core/AppState.h"
#include "core/Error.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "vouchers/ChequeClearingWindow.h"
#include "vouchers/DocumentList.h"
#include "vouchers/PostingRules.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vouchers;
using namespace vouchers_test;

namespace {

const QDate December(2026, 12, 17);

// Cheque vouchers around December 2026 (date in the number), with their kind code, state and lock.
struct ClearingFixture : WindowFixture {
    ClearingFixture()
    {
        cheque("R261201001", "BR", 1, 0, "1500");    // withheld, first day of the month
        cheque("R261231001", "BR", 1, 0, "1250.5");  // withheld, last day
        cheque("R261130001", "BR", 1, 0, "10");      // the month before
        cheque("R270101001", "BR", 1, 0, "20");      // the month after (December into January)
        cheque("R261205001", "R", 0, 0, "30");       // a cash voucher
        cheque("R261205002", "BR", 0, 0, "40");      // honoured
        cheque("D261206001", "BD", 2, 0, "50");      // dishonoured
        cheque("T261207001", "T", 1, 0, "60");       // another kind in state 1
        cheque("X261208001", "BE", 1, 1, "70");      // locked
        cheque("Z261209001", "Z", 2, 0, "80");       // another kind in state 2
        // The report's definition: Preview reads the report's rows in its fill's transaction.
        const QDir dt(QDir(dir.path()).filePath("dt"));
        dt.mkpath(".");
        QFile::copy(":/reports/RptBankRec.rpt", dt.filePath("RptBankRec.rpt"));
    }
    void cheque(const QString& no, const QString& code, int chequeState, int locked, const QString& amount)
    {
        const bool payment = !no.startsWith(u'R');
        journal(no, payment ? "02-001" : "C-001", payment ? "S-001" : "02-001", amount, "ANNA", locked, chequeState, code);
    }
    std::unique_ptr<D08frmPreChe> open(const QDate& month = December)
    {
        std::unique_ptr<D08frmPreChe> w(dynamic_cast<D08frmPreChe*>(env->windows().create("D08frmPreChe", *env, nullptr)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->beep = [this] { ++beeps; };
        w->show();
        w->fromDate->setDate(month);
        return w;
    }
    QStringList reportRows(const QString& user)
    {
        QStringList rows;
        db::Query q = db().query("SELECT Description, nOpenningBal, Amount, TrnDesc, tdate, AcctId, Status, CtrtID "
                                 "FROM tblCashBankFlow WHERE tuser = :u ORDER BY Description",
                                 {{":u", user}});
        while (q.next())
            rows << QStringList{q.text("Description"), q.text("nOpenningBal"), q.text("Amount"), q.text("TrnDesc"),
                                q.text("tdate"),       q.text("AcctId"),       q.text("Status"), q.text("CtrtID")}
                        .join(u'|');
        return rows;
    }
    int beeps = 0;
};

}  // namespace

// Which list and report take each voucher, for the picked month.
TEST(ChequeClearing, ListsAndReportTakeOpenChequesOfTheMonth)
{
    ClearingFixture f;
    auto w = f.open();
    EXPECT_EQ(listed(w->lstVoucher), QStringList({"R261201001", "R261231001", "T261207001"}));
    EXPECT_EQ(listed(w->lstVoucher2), QStringList({"R261205002"}));
    EXPECT_EQ(listed(w->lstVoucher3), QStringList({"D261206001", "Z261209001"}));
    // Number, date, plain amount and the voucher's party.
    EXPECT_EQ(w->lstVoucher->item(0)->text(), "R261201001  26-12-01   1500   Customer");
    EXPECT_EQ(w->lstVoucher->item(1)->text(), "R261231001  26-12-31   1250.5   Customer");
    EXPECT_EQ(w->lstVoucher3->item(0)->text(), "D261206001  26-12-06   50   Supplier");
    EXPECT_EQ(w->ShowADateDataFieldStucture(), "2612");

    BankReconciliation::fill(f.db(), "ANNA", December);
    EXPECT_EQ(f.reportRows("ANNA"),
              QStringList({"D261206001|2|50|Supplier|261206|XXX|O|XXX", "R261201001|1|1500|Customer|261201|XXX|O|XXX",
                           "R261205002|0|40|Customer|261205|XXX|O|XXX", "R261231001|1|1250.5|Customer|261231|XXX|O|XXX"}));

    // January: the neighbouring day across the year's end is in, December's are not.
    w->fromDate->setDate(QDate(2027, 1, 31));
    EXPECT_EQ(listed(w->lstVoucher), QStringList({"R270101001"}));
    EXPECT_TRUE(listed(w->lstVoucher2).isEmpty());
    EXPECT_FALSE(w->cmdH2W->isEnabled());
    EXPECT_FALSE(w->cmdD2W->isEnabled());
    EXPECT_TRUE(w->cmdW2H->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());
    // A click on the picker reads the lists again.
    f.db().exec("UPDATE JournalMisc SET PostFlag = 1 WHERE VoucherNo = 'R270101001'");
    QTest::mouseClick(w->fromDate->findChild<QLineEdit*>(), Qt::LeftButton);
    EXPECT_TRUE(listed(w->lstVoucher).isEmpty());

    // A month without cheques: nothing to move.
    w->fromDate->setDate(QDate(2026, 6, 1));
    for (QPushButton* b : {w->cmdW2H, w->cmdW2D, w->cmdH2W, w->cmdD2W})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    EXPECT_TRUE(w->cmdExit->isEnabled());
}

// Each button moves its list's selected vouchers into its state; the voucher then sits in that
// state's list and counts in the balances exactly when honoured.
TEST(ChequeClearing, MovesBetweenStates)
{
    struct Case {
        const char* voucher;
        const char* button;
        int state;          // nBankPost after the move
        const char* lands;  // the list that then shows it
    } cases[] = {
        {"R261201001", "cmdW2H", 0, "lstVoucher2"},
        {"R261231001", "cmdW2D", 2, "lstVoucher3"},
        {"R261205002", "cmdH2W", 1, "lstVoucher"},
        {"D261206001", "cmdD2W", 1, "lstVoucher"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ClearingFixture f;
        auto w = f.open();
        auto* button = w->findChild<QPushButton*>(c.button);
        QListWidget* source = button == w->cmdW2H || button == w->cmdW2D ? w->lstVoucher
                              : button == w->cmdH2W                      ? w->lstVoucher2
                                                                         : w->lstVoucher3;
        selectListed(source, {c.voucher});
        const QStringList before = f.rows(db::tables::Journal, "nBankPost");
        const QString otherStates = "SELECT GROUP_CONCAT(nBankPost) FROM (SELECT nBankPost FROM JournalMisc "
                                    "WHERE VoucherNo <> '" +
                                    QString(c.voucher) + "' ORDER BY VoucherNo)";
        const QString othersBefore = f.db().scalar(otherStates).toString();
        const core::Money bank = accounts::AccountBalances(f.db()).cashBankBalance("02-001");
        f.messages.queueAnswer(core::Answer::Yes);
        button->click();

        EXPECT_EQ(f.messages.shown().first().style, core::Style::YesNo);
        EXPECT_EQ(f.journalColumn(c.voucher, "nBankPost").toInt(), c.state);
        EXPECT_EQ(f.journalColumn(c.voucher, "PostFlag"), "0");
        EXPECT_TRUE(listed(w->findChild<QListWidget*>(c.lands)).contains(c.voucher));
        EXPECT_FALSE(listed(source).contains(c.voucher));
        EXPECT_EQ(f.beeps, 1);
        EXPECT_TRUE(w->cmdExit->isEnabled());
        EXPECT_TRUE(w->lstVoucher->selectedItems().isEmpty());
        // Only the state of the moved voucher changed.
        EXPECT_EQ(f.rows(db::tables::Journal, "nBankPost"), before);
        EXPECT_EQ(f.db().scalar(otherStates).toString(), othersBefore);
        const core::Money moved = core::Money::parse(f.journalColumn(c.voucher, "Amount")).value();
        const core::Money bankNow = accounts::AccountBalances(f.db()).cashBankBalance("02-001");
        const bool wasCounted = QString(c.button) == "cmdH2W";
        const bool counts = c.state == 0;
        // A receipt debits the bank, a payment credits it.
        const core::Money sign = QString(c.voucher).startsWith('R') ? moved : core::Money() - moved;
        EXPECT_EQ(bankNow - bank, counts == wasCounted ? core::Money() : counts ? sign : core::Money() - sign);
    }
}

// A move that takes a balance past the amount limit is refused before anything is written; a move
// between two states the balances do not count is not checked.
TEST(ChequeClearing, AMoveTakingABalancePastTheLimitWritesNothing)
{
    const auto opening = [](ClearingFixture& f, const char* account, const char* amount) {
        f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = %1 WHERE tCustcode = '%2'").arg(amount, account));
    };
    struct Case {
        const char* what;
        const char* voucher;
        ChequeState from, to;
        std::function<void(ClearingFixture&)> book;
        bool refused;
    };
    const std::vector<Case> cases{
        {"honoured: the bank's balance passes the limit", "R261201001", ChequeState::Withheld, ChequeState::Honoured,
         [&](ClearingFixture& f) { opening(f, "02-001", "99999999000"); }, true},
        {"back to withheld: the customer's balance passes it", "R261205002", ChequeState::Honoured, ChequeState::Withheld,
         [&](ClearingFixture& f) {
             opening(f, "C-001", "99999999999.99");
             f.journal("J261210001", "04-001", "C-001", "70");  // a debit that brings it to the edge
         },
         true},
        {"dishonoured: no balance counts either state", "R261231001", ChequeState::Withheld, ChequeState::Dishonoured,
         [&](ClearingFixture& f) { opening(f, "02-001", "99999999999.9999"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearingFixture f;
        c.book(f);
        const QStringList before = f.rows(db::tables::Journal);
        try {
            setDocumentFlag(f.db(), chequeMove(c.from, c.to), {QString::fromLatin1(c.voucher)});
            EXPECT_FALSE(c.refused) << "moved";
            EXPECT_EQ(f.journalColumn(c.voucher, "nBankPost").toInt(), static_cast<int>(c.to));
        } catch (const core::Error& e) {
            EXPECT_TRUE(c.refused) << e.text().toStdString();
            EXPECT_EQ(e.text(), QString::fromLatin1(core::Money::TooLargeMessage));
            EXPECT_EQ(f.rows(db::tables::Journal), before);
        }
        EXPECT_EQ(f.db().transactionDepth(), 0);
    }
}

TEST(ChequeClearing, NoAnswerAndEmptySelectionWriteNothing)
{
    ClearingFixture f;
    auto w = f.open();
    const QStringList before = f.rows(db::tables::Journal);
    selectListed(w->lstVoucher, {"R261201001"});
    f.messages.queueAnswer(core::Answer::No);
    w->cmdW2H->click();
    EXPECT_EQ(w->lstVoucher->selectedItems().size(), 1);  // the selection stays

    // Nothing selected is said at once, without the question.
    selectListed(w->lstVoucher, {});
    f.messages.clear();
    w->cmdW2D->click();
    EXPECT_EQ(f.messages.texts(), QStringList({"No voucher has been selected."}));
    EXPECT_EQ(f.rows(db::tables::Journal), before);
    EXPECT_EQ(f.beeps, 0);
    EXPECT_TRUE(w->cmdExit->isEnabled());
}

// A selection another user changed after the lists were read writes nothing, whichever way it
// moves (Honour, Dishonour, and back to withheld from either list): a voucher locked, moved to
// another state, edited, deleted, or deleted and its number given to another voucher in the
// list's state. The notice says so, the lists are read again and Exit is usable.
TEST(ChequeClearing, StaleSelectionWritesNothing)
{
    const struct {
        const char* what;
        QPushButton* D08frmPreChe::*button;
        QListWidget* D08frmPreChe::*list;
        QStringList chosen;
        QString changed;  // one of the chosen, in the list's state
        int state;
        int otherState;
    } moves[] = {
        {"Honour", &D08frmPreChe::cmdW2H, &D08frmPreChe::lstVoucher, {"R261201001", "R261231001"}, "R261231001", 1, 2},
        {"Dishonour", &D08frmPreChe::cmdW2D, &D08frmPreChe::lstVoucher, {"R261201001", "R261231001"}, "R261231001", 1, 0},
        {"honoured back to withheld", &D08frmPreChe::cmdH2W, &D08frmPreChe::lstVoucher2, {"R261205002"}, "R261205002", 0, 2},
        {"dishonoured back to withheld", &D08frmPreChe::cmdD2W, &D08frmPreChe::lstVoucher3, {"D261206001", "Z261209001"},
         "D261206001", 2, 0},
    };
    const char* const changes[] = {
        "UPDATE JournalMisc SET PostFlag = 1 WHERE VoucherNo = '{no}'",
        "UPDATE JournalMisc SET nBankPost = {other} WHERE VoucherNo = '{no}'",
        "UPDATE JournalMisc SET Amount = 2500, ChequeNo = 'edit by copy2' WHERE VoucherNo = '{no}'",
        "DELETE FROM JournalMisc WHERE VoucherNo = '{no}'",
        "DELETE FROM JournalMisc WHERE VoucherNo = '{no}'; "
        "INSERT INTO JournalMisc (VoucherNo, TrnDate, TrnAccount, CtrlAccount, Amount, nBankPost, cRefNo) "
        "VALUES ('{no}', '{date}', 'C-001', '02-001', 77, {state}, 'BR')",
    };
    for (const auto& m : moves) {
        for (const char* change : changes) {
            const QString sql = QString::fromLatin1(change)
                                    .replace(QStringLiteral("{no}"), m.changed)
                                    .replace(QStringLiteral("{date}"), m.changed.mid(1, 6))
                                    .replace(QStringLiteral("{state}"), QString::number(m.state))
                                    .replace(QStringLiteral("{other}"), QString::number(m.otherState));
            SCOPED_TRACE(std::string(m.what) + ": " + sql.toStdString());
            ClearingFixture f;
            auto w = f.open();
            QListWidget* list = (*w).*m.list;
            selectListed(list, m.chosen);
            auto other = db::Connection::open(f.companyPath, f.state->settings().CompanyDbPassword);
            for (const QString& statement : sql.split(QStringLiteral("; "))) other->exec(statement);
            const QStringList before = f.rows(db::tables::Journal);
            f.messages.clear();
            f.messages.queueAnswer(core::Answer::Yes);
            const ChequeState listed[] = {ChequeState::Withheld, ChequeState::Honoured, ChequeState::Dishonoured};
            QListWidget* const lists[] = {w->lstVoucher, w->lstVoucher2, w->lstVoucher3};
            const auto texts = [](const QListWidget* l) {
                QStringList out;
                for (int r = 0; r < l->count(); ++r) out << l->item(r)->text();
                return out;
            };
            // What the lists show while the notice is up.
            QStringList atNotice[3];
            f.messages.whenShown = [&] {
                for (int i = 0; i < 3; ++i) atNotice[i] = texts(lists[i]);
            };
            ((*w).*m.button)->click();
            f.messages.whenShown = {};
            EXPECT_EQ(f.rows(db::tables::Journal), before);
            EXPECT_EQ(f.messages.lastText(), msg::StaleSelection);
            EXPECT_EQ(f.messages.shown().last().style, core::Style::Notice);
            for (int i = 0; i < 3; ++i) {
                QStringList now;
                for (const ListedDocument& d : PostingLists(f.db()).cheques(listed[i], December)) now << d.text;
                EXPECT_EQ(texts(lists[i]), now);  // read again
                EXPECT_EQ(atNotice[i], now);      // before the notice says so
            }
            EXPECT_EQ(f.beeps, 0);
            EXPECT_TRUE(w->cmdExit->isEnabled());
        }
    }
}

// A move of many vouchers binds them in chunks inside one transaction: all move, or, when the
// database refuses one, none.
TEST(ChequeClearing, LargeMoveIsAllOrNothing)
{
    ClearingFixture f;
    QStringList many;
    {
        db::DbTransaction tx(f.db());
        for (int i = 1; i <= 2 * FlagChunk + 10; ++i) {
            const QString no = QStringLiteral("R261202%1").arg(i, 3, 10, QLatin1Char('0'));
            f.cheque(no, "BR", 1, 0, "1");
            many << no;
        }
        tx.commit();
    }
    f.db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON JournalMisc WHEN NEW.VoucherNo = '%1' "
                               "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                    .arg(many.last()));
    const QStringList before = f.rows(db::tables::Journal);
    EXPECT_THROW(setDocumentFlag(f.db(), chequeMove(ChequeState::Withheld, ChequeState::Honoured), many), std::exception);
    EXPECT_EQ(f.rows(db::tables::Journal), before);

    // The same failure in the window: one notice, nothing written, Exit usable, lists read again.
    auto w = f.open();
    DocumentList::selectAll(w->lstVoucher, true);
    f.messages.clear();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdW2H->click();
    EXPECT_EQ(f.rows(db::tables::Journal), before);
    EXPECT_EQ(f.messages.shown().size(), 2);
    EXPECT_TRUE(f.messages.lastText().contains("refused by the test"));
    EXPECT_TRUE(w->cmdExit->isEnabled());
    EXPECT_EQ(w->lstVoucher->count(), many.size() + 3);

    f.db().exec("DROP TRIGGER refuse");
    setDocumentFlag(f.db(), chequeMove(ChequeState::Withheld, ChequeState::Honoured), many);
    EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM JournalMisc WHERE nBankPost = 0 AND cRefNo = 'BR'").toInt(), many.size() + 1);
}

// Preview reads the month's rows (nothing of them stays in the company file) and arms the timer;
// the tick launches the report with the month's title and formula and the empty selection.
TEST(ChequeClearing, PreviewLaunchTexts)
{
    ClearingFixture f;
    auto w = f.open();
    QString title, file, selection = "unset";
    QStringList formulas;
    size_t rowsRead = 0;
    w->CrystalReport1.setRunner([&](reports::ReportControl& c) {
        title = c.WindowTitle;
        file = c.ReportFileName;
        formulas = c.Formulas;
        selection = c.SelectionFormula;
        rowsRead = c.Rows ? c.Rows->size() : 0;
    });
    w->cmdPRint->click();
    EXPECT_TRUE(w->launcher->armed());
    EXPECT_EQ(w->launcher->Timer1->interval(), 3000);
    EXPECT_TRUE(w->launcher->holdsWaitCursor());
    EXPECT_TRUE(f.reportRows("ANNA").isEmpty());
    w->fromDate->setDate(QDate(2027, 1, 1));  // the report keeps the month it was filled for
    w->launcher->tick();
    EXPECT_EQ(rowsRead, 4u);
    EXPECT_FALSE(w->launcher->armed());
    EXPECT_FALSE(w->launcher->holdsWaitCursor());
    EXPECT_EQ(title, "Bank Reconciliation report of 'December-2026'");
    EXPECT_TRUE(file.endsWith("/dt/RptBankRec.rpt"));
    EXPECT_EQ(formulas, QStringList({"RptTitle =  'Bank Reconciliation report of   '+'December-2026'"}));
    EXPECT_EQ(selection, "");

    // Exit while armed: nothing is launched afterwards.
    w->cmdPRint->click();
    w->cmdExit->click();
    EXPECT_FALSE(w->launcher->armed());
}

// A failing fill shows one notice and leaves the pointer and the timer alone; the next Preview
// fills as usual.
TEST(ChequeClearing, FailedPreviewShowsOneNotice)
{
    ClearingFixture f;
    auto w = f.open();
    db::Connection& reader = f.db().reportReader();
    reader.setStatementObserver([](const QString& sql, const db::Binds&) {
        if (sql.startsWith("INSERT INTO tblCashBankFlow")) throw core::Error("no room");
    });
    f.messages.clear();
    w->cmdPRint->click();
    EXPECT_EQ(f.messages.texts().size(), 1);
    EXPECT_FALSE(w->launcher->armed());
    EXPECT_FALSE(w->launcher->holdsWaitCursor());
    EXPECT_EQ(reader.transactionDepth(), 0);
    reader.setStatementObserver({});
    w->cmdPRint->click();
    EXPECT_TRUE(w->launcher->armed());
    w->launcher->cancel();
}

// Two users, or one user in two windows, preview different months of one company, both previews
// before either tick: each report shows the rows of its own preview only.
TEST(ChequeClearing, TwoPreviewsAtOnceShowTheirOwnMonths)
{
    for (const char* second : {"BEN", "ANNA"}) {
        SCOPED_TRACE(second);
        ClearingFixture f;
        auto render = [&](const QString& user, const QDate& month, const QString& name) {
            f.state->CurrentUser = user;
            auto w = f.open(month);
            const QString pdf = QDir(f.dir.path()).filePath(name + ".pdf");
            w->CrystalReport1.setPresenter([pdf](const reports::PreparedReport& r) { r.writePdf(pdf); });
            w->cmdPRint->click();
            return std::make_pair(std::move(w), pdf);
        };
        auto [anna, annaPdf] = render("ANNA", December, "first");
        auto [ben, benPdf] = render(second, QDate(2027, 1, 2), "second");
        f.state->CurrentUser = "ANNA";
        anna->launcher->tick();
        f.state->CurrentUser = second;
        ben->launcher->tick();

        auto text = [](const QString& path) {
            QPdfDocument doc;
            if (doc.load(path) != QPdfDocument::Error::None) return QString();
            QString all;
            for (int i = 0; i < doc.pageCount(); ++i) all += doc.getAllText(i).text();
            return all;
        };
        const QString a = text(annaPdf);
        const QString b = text(benPdf);
        EXPECT_TRUE(QString(a).remove(' ').contains("BankReconciliationreportofDecember-2026")) << qPrintable(a);
        for (const char* s :
             {"R261201001", "R261231001", "R261205002", "D261206001", "Honoured", "Withheld", "Dishonoured", "1,250.50"})
            EXPECT_TRUE(a.contains(s)) << s;
        // Each state has its own totals, received and paid apart; the states are never added
        // together (2,840.50).
        const QString squeezed = QString(a).remove(' ');
        for (const char* s : {"Honouredtotalreceived(1cheque(s)):40.00", "Withheldtotalreceived(2cheque(s)):2,750.50",
                              "Dishonouredtotalpaid(1cheque(s)):50.00"})
            EXPECT_TRUE(squeezed.contains(s)) << s << " in " << qPrintable(a);
        EXPECT_FALSE(a.contains("2,840.50"));
        EXPECT_FALSE(a.contains("Grand"));
        for (const char* s : {"R270101001", "T261207001", "X261208001", "Z261209001", "R261205001"})
            EXPECT_FALSE(a.contains(s)) << s;
        EXPECT_TRUE(b.contains("January-2027"));
        EXPECT_TRUE(b.contains("R270101001"));
        EXPECT_FALSE(b.contains("R261201001"));
    }
}
