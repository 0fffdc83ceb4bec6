// The report engine beyond the chart of accounts: the grouped per-user report of the
// definitions' README (so the documented example stays true) and the print preview.
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "WindowDriver.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "reports/engine/ReportControl.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPreview.h"
#include "ui/WorkProgress.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <limits>

namespace {

QByteArray readmeExample()
{
    QFile f(QStringLiteral(KORVANA_SOURCE_DIR "/resources/reports/README.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const qsizetype section = text.indexOf("## Example: a grouped report");
    const qsizetype start = text.indexOf("```json\n", section) + 8;
    const qsizetype end = text.indexOf("```", start);
    return text.mid(start, end - start);
}

QString pdfText(const QString& path)
{
    QPdfDocument doc;
    EXPECT_EQ(doc.load(path), QPdfDocument::Error::None);
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) pages << doc.getAllText(i).text();
    return pages.join(u'\n');
}

// The README's example as dt/03rptLedgerS.rpt, previewed by ANNA.
void installReadmeExample(testing_support::AppFixture& f)
{
    f.state->CurrentUser = QStringLiteral("ANNA");
    QDir(f.dir.path()).mkpath(QStringLiteral("dt"));
    QFile def(QDir(f.dir.path()).filePath(QStringLiteral("dt/03rptLedgerS.rpt")));
    ASSERT_TRUE(def.open(QIODevice::WriteOnly));
    def.write(readmeExample());
}

}  // namespace

TEST(ReportEngine, GroupedPerUserReportWithTotalsAndRunningBalance)
{
    testing_support::AppFixture f;
    ASSERT_NO_FATAL_FAILURE(installReadmeExample(f));
    struct Row {
        const char* date;
        const char* account;
        const char* voucher;
        const char* text;
        const char* amount;
        const char* user;
    };
    const Row rows[] = {
        {"250305", "020001", "J250305001", "Stationery", "100", "ANNA"},
        {"250301", "020001", "J250301001", "Printer paper", "50.25", "ANNA"},
        {"250302", "050001", "J250302001", "Counter sale", "-300", "ANNA"},
        {"250303", "020001", "J250303001", "Someone else's row", "999", "BEN"},
    };
    for (const Row& r : rows)
        f.db().exec(QStringLiteral("INSERT INTO tbl03LedgerS (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                   "VALUES (:d, :a, :v, :t, :m, :u)"),
                    {{":d", r.date}, {":a", r.account}, {":v", r.voucher}, {":t", r.text}, {":m", r.amount}, {":u", r.user}});

    reports::ReportControl control(*f.state);
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("ledger.pdf"));
    control.setPresenter([&](const reports::PreparedReport& r) { r.writePdf(pdf); });
    // Even an empty selection reads only the current user's rows.
    ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Ledger Summary"), QStringLiteral("03rptLedgerS"),
                                      {QStringLiteral("Pad='0'"), QStringLiteral("DateFrom =  'From  '+'01-Mar-25'+ ' To ' "),
                                       QStringLiteral("DateTo =  '31-Mar-25'")}))
        << f.messages.lastText().toStdString();
    const QString text = pdfText(pdf);
    for (const char* expected : {"Ledger Summary", "From 01-Mar-25 To 31-Mar-25", "020001 PURCHASE", "050001 SALES", "01-Mar-25",
                                 "Printer paper 50.25 50.25", "Stationery 100.00 150.25", "2 entries", "150.25",
                                 "Counter sale -300.00 -300.00", "Grand Total -149.75", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Someone else")));
    EXPECT_LT(text.indexOf(QStringLiteral("Printer paper")), text.indexOf(QStringLiteral("Stationery")));
    EXPECT_TRUE(f.messages.shown().isEmpty());

    // A fixed condition of the definition holds together with the caller's selection.
    QByteArray withWhere = readmeExample();
    withWhere.replace("\"userColumn\": \"tuser\",", "\"userColumn\": \"tuser\", \"where\": \"{tbl03LedgerS.Amount} > 0\",");
    {
        QFile def(QDir(f.dir.path()).filePath(QStringLiteral("dt/03rptLedgerS.rpt")));
        ASSERT_TRUE(def.open(QIODevice::WriteOnly | QIODevice::Truncate));
        def.write(withWhere);
    }
    ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Ledger Summary"), QStringLiteral("03rptLedgerS"),
                                      {QStringLiteral("Pad='0'")}, QStringLiteral("{tbl03LedgerS.tdate} >= '250302'")))
        << f.messages.lastText().toStdString();
    const QString filtered = pdfText(pdf);
    EXPECT_TRUE(filtered.contains(QStringLiteral("Stationery")));
    EXPECT_FALSE(filtered.contains(QStringLiteral("Printer paper")));  // before the selection's date
    EXPECT_FALSE(filtered.contains(QStringLiteral("Counter sale")));   // left out by the definition
    EXPECT_FALSE(filtered.contains(QStringLiteral("Someone else")));
}

