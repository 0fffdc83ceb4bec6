// Every report window that fills its report (a work table of its own, master tables whose work
// columns it computes, the bank reconciliation) only reads the company file: Preview, PDF and
// Print leave its bytes as they were and show the hand-worked figures; while the fill runs,
// another program reads the file and begins a write at once; a writer that commits during the
// fill waits for its end, one that commits as the rows are read does not, and neither shows in
// the report's rows. A print or PDF that fails leaves the preview open with one notice.
#include "Deadline.h"
#include "CashBookFixture.h"
#include "OtherUser.h"
#include "WorkedExample.h"
#include "db/Transaction.h"
#include "reports/FinancialStatements.h"
#include "reports/engine/ReportPreview.h"
#include "reports/r02frmStock.h"
#include "reports/r03frmItemLedger.h"
#include "reports/r06frmIWSRS.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r21frmLedger.h"
#include "reports/r22frmLedgerDet.h"
#include "reports/r23frmTopSHEET.h"
#include "ui/PickList.h"
#include "vouchers/ChequeClearingWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace reports;
using testing_support::fileHash;
using testing_support::WorkedExample;

namespace {

// Every value of every row, a line per row.
std::string rowsOf(const RowSet& set)
{
    QStringList rows;
    for (size_t r = 0; r < set.size(); ++r) {
        QStringList values;
        for (const QVariant& v : set.row(r)) values << v.toString();
        rows << values.join(u'|');
    }
    return rows.join(u'\n').toStdString();
}

// A report window open with the user's choices made, and what the tests press in it.
struct Opened {
    std::unique_ptr<QDialog> window;
    ReportControl* control = nullptr;
    DeferredLaunch* launcher = nullptr;
    std::function<void()> preview;
};

template <class W>
Opened frame(ui::Env& env, const std::function<void(W&)>& choose)
{
    auto w = std::make_unique<W>(env);
    choose(*w);
    Opened o{nullptr, &w->CrystalReport1, w->launcher, [p = w.get()] { p->preview(); }};
    o.window = std::move(w);
    return o;
}

// March of the worked example: its whole month, or its last day for a window with one day.
void march(ReportFrame& w)
{
    if (w.optRange) w.optRange->setChecked(true);
    if (w.fromDate) w.fromDate->setDate(WorkedExample::day(w.ToDate ? 1 : 31));
    if (w.ToDate) w.ToDate->setDate(WorkedExample::day(31));
}

struct Window {
    const char* name;
    std::function<Opened(ui::Env&)> open;
    const char* figure;  // a hand-worked figure the report prints (its text without blanks)
};

// Every window whose Preview fills rows, with the choices that print the worked example's March.
const std::vector<Window>& fillingWindows()
{
    static const std::vector<Window> windows{
        // Cash in hand: in 320.00 + 300.00, out 300.00 + 150.00 + 400.00 + 1,000.00.
        {"transaction report", [](ui::Env& e) { return frame<r11frmdailyTransaction>(e, march); }, "NetofCASHINHAND:-1,230.00"},
        {"cash statement",
         [](ui::Env& e) {
             return frame<r12frmCashBankState>(e, [](r12frmCashBankState& w) {
                 ui::selectCode(w.cboAccCodeFirst, QString::fromLatin1(WorkedExample::Cash));
                 march(w);
             });
         },
         "ClosingBalance:770.00"},  // the opening 2,000.00 and the month's -1,230.00
        // The customer: 580.00 sold, 300.00 received, 70.00 returned.
        {"ledger summary",
         [](ui::Env& e) {
             return frame<r21frmLedger>(e, [](r21frmLedger& w) {
                 w.cboAccCodeFirst->setEditText(QString::fromLatin1(WorkedExample::Customer));
                 march(w);
             });
         },
         "ClosingBalance:210.00"},
        {"ledger details",
         [](ui::Env& e) {
             return frame<r22frmLedgerDet>(e, [](r22frmLedgerDet& w) {
                 ui::selectCode(w.cboAccCodeFirst, QString::fromLatin1(WorkedExample::Customer));
                 march(w);
             });
         },
         "ClosingBalance:210.00"},
        // March's bills: sales 320.00 + 590.00, purchases 600.00 + 300.00, discount 10.00,
        // collections 320.00 + 300.00 + 200.00, rent 150.00, party payments 300.00 + 400.00.
        {"top sheet",
         [](ui::Env& e) {
             return frame<r23frmTopSHEET>(e, [](r23frmTopSHEET& w) { w.DTMONTH->setDate(WorkedExample::day(1)); });
         },
         "GrandTotal910.00900.0010.00820.00150.00700.00"},
        {"trial balance", [](ui::Env& e) { return frame<r31frmTrialBal>(e, march); }, "GrandTotal4,270.004,270.00"},
        {"income statement", [](ui::Env& e) { return frame<r32frmIncomeGen>(e, march); }, "NetProfit:170.00"},
        {"balance sheet", [](ui::Env& e) { return frame<r33frmBalSheet>(e, march); }, "NetWorth:170.00"},
        // Stock on the 31st: A 9 x 50.00, B 17 x 20.00.
        {"stock report", [](ui::Env& e) { return frame<r02frmStock>(e, march); }, "GrandTotal26.00790.00"},
        {"item history",
         [](ui::Env& e) {
             return frame<r03frmItemLedger>(e, [](r03frmItemLedger& w) {
                 w.cboAccCodeFirst->setText(QStringLiteral("001-0001"));
                 march(w);
             });
         },
         "ClosingStock:9.00"},  // 10 + 6 - 4 - 3
        // Sold in March: A 7 for 560.00, B 10 for 350.00 of which 2 returned for 70.00.
        {"summary sale report", [](ui::Env& e) { return frame<r06frmIWSRS>(e, march); },
         "GrandTotal17.00910.002.0070.0015.00840.00"},
        {"bank reconciliation",
         [](ui::Env& e) {
             auto w = std::make_unique<vouchers::D08frmPreChe>(e);
             w->fromDate->setDate(WorkedExample::day(1));
             Opened o{nullptr, &w->CrystalReport1, w->launcher, [p = w.get()] { p->cmdPRint->click(); }};
             o.window = std::move(w);
             return o;
         },
         "Withheldtotalreceived(1cheque(s)):200.00"},
    };
    return windows;
}

struct ReadsOnlyBook : testing_support::AppFixture {
    // A report launched here that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    ReadsOnlyBook()
    {
        WorkedExample::enter(db());
        testing_support::installReportDefinitions(dir.path(),
                                                  {"11rptDailyTransaction", "12rptState", "21RPTLEDGER", "22rptLedgerDet",
                                                   "23rptTopSHEET", "31rptTrialBalFinal", "32rptIncomGen", "33rptBalSheetFinal",
                                                   "02rptStockFin", "03rptItemLedger", "05rptSummSaleAmo", "RptBankRec"});
        state->CurrentUser = QStringLiteral("ANNA");
    }

