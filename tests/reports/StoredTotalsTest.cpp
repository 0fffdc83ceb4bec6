// Totals that stand as stored: the detail sale and purchase reports print each line as shown, and
// where the lines as printed do not reach a group's or the report's stored total a "Rounding"
// line takes the difference, so the total printed under it is the stored total to the cent. Also
// the calculation terms and the checks of the definitions behind it.
#include "CashBookFixture.h"
#include "core/Error.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"
#include "trade/MemoKind.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace reports;
using testing_support::CompanyBuilder;
using testing_support::inOrder;

namespace {

// Half a nut at 3.25 (1.625, shown 1.62) on each of two sales to one customer and a half bolt to
// another, and half a nut and half a bolt on one memo; a pin at 0.005 (shown 0.00) on each of two purchases from one supplier and a tag from
// another; a desk at 1,000 on its own memo, which adds up; half a nut sold below its cost (a
// profit of -1.625, shown -1.62) on each of two sales.
struct CentBook : testing_support::AppFixture {
    QString nutA, nutB, bolt, halves, desk, pinA, pinB, tag, lossA, lossB;

    CentBook()
    {
        auto& c = db();
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        CompanyBuilder(c)
            .named(s("Cent Traders"))
            .account(s("C-0010"), s("CENT STORES"), s("C"), {.partyKind = db::CustType::Customer})
            .account(s("C-0011"), s("PENNY MART"), s("C"), {.partyKind = db::CustType::Customer})
            .account(s("S-0010"), s("CENT SUPPLY"), s("S"), {.partyKind = db::CustType::Supplier})
            .account(s("S-0011"), s("TAG WORKS"), s("S"), {.partyKind = db::CustType::Supplier})
            .unit(s("PCS"))
            .category(s("001"), s("GOODS"))
            .item(s("001-0001"), s("NUT"), s("GOODS"), s("3"), s("3.25"), s("5"), s("PCS"))
            .item(s("001-0002"), s("BOLT"), s("GOODS"), s("3"), s("3.25"), s("5"), s("PCS"))
            .item(s("001-0003"), s("DESK"), s("GOODS"), s("600"), s("1000"), s("1"), s("PCS"))
            .item(s("001-0004"), s("PIN"), s("GOODS"), s("0.005"), s("0.005"), {}, s("PCS"))
            .item(s("001-0005"), s("TAG"), s("GOODS"), s("0.005"), s("0.005"), {}, s("PCS"));
        const auto memo = [&](const trade::MemoKind& kind, const char* day, const char* party,
                              const std::vector<testing_support::MemoLine>& lines) {
            QString number;
            CompanyBuilder(c).memo(kind, s(day), s(party), lines, {.paid = s("0")}, &number);
            return number;
        };
        const auto& sale = trade::MemoKind::sale();
        const auto& purchase = trade::MemoKind::purchase();
        pinA = memo(purchase, "250301", "S-0010", {{s("001-0004"), s("1"), s("0.005")}});
        pinB = memo(purchase, "250302", "S-0010", {{s("001-0004"), s("1"), s("0.005")}});
        tag = memo(purchase, "250303", "S-0011", {{s("001-0005"), s("1"), s("0.005")}});
        nutA = memo(sale, "250310", "C-0010", {{s("001-0001"), s("0.5"), s("3.25"), s("3")}});
        nutB = memo(sale, "250311", "C-0010", {{s("001-0001"), s("0.5"), s("3.25"), s("3")}});
        bolt = memo(sale, "250312", "C-0011", {{s("001-0002"), s("0.5"), s("3.25"), s("3")}});
        halves = memo(sale, "250314", "C-0010",
                      {{s("001-0001"), s("0.5"), s("3.25"), s("3")}, {s("001-0002"), s("0.5"), s("3.25"), s("3")}});
        desk = memo(sale, "250313", "C-0011", {{s("001-0003"), s("1"), s("1000"), s("600")}});
        lossA = memo(sale, "250315", "C-0011", {{s("001-0001"), s("0.5"), s("3.25"), s("6.5")}});
        lossB = memo(sale, "250316", "C-0011", {{s("001-0001"), s("0.5"), s("3.25"), s("6.5")}});
    }

