// The layout pass and pages drawn on their own from its records give the same pages as drawing
// the whole report in one go; rows held in memory keep their values and take little room.
#include "Deadline.h"
#include "reports/engine/ReportLayout.h"
#include "Fixtures.h"
#include "PdfText.h"
#include "core/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRegularExpression>

using namespace reports;

namespace {

using reports_test::squeezedPdfPages;

// Documents with a wrapping column, a running balance per document, a wrapped note in a footer
// that stays together, page numbers of the document and of the print.
const char* Documents = R"json({
  "format": 1,
  "source": {"table": "tbl02Statement", "userColumn": "tuser", "orderBy": ["Status", "Description"]},
  "formulas": {"Note": {"default": ""}},
  "page": {"size": {"width": 110, "height": 100}, "margin": 5, "fontSize": 8},
  "reportHeader": ["ALL MEMOS"],
  "pageHeader": [{"text": "THE COMPANY", "letterhead": true}],
  "groups": [{"by": "Status", "document": true, "totals": true, "header": [{"text": "Memo {field:Status}"}],
              "footer": [{"text": "{formula:Note}", "wrap": true}, {"text": "SIGNED {count} {sum:Amount}"}]}],
  "columns": [{"field": "Description", "title": "Line", "width": 50, "wrap": true},
              {"field": "Amount", "title": "Amount", "width": 25, "format": "money", "total": true},
              {"title": "Balance", "width": 25, "running": {"add": ["Amount"], "reset": "group"}}],
  "grandTotals": true,
  "reportFooter": ["END OF ALL {count}"],
  "pageFooter": [{"text": "Page {docPage} of {docPages} ({page}/{pages})"}]
})json";

// Two levels of groups with totals, a group that starts a new page, bold rows and a debit and
// credit column.
const char* Groups = R"json({
  "format": 1,
  "source": {"table": "tbl02Statement", "userColumn": "tuser", "orderBy": ["Status", "CtrtID", "Description"]},
  "page": {"size": {"width": 150, "height": 110}, "margin": 6, "fontSize": 8},
  "pageHeader": [{"text": "LEDGER"}],
  "groups": [{"by": "Status", "newPage": true, "header": [{"text": "Kind {field:Status}", "bold": true}],
              "footer": [{"text": "Net {sum:Amount}"}]},
             {"by": "CtrtID", "header": [{"text": "Account {field:CtrtID}"}], "footer": [{"text": "{count} lines"}]}],
  "rowStyles": [{"when": "{tbl02Statement.Amount} > 40", "bold": true}],
  "columns": [{"field": "Description", "title": "Line", "width": 60},
              {"field": "Amount", "title": "In", "width": 30, "format": "money", "part": "debit", "total": true},
              {"field": "Amount", "title": "Out", "width": 30, "format": "money", "part": "credit", "total": true}],
  "grandTotals": true,
  "pageFooter": [{"text": "Page {page} of {pages}"}]
})json";

struct Book : testing_support::AppFixture {
    // A report launched here that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    Book()
    {
        // Documents of 1 to 30 lines; every fifth line's text is long enough to wrap.
        QString longText;
        for (int i = 1; i <= 25; ++i) longText += QStringLiteral("word%1 ").arg(i);
        int n = 0;
        for (const char* doc : {"A", "B", "C", "D", "E"}) {
            const int lines = 1 + (n * 7) % 30;
            for (int i = 0; i < lines; ++i, ++n)
                db().exec(QStringLiteral("INSERT INTO tbl02Statement (Status, CtrtID, Description, Amount, tuser) "
                                         "VALUES (:s, :c, :d, :a, 'ANNA')"),
                          {{":s", QString::fromLatin1(doc)},
                           {":c", QStringLiteral("C%1").arg(i % 3)},
                           {":d", QStringLiteral("L%1 ").arg(n, 3, 10, QLatin1Char('0')) + (n % 5 == 0 ? longText : QString())},
                           {":a", QString::number((n * 37) % 100 - 30)}});
        }
    }
    std::shared_ptr<PreparedReport> prepare(const char* json, const QStringList& formulas = {},
                                            const QString& user = QStringLiteral("ANNA"))
    {
        ReportContext ctx;
        ctx.user = user;
        ctx.title = QStringLiteral("Layout");
        return prepareReport(state->CompanyDb, ReportDefinition::fromJson(json, QStringLiteral("test")), formulas, {}, ctx);
    }
};