    // The rows a Preview of the window hands to its report (the launch shows nothing).
    std::shared_ptr<const RowSet> previewed(Opened& w)
    {
        std::shared_ptr<const RowSet> rows;
        w.control->setRunner([&rows](ReportControl& c) { rows = c.Rows; });
        w.preview();
        if (w.launcher->armed()) w.launcher->tick();
        w.control->setRunner({});
        return rows;
    }

    // Preview pressed and its launch: the report shown in the print preview, which `use` works
    // with while it is open. False when the Preview failed.
    bool inPreview(Opened& w, const std::function<void(ReportPreview&)>& use)
    {
        w.control->setPresenter([&](const PreparedReport& r) {
            ReportPreview preview(r, nullptr, messages, env.get());
            preview.prepare();
            preview.show();
            use(preview);
        });
        w.preview();
        if (!w.launcher->armed()) return false;
        w.launcher->tick();
        return true;
    }

    // Runs `atStatement` before every statement of the report's fill and reading (and of the
    // window's other reads), whichever of the program's connections runs it.
    void watchFill(const std::function<void(const QString& sql)>& atStatement)
    {
        for (db::Connection* c : {&db(), &db().reportReader()})
            c->setStatementObserver([atStatement](const QString& sql, const db::Binds&) { atStatement(sql); });
    }
    void stopWatching()
    {
        for (db::Connection* c : {&db(), &db().reportReader()}) c->setStatementObserver({});
    }
};

// Another program on the same file, in this thread, that never waits for a lock.
struct OtherProgram {
    explicit OtherProgram(const QString& path)
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.open();
    }
    ~OtherProgram()
    {
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    }
    // A read, and a writer's begin (no other writer holds the file): empty when both ran at once.
    QString readAndBeginWrite()
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")) || !q.next())
            return QStringLiteral("read: ") + q.lastError().text();
        q.finish();
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return QStringLiteral("begin: ") + q.lastError().text();
        q.exec(QStringLiteral("ROLLBACK"));
        return {};
    }
    QSqlDatabase db;
};

}  // namespace