// What is printed adds up as printed: a row of a part of a cent shows rounded half-even to the
// cent, and the running balance, the group total and the grand total under it add the rows as
// shown (1.625 + 1.625 printed 1.62 and 1.62 runs to 3.24, not 3.25; 0.335 three times to 1.02,
// not 1.00 or 1.01).
TEST(ReportEngine, TotalsAndRunningBalancesAddTheRowsAsShown)
{
    testing_support::AppFixture f;
    ASSERT_NO_FATAL_FAILURE(installReadmeExample(f));
    const std::pair<const char*, const char*> rows[] = {
        {"Half A", "1.625"}, {"Half B", "1.625"}, {"Third A", "0.335"}, {"Third B", "0.335"}, {"Third C", "0.335"}};
    int day = 1;
    for (const auto& [text, amount] : rows)
        f.db().exec(QStringLiteral("INSERT INTO tbl03LedgerS (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                   "VALUES (:d, '020001', :v, :t, :m, 'ANNA')"),
                    {{":d", QStringLiteral("2503%1").arg(day, 2, 10, QLatin1Char('0'))},
                     {":v", QStringLiteral("J%1").arg(day++)},
                     {":t", QString::fromLatin1(text)},
                     {":m", QString::fromLatin1(amount)}});
    reports::ReportControl control(*f.state);
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("ledger.pdf"));
    control.setPresenter([&](const reports::PreparedReport& r) { r.writePdf(pdf); });
    ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Ledger Summary"), QStringLiteral("03rptLedgerS"),
                                      {QStringLiteral("Pad='0'")}))
        << f.messages.lastText().toStdString();
    const QString text = pdfText(pdf);
    for (const char* expected : {"Half A 1.62 1.62", "Half B 1.62 3.24", "Third A 0.34 3.58", "Third B 0.34 3.92",
                                 "Third C 0.34 4.26", "Grand Total 4.26"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("5 entries\\s+4\\.26")))) << text.toStdString();
}

// The chart of accounts report with `accounts` accounts more (600: a dozen pages), its
// definition in dt/.
void longChart(testing_support::AppFixture& f, int accounts = 600)
{
    QDir(f.dir.path()).mkpath(QStringLiteral("dt"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(":/reports/01rptCOA.rpt"), QDir(f.dir.path()).filePath(QStringLiteral("dt/01rptCOA.rpt"))));
    db::DbTransaction t(f.db());
    testing_support::CompanyBuilder chart(f.db());
    for (int i = 1; i <= accounts; ++i)
        chart.account(QStringLiteral("002-%1").arg(10000 + i), QStringLiteral("EXPENSE ACCOUNT %1").arg(i), QStringLiteral("002"),
                      {.type = QStringLiteral("EXPENSES")});
    t.commit();
}