    // The report of the definition over these memos, rendered to PDF, its text without blanks.
    QString printed(const QString& definition, const QStringList& memos)
    {
        QFile file(QStringLiteral(":/reports/%1.rpt").arg(definition));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return printedOf(ReportDefinition::fromJson(file.readAll(), file.fileName()), memos);
    }

    QString printedOf(const ReportDefinition& definition, const QStringList& memos)
    {
        const QString& view = definition.source.name;
        QStringList terms;
        for (const QString& m : memos) terms << QStringLiteral("{%1.tMemo} = '%2'").arg(view, m);
        ReportContext ctx;
        ctx.user = QStringLiteral("ADMIN");
        const auto report =
            prepareReport(state->CompanyDb, definition, {QStringLiteral("Pad='0'")}, terms.join(QStringLiteral(" or ")), ctx);
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("detail.pdf"));
        report->writePdf(pdf);
        return testing_support::squeezedPdf(pdf);
    }
};

TEST(StoredTotals, DetailReportsTakeTheRoundingAboveTheStoredTotal)
{
    CentBook f;
    struct Case {
        const char* definition;
        QStringList memos;
        QStringList want;  // in order; no other "Rounding" is printed
    };
    const QStringList twoNuts = {"1.62", "1.62", "Rounding0.01", "1.003.25", "GrandTotal1.003.25"};
    const QStringList twoPins = {"0.00", "0.00", "Rounding0.01", "2.000.01", "GrandTotal2.000.01"};
    const Case cases[] = {
        // The two lines of one item or one customer: the group's rounding, its stored total, and
        // a grand total the group's total reaches.
        {"05rptSaleReportItem", {f.nutA, f.nutB}, twoNuts},
        {"05rptSaleReportCust", {f.nutA, f.nutB}, twoNuts},
        {"04rptPurReportItem", {f.pinA, f.pinB}, twoPins},
        // One memo of two such lines: by customer the group's rounding; by item each item's line
        // is its total, and the report's rounding takes what the two leave.
        {"05rptSaleReportCust", {f.halves}, twoNuts},
        {"05rptSaleReportItem",
         {f.halves},
         {"BOLT", "1.62", "0.501.62", "NUT", "1.62", "0.501.62", "Rounding0.01", "GrandTotal1.003.25"}},
        {"04rptPurReportSup", {f.pinA, f.pinB}, twoPins},
        // A second group of one line whose stored total prints as its line does: the group
        // totals as printed (3.25 + 1.62) leave 0.01 of the stored 4.875 (shown 4.88) to the
        // report's rounding.
        {"05rptSaleReportCust",
         {f.nutA, f.nutB, f.bolt},
         {"1.62", "1.62", "Rounding0.01", "1.003.25", "1.62", "0.501.62", "Rounding0.01", "GrandTotal1.504.88"}},
        {"05rptSaleReportItem",
         {f.nutA, f.nutB, f.bolt},
         {"BOLT", "1.62", "0.501.62", "NUT", "1.62", "1.62", "Rounding0.01", "1.003.25", "Rounding0.01", "GrandTotal1.504.88"}},
        {"04rptPurReportSup",
         {f.pinA, f.pinB, f.tag},
         {"0.00", "0.00", "Rounding0.01", "2.000.01", "0.00", "1.000.00", "Rounding0.01", "GrandTotal3.000.02"}},
        // Lines that add up: no rounding line.
        {"05rptSaleReportCust", {f.desk}, {"1,000.00", "1.001,000.00", "GrandTotal1.001,000.00"}},
        {"05rptSaleReportItem", {f.desk, f.nutA}, {"DESK", "1,000.00", "NUT", "1.62", "0.501.62", "GrandTotal1.501,001.62"}},
        // Two lines sold below cost: the profits' rounding is negative, beside the amounts'.
        {"07rptProfit",
         {f.lossA, f.lossB},
         {"1.62", "-1.62", "1.62", "-1.62", "Rounding0.01", "Rounding-0.01", "1.003.25-3.25", "GrandTotal1.003.25-3.25",
          "GrossProfit:-3.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QLatin1String(c.definition) + u' ' + c.memos.join(u',')).toStdString());
        const QString text = f.printed(QLatin1String(c.definition), c.memos);
        EXPECT_TRUE(inOrder(text, c.want));
        const auto rounding = [](const QString& t) { return t.startsWith(u"Rounding"); };
        EXPECT_EQ(text.count(QStringLiteral("Rounding")), std::count_if(c.want.cbegin(), c.want.cend(), rounding))
            << text.toStdString();
    }
}

// The calculation terms beside the sums: stored(...) rounds the exact sum as its column prints,
// exact(...) keeps it, shown(terms) rounds what the terms add up to.
TEST(StoredTotals, CalculationTerms)
{
    const auto kinds = [](const QString& text) {
        QStringList out;
        forEachCalcTerm(parseCalc(text), [&](const CalcTerm& t) {
            out << QString::number(static_cast<int>(t.kind)) + QChar(t.minus ? u'-' : u'+') + t.name;
        });
        return out.join(u' ');
    };
    using K = CalcTerm::Kind;
    const auto k = [](K kind, bool minus, const char* name) {
        return QString::number(static_cast<int>(kind)) + QChar(minus ? u'-' : u'+') + QLatin1String(name);
    };
    EXPECT_EQ(kinds("stored(nAmount) - sum(nAmount)"), k(K::Stored, false, "nAmount") + u' ' + k(K::Sum, true, "nAmount"));
    EXPECT_EQ(kinds("shown(exact(P) - formula(D)) - shown(x)"),
              QStringList({k(K::Rounded, false, ""), k(K::Exact, false, "P"), k(K::Formula, true, "D"), k(K::Shown, true, "x")})
                  .join(u' '));
    for (const char* bad : {"stored(a - b)", "shown()", "shown(a", "sum(a) sum(b)", "exact(a) + ", "total(a)", "shown(a) )"})
        EXPECT_THROW(parseCalc(QLatin1String(bad)), core::Error) << bad;
    // An unknown word is pointed at where it begins.
    for (const auto& [bad, at] : {std::pair{"total(a)", "character 1."}, std::pair{"sum(a) - totl(b)", "character 10."}}) {
        try {
            parseCalc(QLatin1String(bad));
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.text().endsWith(QLatin1String(at))) << e.text().toStdString();
        }
    }
    // A definition's calculation nested without end is refused, not followed down.
    EXPECT_THROW(parseCalc(QStringLiteral("shown(").repeated(200000) + u'1' + QStringLiteral(")").repeated(200000)), core::Error);
}

// A group without a totals row prints no rounding: the rows it holds reach the outer group's total
// as printed, and the outer group's rounding line takes what they leave of its stored total.
TEST(StoredTotals, AGroupWithoutTotalsLeavesItsRoundingToTheOuter)
{
    CentBook f;
    const QString rounding = QStringLiteral(R"x({"text": "Rounding {calc:stored(nAmount) - sum(nAmount)}", "align": "right",
        "under": "nAmount", "whenNotZero": "stored(nAmount) - sum(nAmount)"})x");
    const auto definition = ReportDefinition::fromJson(QStringLiteral(R"({"format": 1, "formulas": {"Pad": {"default": "0"}},
        "source": {"view": "5qrSaleMemo", "columns": ["tCustcode", "tMemo", "tItemName", "nAmount"],
                   "orderBy": ["tCustcode", "tMemo", "tItemName"]},
        "groups": [{"by": "tCustcode", "footer": [%1]}, {"by": "tMemo", "totals": false}],
        "columns": [{"field": "tItemName", "title": "Item", "width": 40},
                    {"field": "nAmount", "title": "Amount", "width": 30, "format": "money", "total": "stored"}],
        "aboveGrandTotals": [%1], "grandTotals": true})")
                                                           .arg(rounding)
                                                           .toUtf8(),
                                                       "t");
    const QString text = f.printedOf(definition, {f.halves});
    EXPECT_TRUE(inOrder(text, {"BOLT1.62", "NUT1.62", "Rounding0.01", "3.25", "GrandTotal3.25"}));
    EXPECT_EQ(text.count(QStringLiteral("Rounding")), 1) << text.toStdString();
}