// Preview, PDF and Print of every filling window: the file's bytes stay as they were, no journal
// of a writer appears beside it, the report prints its hand-worked figure, and at every statement
// of the fill and the reading another program reads the file and begins a write at once.
TEST(ReportReadsOnly, PreviewPdfAndPrintLeaveTheFileAsItWas)
{
    ReadsOnlyBook f;
    OtherProgram other(f.companyPath);
    ASSERT_TRUE(other.db.isOpen());
    const QString journal = f.companyPath + QStringLiteral("-journal");
    for (const Window& c : fillingWindows()) {
        SCOPED_TRACE(c.name);
        Opened w = c.open(*f.env);
        const QByteArray before = fileHash(f.companyPath);
        int statements = 0;
        QStringList refused;
        f.watchFill([&](const QString& sql) {
            ++statements;
            const QString failed = other.readAndBeginWrite();
            if (!failed.isEmpty()) refused << failed + QStringLiteral(" before ") + sql.left(60);
            if (QFile::exists(journal)) refused << QStringLiteral("a journal beside the file before ") + sql.left(60);
        });

        const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("report.pdf"));
        const QString printed = QDir(f.dir.path()).filePath(QStringLiteral("printed.pdf"));
        QFile::remove(pdf);
        QFile::remove(printed);
        bool shown = false, pdfWritten = false, print = false;
        const bool launched = f.inPreview(w, [&](ReportPreview& preview) {
            shown = preview.isVisible();
            pdfWritten = preview.savePdf(pdf);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            print = preview.printOn(printer);
        });
        f.stopWatching();
        ASSERT_TRUE(launched) << f.messages.lastText().toStdString();

        EXPECT_TRUE(shown && pdfWritten && print);
        EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
        EXPECT_GT(statements, 2);
        EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
        EXPECT_EQ(fileHash(f.companyPath), before);
        EXPECT_TRUE(testing_support::squeezedPdf(pdf).contains(QLatin1String(c.figure)))
            << testing_support::squeezedPdf(pdf).toStdString();
        EXPECT_TRUE(testing_support::squeezedPdf(printed).contains(QLatin1String(c.figure)));
        EXPECT_EQ(f.db().reportReader().transactionDepth(), 0);
    }
}

