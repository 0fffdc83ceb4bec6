// The chart-of-accounts report window: what it passes to the launch, and the report rendered to
// PDF from a company file.
#include "reports/ChartOfAccountsReport.h"
#include "CoaFixture.h"
#include "WindowDriver.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "reports/Windows.h"
#include "reports/engine/Definition.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportControl.h"
#include "reports/r01COARep.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using reports::r01COARep;
using namespace coa_test;

namespace {

// One launch as the runner saw it. The fields are held by value, so records taken earlier keep the
// control's values at the time of their own launch.
struct Recorded {
    QString title, file, selection;
    QStringList formulas;
};

// The next widget that Tab reaches from w.
QWidget* nextTabStop(QWidget* w)
{
    // This walks the focus chain from w and skips widgets without Tab focus. It stops back at w if
    // no other widget takes Tab, so the loop ends even when nothing else qualifies.
    QWidget* n = w->nextInFocusChain();
    while (n != w && !(n->focusPolicy() & Qt::TabFocus)) n = n->nextInFocusChain();
    return n;
}

}  // namespace

// {option, Auto Pad} -> the formula texts and selection the window passes, launched one after
// another from one window (the control keeps its values; each launch sets them all again).
TEST(ChartOfAccountsWindow, OptionsAndAutoPadGiveTheLaunchTexts)
{
    CoaFixture f;
    r01COARep w(*f.env);
    QList<Recorded> calls;
    // The runner stands in for the real launch. Each Preview click appends one record and opens no
    // preview, so calls.size() counts the launches.
    w.ReportControl1.setRunner([&](reports::ReportControl& c) {
        calls.append({c.WindowTitle, c.ReportFileName, c.SelectionFormula, c.Formulas});
    });
    // These are the window's defaults, so the first case changes nothing and must still give Call
    // ='1' and Pad='1'.
    EXPECT_TRUE(w.optAllEmp->isChecked());
    EXPECT_TRUE(w.chkLabel->isChecked());

    struct Case {
        QRadioButton* option;
        bool autoPad;
        QStringList formulas;
        QString selection;
    };
    // Call is 1, 2 or 3 for All, Active or Inactive, and Pad is the Auto Pad box as 1 or 0. All
    // comes back after Active to show that the earlier tActive selection is replaced by an empty
    // one.
    const QList<Case> cases = {
        {w.optAllEmp, true, {"Call ='1'", "Pad='1'"}, ""},
        {w.optActivelEmp, true, {"Call ='2'", "Pad='1'"}, "{tblChartOfAccount.tActive}=0"},
        {w.optAllEmp, true, {"Call ='1'", "Pad='1'"}, ""},
        {w.optInActivelEmp, false, {"Call ='3'", "Pad='0'"}, "{tblChartOfAccount.tActive}=1"},
        {w.optActivelEmp, false, {"Call ='2'", "Pad='0'"}, "{tblChartOfAccount.tActive}=0"},
        {w.optAllEmp, false, {"Call ='1'", "Pad='0'"}, ""},
    };
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cases[i].option->setChecked(true);
        w.chkLabel->setChecked(cases[i].autoPad);
        w.CmdPrev->click();
        // This uses ASSERT rather than EXPECT because a click that launched nothing, or launched
        // twice, would make calls[i] read the wrong record or read past the end.
        ASSERT_EQ(calls.size(), i + 1);
        EXPECT_EQ(calls[i].title, QStringLiteral("Chart of Accounts"));
        EXPECT_EQ(calls[i].file, f.definitionPath());
        EXPECT_EQ(calls[i].formulas, cases[i].formulas);
        EXPECT_EQ(calls[i].selection, cases[i].selection);
    }
    // None of the six launches may raise a notice.
    EXPECT_TRUE(f.messages.shown().isEmpty());
}

