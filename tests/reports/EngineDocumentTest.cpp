// Printed documents: a document longer than a page repeats its header block and column titles
// on every page and numbers its own pages; a launch drops the rows a window set in memory.
#include "Fixtures.h"
#include "PdfText.h"
#include "core/Error.h"
#include "reports/engine/ReportControl.h"
#include "reports/engine/ReportEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QRegularExpression>

using namespace reports;

namespace {

using reports_test::squeezedPdfPages;

// Documents by Status; a short page holds only a few lines.
const char* Definition = R"json({
  "format": 1,
  "source": {"table": "tbl02Statement", "userColumn": "tuser", "orderBy": ["Status", "Description"]},
  "page": {"size": {"width": 120, "height": 90}, "margin": 5, "fontSize": 8},
  "pageHeader": [{"text": "THE COMPANY"}],
  "groups": [{"by": "Status", "document": true, "totals": false,
              "header": [{"text": "Memo {field:Status}"}],
              "footer": [{"text": "End of {field:Status}"}]}],
  "columns": [{"field": "Description", "title": "Line", "width": 60},
              {"field": "Amount", "title": "Amount", "width": 40, "format": "money"}],
  "pageFooter": [{"text": "Page {docPage} of {docPages} ({page}/{pages})"}]
})json";

}  // namespace