// The pages of the report drawn one by one from the layout's records, the last page first, on a
// PDF writer set up as writePdf() sets up its own; returned in page order.
QStringList pagesDrawnOnTheirOwn(const PreparedReport& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    report.setUpPage(writer);
    ReportLayout layout(report, writer);
    EXPECT_TRUE(layout.advance());
    QPainter painter(&writer);
    for (int n = layout.pagesKnown(); n >= 1; --n) {
        if (n != layout.pagesKnown()) writer.newPage();
        layout.drawPage(n, painter);
    }
    painter.end();
    QStringList pages = squeezedPdfPages(path);
    std::reverse(pages.begin(), pages.end());
    return pages;
}

}  // namespace

TEST(ReportLayout, PagesDrawnFromTheirRecordsMatchTheWholeReportDrawnInOneGo)
{
    Book f;
    QString note = QStringLiteral("NOTESTART");
    for (int i = 1; i <= 30; ++i) note += QStringLiteral(" note%1").arg(i);
    struct Case {
        const char* name;
        const char* json;
        QStringList formulas;
        int minPages;
    };
    const Case cases[] = {
        {"documents", Documents, {QStringLiteral("Note = '") + note + QStringLiteral(" NOTEEND'")}, 6},
        {"groups", Groups, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = f.prepare(c.json, c.formulas);
        const QString whole = QDir(f.dir.path()).filePath(QStringLiteral("whole.pdf"));
        report->writePdf(whole);
        const QStringList expected = squeezedPdfPages(whole);
        ASSERT_GE(expected.size(), c.minPages);
        const QStringList drawn = pagesDrawnOnTheirOwn(*report, QDir(f.dir.path()).filePath(QStringLiteral("own.pdf")));
        ASSERT_EQ(drawn.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(drawn[i], expected[i]) << "page " << i + 1;
    }
    // The documents' report shows what it should: a document's pages carry its header block and
    // their own numbers, and its footer stands whole on its last page.
    const QStringList pages = pagesDrawnOnTheirOwn(*f.prepare(Documents, {QStringLiteral("Note = 'N1 N2'")}),
                                                   QDir(f.dir.path()).filePath(QStringLiteral("own.pdf")));
    EXPECT_TRUE(pages.first().startsWith(QStringLiteral("ALLMEMOS")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("ENDOFALL")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("GrandTotal")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("(%1/%1)").arg(pages.size())));
}

// The first page can be drawn before the pass has reached the last row: it shows "…" for the
// page count until the count is known, and is otherwise the page the whole report has.
TEST(ReportLayout, FirstPageComesBeforeTheLastRowIsLaidOut)
{
    Book f;
    const auto report = f.prepare(Groups);
    const QString whole = QDir(f.dir.path()).filePath(QStringLiteral("whole.pdf"));
    report->writePdf(whole);
    const QStringList expected = squeezedPdfPages(whole);

    QPdfWriter writer(QDir(f.dir.path()).filePath(QStringLiteral("first.pdf")));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    report->setUpPage(writer);
    ReportLayout layout(*report, writer);
    EXPECT_FALSE(layout.advance(1));
    EXPECT_EQ(layout.pagesKnown(), 1);
    QPainter idle;
    EXPECT_THROW(layout.drawPage(2, idle), core::Error);
    {
        QPainter painter(&writer);
        layout.drawPage(1, painter);
    }
    const QStringList early = squeezedPdfPages(QDir(f.dir.path()).filePath(QStringLiteral("first.pdf")));
    ASSERT_EQ(early.size(), 1);
    QString withCount = early.first();
    withCount.replace(QStringLiteral("of…"), QStringLiteral("of%1").arg(expected.size()));
    EXPECT_NE(withCount, early.first());
    EXPECT_EQ(withCount, expected.first());

    EXPECT_TRUE(layout.advance());
    EXPECT_EQ(layout.pagesKnown(), expected.size());
    // An image of a page for the screen.
    const QImage image = layout.pageImage(expected.size(), 48);
    EXPECT_NEAR(image.width(), 150 / 25.4 * 48, 2);
    EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), 0u);
}

// A report without rows still has its one page, from the end of the report.
TEST(ReportLayout, ReportWithoutRowsHasOnePage)
{
    Book f;
    const auto report = f.prepare(Groups, {}, QStringLiteral("NOBODY"));
    const QString path = QDir(f.dir.path()).filePath(QStringLiteral("empty.pdf"));
    report->writePdf(path);
    const QStringList whole = squeezedPdfPages(path);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(pagesDrawnOnTheirOwn(*report, QDir(f.dir.path()).filePath(QStringLiteral("own.pdf"))), whole);
}

