// The shared report window frame: the launch texts of its windows, the Enter chains, the timer
// (armed once, nothing after Exit), the windows that launch inside Preview, and a fill that
// writes shared master rows and rolls them back.
#include "reports/ReportFrame.h"
#include "CashBookFixture.h"
#include "WindowDriver.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r22frmLedgerDet.h"
#include "ui/PickList.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace reports;
using testing_support::CashBookFixture;

namespace {

struct Recorded {
    QString title, file, selection;
    QStringList formulas;
    int rows = -1;  // rows handed in memory, -1: none
};

void record(ReportControl& c, QList<Recorded>& calls)
{
    c.setRunner([&calls](ReportControl& r) {
        calls.append({r.WindowTitle, QFileInfo(r.ReportFileName).fileName(), r.SelectionFormula, r.Formulas,
                      r.Rows ? static_cast<int>(r.Rows->size()) : -1});
    });
}

// A window of a frame row without a window of its own yet: its fill and launch are given.
class FakeWindow : public ReportFrame {
public:
    FakeWindow(ui::Env& env, const QString& cls, std::function<void(db::Connection&)> fillStep, LaunchValues values)
        : ReportFrame(env, reportFrameRow(cls)), fill_(std::move(fillStep)), values_(std::move(values))
    {
        finishLoad();
    }
    void fill(db::Connection& db) override
    {
        if (fill_) fill_(db);
    }
    LaunchValues launchValues() const override { return values_; }
    std::function<void(db::Connection&)> fill_;
    LaunchValues values_;
};

}  // namespace

// Every window class of the frame has one row; the rows carry the captions and timers.
TEST(ReportFrame, FourteenRows)
{
    EXPECT_EQ(reportFrameRows().size(), 14u);
    QStringList classes;
    for (const ReportFrameRow& r : reportFrameRows()) classes << r.windowClass;
    classes.removeDuplicates();
    EXPECT_EQ(classes.size(), 14);
    EXPECT_EQ(reportFrameRow(QStringLiteral("r33frmBalSheet")).timerMs, 3000);
    EXPECT_FALSE(reportFrameRow(QStringLiteral("r33frmBalSheet")).hourglass);
    EXPECT_EQ(reportFrameRow(QStringLiteral("r07frmProfit")).timerMs, 0);
    EXPECT_EQ(reportFrameRow(QStringLiteral("r06frmIWSRS")).storedTitle, QStringLiteral("Summary Sales Report"));
    EXPECT_THROW(reportFrameRow(QStringLiteral("r99nothing")), core::Error);
}

