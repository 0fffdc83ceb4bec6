// The chart-of-accounts report window and the report launch end to end: what the window passes,
// the report rendered to PDF from a company file, and the one error notice of a failed launch.
#include "reports/ChartOfAccountsReport.h"
#include "Fixtures.h"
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

namespace {

// A company with a few accounts besides the template's: an inactive head with an inactive
// account, an active and an inactive account under ASSETS.
struct CoaFixture : testing_support::AppFixture {
    CoaFixture()
    {
        auto& c = db();
        c.exec(QStringLiteral("INSERT INTO tblComInfo (tName) VALUES ('Harbour Traders Ltd')"));
        const char* sql = "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel, tActive, nOpnBal) "
                          "VALUES (:c, :n, :t, :p, :l, :a, :b)";
        struct Row {
            const char* code;
            const char* name;
            const char* type;
            const char* parent;
            int level;
            int active;
            const char* opening;
        };
        const Row rows[] = {
            {"08", "OLD HEAD", "ASSETS", "08", 0, 1, "0"},
            {"08-0001", "ARCHIVED ACCOUNT", "ASSETS", "08", 1, 1, "75"},
            {"001-0001", "OFFICE EQUIPMENT", "ASSETS", "001", 1, 0, "1234.5"},
            {"001-0002", "OLD VAN", "ASSETS", "001", 1, 1, "1000"},
        };
        for (const Row& r : rows)
            c.exec(QString::fromLatin1(sql), {{":c", r.code},
                                              {":n", r.name},
                                              {":t", r.type},
                                              {":p", r.parent},
                                              {":l", r.level},
                                              {":a", r.active},
                                              {":b", r.opening}});
        installDefinition();
    }

    QString definitionPath() const { return QDir(dir.path()).filePath(QStringLiteral("dt/01rptCOA.rpt")); }