// Document A's 40 lines run over several pages, and document B's 2 lines fit on one page. The
// PDF's text is read back page by page with no whitespace, so "THE COMPANY" is matched as
// "THECOMPANY".
TEST(ReportDocuments, EveryPageOfADocumentRepeatsItsHeaderAndNumbersItsOwnPages)
{
    testing_support::AppFixture f;
    // Descriptions are zero-padded, so A gets L000 to L039. The "Description" order then matches
    // the numbers, and every page's first line starts with "L0".
    const auto add = [&](const QString& doc, int lines) {
        for (int i = 0; i < lines; ++i)
            f.db().exec(
                QStringLiteral("INSERT INTO tbl02Statement (Status, Description, Amount, tuser) VALUES (:s, :d, 1, 'ANNA')"),
                {{":s", doc}, {":d", QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'))}});
    };
    // 40 lines cannot fit one 90-high page with 8-point text, so A spans several pages and the
    // whole report has at least four.
    add(QStringLiteral("A"), 40);
    add(QStringLiteral("B"), 2);
    // The user is matched against the source's "tuser" column.
    ReportContext ctx;
    ctx.user = QStringLiteral("ANNA");
    const auto report =
        prepareReport(f.state->CompanyDb, ReportDefinition::fromJson(Definition, QStringLiteral("test")), {}, {}, ctx);
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("docs.pdf"));
    report->writePdf(pdf);
    const QStringList pages = squeezedPdfPages(pdf);
    ASSERT_GE(pages.size(), 4);
    // Status order puts A first, and B takes only the last page, so A owns every page before it.
    // For example, with 5 pages docA is 4, and indices 0 to 3 belong to A.
    const int docA = int(pages.size()) - 1;  // B fits on one page
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QString& p = pages[i];
        const bool inA = i < docA;
        EXPECT_TRUE(p.contains(QStringLiteral("THECOMPANY")));
        // Each page shows only its own document's header, never the other one's.
        EXPECT_TRUE(p.contains(inA ? QStringLiteral("MemoA") : QStringLiteral("MemoB"))) << p.toStdString();
        EXPECT_FALSE(p.contains(inA ? QStringLiteral("MemoB") : QStringLiteral("MemoA")));
        // The header block stands above the column titles, which stand above the lines.
        const qsizetype header = p.indexOf(QStringLiteral("Memo")), titles = p.indexOf(QStringLiteral("Line")),
                        firstLine = p.indexOf(QStringLiteral("L0"));
        // indexOf gives the first position on the page, so this checks the order in which header,
        // titles and first line are drawn.
        EXPECT_LT(header, titles);
        EXPECT_LT(titles, firstLine);
        // A's page i reads "Page{i+1}of{docA}({i+1}/{total})". For 5 pages, index 2 gives
        // "Page3of4(3/5)". B's single "%1" is filled by both places, giving "Page1of1(5/5)".
        const QString numbering = inA ? QStringLiteral("Page%1of%2(%3/%4)").arg(i + 1).arg(docA).arg(i + 1).arg(pages.size())
                                      : QStringLiteral("Page1of1(%1/%1)").arg(pages.size());
        EXPECT_TRUE(p.contains(numbering)) << p.toStdString();
    }
    // The group footer closes A on its last page, index docA - 1.
    EXPECT_TRUE(pages[docA - 1].contains(QStringLiteral("EndofA")));
    // L039 is A's last line, so none of A's lines spills onto B's page.
    EXPECT_FALSE(pages.last().contains(QStringLiteral("L039")));
}

// A launch hands any rows set on the control to its runner, then clears them. Later launches read
// the file instead, and the rows are cleared even when the runner throws.
TEST(ReportDocuments, LaunchDropsRowsSetInMemoryForAnEarlierLaunch)
{
    testing_support::AppFixture f;
    // The shared definition is written as docs.rpt in a dt folder of the fixture directory before
    // any launch.
    const QDir dt(QDir(f.dir.path()).filePath(QStringLiteral("dt")));
    dt.mkpath(QStringLiteral("."));
    QFile file(dt.filePath(QStringLiteral("docs.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Definition);
    file.close();

    ReportControl control(*f.state);
    std::vector<bool> handedRows;
    // The runner stands in for printing and records, for each launch, whether Rows was still set.
    control.setRunner([&](ReportControl& c) { handedRows.push_back(c.Rows != nullptr); });
    control.Rows = std::make_shared<RowSet>();
    EXPECT_TRUE(LaunchReport(control, QStringLiteral("T"), QStringLiteral("docs"), {QStringLiteral("Pad='1'")}));
    // The same launch repeated no longer gets the rows the first one consumed.
    EXPECT_TRUE(LaunchReport(control, QStringLiteral("T"), QStringLiteral("docs"), {QStringLiteral("Pad='1'")}));
    EXPECT_EQ(handedRows, (std::vector<bool>{true, false}));

    // Also after a failed launch.
    control.Rows = std::make_shared<RowSet>();
    // This runner throws, so the launch reports failure by returning false.
    control.setRunner([](ReportControl&) { throw core::Error(QStringLiteral("no printer")); });
    EXPECT_FALSE(LaunchReport(control, QStringLiteral("T"), QStringLiteral("docs"), {QStringLiteral("Pad='1'")}));
    EXPECT_EQ(control.Rows, nullptr);
}

// The same rows are rendered with wrapping off and on. Cut text ends in an ellipsis, while wrapped
// text keeps every word and makes rows, and the page count, grow.
TEST(ReportWrap, AWrappingFieldShowsItsWholeTextOnAsManyLinesAsItNeedsAndTheRowGrows)
{
    testing_support::AppFixture f;
    // 40 words, then one 70-character word wider than the column, then an emoji.
    QString note;
    // The numbers are padded to two digits, so counting "alpha01" cannot also match a longer
    // number such as "alpha010".
    for (int i = 1; i <= 40; ++i) note += QStringLiteral("alpha%1 ").arg(i, 2, 10, QLatin1Char('0'));
    // 70 characters is wider than the 60-wide Description column.
    const QString longWord = QString(70, QLatin1Char('X'));
    note += longWord + QStringLiteral(" \U0001F600 omega");
    // The leading counter orders the rows by Description: "0 note", "1 NEXTROW", "2 note" and so
    // on. NEXTROW therefore prints directly after the first long note.
    int n = 0;
    for (const QString& text : {note, QStringLiteral("NEXTROW"), note, note, note})
        f.db().exec(QStringLiteral("INSERT INTO tbl02Statement (Status, Description, Amount, tuser) VALUES ('A', :d, 1, 'ANNA')"),
                    {{":d", QStringLiteral("%1 %2").arg(n++).arg(text)}});

    // Each call builds the definition with the wrap flag on both the Description column and the
    // group footer's note line, renders it to its own PDF and returns the page texts.
    const auto render = [&](bool wrap, const QString& name) {
        const QString flag = wrap ? QStringLiteral("true") : QStringLiteral("false");
        // Both "%1" places take the same flag from one arg call.
        const QString json = QStringLiteral(R"json({
          "format": 1,
          "source": {"table": "tbl02Statement", "userColumn": "tuser", "orderBy": ["Description"]},
          "page": {"size": {"width": 120, "height": 150}, "margin": 5, "fontSize": 8},
          "groups": [{"by": "Status", "document": true, "totals": false, "header": [{"text": "Memo {field:Status}"}],
                      "footer": [{"text": "Note: {field:Description}", "wrap": %1}, {"text": "END"}]}],
          "columns": [{"field": "Description", "title": "Line", "width": 60, "wrap": %1},
                      {"field": "Amount", "title": "Amount", "width": 40, "format": "money"}],
          "pageFooter": [{"text": "Page {docPage} of {docPages}"}]
        })json")
                                 .arg(flag);
        ReportContext ctx;
        ctx.user = QStringLiteral("ANNA");
        const auto report =
            prepareReport(f.state->CompanyDb, ReportDefinition::fromJson(json.toUtf8(), QStringLiteral("test")), {}, {}, ctx);
        const QString pdf = QDir(f.dir.path()).filePath(name);
        report->writePdf(pdf);
        return squeezedPdfPages(pdf);
    };

    const QStringList cut = render(false, QStringLiteral("cut.pdf"));
    const QStringList wrapped = render(true, QStringLiteral("wrapped.pdf"));
    const QString cutText = cut.join(QString()), wrappedText = wrapped.join(QString());
    EXPECT_TRUE(cutText.contains(QStringLiteral("…")));
    // With wrapping off, the text is cut before the last word of the note.
    EXPECT_FALSE(cutText.contains(QStringLiteral("alpha40")));

    EXPECT_FALSE(wrappedText.contains(QStringLiteral("…")));
    // Every word of each of the four notes and of the group footer's note, the long word whole.
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(wrappedText.count(QStringLiteral("alpha%1").arg(i, 2, 10, QLatin1Char('0'))), 5) << i;
    EXPECT_EQ(wrappedText.count(longWord), 5);
    EXPECT_EQ(wrappedText.count(QStringLiteral("omega")), 5);
    // The rows grew: the next row stands below the whole of the one before, the four long rows
    // fill more pages than when cut, and every page still carries its header block.
    EXPECT_LT(wrappedText.indexOf(QStringLiteral("omega")), wrappedText.indexOf(QStringLiteral("NEXTROW")));
    EXPECT_GT(wrapped.size(), cut.size());
    for (const QString& page : wrapped) EXPECT_TRUE(page.contains(QStringLiteral("MemoA"))) << page.toStdString();
    EXPECT_TRUE(wrapped.last().contains(QStringLiteral("END")));

    // The page footer has one fixed height: its lines cannot wrap.
    EXPECT_THROW(ReportDefinition::fromJson(R"({"format": 1, "source": {"table": "tbl02Statement"},
                                               "pageFooter": [{"text": "x", "wrap": true}]})",
                                            QStringLiteral("test")),
                 core::Error);
}

// The group footer is a wrapped formula note followed by "SIGNED". Adding one line per pass moves
// where that footer starts on the page, and each time it must print whole on the last page.
TEST(ReportWrap, ADocumentFooterWithAWrappedNoteStaysTogetherWhereverTheLinesEnd)
{
    testing_support::AppFixture f;
    // NOTESTART and NOTEEND mark the two ends of the note, so finding both shows it was not split.
    QString note = QStringLiteral("NOTESTART ");
    for (int i = 1; i <= 30; ++i) note += QStringLiteral("word%1 ").arg(i);
    note += QStringLiteral("NOTEEND");
    // The Note formula defaults to empty; prepareReport's third argument sets it to the long note.
    const QByteArray json = R"json({
      "format": 1,
      "source": {"table": "tbl02Statement", "userColumn": "tuser", "orderBy": ["Description"]},
      "formulas": {"Note": {"default": ""}},
      "page": {"size": {"width": 100, "height": 90}, "margin": 5, "fontSize": 8},
      "groups": [{"by": "Status", "document": true, "totals": false, "header": [{"text": "Memo {field:Status}"}],
                  "footer": [{"text": "{formula:Note}", "wrap": true}, {"text": "SIGNED"}]}],
      "columns": [{"field": "Description", "title": "Line", "width": 90}],
      "pageFooter": [{"text": "Page {docPage} of {docPages}"}]
    })json";
    ReportContext ctx;
    ctx.user = QStringLiteral("ANNA");
    // One more line each time, so that the footer falls at every place of a page once.
    for (int lines = 1; lines <= 14; ++lines) {
        SCOPED_TRACE(lines);
        // Rows accumulate across passes, so pass n reports L001 to L00n.
        f.db().exec(QStringLiteral("INSERT INTO tbl02Statement (Status, Description, Amount, tuser) VALUES ('A', :d, 1, 'ANNA')"),
                    {{":d", QStringLiteral("L%1").arg(lines, 3, 10, QLatin1Char('0'))}});
        const auto report = prepareReport(f.state->CompanyDb, ReportDefinition::fromJson(json, QStringLiteral("test")),
                                          {QStringLiteral("Note = '") + note + QStringLiteral("'")}, {}, ctx);
        // Every pass overwrites the same PDF file.
        const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("footer.pdf"));
        report->writePdf(pdf);
        const QStringList pages = squeezedPdfPages(pdf);
        ASSERT_FALSE(pages.isEmpty());
        // All three markers on the last page show that the footer was kept together rather than
        // split across a page break.
        EXPECT_TRUE(pages.last().contains(QStringLiteral("NOTESTART"))) << pages.last().toStdString();
        EXPECT_TRUE(pages.last().contains(QStringLiteral("NOTEEND")));
        EXPECT_TRUE(pages.last().contains(QStringLiteral("SIGNED")));
    }
}
