// Every printed total is its printed rows and its printed rounding line, on a week whose figures
// hold parts of a cent: the statements balance as printed (the trial balance's Difference 0.00,
// the net under its sections and their rounding), the totals of stored figures print the stored
// total, and every shipped report definition, drawn on that book, totals what it prints.
#include "CashBookFixture.h"
#include "Deadline.h"
#include "core/Money.h"
#include "reports/FinancialStatements.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportLayout.h"
#include "reports/r02frmStock.h"
#include "reports/r03frmItemLedger.h"
#include "reports/r06frmIWSRS.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r21frmLedger.h"
#include "reports/r22frmLedgerDet.h"
#include "reports/r23frmTopSHEET.h"
#include "trade/MemoKind.h"
#include "trade/ReturnKind.h"
#include "ui/PickList.h"
#include "vouchers/ChequeClearingWindow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextItem>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>

using namespace reports;
using core::Money;
using testing_support::CompanyBuilder;
using testing_support::inOrder;

namespace {

// 6-12 July 2025, entered through the stores:
//   opening balances: CENT STORES 150.005, PENNY MART 300.01 (customers: 450.015), CENT SUPPLY -0.01
//   6th, 7th  a clip at 1.005 sold to CENT STORES on credit (cost 0.50)
//   8th       postage 0.005 and stationery 0.005 paid in cash (two expense vouchers)
//   9th       a pin and a tag at 0.005 bought from CENT SUPPLY on credit
//   10th      other income of 0.005 receivable from PENNY MART
//   11th      three cheques of 0.335 from PENNY MART and one of 100 to CENT SUPPLY, withheld
//   12th      the clip of the 7th returned, the tag sent back
struct CentWeek : testing_support::AppFixture {
    // A report launched here that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    QString clipSale;