TEST(ChartOfAccountsWindow, ControlsEnterAndExit)
{
    CoaFixture f;
    r01COARep w(*f.env);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("COA"));
    EXPECT_EQ(w.lblComName->text(), QStringLiteral("Harbour Traders Ltd"));
    EXPECT_EQ(w.optActivelEmp->text(), QStringLiteral("Show Active Accounts"));
    EXPECT_EQ(w.optInActivelEmp->text(), QStringLiteral("Show Inactive Accounts"));
    EXPECT_EQ(w.CmdPrev->text(), QStringLiteral("&Preview"));
    EXPECT_EQ(w.BtnQuit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("REPORT"));
    EXPECT_EQ(w.Label23->text(), QStringLiteral("Chart of Accounts"));
    EXPECT_EQ(w.optAllEmp->text(), QStringLiteral("Show All Accounts"));
    EXPECT_EQ(w.chkLabel->text(), QStringLiteral("Auto Pad"));
    EXPECT_TRUE(w.Label26->text().isEmpty());
    // The Tab order is the three options, Auto Pad, Preview, then Exit. The index is streamed so a
    // failure names the broken pair.
    const QList<QWidget*> tabs = {w.optAllEmp, w.optActivelEmp, w.optInActivelEmp, w.chkLabel, w.CmdPrev, w.BtnQuit};
    for (int i = 0; i + 1 < tabs.size(); ++i) EXPECT_EQ(nextTabStop(tabs[i]), tabs[i + 1]) << i;

    // The theme colours the bands, Frame1, Auto Pad, the title and the options; the buttons and
    // Frame2 keep their own colours.
    const QColor theme = ui::themeColor(*f.state);
    EXPECT_EQ(w.Label26->palette().color(QPalette::Window), theme);
    EXPECT_EQ(w.Frame1->palette().color(QPalette::Window), theme);
    EXPECT_EQ(w.chkLabel->palette().color(QPalette::Window), theme);
    EXPECT_EQ(w.Label23->palette().color(QPalette::WindowText), theme);
    for (QRadioButton* o : {w.optAllEmp, w.optActivelEmp, w.optInActivelEmp})
        EXPECT_EQ(o->palette().color(QPalette::WindowText), theme);
    EXPECT_NE(w.Frame2->palette().color(QPalette::Window), theme);
    for (QPushButton* b : {w.CmdPrev, w.BtnQuit}) {
        EXPECT_NE(b->palette().color(QPalette::Button), theme) << b->objectName().toStdString();
    }

    // A fresh runner counts launches. Pressing Enter on each option must move focus to Preview and
    // must never launch, so the count stays 0.
    int launches = 0;
    w.ReportControl1.setRunner([&](reports::ReportControl&) { ++launches; });
    w.show();
    // In a dialog, an autoDefault button that has focus becomes the default button that Enter
    // presses. With autoDefault off on both buttons, Enter cannot launch or exit by that route.
    EXPECT_FALSE(w.CmdPrev->autoDefault());
    EXPECT_FALSE(w.BtnQuit->autoDefault());
    for (QRadioButton* o : {w.optAllEmp, w.optActivelEmp, w.optInActivelEmp}) {
        o->setFocus();
        testing_support::pressEnter(o);
        EXPECT_EQ(w.focusWidget(), w.CmdPrev);
    }
    EXPECT_EQ(launches, 0);

    // Exit hides the window and must leave no override cursor behind.
    w.BtnQuit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The report of a company file rendered to PDF: heads followed by their accounts, filtered by