    // The data folder's set-up copies the resource definitions into dt/; the tests do it here.
    void installDefinition()
    {
        QDir(dir.path()).mkpath(QStringLiteral("dt"));
        QFile::remove(definitionPath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/reports/01rptCOA.rpt"), definitionPath()));
        QFile::setPermissions(definitionPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    void writeDefinition(const QByteArray& text)
    {
        QFile f(definitionPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

struct Recorded {
    QString title, file, selection;
    QStringList formulas;
};

// The text of every page of a rendered report.
QStringList pdfPages(const QString& path)
{
    QPdfDocument doc;
    EXPECT_EQ(doc.load(path), QPdfDocument::Error::None);
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) pages << doc.getAllText(i).text();
    return pages;
}

// The next widget that Tab reaches from w.
QWidget* nextTabStop(QWidget* w)
{
    QWidget* n = w->nextInFocusChain();
    while (n != w && !(n->focusPolicy() & Qt::TabFocus)) n = n->nextInFocusChain();
    return n;
}

// Renders to PDF instead of showing the preview; returns the file's path.
QString renderToPdf(reports::ReportControl& control, const QString& folder, int* shown = nullptr)
{
    const QString path = QDir(folder).filePath(QStringLiteral("out.pdf"));
    control.setPresenter([path, shown](const reports::PreparedReport& r) {
        QFile::remove(path);
        r.writePdf(path);
        if (shown) ++*shown;
    });
    return path;
}

}  // namespace

// {option, Auto Pad} -> the formula texts and selection the window passes, launched one after
// another from one window (the control keeps its values; each launch sets them all again).
TEST(ChartOfAccountsWindow, OptionsAndAutoPadGiveTheLaunchTexts)
{
    CoaFixture f;
    r01COARep w(*f.env);
    QList<Recorded> calls;
    w.ReportControl1.setRunner([&](reports::ReportControl& c) {
        calls.append({c.WindowTitle, c.ReportFileName, c.SelectionFormula, c.Formulas});
    });
    EXPECT_TRUE(w.optAllEmp->isChecked());
    EXPECT_TRUE(w.chkLabel->isChecked());

    struct Case {
        QRadioButton* option;
        bool autoPad;
        QStringList formulas;
        QString selection;
    };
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
        ASSERT_EQ(calls.size(), i + 1);
        EXPECT_EQ(calls[i].title, QStringLiteral("Chart of Accounts"));
        EXPECT_EQ(calls[i].file, f.definitionPath());
        EXPECT_EQ(calls[i].formulas, cases[i].formulas);
        EXPECT_EQ(calls[i].selection, cases[i].selection);
    }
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

    int launches = 0;
    w.ReportControl1.setRunner([&](reports::ReportControl&) { ++launches; });
    w.show();
    EXPECT_FALSE(w.CmdPrev->autoDefault());
    EXPECT_FALSE(w.BtnQuit->autoDefault());
    for (QRadioButton* o : {w.optAllEmp, w.optActivelEmp, w.optInActivelEmp}) {
        o->setFocus();
        QTest::keyClick(o, Qt::Key_Return);
        EXPECT_EQ(w.focusWidget(), w.CmdPrev);
    }
    EXPECT_EQ(launches, 0);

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
    const QString pdf = renderToPdf(w.ReportControl1, f.dir.path());
    auto run = [&](QRadioButton* option, bool autoPad) {
        option->setChecked(true);
        w.chkLabel->setChecked(autoPad);
        QFile::remove(pdf);
        w.CmdPrev->click();
        return pdfPages(pdf).join(u'\n');
    };

    const QString all = run(w.optAllEmp, false);
    for (const char* text :
         {"Harbour Traders Ltd", "Chart of Accounts", "All Accounts", "ASSETS", "CASH IN HAND", "OFFICE EQUIPMENT", "OLD VAN",
          "OLD HEAD", "ARCHIVED ACCOUNT", "CLOSING STOCK", "1,234.50", "2,309.50", "Page 1 of 1"})
        EXPECT_TRUE(all.contains(QLatin1String(text))) << text;
    EXPECT_LT(all.indexOf(QStringLiteral("OLD HEAD")), all.indexOf(QStringLiteral("ARCHIVED ACCOUNT")));
    EXPECT_LT(all.indexOf(QStringLiteral("001-0002")), all.indexOf(QStringLiteral("CASH ACCOUNTS")));

    const QString active = run(w.optActivelEmp, true);
    EXPECT_TRUE(active.contains(QStringLiteral("Active Accounts")));
    EXPECT_TRUE(active.contains(QStringLiteral("OFFICE EQUIPMENT")));
    EXPECT_TRUE(active.contains(QStringLiteral("CASH IN HAND")));
    for (const char* text : {"OLD VAN", "OLD HEAD", "ARCHIVED ACCOUNT", "CLOSING STOCK", "Harbour Traders Ltd"})
        EXPECT_FALSE(active.contains(QLatin1String(text))) << text;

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
    const QString byCall = pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(byCall.contains(QStringLiteral("OLD VAN")));
    EXPECT_FALSE(byCall.contains(QStringLiteral("OFFICE EQUIPMENT")));
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

TEST(ChartOfAccountsReport, LongChartBreaksPagesWithRepeatedHeadings)
{
    CoaFixture f;
    {
        db::DbTransaction t(f.db());
        for (int i = 1; i <= 240; ++i)
            f.db().exec(QStringLiteral("INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel, nOpnBal) "
                                       "VALUES (:c, :n, 'EXPENSES', '002', 1, 1)"),
                        {{":c", QStringLiteral("002-%1").arg(100 + i)}, {":n", QStringLiteral("EXPENSE ACCOUNT %1").arg(i)}});
        t.commit();
    }
    reports::ReportControl control(*f.state);
    const QString pdf = renderToPdf(control, f.dir.path());
    ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                      {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")}));
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Opening Balance")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())));
    }
    const QString text = pages.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("EXPENSE ACCOUNT 1\n")) || text.contains(QStringLiteral("EXPENSE ACCOUNT 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("EXPENSE ACCOUNT 240")));
    EXPECT_TRUE(text.contains(QStringLiteral("240.00")));  // the EXPENSES head's total
}

// Each fault of a launch gives exactly one error notice, shows nothing and leaves the window
// usable; a second Preview gives one more.
TEST(ReportLaunch, FaultsGiveOneNoticeEach)
{
    struct Case {
        const char* what;
        QByteArray definition;  // empty: the file is missing
        QStringList formulas;
        QString selection;
    };
    const QByteArray good = [] {
        QFile r(QStringLiteral(":/reports/01rptCOA.rpt"));
        r.open(QIODevice::ReadOnly);
        return r.readAll();
    }();
    QByteArray badColumn = good;
    badColumn.replace("\"tType\", \"tStatus\"", "\"tType\", \"tNoSuchColumn\"");
    const QStringList ok = {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")};
    const QList<Case> cases = {
        {"missing definition", {}, ok, {}},
        {"broken JSON", "{\"format\": 1, ", ok, {}},
        {"unknown key",
         R"({"format":1,"source":{"table":"tblChartOfAccount"},"columns":[{"field":"tName"}],"colums":[]})",
         ok,
         {}},
        {"source outside the company file",
         R"({"format":1,"source":{"table":"sqlite_master"},"columns":[{"field":"name"}]})",
         ok,
         {}},
        {"column outside the source", badColumn, ok, {}},
        {"selection parse error", good, ok, "{tblChartOfAccount.tActive} = 0 or 1=1"},
        {"selection field outside the source", good, ok, "{tblChartOfAccount.tPassword} = 'x'"},
        {"unknown formula", good, {QStringLiteral("Calls ='1'")}, {}},
        {"malformed formula", good, {QStringLiteral("Call = 1")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoaFixture f;
        if (c.definition.isEmpty()) QFile::remove(f.definitionPath());
        else f.writeDefinition(c.definition);
        r01COARep w(*f.env);
        w.show();
        int shown = 0;
        renderToPdf(w.ReportControl1, f.dir.path(), &shown);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            EXPECT_FALSE(reports::LaunchReport(w.ReportControl1, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                               c.formulas, c.selection));
            ASSERT_EQ(f.messages.shown().size(), attempt);
            EXPECT_EQ(f.messages.shown().last().style, 64);
            EXPECT_EQ(f.messages.shown().last().title, f.state->AppTitle());
        }
        EXPECT_EQ(shown, 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (c.definition.isEmpty()) {
            EXPECT_TRUE(f.messages.lastText().contains(QStringLiteral("01rptCOA.rpt")));
            // The window's own Preview gives the notice too, once.
            w.CmdPrev->click();
            EXPECT_EQ(f.messages.shown().size(), 3);
        }
    }
}

// The deferred launch: one notice per Preview when the definition is missing, the timer
// disarmed and the pointer back; a failed refill never arms the timer.
TEST(ReportLaunch, DeferredLaunchDisarmsAndRestoresOnEveryPath)
{
    CoaFixture f;
    QFile::remove(f.definitionPath());
    QWidget window;
    reports::ReportControl control(*f.state, &window);
    bool autoPad = true;
    reports::DeferredLaunch launch(&window, f.messages, [&] {
        reports::LaunchReport(control, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                              {QStringLiteral("Call ='1'"), reports::Formula::padText(autoPad)});
    });
    EXPECT_FALSE(launch.armed());

    ASSERT_TRUE(launch.preview(20, [] {}));
    EXPECT_TRUE(launch.armed());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    autoPad = false;  // changed between Preview and the tick: the tick reads it
    QTRY_VERIFY(!launch.armed());
    QTest::qWait(50);
    EXPECT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(control.Formulas.value(1), QStringLiteral("Pad='0'"));

    EXPECT_FALSE(launch.preview(20, [] { throw core::Error(QStringLiteral("refill failed")); }));
    EXPECT_FALSE(launch.armed());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::qWait(60);
    ASSERT_EQ(f.messages.shown().size(), 2);
    EXPECT_EQ(f.messages.lastText(), QStringLiteral("refill failed"));
}

// A window that fills rows in a transaction reads them into memory at Preview and rolls back;
// the tick renders those rows, with the selection evaluated in memory.
TEST(ReportLaunch, DeferredLaunchRendersRowsReadAtPreview)
{
    CoaFixture f;
    reports::ReportControl control(*f.state);
    const QString pdf = renderToPdf(control, f.dir.path());
    reports::DeferredLaunch launch(nullptr, f.messages, [&] {
        reports::LaunchReport(control, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                              {QStringLiteral("Call ='2'"), QStringLiteral("Pad='1'")},
                              QStringLiteral("{tblChartOfAccount.tActive}=0"));
    });
    ASSERT_TRUE(launch.preview(10, [&] {
        db::DbTransaction t(f.db());
        f.db().exec(QStringLiteral("INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                                   "VALUES ('001-0777', 'WORK ROW', 'ASSETS', '001', 1)"));
        control.Rows = reports::fetchRows(f.db(), reports::ReportDefinition::load(f.definitionPath()), f.state->CurrentUser);
    }));
    QTRY_VERIFY(!launch.armed());
    const QString text = pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("WORK ROW")));
    EXPECT_TRUE(text.contains(QStringLiteral("OFFICE EQUIPMENT")));
    EXPECT_FALSE(text.contains(QStringLiteral("OLD VAN")));
    EXPECT_FALSE(f.db().exists(QStringLiteral("SELECT 1 FROM tblChartOfAccount WHERE tCustcode = '001-0777'")));
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

TEST(ReportWindows, ChartOfAccountsReportIsRegistered)
{
    CoaFixture f;
    EXPECT_FALSE(f.env->windows().has(QStringLiteral("r01COARep")));
    reports::registerWindows(*f.env);
    std::unique_ptr<QDialog> w(f.env->windows().create(QStringLiteral("r01COARep"), *f.env, nullptr));
    ASSERT_NE(dynamic_cast<r01COARep*>(w.get()), nullptr);
}

// The check that the report's statement runs, made before the preview opens, stops at the first
// row: it never sorts the whole chart (the active-accounts order has no index to follow).
TEST(ChartOfAccountsReport, FirstRowCheckNeverSortsTheChart)
{
    testing_support::AppFixture f;
    const auto def = reports::ReportDefinition::load(QStringLiteral(":/reports/01rptCOA.rpt"));
    for (const auto choice : {reports::coa::Choice::All, reports::coa::Choice::Active, reports::coa::Choice::Inactive}) {
        const reports::coa::LaunchTexts texts = reports::coa::launchTexts(choice, true);
        const reports::FetchPlan plan = reports::planFetch(f.db(), def, texts.selection, QStringLiteral("QWTELS"));
        EXPECT_TRUE(plan.sql.contains(QStringLiteral("ORDER BY")));
        QStringList steps;
        for (db::Query q = f.db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + plan.probeSql, plan.binds); q.next();)
            steps << q.value(3).toString();
        EXPECT_FALSE(steps.join(u'\n').contains(QStringLiteral("TEMP B-TREE"))) << steps.join(u'\n').toStdString();
        EXPECT_TRUE(plan.probeSql.endsWith(QStringLiteral(" LIMIT 1")));
    }
}