// Another user stores while a report fills, at the fill's first statement or as the report's rows
// are read: a store during the fill waits for the fill's end (the rollback journal), a store
// while the rows are read from the temporary storage commits at once (the file is let go), and
// the report shows none of it either way, not one row from before and another from after; the
// next Preview shows it.
TEST(ReportReadsOnly, AWriterCommittingDuringTheFillShowsInNoneOfItsRows)
{
    ReadsOnlyBook f;
    static const QRegularExpression reading(QStringLiteral("FROM \"[^\"]+\" AS s\\b"));
    struct When {
        const char* what;
        std::function<bool(const QString& sql)> at;
        bool waits;
    };
    bool begun = false;
    const When whens[] = {
        {"at the fill's first statement",
         [&](const QString& sql) {
             // The statement after the transaction's begin (and the read that takes its lock).
             if (sql.startsWith(QStringLiteral("BEGIN"))) {
                 begun = true;
                 return false;
             }
             return begun && !sql.startsWith(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master"));
         },
         true},
        {"as its rows are read", [](const QString& sql) { return reading.match(sql).hasMatch(); }, false},
    };
    // A store that changes what every one of the reports shows: the names in the chart, a
    // receipt, a withheld cheque and an expense in March, the items' opening stock, a sale line.
    int stores = 0;
    const auto store = [&stores](db::Connection& c) {
        const QString n = QString::number(++stores);
        db::DbTransaction t(c);
        c.exec(QStringLiteral("UPDATE tblChartOfAccount SET tName = tName || '+'"));
        const auto voucher = [&](const char* number, const char* credit, const char* debit, int cheque) {
            c.exec(QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Amount, "
                                  "nBankPost, cRefNo, \"User\") VALUES ('250329', :cr, :dr, '00001', :v, 7, :b, :ref, 'BEN')"),
                   {{":cr", QLatin1String(credit)},
                    {":dr", QLatin1String(debit)},
                    {":v", QLatin1String(number) + n},
                    {":b", cheque},
                    {":ref", cheque ? "BR" : "R"}});
        };
        voucher("R25032990", WorkedExample::Customer, WorkedExample::Cash, 0);
        voucher("R25032980", WorkedExample::Customer, WorkedExample::Bank, 1);
        voucher("X25032990", WorkedExample::Cash, WorkedExample::Rent, 0);
        c.exec(QStringLiteral("UPDATE \"2tblItem\" SET tOpnStock = tOpnStock + 1"));
        c.exec(QStringLiteral("UPDATE \"7tblSale\" SET nAmount = nAmount + 1"));
        t.commit();
    };

    for (const Window& c : fillingWindows()) {
        SCOPED_TRACE(c.name);
        Opened w = c.open(*f.env);
        std::shared_ptr<const RowSet> rows = f.previewed(w);
        ASSERT_TRUE(rows) << f.messages.lastText().toStdString();
        for (const When& when : whens) {
            SCOPED_TRACE(when.what);
            const std::string before = rowsOf(*rows);
            testing_support::OtherUser ben(f.companyPath, f.state->settings().CompanyDbPassword, store);
            begun = false;
            bool started = false;
            f.watchFill([&](const QString& sql) {
                if (started || !when.at(sql)) return;
                started = true;
                EXPECT_TRUE(ben.startAndAwaitLockWait());
            });
            rows = f.previewed(w);
            f.stopWatching();
            ASSERT_TRUE(started);
            EXPECT_EQ(ben.finish().toStdString(), "");
            EXPECT_EQ(ben.waited(), when.waits);
            ASSERT_TRUE(rows) << f.messages.texts().join(u'/').toStdString();
            EXPECT_EQ(rowsOf(*rows), before);

            rows = f.previewed(w);
            ASSERT_TRUE(rows);
            EXPECT_NE(rowsOf(*rows), before);  // the store changes what this report shows
        }
    }
}

// A PDF or a print whose file cannot be written (its folder is a file) shows one notice and
// leaves the preview open as it was.
TEST(ReportReadsOnly, APrintOrPdfThatFailsLeavesThePreviewOpenWithOneNotice)
{
    ReadsOnlyBook f;
    Opened w = fillingWindows().front().open(*f.env);
    QFile blocker(QDir(f.dir.path()).filePath(QStringLiteral("not a folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = QDir(blocker.fileName()).filePath(QStringLiteral("report.pdf"));
    struct Case {
        const char* what;
        std::function<bool(ReportPreview&)> run;
    };
    const Case cases[] = {
        {"PDF", [&](ReportPreview& p) { return p.savePdf(target); }},
        {"Print",
         [&](ReportPreview& p) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(target);
             return p.printOn(printer);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.messages.clear();
        bool done = true, open = false;
        ASSERT_TRUE(f.inPreview(w, [&](ReportPreview& preview) {
            const int page = preview.currentPage();
            done = c.run(preview);
            open = preview.isVisible() && preview.currentPage() == page && preview.failure().isEmpty();
        }));
        EXPECT_FALSE(done);
        EXPECT_TRUE(open);
        EXPECT_EQ(f.messages.shown().size(), 1) << f.messages.lastText().toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}