// A stored total needs its rounding line wherever it is printed; a line under a column names a
// money column.
TEST(StoredTotals, DefinitionsAreChecked)
{
    const auto definition = [](const QString& groupFooter, const QString& aboveGrand, const QString& column) {
        return QStringLiteral(R"({"format": 1, "source": {"table": "t"},
            "groups": [{"by": "a", "footer": [%1]}],
            "columns": [{"field": "a"}, %3],
            "aboveGrandTotals": [%2], "grandTotals": true})")
            .arg(groupFooter, aboveGrand, column)
            .toUtf8();
    };
    const QString rounding = QStringLiteral(
        R"x({"text": "Rounding {calc:stored(b) - sum(b)}", "align": "right", "under": "b", "whenNotZero": "stored(b) - sum(b)"})x");
    const QString stored = QStringLiteral(R"({"field": "b", "format": "money", "total": "stored"})");
    EXPECT_NO_THROW(ReportDefinition::fromJson(definition(rounding, rounding, stored), "t"));
    const QString spaced = QStringLiteral(R"({"text": "Rounding {calc: stored ( b ) - sum(b)}", "align": "right"})");
    EXPECT_NO_THROW(ReportDefinition::fromJson(definition(spaced, spaced, stored), "t"));
    struct Bad {
        QByteArray json;
        const char* says;
    };
    const Bad bad[] = {
        {definition({}, rounding, stored), "needs a rounding line with stored(b) in the footer of groups[0]"},
        {definition(rounding, {}, stored), "needs a rounding line with stored(b) in aboveGrandTotals"},
        {definition(rounding, rounding, QStringLiteral(R"({"field": "b", "format": "money", "total": "yes"})")),
         "must be true, false or \"stored\""},
        {definition(rounding, rounding,
                    QStringLiteral(R"({"field": "b", "format": "money", "part": "debit", "total": "stored"})")),
         "must be a money column of whole amounts"},
        {definition(rounding, rounding,
                    QStringLiteral(R"({"field": "b", "format": "money", "pattern": "#,##0.0000", "total": "stored"})")),
         "must be a money column of whole amounts shown to the cent"},
        {definition(rounding, rounding, stored + QStringLiteral(R"(, {"field": "B", "format": "money"})")),
         "the column \"b\" has a stored total and no other column may show its field"},
        // stored(b) outside a calculation works nothing out.
        {definition(QStringLiteral(R"({"text": "Rounding stored(b) {calc:sum(b)}", "align": "right"})"), rounding, stored),
         "needs a rounding line with stored(b) in the footer of groups[0]"},
        {definition(QStringLiteral(R"({"text": "x", "align": "right", "under": "a"})"), {}, QStringLiteral(R"({"field": "b"})")),
         "groups[0].footer has a line under \"a\", which is no money column"},
        {definition(QStringLiteral(R"({"text": "x", "under": "b"})"), {}, QStringLiteral(R"({"field": "b", "format": "money"})")),
         "must be right-aligned"},
    };
    for (const Bad& b : bad) {
        try {
            ReportDefinition::fromJson(b.json, "t");
            ADD_FAILURE() << "accepted: " << b.json.toStdString();
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(b.says))) << e.text().toStdString();
        }
    }
}

}  // namespace