// Without a presenter the report opens in the print preview: maximised, with the title and the
// page count; the page keys move from page to page, the page box jumps, only the pages near the
// view are held as images however many are looked at, and Esc closes it.
TEST(ReportEngine, PreviewIsMaximisedTitledAndPagedByItsKeys)
{
    testing_support::AppFixture f;
    longChart(f);
    reports::ReportControl control(*f.state);
    QString title, count;
    bool maximised = false;
    int pages = 0, held = 0;
    QList<int> visited;
    const testing_support::PreviewCloser closer([&](QDialog& d) {
        title = d.windowTitle();
        maximised = d.windowState().testFlag(Qt::WindowMaximized);
        auto* preview = qobject_cast<reports::ReportPreview*>(&d);
        ASSERT_NE(preview, nullptr);
        pages = preview->layout().pagesKnown();
        count = d.findChild<QLabel*>(QStringLiteral("pageCount"))->text();
        auto* box = d.findChild<QSpinBox*>(QStringLiteral("pageBox"));
        QWidget* view = preview->view();
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(view, key);
            visited << box->value();
        };
        visited << box->value();
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_PageUp}) press(key);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
        visited << preview->currentPage();
        // Every page looked at once: the images held stay few.
        view->setFocus();
        press(Qt::Key_Home);
        for (int n = 2; n <= pages; ++n) {
            QTest::keyClick(view, Qt::Key_PageDown);
            QCoreApplication::processEvents();
            held = std::max(held, preview->view()->pagesHeld());
        }
        visited << box->value();
        testing_support::pressEsc(view);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                      {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")}));
    EXPECT_EQ(title, QStringLiteral("Chart of Accounts"));
    EXPECT_TRUE(maximised);
    ASSERT_GE(pages, 10);
    EXPECT_EQ(count, QStringLiteral("of %1").arg(pages));
    EXPECT_EQ(visited, (QList<int>{1, 2, pages, pages, 1, 1, 3, 1, pages}));
    EXPECT_GT(held, 0);
    EXPECT_LE(held, 6);
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

// The preview fits a screen 1,366 pixels wide, also while a long report's count of rows read
// shows, with its Close button and its scroll bar on the screen and the page as wide as the
// view; narrowed as far as it goes, every button of its bar still shows its whole caption.
TEST(ReportEngine, PreviewFitsANarrowScreenWithEveryCaptionWhole)
{
    testing_support::AppFixture f;
    longChart(f, 100);
    reports::ReportControl control(*f.state);
    control.setPresenter([&](const reports::PreparedReport& r) {
        reports::ReportPreview preview(r, nullptr, f.messages, f.env.get());
        preview.prepare();
        preview.findChild<QLabel*>(QStringLiteral("status"))
            ->setText(QStringLiteral("Laying out: 1,234,000 / 1,234,567 rows"));
        preview.resize(1366, 768);
        preview.show();
        QCoreApplication::processEvents();
        const auto within = [&](QWidget* w) {
            const QRect area(w->mapTo(&preview, QPoint(0, 0)), w->size());
            return w->isVisible() && preview.rect().contains(area);
        };
        EXPECT_EQ(preview.width(), 1366);
        EXPECT_TRUE(within(preview.findChild<QPushButton*>(QStringLiteral("cmdClose"))));
        EXPECT_TRUE(within(preview.view()->verticalScrollBar()));
        EXPECT_EQ(preview.view()->horizontalScrollBar()->maximum(), 0);  // at Fit Width

        preview.resize(preview.minimumSizeHint().width(), 600);
        QCoreApplication::processEvents();
        EXPECT_LE(preview.width(), 1024);
        for (QPushButton* b : preview.findChildren<QPushButton*>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(within(b));
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            EXPECT_GE(contents.width(), b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')));
        }
        preview.reject();
    });
    ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                      {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")}));
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
}

// The Save as PDF chooser proposes the title as the file name in the folder the last PDF was
// saved in, or the user's documents folder, or the home folder: never in the folder the program
// was started from, and never in a folder that is not there (the chooser would open in the
// current folder instead).
TEST(ReportEngine, PdfChooserStartsInTheLastPdfFolderOrTheDocumentsFolderNeverTheCurrentOne)
{
    QTemporaryDir home, started;
    ASSERT_TRUE(home.isValid() && started.isValid());
    const QByteArray wasHome = qgetenv("HOME"), wasConfig = qgetenv("XDG_CONFIG_HOME");
    const QString wasCurrent = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QDir::setCurrent(started.path());
    const QDir homeDir(home.path());
    ASSERT_TRUE(homeDir.mkpath(QStringLiteral("last")));
    const QString last = homeDir.filePath(QStringLiteral("last"));
    const QString documents = homeDir.filePath(QStringLiteral("Documents"));
    const QString title = QStringLiteral("Sale: March/April");
    const struct {
        const char* what;
        QString lastFolder;
        bool documentsThere;
        QString folder;
    } cases[] = {
        {"the last PDF's folder", last, false, last},
        {"none saved yet", QString(), true, documents},
        {"none saved yet, no documents folder", QString(), false, home.path()},
        {"the last PDF's folder removed", homeDir.filePath(QStringLiteral("gone")), false, home.path()},
        {"a folder named relative to the current one", QStringLiteral("."), false, home.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.documentsThere) ASSERT_TRUE(homeDir.mkpath(QStringLiteral("Documents")));
        else homeDir.rmdir(QStringLiteral("Documents"));
        const QString proposed = reports::proposedPdfPath(title, c.lastFolder);
        EXPECT_EQ(QFileInfo(proposed).absolutePath(), QDir(c.folder).absolutePath());
        EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("Sale_ March_April.pdf"));
    }
    QDir::setCurrent(wasCurrent);
    qputenv("HOME", wasHome);
    if (!wasConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", wasConfig);
}

// The preview's PDF shows its progress (here at once). Cancel or Esc while the pages are being
// written leaves no file under the chosen name, an earlier file of that name as it was, and
// nothing beside it; left alone, the whole PDF takes the name.
TEST(ReportEngine, CancelledPdfLeavesNoFile)
{
    testing_support::AppFixture f;
    longChart(f, 3000);
    const QDir folder(QDir(f.dir.path()).filePath(QStringLiteral("out")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    const auto files = [&] { return folder.entryList(QDir::Files | QDir::Hidden); };
    const auto cancelByButton = [](QProgressDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>()) b->click();
    };
    const auto cancelByEsc = [](QProgressDialog& d) { testing_support::pressEsc(&d); };
    struct Case {
        const char* what;
        std::function<void(QProgressDialog&)> cancel;  // none: left alone
        QByteArray earlier;                            // a file of the name before (empty: none)
    };
    const Case cases[] = {
        {"Cancel", cancelByButton, {}}, {"Esc over an earlier file", cancelByEsc, "earlier"}, {"left alone", nullptr, "earlier"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (!c.earlier.isEmpty()) {
            QFile e(path);
            ASSERT_TRUE(e.open(QIODevice::WriteOnly));
            e.write(c.earlier);
        }
        testing_support::WindowDriver driver(*f.env);
        int pagesWritten = 0;
        driver.onEveryShow = [&](const QString&, QDialog* d) {
            auto* progress = qobject_cast<QProgressDialog*>(d);
            if (!progress || !c.cancel) return;
            // Cancelled once pages are in the file: the bar counts them while they are drawn.
            auto* bar = progress->findChild<QProgressBar*>();
            QObject::connect(bar, &QProgressBar::valueChanged, d, [&, progress, bar](int page) {
                if (bar->maximum() == 0 || page == 0 || pagesWritten > 0) return;
                pagesWritten = page;
                c.cancel(*progress);
            });
        };
        reports::ReportControl control(*f.state);
        int pages = 0;
        control.setPresenter([&](const reports::PreparedReport& r) {
            reports::ReportPreview preview(r, nullptr, f.messages, f.env.get());
            preview.prepare();
            pages = preview.layout().pagesKnown();
            preview.setProgressDelay(0);
            preview.savePdf(path);
        });
        ASSERT_TRUE(reports::LaunchReport(control, QStringLiteral("Chart of Accounts"), QStringLiteral("01rptCOA"),
                                          {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")}));
        EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
        EXPECT_EQ(driver.shown, QStringList{QString::fromLatin1(ui::WorkProgress::WindowName)});
        ASSERT_GE(pages, 50);
        if (c.cancel) {
            EXPECT_GT(pagesWritten, 0);
            EXPECT_LT(pagesWritten, pages);
            EXPECT_EQ(files(), c.earlier.isEmpty() ? QStringList() : QStringList{QStringLiteral("chart.pdf")});
            if (!c.earlier.isEmpty()) {
                QFile e(path);
                ASSERT_TRUE(e.open(QIODevice::ReadOnly));
                EXPECT_EQ(e.readAll(), c.earlier);
            }
        } else {
            EXPECT_EQ(files(), QStringList{QStringLiteral("chart.pdf")});
            QPdfDocument doc;
            ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
            EXPECT_EQ(doc.pageCount(), pages);
        }
    }
}

// A receipt-roll paper of the definition's own size, and fields that are no column shown with a
// named format in band lines; a format name the engine does not know is refused before anything
// shows.
TEST(ReportEngine, PaperSizeAndFormattedFieldsInLines)
{
    testing_support::AppFixture f;
    testing_support::CompanyBuilder(f.db()).account(QStringLiteral("001-0009"), QStringLiteral("TILL FLOAT"),
                                                    QStringLiteral("001"), {.opening = QStringLiteral("1234.5")});
    const QByteArray slip = R"({
      "format": 1,
      "source": {"table": "tblChartOfAccount", "where": "{tblChartOfAccount.tCustcode} = '001-0009'"},
      "formulas": {"Disc": {"default": "0"}},
      "page": {"size": {"width": 80, "height": 150}, "margin": 4},
      "groups": [{"by": "tCustcode", "totals": false,
                  "footer": ["Opening {field:nOpnBal:money}", "Plain {field:nOpnBal}", "Level {field:nLevel:integer}"]}],
      "columns": [{"field": "tName", "title": "Item", "width": 60}],
      "reportFooter": ["Net {calc:sum(nOpnBal) - formula(Disc) + 0.25 - field(nLevel)}"]
    })";
    QStringList formulas = {QStringLiteral("Disc = '200'")};
    const auto prepare = [&](const QByteArray& json, const QString& selection = {}) {
        return reports::prepareReport(f.state->CompanyDb, reports::ReportDefinition::fromJson(json, QStringLiteral("test")),
                                      formulas, selection, {});
    };
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("slip.pdf"));
    prepare(slip)->writePdf(pdf);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    EXPECT_NEAR(doc.pagePointSize(0).width(), 80 / 25.4 * 72, 1.0);
    EXPECT_NEAR(doc.pagePointSize(0).height(), 150 / 25.4 * 72, 1.0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Opening 1,234.50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Plain 1234.5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Level 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Net 1,033.75"))) << text.toStdString();  // 1234.5 - 200 + 0.25 - 1

    // A calculation outside its grammar, or with a formula that holds no amount, is refused.
    for (const char* calc : {"sum(nOpnBal) formula(Disc)", "sum(nOpnBal) * 2", "sum(nosuch)", "formula(Nosuch)", ""}) {
        SCOPED_TRACE(calc);
        QByteArray bad = slip;
        bad.replace("sum(nOpnBal) - formula(Disc) + 0.25 - field(nLevel)", calc);
        EXPECT_THROW(prepare(bad), core::Error);
    }
    formulas = {QStringLiteral("Disc = 'ten'")};
    EXPECT_THROW(prepare(slip), core::Error);
    formulas.clear();

    QByteArray badFormat = slip;
    badFormat.replace("nOpnBal:money", "nOpnBal:euro");
    EXPECT_THROW(prepare(badFormat), core::Error);
    QByteArray badPaper = slip;
    badPaper.replace(R"({"width": 80, "height": 150})", R"("A3")");
    EXPECT_THROW(prepare(badPaper), core::Error);

    // Rows held in memory: the caller's selection names the source's columns, not a lookup's.
    const QByteArray withLookup = R"({"format": 1, "source": {"table": "tblChartOfAccount",
        "lookups": [{"name": "HeadName", "table": "tblChartOfAccount", "column": "tName", "key": "tCustcode", "matches": "nParCode"}]},
        "columns": [{"field": "HeadName"}]})";
    const auto def = reports::ReportDefinition::fromJson(withLookup, QStringLiteral("test"));
    const auto rows = reports::fetchRows(f.db(), def, QString());
    const QString byHead = QStringLiteral("{tblChartOfAccount.HeadName} = 'ASSETS'");
    EXPECT_THROW(reports::prepareReport(f.state->CompanyDb, def, {}, byHead, {}), core::Error);
    EXPECT_THROW(reports::prepareReport(f.state->CompanyDb, def, {}, byHead, {}, rows), core::Error);
    EXPECT_NO_THROW(
        reports::prepareReport(f.state->CompanyDb, def, {}, QStringLiteral("{tblChartOfAccount.nParCode} = '001'"), {}, rows));
}

namespace {
// The chart's names, as a report ready to be drawn.
std::shared_ptr<reports::PreparedReport> chartNames(testing_support::AppFixture& f)
{
    return reports::prepareReport(
        f.state->CompanyDb,
        reports::ReportDefinition::fromJson(
            R"({"format": 1, "source": {"table": "tblChartOfAccount"}, "columns": [{"field": "tName"}]})", QStringLiteral("test")),
        {}, {}, {});
}
}  // namespace

// A PDF holds figures of the books: a new one is its owner's only, whatever the umask lets a new
// file have; one written over an earlier file keeps the permissions its owner gave that file.
TEST(ReportEngine, ANewPdfIsItsOwnersOnlyAndAReplacedOneKeepsItsPermissions)
{
    testing_support::AppFixture f;
    const auto report = chartNames(f);
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("chart.pdf"));
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 07777u;
    };
    const mode_t umaskBefore = ::umask(022);
    report->writePdf(pdf);
    EXPECT_EQ(modeOf(pdf), 0600u);
    ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0644), 0);
    report->writePdf(pdf);
    EXPECT_EQ(modeOf(pdf), 0644u);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("ASSETS")));
    ::umask(umaskBefore);
}