    CentWeek()
    {
        auto& c = db();
        state->CurrentUser = QStringLiteral("ZOE");
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        CompanyBuilder(c)
            .named(s("Cent Week Traders"))
            .account(s("007-0001"), s("CITY BANK"), s("007"), {.status = db::Status::OwnBank})
            .account(s("C-0002"), s("CENT STORES"), s("C"), {.partyKind = db::CustType::Customer, .opening = s("150.005")})
            .account(s("C-0003"), s("PENNY MART"), s("C"), {.partyKind = db::CustType::Customer, .opening = s("300.01")})
            .account(s("S-0001"), s("CENT SUPPLY"), s("S"), {.partyKind = db::CustType::Supplier, .opening = s("-0.01")})
            .account(s("002-0001"), s("POSTAGE"), s("002"))
            .account(s("002-0002"), s("STATIONERY"), s("002"))
            .unit(s("PCS"))
            .category(s("001"), s("GOODS"))
            .item(s("001-0001"), s("CLIP"), s("GOODS"), s("0.5"), s("1.005"), s("10"), s("PCS"))
            .item(s("001-0002"), s("PIN"), s("GOODS"), s("0.005"), s("0.01"), {}, s("PCS"))
            .item(s("001-0003"), s("TAG"), s("GOODS"), s("0.005"), s("0.01"), {}, s("PCS"));
        const auto& sale = trade::MemoKind::sale();
        QString purchase;
        CompanyBuilder(c)
            .memo(sale, s("250706"), s("C-0002"), {{s("001-0001"), s("1"), s("1.005"), s("0.5")}},
                  {.user = s("ZOE"), .paid = s("0")})
            .memo(sale, s("250707"), s("C-0002"), {{s("001-0001"), s("1"), s("1.005"), s("0.5")}},
                  {.user = s("ZOE"), .paid = s("0")}, &clipSale)
            .voucher(s("D06frmExp"), s("250708"), s("002-0001"), s("006-001"), s("0.005"), {.user = s("ZOE")})
            .voucher(s("D06frmExp"), s("250708"), s("002-0002"), s("006-001"), s("0.005"), {.user = s("ZOE")})
            .memo(trade::MemoKind::purchase(), s("250709"), s("S-0001"),
                  {{s("001-0002"), s("1"), s("0.005")}, {s("001-0003"), s("1"), s("0.005")}}, {.user = s("ZOE"), .paid = s("0")},
                  &purchase)
            .voucher(s("D04frmRecevable"), s("250710"), s("C-0003"), s("005-001"), s("0.005"), {.user = s("ZOE")});
        for (int i = 0; i < 3; ++i)
            CompanyBuilder(c).voucher(s("D01frmRecVouR"), s("250711"), s("007-0001"), s("C-0003"), s("0.335"),
                                      {.user = s("ZOE"), .chequeNo = s("CHQ-R"), .cheque = true});
        CompanyBuilder(c)
            .voucher(s("D02frmPayVouP"), s("250711"), s("S-0001"), s("007-0001"), s("100"),
                     {.user = s("ZOE"), .chequeNo = s("CHQ-P"), .cheque = true})
            .returnOf(trade::ReturnKind::sale(), s("250712"), clipSale, s("C-0002"), {{s("001-0001"), s("1"), s("1.005")}},
                      s("ZOE"))
            .returnOf(trade::ReturnKind::purchase(), s("250712"), purchase, s("S-0001"), {{s("001-0003"), s("1"), s("0.005")}},
                      s("ZOE"));
        QDir(dir.path()).mkpath(QStringLiteral("dt"));
        for (const QString& name : QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.rpt")}))
            testing_support::installReportDefinitions(dir.path(), {name.chopped(4).toUtf8().constData()});
    }
};

// Each piece of text a report draws (where it ends, on which line of which page) and the rules
// drawn across only some columns, which stand above its totals rows.
class DrawnText : public QPaintDevice {
public:
    struct Piece {
        int page;
        double y, right;
        QString text;
        bool bold;
    };
    struct Rule {
        int page;
        double y;
    };
    explicit DrawnText(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    void setPage(int page) { engine_.page = page; }
    const std::vector<Piece>& pieces() const { return engine_.pieces; }
    const std::vector<Rule>& partialRules() const { return engine_.rules; }

protected:
    int metric(PaintDeviceMetric which) const override
    {
        switch (which) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return qRound(size_.width() * 25.4 / PageDpi);
        case PdmHeightMM: return qRound(size_.height() * 25.4 / PageDpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return PageDpi;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmNumColors: return std::numeric_limits<int>::max();
        default: return QPaintDevice::metric(which);
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        using QPaintEngine::drawLines;
        using QPaintEngine::drawPolygon;
        bool begin(QPaintDevice* device) override
        {
            width = device->width();
            return true;
        }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF* lines, int count) override
        {
            for (int i = 0; i < count; ++i) {
                const QLineF l = painter()->combinedTransform().map(lines[i]);
                if (std::min(l.x1(), l.x2()) > 0.5 || std::max(l.x1(), l.x2()) < width - 0.5) rules.push_back({page, l.y1()});
            }
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QPointF at = painter()->combinedTransform().map(p);
            pieces.push_back({page, at.y(), at.x() + item.width(), item.text(), item.font().bold()});
        }
        Type type() const override { return QPaintEngine::User; }
        int page = 0;
        double width = 0;
        std::vector<Piece> pieces;
        std::vector<Rule> rules;
    };
    QSize size_;
    mutable Engine engine_;
};

// A line of a printed report: its text without blanks, its figures by the column they stand in,
// the column its last figure ends under (a rounding line's), and what kind of line it is.
struct PrintedLine {
    QString text;
    std::map<int, Money> figures;  // the figures of cells (not those after a caption's colon)
    int endsUnder = -1;
    bool totals = false;  // a totals row: under rules across its total columns
    bool grand = false;   // the "Grand Total" row
    bool bold = true;     // every piece of the line drawn in bold
    // The figure after the caption (a pattern), when the line is that caption and a figure.
    std::optional<Money> value(const QString& caption) const
    {
        const auto found = QRegularExpression(QStringLiteral("^(?:%1)(-?[0-9,]+(?:\\.[0-9]+)?)$").arg(caption)).match(text);
        if (!found.hasMatch()) return std::nullopt;
        return Money::parse(found.captured(found.lastCapturedIndex()).remove(u','));
    }
    std::optional<Money> rounding() const { return value(QStringLiteral("Rounding:?")); }
};

// The report drawn page by page, read back as lines.
std::vector<PrintedLine> printedLines(const PreparedReport& report)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(PageDpi);
    report.setUpPage(writer);
    ReportLayout layout(report, writer);
    layout.advance(std::numeric_limits<int>::max(), -1);
    const QRect area = writer.pageLayout().paintRectPixels(writer.logicalDpiX());
    DrawnText drawn(area.size());
    for (int n = 1; n <= layout.pagesKnown(); ++n) {
        drawn.setPage(n);
        QPainter painter(&drawn);
        layout.drawPage(n, painter);
    }
    // Where each money column's figures end, as the engine places its columns.
    const auto mm = [&](double v) { return v * writer.logicalDpiY() / 25.4; };
    const QList<Column>& columns = report.definition().columns;
    double totalMm = 0;
    for (const Column& c : columns) totalMm += c.width;
    const double scale = std::min(1.0, area.width() / mm(totalMm));
    std::map<double, int> ends;
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        x += mm(columns[i].width) * scale;
        if (columns[i].format == Column::Format::Money) ends.emplace(x - mm(1), i);
    }
    const auto columnEndingAt = [&](double right) {
        for (const auto& [end, i] : ends)
            if (std::abs(right - end) < mm(0.3)) return i;
        return -1;
    };
    // A figure of a money column: with decimals, or in whole units (a pattern of none).
    static const QRegularExpression figureRx(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?$"));

    std::vector<DrawnText::Piece> pieces = drawn.pieces();
    // By page, line (the pieces of a line stand on one base line) and place on the line.
    const auto key = [](const DrawnText::Piece& p) { return std::tuple(p.page, std::lround(p.y), p.right); };
    std::stable_sort(pieces.begin(), pieces.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    std::vector<PrintedLine> lines;
    int page = 0;
    double y = -1e9;
    for (const DrawnText::Piece& p : pieces) {
        if (p.page != page || std::lround(p.y) != std::lround(y)) {
            const double above = p.page == page ? y : -1e9;
            PrintedLine line;
            for (const DrawnText::Rule& r : drawn.partialRules())
                line.totals = line.totals || (r.page == p.page && r.y > above && r.y < p.y);
            lines.push_back(line);
            page = p.page;
            y = p.y;
        }
        PrintedLine& line = lines.back();
        const QString text = p.text.trimmed();
        const int column = columnEndingAt(p.right);
        if (figureRx.match(text).hasMatch() && column >= 0 && !line.text.endsWith(u':'))
            line.figures[column] = *Money::parse(QString(text).remove(u','));
        line.text += QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
        line.grand = line.grand || text == u"Grand Total";
        line.bold = line.bold && p.bold;
        line.endsUnder = column;
    }
    return lines;
}

// Every totals row is the rows printed above it (for an outer total, the inner totals rows) and
// the rounding lines under its columns; each text total is its printed parts.
::testing::AssertionResult totalsAddUp(const ReportDefinition& def, const std::vector<PrintedLine>& lines)
{
    const auto failure = [&](const QString& what) {
        QStringList texts;
        for (const PrintedLine& l : lines) texts << l.text;
        return ::testing::AssertionFailure() << what.toStdString() << "\n" << texts.join(u'\n').toStdString();
    };
    const auto column = [&](const char* field, Column::Part part = Column::Part::Whole) {
        for (int i = 0; i < def.columns.size(); ++i)
            if (def.columns[i].field == QLatin1String(field) && def.columns[i].part == part) return i;
        return -1;
    };
    bool anyTotal = false;
    for (const Column& c : def.columns) anyTotal = anyTotal || c.total;

    // The totals rows, level by level: the groups with totals innermost first, then the report's.
    int levels = def.grandTotals ? 1 : 0;
    for (const Group& g : def.groups) levels += g.totals ? 1 : 0;
    std::vector<std::map<int, Money>> open(size_t(levels) + 1);
    size_t at = 0;
    std::map<int, Money> grand;
    for (const PrintedLine& l : lines) {
        if (l.totals) {
            const size_t level = l.grand ? size_t(levels - 1) : at;
            if (level >= size_t(levels)) return failure(QStringLiteral("More totals rows than the report has levels."));
            for (const auto& [c, figure] : l.figures) {
                if (figure != open[level][c])
                    return failure(QStringLiteral("The total %1 of \"%2\" is not its rows, %3.")
                                       .arg(figure.toPlainString(), def.columns[c].title, open[level][c].toPlainString()));
                open[level + 1][c] += figure;
            }
            open[level].clear();
            at = level + 1;
            if (l.grand) grand = l.figures;
        } else if (const auto r = l.rounding(); r && l.endsUnder >= 0) {
            open[at][l.endsUnder] += *r;
        } else if (!l.figures.empty()) {
            at = 0;
            for (const auto& [c, figure] : l.figures) open[at][c] += figure;
        }
    }

    // The text totals, each worked out from what is printed since the one before: a memo's bill
    // from its lines, its total from the bill, commission, VAT and rounding, its balance from the
    // total and what was received; a state's cheques from their rows and rounding; a net from the
    // sections (expenses and liabilities printed with the sign turned) and its rounding.
    Money run, pending;
    std::optional<Money> bill, total;
    int sign = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const PrintedLine& l = lines[i];
        if (l.totals) {
            pending = Money();
            if (l.grand) run = Money();
            for (const auto& [c, figure] : l.figures)
                if (!l.grand) run += sign < 0 ? -figure : figure;
            continue;
        }
        if (const auto r = l.rounding()) {
            pending += *r;
            continue;
        }
        if (l.figures.empty() && (l.text == u"EXPENSES" || l.text == u"LIABILITIES")) sign = -1;
        else if (l.figures.empty() && QStringList{"REVENUE", "CASH", "BANK", "CARD", "ASSETS", "OTHER"}.contains(l.text))
            sign = 1;
        std::optional<Money> printed, expected;
        const auto is = [&](const char* caption) { return bool(printed = l.value(QLatin1String(caption))); };
        if (is("Difference\\(Debit-Credit\\):")) {
            expected = grand[column("Debit")] - grand[column("Credit")];
        } else if (is("ClosingBalance:|ClosingStock:")) {
            // Debit less Credit, or a signed Amount column's total (a compact ledger).
            expected = column("Amount", Column::Part::Debit) >= 0
                           ? grand[column("Amount", Column::Part::Debit)] - grand[column("Amount", Column::Part::Credit)]
                           : grand[column("Amount")];
        } else if (is("Netof.*:")) {
            size_t next = i + 1;
            while (next < lines.size() && !lines[next].totals) ++next;
            if (next == lines.size()) return failure(l.text + QStringLiteral(" stands above no totals row."));
            std::map<int, Money> row = lines[next].figures;
            expected = row[column("Amount", Column::Part::Debit)] - row[column("Amount", Column::Part::Credit)];
        } else if (is("NetProfit:|NetWorth:")) {
            expected = run + pending;
        } else if (is("GrossProfit:")) {
            expected = grand[column("LineProfit")] + run + pending;
        } else if (is("Lessdiscountonsalememos:")) {
            run -= *printed;
        } else if (is("BillAmount:|Bill:|TotalReturnValue:|.*total(received|paid)\\([0-9]+cheque\\(s\\)\\):")) {
            expected = run + pending;
            if (!l.text.startsWith(u"TotalReturnValue") && !l.text.contains(u"cheque")) bill = printed;
        } else if (bill && !total && is("Total:")) {
            expected = *bill + run + pending;
            total = printed;
        } else if (total && is("BillBalance:|Balance:")) {
            expected = *total + run;
            bill = total = std::nullopt;
        } else if (bill && !total && is("Commission[^:]*:")) {
            run -= *printed;
        } else if (bill && !total && is("VAT[^:]*:")) {
            run += *printed;
        } else if (total && is("Received:|Paid:")) {
            run -= *printed;
        } else if (!anyTotal) {
            // A memo's, a return's or a cheque's row: its amount.
            for (const auto& [c, figure] : l.figures)
                if (def.columns[c].field == u"nAmount" || def.columns[c].field == u"Amount") run += figure;
        }
        if (!expected) continue;
        if (*printed != *expected)
            return failure(QStringLiteral("\"%1\" is not what it totals, %2.").arg(l.text, expected->toPlainString()));
        run = pending = Money();
    }
    return ::testing::AssertionSuccess();
}

// The lines of `want`, each a whole printed line, one right after the other: no other line is
// printed between them.
::testing::AssertionResult followEachOther(const std::vector<PrintedLine>& lines, const QStringList& want)
{
    for (size_t start = 0; start + size_t(want.size()) <= lines.size(); ++start) {
        qsizetype matched = 0;
        while (matched < want.size() && lines[start + size_t(matched)].text == want[matched]) ++matched;
        if (matched == want.size()) return ::testing::AssertionSuccess();
    }
    QStringList texts;
    for (const PrintedLine& l : lines) texts << l.text;
    return ::testing::AssertionFailure() << "not one after the other:\n"
                                         << want.join(u'\n').toStdString() << "\nin\n"
                                         << texts.join(u'\n').toStdString();
}

using Show = std::function<void(const PreparedReport&)>;

// Presses Preview of a report window with the choices made and hands its report to `show`.
template <class W>
void throughWindow(CentWeek& f, const Show& show, const std::function<void(W&)>& choose)
{
    W w(*f.env);
    choose(w);
    w.CrystalReport1.setPresenter(show);
    if constexpr (std::is_same_v<W, vouchers::D08frmPreChe>) w.cmdPRint->click();
    else w.preview();
    ASSERT_TRUE(w.launcher->armed()) << f.messages.lastText().toStdString();
    w.launcher->tick();
}

// A definition launched on its own (a memo or voucher print, a report of a view or of the chart),
// every row of its source.
void direct(CentWeek& f, const char* base, const Show& show)
{
    const ReportDefinition def = ReportDefinition::load(QDir(f.dir.path()).filePath(QStringLiteral("dt/%1.rpt").arg(base)));
    QStringList formulas;
    if (def.formula(QStringLiteral("Pad"))) formulas << QStringLiteral("Pad='0'");
    ReportContext ctx;
    ctx.user = f.state->CurrentUser;
    show(*prepareReport(f.state->CompanyDb, def, formulas, QString(), ctx));
}

// The days of a report window: from..to, or the day `to` alone for a window of one day.
std::function<void(ReportFrame&)> days(int from, int to)
{
    return [from, to](ReportFrame& w) {
        if (w.optRange) w.optRange->setChecked(true);
        if (w.fromDate) w.fromDate->setDate(QDate(2025, 7, w.ToDate ? from : to));
        if (w.ToDate) w.ToDate->setDate(QDate(2025, 7, to));
    };
}

template <class W>
std::function<void(CentWeek&, const Show&)> window(const std::function<void(W&)>& choose)
{
    return [choose](CentWeek& f, const Show& show) { throughWindow<W>(f, show, choose); };
}

template <class W>
std::function<void(CentWeek&, const Show&)> window(int from, int to)
{
    return window<W>([period = days(from, to)](W& w) { period(w); });
}

std::function<void(CentWeek&, const Show&)> bankReconciliation()
{
    return window<vouchers::D08frmPreChe>([](vouchers::D08frmPreChe& w) { w.fromDate->setDate(QDate(2025, 7, 1)); });
}

// The ledger summary of CENT STORES for July, its project column shown or not.
std::function<void(CentWeek&, const Show&)> centStoresLedger(bool projects)
{
    return window<r21frmLedger>([projects](r21frmLedger& w) {
        w.cboAccCodeFirst->setEditText(QStringLiteral("C-0002"));
        w.chkPro->setChecked(projects);
        days(1, 31)(w);
    });
}

std::function<void(CentWeek&, const Show&)> topSheet()
{
    return window<r23frmTopSHEET>([](r23frmTopSHEET& w) { w.DTMONTH->setDate(QDate(2025, 7, 1)); });
}

}  // namespace

// The statements of 6-11 July (the balance sheet also of the 7th) and the totals of stored figures
// beside them, as printed: each side's head totals and Grand Total the stored total, under a
// rounding line where the rows as printed miss it, so the trial balance of books that balance
// prints Difference 0.00; the net profit and the net worth the stored net, under a rounding line
// that takes what the printed sections leave of it (the balance sheet printed line by line, no
// other line between); the top sheet's sales, the customers' opening balances and the withheld
// cheques received and paid (apart) total as stored.
TEST(PrintedTotals, StatementsOfACentWeekBalanceAsPrinted)
{
    CentWeek f;
    struct Row {
        const char* name;
        std::function<void(CentWeek&, const Show&)> launch;
        QStringList want;    // in order
        bool whole = false;  // want: whole lines, one right after the other
    };
    const Row rows[] = {
        // Debit 0.005 + 0.005 + 0.01 + 2.01 + 0.005, credit 0.005 + 2.01 + 0.01 + 0.01: 2.035 a side.
        {"trial balance",
         window<r31frmTrialBal>(6, 11),
         {"002-0001POSTAGE0.00", "002-0002STATIONERY0.00", "020001PURCHASE0.01", "Rounding0.01", "0.020.00",
          "005-001OTHERINCOME0.00", "050001SALE2.01", "Rounding0.01", "0.002.02", "GrandTotal2.042.04",
          "Difference(Debit-Credit):0.00"}},
        // Revenue 0.005 + 1.01 (two profits of 0.505), expenses 0.005 + 0.005: net 1.005.
        {"income statement",
         window<r32frmIncomeGen>(6, 11),
         {"REVENUE", "0.00", "1.01", "Rounding0.01", "1.02", "EXPENSES", "0.00", "0.00", "Rounding0.01", "0.01", "Rounding:-0.01",
          "NetProfit:1.00"}},
        // Cash -0.01; the stock 4.01 and the customers 152.015 and 300.015; the supplier 0.02. The
        // sections as printed make the net worth: no rounding line above it.
        {"balance sheet",
         window<r33frmBalSheet>(6, 11),
         {"CASH", "006-001CASHINHAND-0.01", "-0.01", "ASSETS", "060001CLOSINGSTOCK4.01", "C-0002CENTSTORES152.02",
          "C-0003PENNYMART300.02", "Rounding-0.01", "456.04", "LIABILITIES", "S-0001CENTSUPPLY0.02", "0.02", "NetWorth:456.01"},
         true},
        // On the 7th the stock 4.00 and the customers 152.015 and 300.01 (456.025, printed 456.02)
        // less the supplier 0.01: a net worth of 456.015, 456.02 as stored, a cent above the
        // sections as printed.
        {"balance sheet of the 7th",
         window<r33frmBalSheet>(6, 7),
         {"ASSETS", "060001CLOSINGSTOCK4.00", "C-0002CENTSTORES152.02", "C-0003PENNYMART300.01", "Rounding-0.01", "456.02",
          "LIABILITIES", "S-0001CENTSUPPLY0.01", "0.01", "Rounding:0.01", "NetWorth:456.02"},
         true},
        {"top sheet", topSheet(), {"1.00", "1.00", "Rounding0.01", "GrandTotal2.010.010.001.000.01100.00"}},
        {"chart of accounts",
         [](CentWeek& w, const Show& show) { direct(w, "01rptCOA", show); },
         {"C-0002CENTSTORES", "150.00", "C-0003PENNYMART", "300.01", "Rounding0.01", "450.02", "Rounding-0.01",
          "GrandTotal450.00"}},
        {"bank reconciliation",
         bankReconciliation(),
         {"Withheld", "0.34", "0.34", "0.34", "Rounding-0.02", "Withheldtotalreceived(3cheque(s)):1.00", "100.00",
          "Withheldtotalpaid(1cheque(s)):100.00"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool shown = false;
        row.launch(f, [&](const PreparedReport& r) {
            shown = true;
            const std::vector<PrintedLine> lines = printedLines(r);
            QString text;
            for (const PrintedLine& l : lines) text += l.text;
            EXPECT_TRUE(row.whole ? followEachOther(lines, row.want) : inOrder(text, row.want));
            EXPECT_TRUE(totalsAddUp(r.definition(), lines));
        });
        EXPECT_TRUE(shown) << f.messages.lastText().toStdString();
    }
}

// Every shipped definition, drawn on that book: each totals row is the rows printed above it and
// the rounding lines under its columns, and each text total (a difference, a net, a closing
// balance, a memo's bill, total and balance, a state's cheques) is the printed figures it stands
// for.
TEST(PrintedTotals, EveryDefinitionTotalsWhatItPrints)
{
    CentWeek f;
    const auto whole = [](const char* base) { return [base](CentWeek& w, const Show& show) { direct(w, base, show); }; };
    const std::map<QString, std::function<void(CentWeek&, const Show&)>> launches{
        {"01rptCOA", whole("01rptCOA")},
        {"02rptStockFin", window<r02frmStock>(1, 31)},
        {"02rptStockReO", window<r02frmStock>([](r02frmStock& w) {
             w.optDet->setChecked(true);
             days(1, 31)(w);
         })},
        {"03rptItemLedger", window<r03frmItemLedger>([](r03frmItemLedger& w) {
             w.cboAccCodeFirst->setText(QStringLiteral("001-0001"));
             days(1, 31)(w);
         })},
        {"04rptPurReportItem", whole("04rptPurReportItem")},
        {"04rptPurReportSup", whole("04rptPurReportSup")},
        {"05rptSaleReportCust", whole("05rptSaleReportCust")},
        {"05rptSaleReportItem", whole("05rptSaleReportItem")},
        {"05rptSummSaleAmo", window<r06frmIWSRS>(1, 31)},
        {"05rptSummSaleQnt", window<r06frmIWSRS>([](r06frmIWSRS& w) {
             w.optQuantity->setChecked(true);
             days(1, 31)(w);
         })},
        {"07rptProfit", whole("07rptProfit")},
        {"11rptDailyTransaction", window<r11frmdailyTransaction>(1, 31)},
        {"12rptState", window<r12frmCashBankState>([](r12frmCashBankState& w) {
             ui::selectCode(w.cboAccCodeFirst, QStringLiteral("006-001"));
             days(1, 31)(w);
         })},
        {"21RPTLEDGER", centStoresLedger(false)},
        {"21RPTLEDGERPro", centStoresLedger(true)},
        {"22rptLedgerDet", window<r22frmLedgerDet>([](r22frmLedgerDet& w) {
             ui::selectCode(w.cboAccCodeFirst, QStringLiteral("C-0002"));
             days(1, 31)(w);
         })},
        {"23rptTopSHEET", topSheet()},
        {"31rptTrialBalFinal", window<r31frmTrialBal>(1, 31)},
        {"32rptIncomGen", window<r32frmIncomeGen>(1, 31)},
        {"33rptBalSheetFinal", window<r33frmBalSheet>(1, 31)},
        {"JourVoucher", whole("JourVoucher")},
        {"RptBankRec", bankReconciliation()},
        {"rptPurRetMemo", whole("rptPurRetMemo")},
        {"rptSaleMemo", whole("rptSaleMemo")},
        {"rptSaleMemoSlip", whole("rptSaleMemoSlip")},
        {"rptSaleRetMemo", whole("rptSaleRetMemo")},
        {"rptpurMemo", whole("rptpurMemo")},
        {"vouCherPay", whole("vouCherPay")},
        {"vouCherRec", whole("vouCherRec")},
    };
    for (const QString& file : QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.rpt")})) {
        const QString base = file.chopped(4);
        SCOPED_TRACE(base.toStdString());
        const auto launch = launches.find(base);
        ASSERT_NE(launch, launches.end()) << "no launch for this definition";
        bool shown = false;
        launch->second(f, [&](const PreparedReport& r) {
            shown = true;
            const std::vector<PrintedLine> lines = printedLines(r);
            const bool figures =
                std::any_of(lines.cbegin(), lines.cend(), [](const PrintedLine& l) { return !l.figures.empty(); });
            EXPECT_TRUE(figures) << "nothing printed";
            EXPECT_TRUE(totalsAddUp(r.definition(), lines));
        });
        EXPECT_TRUE(shown) << f.messages.lastText().toStdString();
    }
}

// The transaction report with its opening rows: a petty cash opened at 100.005 prints its opening
// first, without the stored date "010101", at 100.00 (half-even); an expense of 0.015 prints 0.02,
// and the closing row takes the cent the rows as printed leave of the 99.99 stored, so the
// account's net and totals are what is printed above them.
TEST(PrintedTotals, TransactionReportOpensWithoutADate)
{
    CentWeek f;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    CompanyBuilder(f.db())
        .account(s("006-0002"), s("PETTY CASH"), s("006"), {.status = db::Status::Cash, .opening = s("100.005")})
        .voucher(s("D06frmExp"), s("250709"), s("002-0001"), s("006-0002"), s("0.015"), {.user = s("ZOE")});
    bool shown = false;
    window<r11frmdailyTransaction>([](r11frmdailyTransaction& w) {
        w.optWOB->setChecked(true);
        days(8, 12)(w);
    })(f, [&](const PreparedReport& r) {
        shown = true;
        const std::vector<PrintedLine> lines = printedLines(r);
        EXPECT_TRUE(followEachOther(lines, {"006-0002PETTYCASH", "-PETTYCASH100.00", "09-Jul-25X250709001POSTAGE--ZOE0.02",
                                            "12-Jul-25Rounding0.01", "NetofPETTYCASH:99.99", "100.010.02"}));
        // The other accounts' opening rows (cash in hand, the bank) show no date either.
        EXPECT_TRUE(followEachOther(lines, {"006-001CASHINHAND", "-CASHINHAND0.00"}));
        EXPECT_TRUE(followEachOther(lines, {"007-0001CITYBANK", "-CITYBANK0.00"}));
        EXPECT_TRUE(totalsAddUp(r.definition(), lines));
        // Each opening row prints in bold, the rows under it do not.
        const auto boldOf = [&](const char* text) {
            const auto found = std::find_if(lines.begin(), lines.end(), [&](const PrintedLine& l) { return l.text == text; });
            return found == lines.end() ? std::optional<bool>() : found->bold;
        };
        for (const char* opening : {"-PETTYCASH100.00", "-CASHINHAND0.00", "-CITYBANK0.00"})
            EXPECT_EQ(boldOf(opening), true) << opening;
        EXPECT_EQ(boldOf("09-Jul-25X250709001POSTAGE--ZOE0.02"), false);
    });
    EXPECT_TRUE(shown) << f.messages.lastText().toStdString();
}

// The top sheet of August, every column of a part of a cent on several days: each column's Grand
// Total is its stored total, under a rounding line of its own taking what its days as printed
// leave of it.
TEST(PrintedTotals, TopSheetTotalsEveryColumnAsStored)
{
    CentWeek f;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const auto& sale = trade::MemoKind::sale();
    CompanyBuilder b(f.db());
    const testing_support::VoucherRow zoe{.user = s("ZOE")};
    for (const char* day : {"250804", "250805", "250806"}) {
        const QString d = s(day);
        // A purchase of 0.005 and a receipt of 0.015 from a customer each day.
        b.memo(trade::MemoKind::purchase(), d, s("S-0001"), {{s("001-0002"), s("1"), s("0.005")}},
               {.user = s("ZOE"), .paid = s("0")})
            .voucher(s("D01frmRecVouR"), d, s("006-001"), s("C-0003"), s("0.015"), zoe);
        if (d == u"250806") continue;
        // On the first two days a sale of 1.005 with a commission of 0.015, an expense of 0.005
        // and a payment of 0.035 to the supplier.
        b.memo(sale, d, s("C-0002"), {{s("001-0001"), s("1"), s("1.005"), s("0.5")}},
               {.user = s("ZOE"), .discount = s("0.015"), .paid = s("0"), .commissionTyped = true})
            .voucher(s("D06frmExp"), d, s("002-0001"), s("006-001"), s("0.005"), zoe)
            .voucher(s("D02frmPayVouP"), d, s("S-0001"), s("006-001"), s("0.035"), zoe);
    }
    struct Want {
        const char* field;
        const char* rounding;  // printed under the column
        const char* total;     // the Grand Total: the stored total as shown
    };
    const Want wants[] = {
        {"tSale", "0.01", "2.01"},       // 1.00 + 1.00 of 2.01
        {"tPur", "0.02", "0.02"},        // 0.00 x 3 of 0.015
        {"tSaleCom", "-0.01", "0.03"},   // 0.02 + 0.02 of 0.03
        {"tCustCol", "-0.02", "0.04"},   // 0.02 x 3 of 0.045
        {"tExp", "0.01", "0.01"},        // 0.00 + 0.00 of 0.01
        {"tPartyPay", "-0.01", "0.07"},  // 0.04 + 0.04 of 0.07
    };
    bool shown = false;
    window<r23frmTopSHEET>([](r23frmTopSHEET& w) { w.DTMONTH->setDate(QDate(2025, 8, 1)); })(f, [&](const PreparedReport& r) {
        shown = true;
        const std::vector<PrintedLine> lines = printedLines(r);
        const QList<Column>& columns = r.definition().columns;
        const auto grand = std::find_if(lines.cbegin(), lines.cend(), [](const PrintedLine& l) { return l.grand; });
        ASSERT_NE(grand, lines.cend());
        for (const Want& want : wants) {
            SCOPED_TRACE(want.field);
            const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                         [&](const Column& c) { return c.field == QLatin1String(want.field); });
            ASSERT_NE(at, columns.cend());
            const int column = int(at - columns.cbegin());
            QStringList under;
            for (const PrintedLine& l : lines)
                if (l.rounding() && l.endsUnder == column) under << l.rounding()->toPlainString();
            EXPECT_EQ(under, QStringList{QString::fromLatin1(want.rounding)});
            const auto total = grand->figures.find(column);
            ASSERT_NE(total, grand->figures.cend());
            EXPECT_EQ(total->second.toPlainString(), QString::fromLatin1(want.total));
        }
        EXPECT_TRUE(totalsAddUp(r.definition(), lines));
    });
    EXPECT_TRUE(shown) << f.messages.lastText().toStdString();
}

// A column added to the ledger summary that shows its amounts in whole units, as money without
// cents or with three or four places, changes none of its figures: the running balance and the
// closing balance print as without it, to the cent. A line under the amounts, in the report's
// footer or in the page footer, stands whole under the Debit column, whose places the balance
// takes, wherever the added column stands.
TEST(PrintedTotals, AColumnAddedToTheLedgerChangesNoBalance)
{
    CentWeek f;
    // Each row's running balance, then the line under the amounts (its text and the title of
    // the column it ends under) and the closing balance.
    const auto balances = [&] {
        QStringList out;
        centStoresLedger(false)(f, [&](const PreparedReport& r) {
            const QList<Column>& columns = r.definition().columns;
            const int balance = int(columns.size()) - 1;
            for (const PrintedLine& l : printedLines(r)) {
                if (const auto found = l.figures.find(balance); found != l.figures.end() && !l.totals)
                    out << found->second.toPlainString();
                if (const auto closing = l.value(QStringLiteral("ClosingBalance:"))) out << closing->toPlainString();
                if (l.text.startsWith(u"Check") || l.text.startsWith(u"Carried"))
                    out << l.text + QStringLiteral(" under ") + columns.value(l.endsUnder).title;
            }
        });
        return out;
    };
    const QString path = QDir(f.dir.path()).filePath(QStringLiteral("dt/21RPTLEDGER.rpt"));
    // The ledger with a column first (none: as shipped) and a line under its amounts.
    const auto install = [&](const char* extra) {
        testing_support::installReportDefinitions(f.dir.path(), {"21RPTLEDGER"});
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray json = file.readAll();
        file.close();
        const QByteArray columns = R"("columns": [)", footer = R"("reportFooter": [)", pageFooter = R"("pageFooter": [)";
        ASSERT_TRUE(json.contains(columns));
        ASSERT_TRUE(json.contains(footer));
        ASSERT_TRUE(json.contains(pageFooter));
        json.replace(columns, columns + extra);
        json.replace(footer, footer + R"({"text": "Check {sum:Amount}", "align": "right", "under": "Amount"},)");
        json.replace(pageFooter, pageFooter + R"({"text": "Carried {sum:Amount}", "align": "right", "under": "Amount"},)");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
    };
    ASSERT_NO_FATAL_FAILURE(install(""));
    const QStringList plain = balances();
    ASSERT_GT(plain.size(), 3) << f.messages.lastText().toStdString();
    EXPECT_EQ(plain[plain.size() - 3], QStringLiteral("Check%1 under Debit").arg(plain[plain.size() - 2]));
    EXPECT_EQ(plain.back(), QStringLiteral("Carried%1 under Debit").arg(plain[plain.size() - 2]));
    for (const char* extra : {
             R"({"field": "Amount", "title": "Whole", "width": 16, "format": "integer"},)",
             R"({"field": "Amount", "title": "Whole", "width": 16, "format": "money", "pattern": "#,##0"},)",
             R"({"field": "Amount", "title": "Three", "width": 12, "format": "money", "pattern": "#,##0.000", "total": true},)",
             R"({"field": "Amount", "title": "Four", "width": 12, "format": "money", "pattern": "#,##0.0000", "total": true},)",
             R"({"field": "Amount", "title": "Plain", "width": 12, "format": "money", "pattern": "General Number"},)",
         }) {
        SCOPED_TRACE(extra);
        ASSERT_NO_FATAL_FAILURE(install(extra));
        EXPECT_EQ(balances(), plain);
    }
}

// A field's places are those of the columns that print its amounts row by row, and the rounding
// row a window adds is worked out at them, in every shipped definition whose Amount has debit and
// credit parts or a running column, each filled by its window. PARTS CO opens at 300.335, buys for
// 2.585 and pays 0.335 twice into the cash: 302.25, printed 300.34 + 2.58 - 0.34 - 0.34 = 302.24
// at cents (a rounding row of 0.01), 300 + 3 - 0 - 0 = 303 in whole units (a rounding row of -1:
// 302), exactly with three or four places (no rounding row). The cash takes those 0.335 twice and
// pays 0.005 twice: 0.66, printed 0.34 + 0.34 - 0.00 - 0.00 = 0.68 at cents (-0.02), 0 in whole
// units (1). The clip's stock is whole: 9 at any places, no rounding row. A column added to show
// the amounts (three places, whole units, an integer column) changes none of it; a running column
// shows the balance worked out at the field's places with its own: the compact ledger (a signed
// Amount column and a running Balance) closes on 302.25 with its Balance in whole units, and with
// two running columns of different places. Every printed total is its printed rows, and every
// running column ends on the closing figure as it prints it.
TEST(PrintedTotals, AFieldsPlacesAreThoseOfTheColumnsPrintingItsRows)
{
    CentWeek f;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    CompanyBuilder(f.db())
        .account(s("C-0009"), s("PARTS CO"), s("C"), {.partyKind = db::CustType::Customer, .opening = s("300.335")})
        .item(s("001-0009"), s("PART"), s("GOODS"), s("1"), s("2.585"), s("10"), s("PCS"))
        .memo(trade::MemoKind::sale(), s("250714"), s("C-0009"), {{s("001-0009"), s("1"), s("2.585"), s("1")}},
              {.user = s("ZOE"), .paid = s("0")});
    for (const char* day : {"250715", "250716"})
        CompanyBuilder(f.db()).voucher(s("D01frmRecVouR"), s(day), s("006-001"), s("C-0009"), s("0.335"), {.user = s("ZOE")});

    // The definition's columns as a row edits them.
    using Edit = std::function<void(QJsonArray&)>;
    const auto isPart = [](const QJsonValue& c) { return c.toObject().contains(QStringLiteral("part")); };
    const auto column = [](const char* json) { return QJsonDocument::fromJson(json).object(); };
    // The debit and credit parts printing with `pattern`.
    const auto parts = [&](const char* pattern) -> Edit {
        return [&, pattern](QJsonArray& columns) {
            for (QJsonValueRef c : columns) {
                if (!isPart(c)) continue;
                QJsonObject o = c.toObject();
                o.insert(QStringLiteral("pattern"), QLatin1String(pattern));
                c = o;
            }
        };
    };
    // A column showing Amount added before the parts.
    const auto added = [&](const char* json) -> Edit {
        return [&, json](QJsonArray& columns) {
            const auto first = std::find_if(columns.begin(), columns.end(), isPart);
            columns.insert(first, column(json));
        };
    };
    // The compact ledger: a signed Amount money column with a total, then running columns of Amount,
    // in place of the parts and the running balance.
    const auto compact = [&](std::initializer_list<std::pair<const char*, const char*>> running) -> Edit {
        return [&, running = std::vector(running)](QJsonArray& columns) {
            QJsonArray out;
            for (const QJsonValue& c : std::as_const(columns))
                if (!isPart(c) && !c.toObject().contains(QStringLiteral("running"))) out.append(c);
            out.append(column(R"({"field": "Amount", "title": "Amount", "width": 28, "format": "money", "total": true})"));
            for (const auto& [title, pattern] : running)
                out.append(QJsonObject{{"title", QLatin1String(title)},
                                       {"width", 24},
                                       {"pattern", QLatin1String(pattern)},
                                       {"running", QJsonObject{{"add", QJsonArray{"Amount"}}}}});
            columns = out;
        };
    };
    const Edit shipped = [](QJsonArray&) {};

    struct Report {
        const char* base;
        std::function<void(CentWeek&, const Show&)> launch;
        const char* closing;  // the caption of the closing figure
    };
    const auto partsCo = [](bool projects) {
        return window<r21frmLedger>([projects](r21frmLedger& w) {
            w.cboAccCodeFirst->setEditText(QStringLiteral("C-0009"));
            w.chkPro->setChecked(projects);
            days(1, 31)(w);
        });
    };
    const Report ledger{"21RPTLEDGER", partsCo(false), "ClosingBalance:"};
    const Report projects{"21RPTLEDGERPro", partsCo(true), "ClosingBalance:"};
    const Report details{"22rptLedgerDet", window<r22frmLedgerDet>([](r22frmLedgerDet& w) {
                             ui::selectCode(w.cboAccCodeFirst, QStringLiteral("C-0009"));
                             days(1, 31)(w);
                         }),
                         "ClosingBalance:"};
    const Report cash{"12rptState", window<r12frmCashBankState>([](r12frmCashBankState& w) {
                          ui::selectCode(w.cboAccCodeFirst, QStringLiteral("006-001"));
                          days(1, 31)(w);
                      }),
                      "ClosingBalance:"};
    const Report transactions{"11rptDailyTransaction", window<r11frmdailyTransaction>(1, 31), "NetofCASHINHAND:"};
    const Report stock{"03rptItemLedger", window<r03frmItemLedger>([](r03frmItemLedger& w) {
                           w.cboAccCodeFirst->setText(QStringLiteral("001-0001"));
                           days(1, 31)(w);
                       }),
                       "ClosingStock:"};
    struct Row {
        const Report& report;
        const char* name;
        Edit edit;
        const char* closing;
        const char* rounding;  // the closing rounding row's amount; nullptr: none
    };
    const Row rows[] = {
        {ledger, "as shipped", shipped, "302.25", "0.01"},
        {ledger, "parts at 3 places", parts("#,##0.000"), "302.250", nullptr},
        {ledger, "parts at 4 places", parts("#,##0.0000"), "302.2500", nullptr},
        {ledger, "parts as General Number", parts("General Number"), "302.25", nullptr},
        {ledger, "parts in whole units", parts("#,##0"), "302", "-1"},
        {ledger, "a 3-place column added",
         added(R"({"field": "Amount", "title": "Three", "width": 16, "format": "money", "pattern": "#,##0.000", "total": true})"),
         "302.25", "0.01"},
        {ledger, "a whole-unit column added",
         added(R"({"field": "Amount", "title": "Whole", "width": 16, "format": "money", "pattern": "#,##0", "total": true})"),
         "302.25", "0.01"},
        {ledger, "an integer column added", added(R"({"field": "Amount", "title": "Units", "width": 16, "format": "integer"})"),
         "302.25", "0.01"},
        {ledger, "the compact ledger", compact({{"Balance", "#,##0.00"}}), "302.25", "0.01"},
        {ledger, "the compact ledger, its balance in whole units", compact({{"Balance", "#,##0"}}), "302.25", "0.01"},
        {ledger, "the compact ledger with two running columns", compact({{"Balance", "#,##0.00"}, {"Whole", "#,##0"}}), "302.25",
         "0.01"},
        {projects, "as shipped", shipped, "302.25", "0.01"},
        {projects, "parts at 3 places", parts("#,##0.000"), "302.250", nullptr},
        {projects, "parts in whole units", parts("#,##0"), "302", "-1"},
        {details, "as shipped", shipped, "302.25", "0.01"},
        {details, "parts at 3 places", parts("#,##0.000"), "302.250", nullptr},
        {details, "parts in whole units", parts("#,##0"), "302", "-1"},
        {cash, "as shipped", shipped, "0.66", "-0.02"},
        {cash, "parts at 3 places", parts("#,##0.000"), "0.660", nullptr},
        {cash, "parts in whole units", parts("#,##0"), "1", "1"},
        {transactions, "as shipped", shipped, "0.66", "-0.02"},
        {transactions, "parts at 3 places", parts("#,##0.000"), "0.660", nullptr},
        {transactions, "parts in whole units", parts("#,##0"), "1", "1"},
        {stock, "as shipped", shipped, "9.0000", nullptr},
        {stock, "parts at 3 places", parts("#,##0.000"), "9.000", nullptr},
        {stock, "parts in whole units", parts("#,##0"), "9", nullptr},
    };
    std::set<QString> covered;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.report.base) + ", " + row.name);
        covered.insert(QLatin1String(row.report.base));
        QFile shippedFile(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(row.report.base)));
        ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
        QJsonObject def = QJsonDocument::fromJson(shippedFile.readAll()).object();
        QJsonArray columns = def.value(QStringLiteral("columns")).toArray();
        row.edit(columns);
        def.insert(QStringLiteral("columns"), columns);
        QFile file(QDir(f.dir.path()).filePath(QStringLiteral("dt/%1.rpt").arg(QLatin1String(row.report.base))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(def).toJson());
        file.close();
        bool shown = false;
        row.report.launch(f, [&](const PreparedReport& r) {
            shown = true;
            const std::vector<PrintedLine> lines = printedLines(r);
            const QList<Column>& defColumns = r.definition().columns;
            QStringList closing, rounding;
            for (const PrintedLine& l : lines) {
                if (l.text.startsWith(QLatin1String(row.report.closing)))
                    closing << l.text.mid(qsizetype(std::strlen(row.report.closing)));
                if (l.totals || !l.text.contains(u"Rounding")) continue;
                // The rounding row's Amount, as its parts or its signed Amount column print it.
                Money amount;
                for (const auto& [c, figure] : l.figures) {
                    const Column& shows = defColumns[c];
                    if (shows.field != u"Amount" || (shows.part == Column::Part::Whole && shows.title != u"Amount")) continue;
                    amount += shows.part == Column::Part::Credit ? -figure : figure;
                }
                rounding << amount.toPlainString();
            }
            EXPECT_EQ(closing, QStringList{QString::fromLatin1(row.closing)});
            EXPECT_EQ(rounding, row.rounding ? QStringList{QString::fromLatin1(row.rounding)} : QStringList());
            EXPECT_TRUE(totalsAddUp(r.definition(), lines));
            // Each running column ends on the closing figure as it prints it.
            ASSERT_EQ(closing.size(), 1);
            const Money closed = Money::parse(QString(closing.front()).remove(u',')).value_or(Money());
            for (int c = 0; c < defColumns.size(); ++c) {
                if (!defColumns[c].isRunning) continue;
                std::optional<Money> last;
                for (const PrintedLine& l : lines)
                    if (const auto found = l.figures.find(c); found != l.figures.end() && !l.totals) last = found->second;
                EXPECT_EQ(last, closed.rounded(Money::patternPlaces(defColumns[c].pattern))) << defColumns[c].title.toStdString();
            }
        });
        EXPECT_TRUE(shown) << f.messages.lastText().toStdString();
        testing_support::installReportDefinitions(f.dir.path(), {row.report.base});
    }
    // Every shipped definition whose Amount has debit and credit parts or a running column.
    std::set<QString> withParts;
    for (const QString& file : QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.rpt")})) {
        const ReportDefinition def = ReportDefinition::load(QStringLiteral(":/reports/") + file);
        if (std::any_of(def.columns.cbegin(), def.columns.cend(),
                        [](const Column& c) { return c.isRunning || c.part != Column::Part::Whole; }))
            withParts.insert(file.chopped(4));
    }
    EXPECT_EQ(covered, withParts);
}

namespace {

// The lines a report of rows held in memory draws, page by page: each line's text (its texts
// from left to right, without blanks) and where it stands.
struct DrawnLine {
    int page;
    double y;
    QString text;
};
std::vector<DrawnLine> drawnLines(const QByteArray& json, const std::vector<QVariantList>& values)
{
    const ReportDefinition def = ReportDefinition::fromJson(json, QStringLiteral("\"test.rpt\""));
    auto rows = std::make_shared<RowSet>(QStringList{"AcctId", "VoucherNo", "Text", "Amount"});
    for (const QVariantList& v : values) rows->append(v);
    ReportContext ctx;
    const auto report = prepareReport(nullptr, def, {}, QString(), ctx, rows);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(PageDpi);
    report->setUpPage(writer);
    ReportLayout layout(*report, writer);
    layout.advance(std::numeric_limits<int>::max(), -1);
    DrawnText drawn(writer.pageLayout().paintRectPixels(writer.logicalDpiX()).size());
    for (int n = 1; n <= layout.pagesKnown(); ++n) {
        drawn.setPage(n);
        QPainter painter(&drawn);
        layout.drawPage(n, painter);
    }
    std::vector<DrawnText::Piece> pieces = drawn.pieces();
    const auto key = [](const DrawnText::Piece& p) { return std::tuple(p.page, std::lround(p.y), p.right); };
    std::stable_sort(pieces.begin(), pieces.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    std::vector<DrawnLine> lines;
    for (const DrawnText::Piece& p : pieces) {
        if (lines.empty() || lines.back().page != p.page || std::lround(lines.back().y) != std::lround(p.y))
            lines.push_back({p.page, p.y, QString()});
        lines.back().text += QString(p.text).remove(QRegularExpression(QStringLiteral("\\s")));
    }
    return lines;
}

}  // namespace

// A row of four lines (a wrapped text) at a page's end goes whole to the next page, after 10 to
// 30 rows of one line: nothing is ever drawn over or under the page footer.
TEST(PrintedTotals, ARowOfSeveralLinesAtAPagesEndGoesToTheNextPage)
{
    const QByteArray json = R"({"format": 1, "source": {"table": "tbl03LedgerS"},
        "page": {"size": {"width": 150, "height": 100}, "margin": 5},
        "pageFooter": ["Footer {page}"],
        "columns": [{"field": "VoucherNo", "title": "No.", "width": 20},
                    {"field": "Text", "title": "Text", "width": 40, "wrap": true},
                    {"field": "Amount", "title": "Amount", "width": 25, "format": "money"}]})";
    int movedWhole = 0;  // the runs where the row went to the next page, away from the row above it
    for (int before = 10; before <= 30; ++before) {
        SCOPED_TRACE(before);
        std::vector<QVariantList> rows;
        for (int i = 0; i < before; ++i) rows.push_back({"A", QStringLiteral("V%1").arg(i), "one line", 1.0});
        rows.push_back({"A", "LONG", "first\nsecond\nthird\nfourth", 2.0});
        rows.push_back({"A", "LAST", "one line", 3.0});
        const std::vector<DrawnLine> lines = drawnLines(json, rows);
        std::map<int, double> footer;
        for (const DrawnLine& l : lines)
            if (l.text.startsWith(u"Footer")) footer[l.page] = l.y;
        std::set<int> pages;
        int above = 0;  // the page of the row above it
        for (const DrawnLine& l : lines) {
            if (l.text.startsWith(u"Footer")) continue;
            ASSERT_TRUE(footer.count(l.page));
            EXPECT_LT(l.y, footer[l.page] - 1) << l.text.toStdString() << " on page " << l.page;
            if (l.text.startsWith(QStringLiteral("V%1one").arg(before - 1))) above = l.page;
            for (const char* part : {"first", "second", "third", "fourth"})
                if (l.text.contains(QLatin1String(part))) pages.insert(l.page);
        }
        ASSERT_EQ(pages.size(), 1u);
        movedWhole += *pages.begin() > above ? 1 : 0;
    }
    EXPECT_GT(movedWhole, 0);
}