// A right-aligned total under a table narrower than the page ends where the figures of the
// table's last column end, not at the page's edge: the bank reconciliation's state total, the
// gross profit's footer lines and the transaction report's net of an account.
TEST(ReportLayout, RightAlignedTotalsEndUnderTheLastColumnsFigures)
{
    testing_support::AppFixture f;
    f.db().exec(QStringLiteral("INSERT INTO tblCashBankFlow (tdate, Description, TrnDesc, nOpenningBal, Amount, tuser) VALUES "
                               "('261214', 'D261214002', 'Sunrise Paper Mills', 1, 260, 'ANNA'), "
                               "('261214', 'R261214002', 'Greenfield School', 1, 350, 'ANNA')"));
    f.db().exec(QStringLiteral("INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tPRate, "
                               "nAmount, n1) VALUES ('260106', 'S260106001', 'I1', 'Pen', 'C-0001', 2, 10, 20, 4)"));
    f.db().exec(QStringLiteral("INSERT INTO tbl01Transaction (tdate, AcctId, Status, Amount, Description, CtrtID, TrnDesc, "
                               "VoucherNo, tuser, tRptUser) VALUES "
                               "('250301', 'C-0001', 'C', 100, 'R250301001', '006-001', 'in', '-', 'ANNA', 'ANNA'), "
                               "('250302', 'C-0001', 'C', -40, 'D250302001', '006-001', 'out', '-', 'ANNA', 'ANNA')"));
    struct Case {
        const char* base;
        QStringList formulas;
        const char* figure;  // in the last column
        QStringList totals;
    };
    const Case cases[] = {
        {"RptBankRec", {}, "350.00", {"Withheld total (2 cheque(s)): 610.00"}},
        {"07rptProfit", {"numDIS='3.50'"}, "12.00", {"Less discount on sale memos: 3.50", "Gross Profit: 8.50"}},
        {"11rptDailyTransaction", {}, "40.00", {"Net of CASH IN HAND: 60.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        ReportContext ctx;
        ctx.user = QStringLiteral("ANNA");
        ctx.title = QStringLiteral("Looks");
        const auto report = prepareReport(f.state->CompanyDb,
                                          ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(c.base))),
                                          c.formulas, {}, ctx);
        const QString path = QDir(f.dir.path()).filePath(QStringLiteral("looks.pdf"));
        report->writePdf(path);
        QPdfDocument doc;
        ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
        const QRectF figure = reports_test::pdfTextBounds(doc, 0, QLatin1String(c.figure));
        ASSERT_FALSE(figure.isEmpty());
        for (const QString& total : c.totals) {
            SCOPED_TRACE(total.toStdString());
            const QRectF shown = reports_test::pdfTextBounds(doc, 0, total);
            ASSERT_FALSE(shown.isEmpty()) << doc.getAllText(0).text().toStdString();
            EXPECT_NEAR(shown.right(), figure.right(), 1.0);
            EXPECT_GT(shown.top(), figure.top());
        }
    }
}