// A PDF that cannot take its name says why, in the system's words: here a folder of that name
// holds a file.
TEST(ReportEngine, APdfThatCannotTakeItsNameSaysWhy)
{
    testing_support::AppFixture f;
    const auto report = chartNames(f);
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("taken.pdf"));
    ASSERT_TRUE(QDir(f.dir.path()).mkpath(QStringLiteral("taken.pdf/inside")));
    const QStringList files = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden);
    try {
        report->writePdf(pdf);
        FAIL() << "a folder holds the name";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("The PDF file \"%1\" cannot be written: %2").arg(pdf, QString::fromLocal8Bit(std::strerror(EISDIR))));
    }
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), files);  // nothing left beside it
}

// A stored value that is no amount: the launch fails with the error notice, naming the company
// file, its table or view, the field and the row where it has a key (the file's fault, not the
// definition's), before the preview opens, instead of showing an empty preview first. Opening
// balances beyond the amount range in the chart; the text 'abc' in a voucher's amount, read
// through the vouchers' view.
TEST(ReportEngine, AStoredValueThatIsNoAmountFailsBeforeThePreviewOpens)
{
    testing_support::AppFixture f;
    QDir(f.dir.path()).mkpath(QStringLiteral("dt"));
    for (const char* base : {"01rptCOA", "JourVoucher"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(base)),
                                QDir(f.dir.path()).filePath(QStringLiteral("dt/%1.rpt").arg(QLatin1String(base)))));
    for (const char* code : {"001-0001", "001-0002"})
        f.db().exec(QStringLiteral("INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel, nOpnBal) "
                                   "VALUES (:c, 'BIG', 'ASSETS', '001', 1, 900000000000000)"),
                    {{QStringLiteral(":c"), QString::fromLatin1(code)}});
    f.db().exec(QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Amount) "
                               "VALUES ('250301', '001-0001', '001-0002', '00001', 'J250301001', 'abc')"));
    struct Case {
        const char* base;
        QStringList formulas;
        QString says;
    };
    const Case cases[] = {
        {"01rptCOA",
         {QStringLiteral("Call ='1'"), QStringLiteral("Pad='1'")},
         QStringLiteral("900000000000000 in the amount column nOpnBal of its table tblChartOfAccount, in the row of tCustcode "
                        "\"001-0001\": that is past the amount limit (99,999,999,999.9999).")},
        {"JourVoucher",
         {QStringLiteral("Printed='1'")},
         QStringLiteral("\"abc\" in the amount column Amount of its view QrVOUCHER, in a row: that is no amount.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        f.messages.clear();
        reports::ReportControl control(*f.state);
        bool previewOpened = false;
        const testing_support::PreviewCloser closer([&](QDialog&) { previewOpened = true; });
        EXPECT_FALSE(reports::LaunchReport(control, QStringLiteral("Report"), QLatin1String(c.base), c.formulas));
        EXPECT_FALSE(previewOpened);
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.shown().last().style, 64);
        EXPECT_EQ(f.messages.lastText(),
                  QStringLiteral("The company file '%1' holds %2 The file is at fault, not the report definition.")
                      .arg(QDir::toNativeSeparators(f.state->CompanyDbPath), c.says));
    }
}