// A group's totals row that the page break takes to the next page: the page's footer, and the next
// page's header, count the rounding line printed above it (groups of three rows of 0.335, printed
// 0.34 each, close on a stored 1.00 under a rounding of -0.02), whichever row the break falls at.
TEST(PrintedTotals, AGroupsTotalsAtAPageBreakCountItsRounding)
{
    const QByteArray json = R"json({"format": 1, "source": {"table": "tbl03LedgerS"},
        "page": {"size": {"width": 150, "height": 100}, "margin": 5},
        "pageHeader": ["Brought {sum:Amount}"],
        "pageFooter": ["Carried {sum:Amount}"],
        "groups": [{"by": "AcctId", "totals": true,
                    "footer": [{"text": "Rounding {calc:stored(Amount) - sum(Amount)}", "align": "right", "under": "Amount",
                                "whenNotZero": "stored(Amount) - sum(Amount)"}]}],
        "columns": [{"field": "VoucherNo", "title": "No.", "width": 20},
                    {"field": "Amount", "title": "Amount", "width": 25, "format": "money", "total": "stored"}],
        "grandTotals": true,
        "aboveGrandTotals": [{"text": "Rounding {calc:stored(Amount) - sum(Amount)}", "align": "right", "under": "Amount",
                              "whenNotZero": "stored(Amount) - sum(Amount)"}]})json";
    static const QRegularExpression figureRx(QStringLiteral("(-?[0-9,]+\\.[0-9]{2})$"));
    const auto figure = [](const QString& text) {
        return Money::parse(figureRx.match(text).captured(1).remove(u',')).value_or(Money());
    };
    int breaksAfterTheRounding = 0;
    for (int first = 1; first <= 8; ++first) {
        SCOPED_TRACE(first);
        std::vector<QVariantList> rows;
        for (int g = 0; g < 12; ++g)
            for (int i = 0; i < (g == 0 ? first : 3); ++i)
                rows.push_back({QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("V%1:").arg(i), "", 0.335});
        const std::vector<DrawnLine> lines = drawnLines(json, rows);
        Money printed;  // the rows and rounding lines printed so far
        std::optional<Money> carried;
        QString before;  // the line above
        for (const DrawnLine& l : lines) {
            if (l.text.startsWith(u"Brought")) {
                EXPECT_EQ(figure(l.text), carried.value_or(Money())) << "page " << l.page;
            } else if (l.text.startsWith(u"Carried")) {
                EXPECT_EQ(figure(l.text), printed) << "page " << l.page;
                carried = figure(l.text);
                breaksAfterTheRounding += before.startsWith(u"Rounding") ? 1 : 0;
            } else if (l.text.startsWith(u"V") || l.text.startsWith(u"Rounding")) {
                printed += figure(l.text);
            }
            if (!l.text.startsWith(u"Carried")) before = l.text;
        }
    }
    // The break fell between a rounding line and its totals row at least once.
    EXPECT_GT(breaksAfterTheRounding, 0);
}