// {window, period, Auto Pad, cheque} -> title, report file, formulas by slot and selection.
TEST(ReportFrame, LaunchTextsOfTheCashWindows)
{
    CashBookFixture f;
    f.state->CurrentUser = QStringLiteral("O'NEIL");
    f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET tName = 'BANK ''A''' WHERE tCustcode = '007-0001'"));
    QList<Recorded> calls;
    r12frmCashBankState s(*f.env);
    r11frmdailyTransaction t(*f.env);
    record(s.CrystalReport1, calls);
    record(t.CrystalReport1, calls);
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Cash Bank Statement"));
    EXPECT_EQ(s.Label23->text(), QStringLiteral("Cash-Bank Statement"));
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Transaction Report"));
    EXPECT_EQ(s.fromDate->displayFormat(), QStringLiteral("dd MMM, yyyy"));
    EXPECT_EQ(s.fromDate->toolTip(), QStringLiteral("Click to pick a date"));

    const QString statementSelection = QStringLiteral("{tbl02Statement.tuser} = 'O''NEIL'");
    struct Case {
        ReportFrame* window;
        bool range;
        bool autoPad;
        QString account;
        Recorded want;
    };
    const QList<Case> cases = {
        {&s,
         false,
         true,
         "006-001",
         {"Statement of  CASH IN HAND", "12rptState.rpt", statementSelection, {"Pad='1'", "DateFrom = ''", "DateTo = ''"}}},
        {&s,
         true,
         false,
         "007-0001",
         {"Statement of  BANK 'A'",
          "12rptState.rpt",
          statementSelection,
          {"Pad='0'", "DateFrom = 'From '+'01-Mar-25'+' To'", "DateTo = '31-Mar-25'"}}},
        {&t,
         true,
         true,
         "",
         {"TRANSACTION Report",
          "11rptDailyTransaction.rpt",
          "",
          {"Pad='1'", "DateFrom = 'From '+'01-Mar-25'+' To'", "DateTo = '31-Mar-25'"}}},
        {&t,
         false,
         false,
         "",
         {"TRANSACTION Report", "11rptDailyTransaction.rpt", "", {"Pad='0'", "DateFrom = ''", "DateTo = ''"}}},
    };
    for (const Case& c : cases) {
        calls.clear();
        (c.range ? c.window->optRange : c.window->optAll)->setChecked(true);
        c.window->fromDate->setDate(QDate(2025, 3, 1));
        c.window->ToDate->setDate(QDate(2025, 3, 31));
        c.window->chkLabel->setChecked(c.autoPad);
        if (!c.account.isEmpty()) ui::selectCode(c.window->cboAccCodeFirst, c.account);
        c.window->preview();
        ASSERT_TRUE(c.window->armed());
        EXPECT_EQ(c.window->launcher->Timer1->interval(), 1000);
        c.window->launcher->tick();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].title, c.want.title);
        EXPECT_EQ(calls[0].file, c.want.file);
        EXPECT_EQ(calls[0].formulas, c.want.formulas);
        EXPECT_EQ(calls[0].selection, c.want.selection);
        EXPECT_GE(calls[0].rows, 0);  // the work rows, read in the fill's own transaction
    }
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

// Enter moves along each window's chain; the chains end on Preview.
TEST(ReportFrame, EnterChains)
{
    CashBookFixture f;
    r12frmCashBankState s(*f.env);
    r11frmdailyTransaction t(*f.env);
    for (ReportFrame* w : {static_cast<ReportFrame*>(&s), static_cast<ReportFrame*>(&t)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->optRange->click();  // the pickers take the focus only while enabled
        int links = 0;
        for (const auto& [from, to] : w->row().enterChain) {
            QWidget* a = w->findChild<QWidget*>(from);
            QWidget* b = w->findChild<QWidget*>(to);
            ASSERT_TRUE(a && b) << from.toStdString();
            if (a->isHidden()) continue;
            a->setFocus();
            testing_support::pressEnter(a);
            EXPECT_EQ(QApplication::focusWidget(), b) << from.toStdString() << " -> " << to.toStdString();
            ++links;
        }
        EXPECT_EQ(links, w == &s ? 8 : 5);
        w->hide();
    }
}

// The pickers follow clicks on the period options. "All Transaction" is selected at open; the
// statement opens with its pickers disabled, the ledger details with them enabled, until an
// option is clicked (a click on the option already selected counts too).
TEST(ReportFrame, PickersFollowThePeriodClicks)
{
    CashBookFixture f;
    r12frmCashBankState s(*f.env);
    r22frmLedgerDet d(*f.env);
    for (auto [w, atOpen] : {std::pair<ReportFrame*, bool>{&s, false}, {&d, true}}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const auto enabled = [w = w] {
            EXPECT_EQ(w->fromDate->isEnabled(), w->ToDate->isEnabled());
            return w->fromDate->isEnabled();
        };
        EXPECT_TRUE(w->optAll->isChecked());
        EXPECT_EQ(w->fromDate->date(), QDate::currentDate());
        EXPECT_EQ(enabled(), atOpen);
        w->optAll->click();
        EXPECT_FALSE(enabled());
        w->optRange->click();
        EXPECT_TRUE(enabled());
        w->optRange->click();
        EXPECT_TRUE(enabled());
        w->optAll->click();
        EXPECT_FALSE(enabled());
    }
}

// Two Previews while armed give one report; Exit before the tick opens none and leaves no
// hourglass.
TEST(ReportFrame, TimerLaunchesOnceAndNotAfterExit)
{
    CashBookFixture f;
    f.state->CurrentUser = QStringLiteral("ZOE");
    QList<Recorded> calls;
    {
        r11frmdailyTransaction w(*f.env);
        record(w.CrystalReport1, calls);
        w.preview();
        w.preview();
        EXPECT_TRUE(w.armed()) << f.messages.lastText().toStdString();
        EXPECT_EQ(w.launcher->Timer1->interval(), 1000);
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 10000));
        EXPECT_FALSE(w.armed());  // the timer is spent: no second report can follow
        EXPECT_EQ(calls.size(), 1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    calls.clear();
    {
        r11frmdailyTransaction w(*f.env);
        record(w.CrystalReport1, calls);
        w.preview();
        ASSERT_TRUE(w.armed());
        w.BtnQuit->click();
        EXPECT_FALSE(w.armed());  // disarmed: no report can follow
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(calls.isEmpty());
    }
}

// A window without a timer launches inside Preview: the arrow pointer after a launch, the
// default after a failure; the stored title stands when the launch sets none.
TEST(ReportFrame, DetailRowLaunchesAtOnce)
{
    CashBookFixture f;
    // Its Preview reads the report's rows with the figures it passes: the definition is loaded then.
    f.installDefinitions({"07rptProfit"});
    QList<Recorded> calls;
    FakeWindow w(*f.env, QStringLiteral("r07frmProfit"), {}, {std::nullopt, QStringLiteral("07rptProfit"), {"Pad='1'"}, {}});
    record(w.CrystalReport1, calls);
    EXPECT_EQ(w.findChild<QGroupBox*>(QStringLiteral("Frame2")), w.Frame1);
    w.preview();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].title, QStringLiteral("Gross Profit Report"));
    EXPECT_FALSE(w.armed());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    w.CrystalReport1.setRunner([](ReportControl&) { throw core::Error(QStringLiteral("no such report")); });
    f.messages.clear();
    w.preview();
    EXPECT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A fill that writes shared master rows: the report gets the rows read inside the fill, with