// The preview lays its pages out in the background while its PDF (or print) reads the same rows
// through the same statement, and the progress of either lets the other run in between: a
// reading started while the statement is halfway through a step waits for a later turn instead
// of stepping it from within (which lost and mixed up rows, or crashed). The rows read meanwhile
// are every row once, in order, as a reading of its own gives them.
TEST(ReportEngine, LayoutInTheBackgroundDoesNotStepIntoARowReadingHalfway)
{
    testing_support::AppFixture f;
    constexpr int Rows = 6000;  // more than the first reading takes
    {
        db::DbTransaction t(f.db());
        // Three accounts, their rows written out of the report's order (the statement sorts them).
        for (int i = 0; i < Rows; ++i)
            f.db().exec(QStringLiteral("INSERT INTO %1 (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                       "VALUES (:d, :a, :v, :t, :m, 'ANNA')")
                            .arg(QLatin1String(db::tables::LedgerSummary)),
                        {{":d", QStringLiteral("25%1").arg(101 + (i * 7) % 1100, 4, 10, QChar(u'0'))},
                         {":a", QStringLiteral("02000%1").arg(i % 3)},
                         {":v", QStringLiteral("J%1").arg(i, 6, 10, QChar(u'0'))},
                         {":t", QStringLiteral("Entry %1").arg(i)},
                         {":m", QString::number(i % 97 + 1)}});
        t.commit();
    }
    const auto def = reports::ReportDefinition::fromJson(readmeExample(), QStringLiteral("test"));
    reports::ReportContext ctx;
    ctx.user = QStringLiteral("ANNA");
    const auto prepare = [&] { return reports::prepareReport(f.state->CompanyDb, def, {}, QString(), ctx); };

    const auto report = prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    report->setUpPage(printer);
    reports::ReportLayout background(*report, printer);
    background.advance(1);
    ASSERT_LT(background.rowsRead(), size_t(Rows));
    // As the preview's pump does between the statement's steps (its progress window's events).
    db::Connection* db = report->rows().connection();
    ASSERT_NE(db, nullptr);
    int turns = 0;
    db->setProgressTick([&] {
        ++turns;
        background.advance(std::numeric_limits<int>::max(), 30);
        return true;
    });
    report->writePdf(QDir(f.dir.path()).filePath(QStringLiteral("shared.pdf")), nullptr, background.rows());
    db->setProgressTick({});
    EXPECT_GT(turns, 0);
    EXPECT_TRUE(background.advance());

    const auto alone = prepare()->rows().open();
    while (alone->fetch(4096)) {}
    const auto& shared = *background.rows();
    ASSERT_EQ(shared.size(), size_t(Rows));
    ASSERT_EQ(alone->size(), size_t(Rows));
    int differing = 0;
    for (size_t r = 0; r < size_t(Rows); ++r)
        for (int c = 0; c < report->rows().columns().size(); ++c)
            if (shared.value(r, c) != alone->value(r, c)) ++differing;
    EXPECT_EQ(differing, 0);
}
