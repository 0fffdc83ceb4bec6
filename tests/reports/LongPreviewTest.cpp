// A long report's preview reads every row before it shows and lets go of the company file, so
// another user's write commits while it is open; Cancel of its long work (the last page, a PDF,
// a print) leaves it as it was and writes nothing; print and PDF draw the preview's own pages;
// a reading of the rows that stops halfway is never taken for their end.
#include "Deadline.h"
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "PdfText.h"
#include "WindowDriver.h"
#include "core/Error.h"
#include "db/Connection.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPreview.h"
#include "ui/WorkProgress.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace reports;
using reports_test::squeezedPdfPages;

namespace {

constexpr int LongRows = 200000;  // ANNA's report: some 5,000 pages
constexpr int ShortRows = 2500;   // BEN's: some 70 pages

// A ledger of three accounts with their names looked up, totals per account and for the report,
// a running balance, the page count in every footer and a column that wraps (its texts measured
// as the pages are laid out, which makes the layout of a long report take seconds).
const char* Ledger = R"json({
  "format": 1,
  "source": {"table": "tbl03LedgerS", "userColumn": "tuser",
             "lookups": [{"name": "AccountName", "table": "tblChartOfAccount", "column": "tName",
                          "key": "tCustcode", "matches": "AcctId"}],
             "orderBy": ["AcctId", "tdate", "VoucherNo"]},
  "pageHeader": [{"text": "{title}", "bold": true}],
  "pageFooter": [{"text": "Page {page} of {pages}"}],
  "groups": [{"by": "AcctId", "header": [{"text": "{field:AcctId} {field:AccountName}"}],
              "footer": [{"text": "{count} entries"}], "totals": true}],
  "columns": [{"field": "tdate", "title": "Date", "width": 22, "format": "date"},
              {"field": "VoucherNo", "title": "Voucher", "width": 26},
              {"field": "Description", "title": "Particulars", "width": 62, "wrap": true},
              {"field": "Amount", "title": "Amount", "width": 30, "format": "money", "total": true},
              {"title": "Balance", "width": 30, "running": {"add": ["Amount"], "reset": "group"}}],
  "grandTotals": true
})json";

struct LongBook : testing_support::AppFixture {
    // A report launched here that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    LongBook()
    {
        // Written set-based, out of the report's order (its statement sorts them).
        const auto rows = [&](const char* user, int count) {
            db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
                                     "INSERT INTO tbl03LedgerS (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                     "SELECT '25' || (10 + i % 3) || (10 + (i * 7) % 19), '002-900' || (i % 3), "
                                     "'J' || (1000000 + i), 'Entry ' || i, (i % 97) - 40.25, :user FROM n"),
                      {{QStringLiteral(":last"), count - 1}, {QStringLiteral(":user"), QString::fromLatin1(user)}});
        };
        rows("ANNA", LongRows);
        rows("BEN", ShortRows);
        testing_support::CompanyBuilder chart(db());
        for (int a = 0; a < 3; ++a)
            chart.account(QStringLiteral("002-900%1").arg(a), QStringLiteral("ACCOUNT %1").arg(a), QStringLiteral("002"),
                          {.type = QStringLiteral("EXPENSES")});
    }
    std::shared_ptr<PreparedReport> prepare(const char* user)
    {
        ReportContext ctx;
        ctx.user = QString::fromLatin1(user);
        ctx.title = QStringLiteral("Ledger of %1").arg(ctx.user);
        return prepareReport(state->CompanyDb, ReportDefinition::fromJson(Ledger, QStringLiteral("test")), {}, {}, ctx);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

// A PDF writer set up as the report's own PDF is.
void setUp(const PreparedReport& report, QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    report.setUpPage(device);
}

// The text of one page of a layout, drawn alone into a PDF file.
QString pageText(const PreparedReport& report, const ReportLayout& layout, int page, const QString& path)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(PageDpi);
        setUp(report, writer);
        QPainter painter(&writer);
        layout.drawPage(page, painter);
    }
    const QStringList pages = squeezedPdfPages(path);
    return pages.isEmpty() ? QString() : pages.first();
}

// The last page of the report laid out afresh, and the number of pages.
std::pair<QString, int> freshLastPage(const PreparedReport& report, const QString& path)
{
    QPdfWriter writer(path + QStringLiteral(".device"));
    writer.setResolution(PageDpi);
    setUp(report, writer);
    ReportLayout layout(report, writer);
    EXPECT_TRUE(layout.advance());
    return {pageText(report, layout, layout.pagesKnown(), path), layout.pagesKnown()};
}

}  // namespace