// the window's computed column, and nothing of the fill stays in the company file.
TEST(ReportFrame, RolledBackFillLeavesNothingBehind)
{
    CashBookFixture f;
    QFile def(QDir(f.dir.path()).filePath(QStringLiteral("dt/99rptWork.rpt")));
    ASSERT_TRUE(def.open(QIODevice::WriteOnly));
    def.write(R"({"format": 1, "source": {"table": "tblChartOfAccount", "columns": ["tCustcode", "Debit"],
                 "where": "{tblChartOfAccount.Debit} <> 0"},
                 "formulas": {"Pad": {"default": "1"}}, "columns": [{"field": "Debit", "format": "money"}]})");
    def.close();

    class Statement : public FakeWindow {
    public:
        using FakeWindow::FakeWindow;
        void addColumns(RowSet& rows) const override
        {
            rows.addColumn(QStringLiteral("Twice"), [&](size_t r) { return rows.value(r, 1).toDouble() * 2; });
        }
    };
    Statement w(*f.env, QStringLiteral("r31frmTrialBal"),
                [](db::Connection& db) { db.exec(QStringLiteral("UPDATE tblChartOfAccount SET Debit = 12.5 WHERE nLevel = 1")); },
                {QStringLiteral("Trial Balance"), QStringLiteral("99rptWork"), {"Pad='1'"}, {}});
    std::shared_ptr<const RowSet> handed;
    w.CrystalReport1.setRunner([&](ReportControl& c) { handed = c.Rows; });
    w.preview();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the statements leave the pointer
    w.launcher->tick();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->columns(), (QStringList{"tCustcode", "Debit", "Twice"}));
    int written = 0;
    for (size_t r = 0; r < handed->size(); ++r) {
        EXPECT_EQ(handed->value(r, 2).toDouble(), handed->value(r, 1).toDouble() * 2);
        if (handed->value(r, 1).toDouble() == 12.5) ++written;
    }
    EXPECT_GT(written, 4);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount WHERE Debit <> 0")).toInt(), 0);
    EXPECT_EQ(f.db().transactionDepth(), 0);
}