// A column heading a hair too wide for its column is drawn a little smaller and prints whole; one
// that would need more than a fifth off its size is cut short instead, so that no heading stands
// in a much smaller type than its neighbours.
TEST(ReportLayout, AHeadingShrinksByAtMostAFifth)
{
    Book f;
    const QString path = QDir(f.dir.path()).filePath(QStringLiteral("headings.pdf"));
    // The columns' widths: a share of what the heading takes at the page's size in bold, and the
    // blank of the cell on either side.
    QPdfWriter writer(path);
    writer.setResolution(PageDpi);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(8);
    bold.setBold(true);
    const QFontMetricsF metrics(bold, &writer);
    const auto width = [&](const char* heading, double share) {
        return QString::number(metrics.horizontalAdvance(QLatin1String(heading)) * share * 25.4 / PageDpi + 2, 'f', 2);
    };
    const QByteArray json = QStringLiteral(R"({"format": 1, "source": {"table": "tbl02Statement", "userColumn": "tuser"},
        "page": {"fontSize": 8},
        "columns": [{"field": "Description", "title": "QUANTITY", "width": %1},
                    {"field": "Status", "title": "PARTICULARS", "width": %2}]})")
                                .arg(width("QUANTITY", 0.85), width("PARTICULARS", 0.75))
                                .toUtf8();
    f.prepare(json.constData(), {}, QStringLiteral("NOBODY"))->writePdf(path);
    const QString page = squeezedPdfPages(path).value(0);
    EXPECT_TRUE(page.contains(QLatin1String("QUANTITY"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("PARTIC"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("PARTICULARS"))) << page.toStdString();
}

TEST(RowSet, ValuesReadBackAsAddedAndRepeatedValuesAreHeldOnce)
{
    RowSet rows({QStringLiteral("Text"), QStringLiteral("Number")});
    const QVariantList values[] = {
        {QStringLiteral("alpha"), QVariant(qlonglong(5))},
        {QString(), QVariant(5.0)},
        {QStringLiteral(""), QVariant(QMetaType(QMetaType::QString))},
        {QStringLiteral("alpha"), QVariant(int(7))},
        {QVariant(true), QVariant()},
        {QStringLiteral("\U0001F600 '"), QVariant(12.3456)},
    };
    for (const QVariantList& v : values) rows.append(v);
    ASSERT_EQ(rows.size(), std::size(values));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
            const QVariant& want = values[r][c];
            EXPECT_EQ(rows.value(r, c).typeId(), want.typeId());
            EXPECT_EQ(rows.value(r, c).isNull(), want.isNull());
            EXPECT_EQ(rows.value(r, c), want);
        }
    // Equal as QVariant compares: the same text, a whole number and a double of one value, a
    // null text and an empty one.
    EXPECT_TRUE(rows.same(0, 3, 0));
    EXPECT_TRUE(rows.same(0, 1, 1));
    EXPECT_TRUE(rows.same(1, 2, 0));
    EXPECT_FALSE(rows.same(0, 1, 0));
    EXPECT_FALSE(rows.same(0, 3, 1));
    EXPECT_EQ(rows.money(5, 1), core::Money::parse(u"12.3456"));
    EXPECT_EQ(rows.columnIndex(u"number"), 1);
    EXPECT_THROW(rows.requireColumn(u"nosuch", QStringLiteral("The rows")), core::Error);

    rows.addColumn(QStringLiteral("Twice"), [&](size_t r) { return (rows.money(r, 1) + rows.money(r, 1)).toVariant(); });
    rows.reorder({5, 4, 3, 2, 1, 0});
    EXPECT_EQ(rows.value(0, 0), values[5][0]);
    EXPECT_EQ(rows.money(0, 2), core::Money::parse(u"24.6912"));
    EXPECT_EQ(rows.value(5, 0), values[0][0]);

    // A hundred thousand rows of a few distinct values take a few bytes a cell.
    RowSet many({QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("Amount")});
    for (int i = 0; i < 100000; ++i)
        many.append({QStringLiteral("2503%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), QStringLiteral("ACCOUNT %1").arg(i % 50),
                     double(i % 500) / 4});
    many.finish();
    EXPECT_LT(many.memoryBytes(), 100000u * 3 * 5);
    EXPECT_EQ(many.value(99999, 1), QStringLiteral("ACCOUNT 49"));
    // Rows added after finish() still find the values held (same() tells one value from two).
    many.append({QStringLiteral("250301"), QStringLiteral("ACCOUNT 7"), 1.0});
    many.append({QStringLiteral("250399"), QStringLiteral("ACCOUNT 7"), 1.0});
    EXPECT_TRUE(many.same(0, 100000, 0));
    EXPECT_TRUE(many.same(7, 100001, 1));
    EXPECT_TRUE(many.same(4, 100000, 2));
    EXPECT_FALSE(many.same(100000, 100001, 0));
    EXPECT_EQ(many.value(100001, 0), QStringLiteral("250399"));

    // A column of nearly all different values keeps them as they come: equal values in it are
    // still the same, in order as before, whatever their kind.
    RowSet unique({QStringLiteral("Number"), QStringLiteral("Text")});
    const auto text = [](int i) { return QStringLiteral("V%1").arg(i) + (i % 2 ? QString(QChar(0x160)) : QString()); };
    for (int i = 0; i < 70000; ++i) unique.append({qlonglong(i), text(i)});
    unique.append({qlonglong(7), text(7)});
    unique.append({qlonglong(8), text(8)});
    const size_t last = unique.size() - 1;
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(unique.same(7, last - 1, c));
        EXPECT_TRUE(unique.same(8, last, c));
        EXPECT_FALSE(unique.same(7, last, c));
        EXPECT_EQ(unique.compare(8, last, c), 0);
        EXPECT_LT(unique.compare(7, last, c), 0);
    }
}