// the choice; a head that the choice leaves out still names its accounts.
TEST(ChartOfAccountsReport, RendersHeadsAndAccountsPerChoice)
{
    CoaFixture f;
    r01COARep w(*f.env);
    // renderToPdf replaces the presenter, so each Preview writes out.pdf in the fixture's folder
    // and opens nothing. run deletes the old file first, so a launch that writes nothing fails to
    // load and does not reread the last report.
    const QString pdf = renderToPdf(w.ReportControl1, f.dir.path());
    auto run = [&](QRadioButton* option, bool autoPad) {
        option->setChecked(true);
        w.chkLabel->setChecked(autoPad);
        QFile::remove(pdf);
        w.CmdPrev->click();
        return pdfPages(pdf).join(u'\n');
    };

    // Auto Pad is off here. The value 2,309.50 equals the three openings the fixture adds:
    // 1,234.50 + 1,000 + 75.
    const QString all = run(w.optAllEmp, false);
    for (const char* text :
         {"Harbour Traders Ltd", "Chart of Accounts", "All Accounts", "ASSETS", "CASH IN HAND", "OFFICE EQUIPMENT", "OLD VAN",
          "OLD HEAD", "ARCHIVED ACCOUNT", "CLOSING STOCK", "1,234.50", "2,309.50", "Page 1 of 1"})
        EXPECT_TRUE(all.contains(QLatin1String(text))) << text;
    // Each head prints before its own accounts. OLD VAN's code 001-0002 comes before the CASH
    // ACCOUNTS row.
    EXPECT_LT(all.indexOf(QStringLiteral("OLD HEAD")), all.indexOf(QStringLiteral("ARCHIVED ACCOUNT")));
    EXPECT_LT(all.indexOf(QStringLiteral("001-0002")), all.indexOf(QStringLiteral("CASH ACCOUNTS")));

    // With Active Accounts chosen, the inactive heads and accounts drop out. The company name is
    // expected to be absent from this report too.
    const QString active = run(w.optActivelEmp, true);
    EXPECT_TRUE(active.contains(QStringLiteral("Active Accounts")));
    EXPECT_TRUE(active.contains(QStringLiteral("OFFICE EQUIPMENT")));
    EXPECT_TRUE(active.contains(QStringLiteral("CASH IN HAND")));
    for (const char* text : {"OLD VAN", "OLD HEAD", "ARCHIVED ACCOUNT", "CLOSING STOCK", "Harbour Traders Ltd"})
        EXPECT_FALSE(active.contains(QLatin1String(text))) << text;

    // Under Inactive, 1,000.00 is OLD VAN's opening balance. 1,234.50 belongs to the active OFFICE
    // EQUIPMENT and must not appear.
    const QString inactive = run(w.optInActivelEmp, true);
    EXPECT_TRUE(inactive.contains(QStringLiteral("Inactive Accounts")));
    for (const char* text : {"OLD VAN", "OLD HEAD", "ARCHIVED ACCOUNT", "CLOSING STOCK", "1,000.00"})
        EXPECT_TRUE(inactive.contains(QLatin1String(text))) << text;
    for (const char* text : {"OFFICE EQUIPMENT", "CASH IN HAND", "1,234.50"})
        EXPECT_FALSE(inactive.contains(QLatin1String(text))) << text;
    // ASSETS is active, so it is not listed as a row, but its inactive account is shown under it.
    EXPECT_TRUE(inactive.contains(QStringLiteral("001 ASSETS")));
    EXPECT_LT(inactive.indexOf(QStringLiteral("001 ASSETS")), inactive.indexOf(QStringLiteral("OLD VAN")));

    // The report honours its Call choice on its own: inactive accounts only, with no selection.
    ASSERT_TRUE(reports::LaunchReport(w.ReportControl1, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                      {QStringLiteral("Call ='3'"), QStringLiteral("Pad='1'")}));
    // This reads the same out.pdf path, because the presenter set by renderToPdf is still in place
    // on the control.
    const QString byCall = pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(byCall.contains(QStringLiteral("OLD VAN")));
    EXPECT_FALSE(byCall.contains(QStringLiteral("OFFICE EQUIPMENT")));
    // On failure, the last notice's text is streamed.
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

// A stored opening balance that is no amount (the text 'abc', a figure past the amount limit) is
// the company file's fault, not the definition's: the notice names the file, the table, the
// column and the row's code.
TEST(ChartOfAccountsReport, AStoredValueThatIsNoAmountIsNamedAsTheFilesFault)
{
    CoaFixture f;
    r01COARep w(*f.env);
    // The path is not needed here. The call only swaps the presenter so that no preview opens, and
    // the checks are on the notice.
    renderToPdf(w.ReportControl1, f.dir.path());
    struct Case {
        const char* stored;
        QString says;
    };
    const Case cases[] = {
        {"'abc'", QStringLiteral("\"abc\" in the amount column nOpnBal of its table tblChartOfAccount, in the row of "
                                 "tCustcode \"001-0002\": that is no amount.")},
        {"1e15", QStringLiteral("1000000000000000 in the amount column nOpnBal of its table tblChartOfAccount, in the row of "
                                "tCustcode \"001-0002\": that is past the amount limit (99,999,999,999.9999).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The stored value is spliced in as SQL text. 'abc' stores a string, and 1e15 stores a
        // number written out as 1000000000000000. Both go into OLD VAN's row, 001-0002.
        f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = %1 WHERE tCustcode = '001-0002'")
                        .arg(QLatin1String(c.stored)));
        // Clearing the messages makes lastText the notice from this launch alone.
        f.messages.clear();
        w.optAllEmp->setChecked(true);
        w.CmdPrev->click();
        // The notice must show the company file path with native separators, followed by the
        // case's own wording.
        EXPECT_EQ(f.messages.lastText(),
                  QStringLiteral("The company file '%1' holds %2 The file is at fault, not the report definition.")
                      .arg(QDir::toNativeSeparators(f.state->CompanyDbPath), c.says));
    }
}

TEST(ChartOfAccountsReport, LongChartBreaksPagesWithRepeatedHeadings)
{
    CoaFixture f;
    {
        // All 240 accounts are added in one transaction that commits before the launch reads them.
        // Their codes run from 002-101 to 002-340 under 002, and each has an opening of 1. That
        // gives 240 × 1 = 240.00 for the EXPENSES head.
        db::DbTransaction t(f.db());
        CompanyBuilder chart(f.db());
        for (int i = 1; i <= 240; ++i)
            chart.account(QStringLiteral("002-%1").arg(100 + i), QStringLiteral("EXPENSE ACCOUNT %1").arg(i),
                          QStringLiteral("002"), {.type = QStringLiteral("EXPENSES"), .opening = QStringLiteral("1")});
        t.commit();
    }
    // A bare control with no window is launched directly with Call ='1' (all accounts) and
    // Pad='1'.
    reports::ReportControl control(*f.state);
    const QString pdf = renderToPdf(control, f.dir.path());
    ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                      {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")}));
    const QStringList pages = pdfPages(pdf);
    // Every page must repeat the Opening Balance heading and show "Page n of total" with the final
    // count.
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Opening Balance")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())));
    }
    const QString text = pages.join(u'\n');
    // The first account must be followed by a newline or a space. Without that, EXPENSE ACCOUNT 10
    // through 199 would also satisfy the check.
    EXPECT_TRUE(text.contains(QStringLiteral("EXPENSE ACCOUNT 1\n")) || text.contains(QStringLiteral("EXPENSE ACCOUNT 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("EXPENSE ACCOUNT 240")));
    EXPECT_TRUE(text.contains(QStringLiteral("240.00")));  // the EXPENSES head's total
}

TEST(ReportWindows, ChartOfAccountsReportIsRegistered)
{
    CoaFixture f;
    // The name is unknown until registerWindows runs. After that, create must build an r01COARep,
    // which the unique_ptr owns and deletes.
    EXPECT_FALSE(f.env->windows().has(QStringLiteral("r01COARep")));
    reports::registerWindows(*f.env);
    std::unique_ptr<QDialog> w(f.env->windows().create(QStringLiteral("r01COARep"), *f.env, nullptr));
    ASSERT_NE(dynamic_cast<r01COARep*>(w.get()), nullptr);
}

// The check that the report's statement runs, made before the preview opens, stops at the first
// row: it never sorts the whole chart (the active-accounts order has no index to follow).
TEST(ChartOfAccountsReport, FirstRowCheckNeverSortsTheChart)
{
    // This test uses a plain app fixture with the resource definition and no window. Only the
    // planned statements are examined, and nothing is rendered.
    testing_support::AppFixture f;
    const auto def = reports::ReportDefinition::load(QStringLiteral(":/reports/01rptCOA.rpt"));
    for (const auto choice : {reports::coa::Choice::All, reports::coa::Choice::Active, reports::coa::Choice::Inactive}) {
        const reports::coa::LaunchTexts texts = reports::coa::launchTexts(choice, true);
        // The full statement keeps its ORDER BY. The probe, by contrast, must avoid a sort and end
        // in LIMIT 1, so it stops at the first row.
        const reports::FetchPlan plan = reports::planFetch(f.db(), def, texts.selection, QStringLiteral("QWTELS"));
        EXPECT_TRUE(plan.sql.contains(QStringLiteral("ORDER BY")));
        QStringList steps;
        // Column 3 of SQLite's EXPLAIN QUERY PLAN is the step's detail text. "TEMP B-TREE" in that
        // text means SQLite builds a temporary tree to sort or group the rows.
        for (db::Query q = f.db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + plan.probeSql, plan.binds); q.next();)
            steps << q.value(3).toString();
        EXPECT_FALSE(steps.join(u'\n').contains(QStringLiteral("TEMP B-TREE"))) << steps.join(u'\n').toStdString();
        EXPECT_TRUE(plan.probeSql.endsWith(QStringLiteral(" LIMIT 1")));
    }
}
