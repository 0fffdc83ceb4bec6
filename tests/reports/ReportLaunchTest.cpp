// The report launch end to end, with the chart-of-accounts report as its sample: one error notice
// for each fault of a launch, and the deferred launch of the windows with a timer.
#include "CoaFixture.h"
#include "Deadline.h"
#include "core/Error.h"
#include "db/Transaction.h"
#include "reports/engine/Definition.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportControl.h"
#include "reports/r01COARep.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace coa_test;
using reports::r01COARep;

// Each fault of a launch gives exactly one error notice, shows nothing and leaves the window
// usable; a second Preview gives one more.
TEST(ReportLaunch, FaultsGiveOneNoticeEach)
{
    const testing_support::Deadline deadline("the report's launch");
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
    const testing_support::Deadline deadline("the report's launch");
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
    // The tick disarms the timer, then launches; the missing definition is its one notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.messages.shown().isEmpty(); }, 10000));
    EXPECT_FALSE(launch.armed());
    EXPECT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(control.Formulas.value(1), QStringLiteral("Pad='0'"));

    EXPECT_FALSE(launch.preview(20, [] { throw core::Error(QStringLiteral("refill failed")); }));
    EXPECT_FALSE(launch.armed());  // nothing left to launch later
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(f.messages.shown().size(), 2);
    EXPECT_EQ(f.messages.lastText(), QStringLiteral("refill failed"));
}

// A window that fills rows in a transaction reads them into memory at Preview and rolls back;
// the tick renders those rows, with the selection evaluated in memory.
TEST(ReportLaunch, DeferredLaunchRendersRowsReadAtPreview)
{
    const testing_support::Deadline deadline("the report's launch");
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
        CompanyBuilder(f.db()).account(QStringLiteral("001-0777"), QStringLiteral("WORK ROW"), QStringLiteral("001"));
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