// The preview as showPrintPreview shows it (prepared, then shown): another program's writer
// commits at once, without waiting a moment for the file, whatever the preview still lays out in
// the background.
TEST(LongPreview, ShownPreviewKeepsNoOtherWriterWaiting)
{
    LongBook f;
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
    other.setDatabaseName(f.companyPath);
    other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    ASSERT_TRUE(other.open());
    db::runNoStoredTriggers(other);  // another copy of this program
    const auto store = [&] {
        QSqlQuery q(other);
        const bool stored = q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                            q.exec(QStringLiteral("INSERT INTO tbl02Statement (tdate, tuser) VALUES ('250101', 'OTHER')")) &&
                            q.exec(QStringLiteral("COMMIT"));
        if (stored) return QString();
        const QString error = q.lastError().text();
        q.exec(QStringLiteral("ROLLBACK"));
        return error.isEmpty() ? QStringLiteral("refused") : error;
    };
    EXPECT_EQ(store().toStdString(), "");  // its quiet time: nobody else at work

    {
        const auto report = f.prepare("ANNA");
        ReportPreview preview(*report, nullptr, f.messages, f.env.get());
        preview.prepare();
        preview.show();
        EXPECT_EQ(preview.layout().rowsRead(), size_t(LongRows));
        EXPECT_EQ(store().toStdString(), "");
        QTest::qWait(50);  // the background layout at work
        EXPECT_EQ(store().toStdString(), "");
    }
    other.close();
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

// Cancel of the last page (End), of a PDF or of a print, whether while the pages are laid out or
// while they are drawn: the preview keeps every row and the pages it had, shows no notice and
// stays open; no file is written under the name or beside it. End afterwards reaches the true
// last page with the grand total of every row.
TEST(LongPreview, CancelOfLongWorkLeavesThePreviewAsItWas)
{
    LongBook f;
    const auto report = f.prepare("ANNA");
    const auto [lastPage, pages] = freshLastPage(*report, f.path(QStringLiteral("fresh.pdf")));
    ASSERT_TRUE(lastPage.contains(QStringLiteral("GrandTotal")));
    const QDir out(f.path(QStringLiteral("out")));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    const QString target = out.filePath(QStringLiteral("ledger.pdf"));

    enum class When { AtOnce, Drawing };
    struct Case {
        const char* what;
        When when;
        std::function<bool(ReportPreview&)> run;  // true: the work ran to its end
    };
    const auto end = [](ReportPreview& p) {
        QTest::keyClick(p.view(), Qt::Key_End);
        return p.layout().complete();
    };
    const auto pdf = [&](ReportPreview& p) { return p.savePdf(target); };
    const auto print = [&](ReportPreview& p) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(PageDpi);
        setUp(*report, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return p.printOn(printer);
    };
    const Case cases[] = {{"End", When::AtOnce, end},
                          {"PDF while laying out", When::AtOnce, pdf},
                          {"PDF while drawing", When::Drawing, pdf},
                          {"Print while drawing", When::Drawing, print}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportPreview preview(*report, nullptr, f.messages, f.env.get());
        preview.prepare();
        preview.show();
        preview.setProgressDelay(0);
        const size_t rows = preview.layout().rowsRead();
        const int known = preview.layout().pagesKnown();
        // The first page as shown, but for its page count ("…" until every page is laid out).
        const auto firstPage = [&] {
            return pageText(*report, preview.layout(), 1, f.path(QStringLiteral("first.pdf")))
                .remove(QRegularExpression(QStringLiteral("Page1of\\S*$")))
                .toStdString();
        };
        const std::string first = firstPage();

        testing_support::WindowDriver driver(*f.env);
        int cancels = 0;
        driver.onEveryShow = [&](const QString&, QDialog* d) {
            auto* progress = qobject_cast<QProgressDialog*>(d);
            if (!progress) return;
            const auto cancel = [progress, &cancels] {
                ++cancels;
                for (QPushButton* b : progress->findChildren<QPushButton*>()) b->click();
            };
            if (c.when == When::AtOnce) return cancel();
            // Once pages are drawn: the bar counts them then.
            auto* bar = progress->findChild<QProgressBar*>();
            QObject::connect(bar, &QProgressBar::valueChanged, d, [bar, cancel, &cancels](int page) {
                if (bar->maximum() > 0 && page > 0 && cancels == 0) cancel();
            });
        };
        EXPECT_FALSE(c.run(preview));
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(preview.isVisible());
        EXPECT_TRUE(preview.failure().isEmpty()) << preview.failure().toStdString();
        EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
        EXPECT_TRUE(out.entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(preview.layout().rowsRead(), rows);
        EXPECT_GE(preview.layout().pagesKnown(), known);
        EXPECT_EQ(firstPage(), first);

        // Able to go on: End reaches the last page of every row.
        driver.onEveryShow = {};
        EXPECT_TRUE(end(preview));
        EXPECT_EQ(preview.layout().pagesKnown(), pages);
        EXPECT_EQ(preview.currentPage(), pages);
        EXPECT_EQ(pageText(*report, preview.layout(), pages, f.path(QStringLiteral("last.pdf"))).toStdString(),
                  lastPage.toStdString());
    }
}

// Print and PDF of a preview whose pages are laid out draw those pages: their progress has no
// stage of laying out (a moving bar), only the pages drawn, and the text is a fresh rendering's.
// Paper of another orientation chosen in the print dialog lays the pages out again for it.
TEST(LongPreview, PrintAndPdfDrawThePreviewsOwnPages)
{
    LongBook f;
    const auto report = f.prepare("BEN");
    const QString fresh = f.path(QStringLiteral("fresh.pdf"));
    report->writePdf(fresh);
    const QStringList portrait = squeezedPdfPages(fresh);
    ASSERT_GE(portrait.size(), 40);
    const auto printer = [&](QPrinter& p, const QString& path, QPageLayout::Orientation orientation) {
        p.setResolution(PageDpi);
        setUp(*report, p);
        p.setPageOrientation(orientation);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(path);
    };
    QStringList landscape;
    {
        QPrinter p(QPrinter::HighResolution);
        printer(p, fresh, QPageLayout::Landscape);
        report->render(p);
    }
    landscape = squeezedPdfPages(fresh);
    ASSERT_NE(landscape.size(), portrait.size());

    const QString target = f.path(QStringLiteral("out.pdf"));
    struct Case {
        const char* what;
        std::function<bool(ReportPreview&)> run;
        bool laidOutAgain;
        const QStringList& pages;
    };
    const auto printOn = [&](QPageLayout::Orientation orientation) {
        return [&, orientation](ReportPreview& preview) {
            QPrinter p(QPrinter::HighResolution);
            printer(p, target, orientation);
            return preview.printOn(p);
        };
    };
    const Case cases[] = {{"PDF", [&](ReportPreview& p) { return p.savePdf(target); }, false, portrait},
                          {"Print", printOn(QPageLayout::Portrait), false, portrait},
                          {"Print on landscape paper", printOn(QPageLayout::Landscape), true, landscape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        ReportPreview preview(*report, nullptr, f.messages, f.env.get());
        preview.prepare();
        preview.show();
        QTest::keyClick(preview.view(), Qt::Key_End);
        ASSERT_TRUE(preview.layout().complete());
        preview.setProgressDelay(0);
        // The stages the progress shows, by the ends of its bar (0: a moving bar).
        QList<int> stages;
        testing_support::WindowDriver driver(*f.env);
        driver.onEveryShow = [&](const QString&, QDialog* d) {
            auto* bar = d->findChild<QProgressBar*>();
            if (!bar) return;
            stages << bar->maximum();
            QObject::connect(bar, &QProgressBar::valueChanged, d, [&, bar] { stages << bar->maximum(); });
        };
        EXPECT_TRUE(c.run(preview));
        ASSERT_FALSE(stages.isEmpty());
        EXPECT_EQ(stages.contains(0), c.laidOutAgain) << testing::PrintToString(std::vector<int>(stages.begin(), stages.end()));
        EXPECT_EQ(squeezedPdfPages(target), c.pages);
        EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
    }
}

// A reading of the report's rows that stops halfway (the progress tick's Cancel, or a fault of
// the file) raises, and every later reading raises too: the rows read so far are never taken for
// all of them, and a layout on them fails instead of ending early.
TEST(LongPreview, InterruptedReadingIsNeverTheEndOfTheRows)
{
    LongBook f;
    const auto report = f.prepare("ANNA");
    const auto rows = report->rows().open();
    db::Connection* db = report->rows().connection();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(rows->fetch(RowBatch));
    int ticks = 0;
    db->setProgressTick([&] { return ++ticks < 3; });
    EXPECT_THROW(
        {
            while (rows->fetch(RowBatch)) {}
        },
        core::Cancelled);
    db->setProgressTick({});
    EXPECT_FALSE(rows->atEnd());
    EXPECT_LT(rows->size(), size_t(LongRows));
    EXPECT_THROW(rows->fetch(RowBatch), core::Error);
    EXPECT_FALSE(rows->atEnd());

    QPdfWriter writer(f.path(QStringLiteral("part.pdf")));
    setUp(*report, writer);
    ReportLayout layout(*report, writer, rows);
    EXPECT_THROW(layout.advance(), core::Error);
    EXPECT_FALSE(layout.complete());
}
