// Report definitions in the data folder that can neither double a total nor freeze the program:
// each total column keeps its own sums; a calculation is read in one pass and refused past its
// stated limits; a number a calculation cannot keep, and every other fault of a definition, is
// refused with one notice that names the file and what is wrong.
#include "Deadline.h"
#include "Fixtures.h"
#include "PdfText.h"
#include "reports/engine/ReportControl.h"
#include "reports/engine/ReportEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>

namespace {

using AccountAmount = std::pair<const char*, const char*>;

// Ledger rows (by default of two accounts: 2,500.00 and 4,000.40; -8,350.40) and the definitions
// launched over them from the data folder's dt/, printed to PDF.
struct Ledger : testing_support::AppFixture {
    explicit Ledger(std::initializer_list<AccountAmount> rows = {{"A1", "2500"}, {"A1", "4000.40"}, {"B2", "-8350.40"}})
    {
        state->CurrentUser = QStringLiteral("ANNA");
        int n = 0;
        for (const auto& [account, amount] : rows)
            db().exec(QStringLiteral("INSERT INTO tbl03LedgerS (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                     "VALUES ('250301', :a, :v, 'row', :m, 'ANNA')"),
                      {{":a", QString::fromLatin1(account)}, {":v", QStringLiteral("V%1").arg(++n)}, {":m", amount}});
        QDir(dir.path()).mkpath(QStringLiteral("dt"));
    }

    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("dt/t.rpt")); }

    // The report of the definition: its printed text without blanks, or the one notice given.
    QString launch(const QByteArray& json)
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        reports::ReportControl control(*state);
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("t.pdf"));
        control.setPresenter([&](const reports::PreparedReport& r) { r.writePdf(pdf); });
        messages.clear();
        if (!reports::LaunchReport(control, QStringLiteral("T"), QStringLiteral("t"), {QStringLiteral("Pad='0'")})) {
            EXPECT_EQ(messages.shown().size(), 1);
            return messages.lastText();
        }
        return reports_test::squeezedPdfPages(pdf).join(u'\n');
    }
};

// A definition over the ledger rows with these columns and further top-level keys.
QByteArray definition(const QString& columns, const QString& more = {})
{
    return QStringLiteral(R"({"format": 1, "formulas": {"Pad": {"default": "0"}},
        "source": {"table": "tbl03LedgerS", "userColumn": "tuser", "orderBy": ["AcctId", "VoucherNo"]},
        "groups": [{"by": "AcctId", "footer": [{"text": "Net {sum:Amount}"}]}],
        "columns": [{"field": "VoucherNo", "title": "Voucher", "width": 30}, %1]%2})")
        .arg(columns, more)
        .toUtf8();
}

const QString AmountAndUnits =
    QStringLiteral(R"({"field": "Amount", "title": "Amount", "width": 30, "format": "money", "total": true},
                      {"field": "Amount", "title": "Units", "width": 30, "format": "integer", "total": true})");

}  // namespace

// One field in a money and an integer column: each column totals its rows as it prints them,
// once; "{sum:Amount}" is the money column's.
TEST(ReportDefinition, OneFieldInTwoTotalledColumnsTotalsOnceInEach)
{
    Ledger f;
    const QString text = f.launch(definition(AmountAndUnits, QStringLiteral(R"(, "grandTotals": true)")));
    for (const char* want : {"V12,500.002500", "V24,000.404000", "Net6,500.40", "6,500.406500", "V3-8,350.40-8350",
                             "Net-8,350.40", "-8,350.40-8350", "GrandTotal-1,850.00-1850"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << " in " << text.toStdString();
    // The integer column first: "{sum:Amount}" is still the money column's, never whole units
    // shown with cents.
    const QString unitsFirst = f.launch(
        definition(QStringLiteral(R"({"field": "Amount", "title": "Units", "width": 30, "format": "integer", "total": true},
                      {"field": "Amount", "title": "Amount", "width": 30, "format": "money", "total": true})")));
    for (const char* want : {"Net6,500.40", "Net-8,350.40"})
        EXPECT_TRUE(unitsFirst.contains(QLatin1String(want))) << want << " in " << unitsFirst.toStdString();
    // A field that only an integer column shows adds its rows as they print, in whole units.
    const QString unitsOnly =
        f.launch(definition(QStringLiteral(R"({"field": "Amount", "title": "Units", "width": 30, "format": "integer"})")));
    for (const char* want : {"V24000Net6,500.00", "Net-8,350.00"})
        EXPECT_TRUE(unitsOnly.contains(QLatin1String(want))) << want << " in " << unitsOnly.toStdString();
}

// A ledger's running balance, closing balance and stored total are its amounts as its debit and
// credit columns print them, to the cent, whatever other column shows the amounts beside them
// and however it prints them (whole units, a money pattern without cents or with three or four
// places), before them or not. Rows of 0.404 and -0.196 print 0.40 and 0.20: the balance runs
// 0.40, 0.20 (0.208 as stored: the stored total 0.21). A pattern of more places than an amount
// keeps, or debit and credit columns of different places, are refused.
TEST(ReportDefinition, AColumnBesideTheDebitAndCreditChangesNoBalance)
{
    Ledger f({{"A1", "0.404"}, {"A1", "-0.196"}});
    const auto ledger = [](const QString& extra, const QString& debitPattern) {
        return QStringLiteral(R"({"format": 1, "formulas": {"Pad": {"default": "0"}},
            "source": {"table": "tbl03LedgerS", "userColumn": "tuser", "orderBy": ["VoucherNo"]},
            "columns": [{"field": "VoucherNo", "title": "Voucher", "width": 20},
                        {"title": "Balance", "width": 25, "running": {"add": ["Amount"]}}, %1
                        {"field": "Amount", "title": "Debit", "width": 25, "format": "money", "pattern": "%2", "part": "debit",
                         "total": true},
                        {"field": "Amount", "title": "Credit", "width": 25, "format": "money", "part": "credit", "total": true}],
            "grandTotals": true,
            "reportFooter": ["Closing Balance {sum:Amount}", "Stored {calc:stored(Amount)}"]})")
            .arg(extra, debitPattern)
            .toUtf8();
    };
    struct Case {
        const char* extra;
        const char* debitPattern;
        const char* refused;  // what the notice says; none: printed
    };
    const Case cases[] = {
        {"", "#,##0.00", nullptr},
        {R"({"field": "Amount", "title": "Whole", "width": 16, "format": "integer"},)", "#,##0.00", nullptr},
        {R"({"field": "Amount", "title": "Whole", "width": 16, "format": "integer", "total": true},)", "#,##0.00", nullptr},
        {R"({"field": "Amount", "title": "Whole", "width": 16, "format": "money", "pattern": "#,##0"},)", "#,##0.00", nullptr},
        {R"({"field": "Amount", "title": "Whole", "width": 16, "format": "money", "pattern": "#,##0", "total": true},)",
         "#,##0.00", nullptr},
        {R"({"field": "Amount", "title": "Three", "width": 16, "format": "money", "pattern": "#,##0.000", "total": true},)",
         "#,##0.00", nullptr},
        {R"({"field": "Amount", "title": "Four", "width": 16, "format": "money", "pattern": "#,##0.0000"},)", "#,##0.00",
         nullptr},
        {R"({"field": "Amount", "title": "Plain", "width": 16, "format": "money", "pattern": "General Number", "total": true},)",
         "#,##0.00", nullptr},
        {R"({"field": "Amount", "title": "Five", "width": 16, "format": "money", "pattern": "#,##0.00000"},)", "#,##0.00",
         "is not valid: columns[2].pattern \"#,##0.00000\" shows 5 decimal places, and amounts are kept to 4."},
        {"", "#,##0.000",
         "is not valid: the debit and credit columns of \"Amount\" print different decimal places (columns[2] \"#,##0.000\", "
         "columns[3] \"#,##0.00\"), so that Debit - Credit would not be its balance."},
        {"", "#,##0", "the debit and credit columns of \"Amount\" print different decimal places"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        SCOPED_TRACE(c.debitPattern);
        const QString text = f.launch(ledger(QString::fromLatin1(c.extra), QString::fromLatin1(c.debitPattern)));
        if (c.refused) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("The report definition \"%1\" ").arg(f.path()))) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String(c.refused))) << text.toStdString();
            continue;
        }
        // The rows' running balance, then the debit and credit totals and the footer.
        for (const char* want : {"V10.40", "V20.20", "0.400.20ClosingBalance0.20Stored0.21"})
            EXPECT_TRUE(text.contains(QLatin1String(want))) << want << " in " << text.toStdString();
    }
}

// A page's footer counts the rows printed on it and on the pages before, and the next page's
// header the same: over three pages of rows of 0.335 (printed 0.34), each footer carries forward
// its page's last balance and its rows, and the next page brings that balance forward; a page
// header alone brings it forward too.
TEST(ReportDefinition, PageLinesCountTheRowsPrintedUpToTheBreak)
{
    Ledger f({});
    for (int i = 1; i <= 130; ++i)
        f.db().exec(QStringLiteral("INSERT INTO tbl03LedgerS (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                   "VALUES ('250301', 'A1', :v, 'row', 0.335, 'ANNA')"),
                    {{":v", QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'))}});
    const auto ledger = [](const char* pageLines) {
        return QStringLiteral(R"({"format": 1, "formulas": {"Pad": {"default": "0"}},
            "source": {"table": "tbl03LedgerS", "userColumn": "tuser", "orderBy": ["VoucherNo"]},
            %1,
            "columns": [{"field": "VoucherNo", "title": "No.", "width": 20},
                        {"field": "Amount", "title": "Debit", "width": 25, "format": "money", "part": "debit"},
                        {"title": "Balance", "width": 25, "running": {"add": ["Amount"]}}]})")
            .arg(QLatin1String(pageLines))
            .toUtf8();
    };
    const char* const cases[] = {
        R"("pageHeader": ["Brought forward {sum:Amount}"], "pageFooter": ["Carried forward {sum:Amount}  rows {count}"])",
        R"("pageHeader": ["Brought forward {sum:Amount}"])",
    };
    static const QRegularExpression rowRx(QStringLiteral("R\\d{3}0\\.34(\\d+\\.\\d\\d)"));
    static const QRegularExpression broughtRx(QStringLiteral("Broughtforward(\\d+\\.\\d\\d)"));
    static const QRegularExpression carriedRx(QStringLiteral("Carriedforward(\\d+\\.\\d\\d)rows(\\d+)"));
    for (const char* lines : cases) {
        SCOPED_TRACE(lines);
        const bool footer = QByteArray(lines).contains("pageFooter");
        f.launch(ledger(lines));
        const QStringList pages = reports_test::squeezedPdfPages(QDir(f.dir.path()).filePath(QStringLiteral("t.pdf")));
        ASSERT_EQ(pages.size(), 3);
        QString before = QStringLiteral("0.00");  // the balance the pages before end at
        int rows = 0;
        for (const QString& page : pages) {
            SCOPED_TRACE(page.toStdString());
            EXPECT_EQ(broughtRx.match(page).captured(1), before);
            for (auto it = rowRx.globalMatch(page); it.hasNext(); ++rows) before = it.next().captured(1);
            if (!footer) continue;
            const auto carried = carriedRx.match(page);
            EXPECT_EQ(carried.captured(1), before);
            EXPECT_EQ(carried.captured(2), QString::number(rows));
        }
        EXPECT_EQ(rows, 130);
        EXPECT_EQ(before, QStringLiteral("44.20"));
    }
}

// A cell a row style leaves empty adds nothing to its column's total (a debit, a whole amount,
// whole units), while the running balance and the field's sum take the row: an opening row of
// 150.005 blanked prints only its balance 150.00.
TEST(ReportDefinition, ABlankedCellAddsNothingToItsColumnsTotal)
{
    Ledger f({{"A1", "150.005"}, {"A1", "2.005"}, {"A1", "-1.335"}});
    const QString text = f.launch(definition(QStringLiteral(R"({"title": "Balance", "width": 25, "running": {"add": ["Amount"]}},
            {"field": "Amount", "title": "Debit", "width": 25, "format": "money", "part": "debit", "total": true},
            {"field": "Amount", "title": "Credit", "width": 25, "format": "money", "part": "credit", "total": true},
            {"field": "Amount", "title": "Amount", "width": 25, "format": "money", "total": true},
            {"field": "Amount", "title": "Units", "width": 15, "format": "integer", "total": true})"),
                                             QStringLiteral(R"(, "grandTotals": true,
            "rowStyles": [{"when": "{tbl03LedgerS.VoucherNo} = 'V1'", "blank": ["Amount"]}],
            "reportFooter": ["Closing Balance {sum:Amount}"])")));
    for (const char* want : {"V1150.00V2152.002.002.002V3150.661.34-1.34-1Net150.66", "2.001.340.661GrandTotal2.001.340.661",
                             "ClosingBalance150.66"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << " in " << text.toStdString();
}

// A line under a field whose column is narrow and stands at the left ends further right, whole,
// where it is wider than the room left of the column's end.
TEST(ReportDefinition, ALineUnderANarrowColumnIsPrintedWhole)
{
    Ledger f;
    const QString text = f.launch(definition(
        QStringLiteral(R"({"field": "Amount", "title": "Amount", "width": 12, "format": "money"})"),
        QStringLiteral(
            R"(, "reportFooter": [{"text": "Carried to the next period {sum:Amount}", "align": "right", "under": "Amount"}])")));
    EXPECT_TRUE(text.contains(QLatin1String("Carriedtothenextperiod-1,850.00"))) << text.toStdString();
}

// A calculation of 100,000 terms is refused at once, its start quoted; one just within the limit
// is read and printed in well under a second.
TEST(ReportDefinition, ALongCalculationIsReadOrRefusedWithinSeconds)
{
    const testing_support::Deadline deadline("reading long calculations", 20);
    Ledger f;
    const auto footer = [](int terms) {
        return QStringLiteral(R"(, "reportFooter": ["Sum {calc:1%1}"])").arg(QStringLiteral(" + 1").repeated(terms - 1));
    };
    const QString refused = f.launch(definition(AmountAndUnits, footer(100000)));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("The report definition \"%1\"").arg(f.path()))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QLatin1String("is not valid: reportFooter[0] has the calculation \"1 + 1 + 1")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QLatin1String("longer than 20,000 characters"))) << refused.toStdString();
    EXPECT_LT(refused.size(), 300);
    EXPECT_TRUE(f.launch(definition(AmountAndUnits, footer(4999))).contains(QLatin1String("Sum4,999.00")));
    // The limit itself: a calculation of 20,000 characters is read, one of 20,001 refused.
    const auto ofLength = [](int length) {
        return QStringLiteral(R"(, "reportFooter": ["Sum {calc:%1}"])").arg(QStringLiteral("1 + 1").leftJustified(length));
    };
    EXPECT_TRUE(f.launch(definition(AmountAndUnits, ofLength(20000))).contains(QLatin1String("Sum2.00")));
    EXPECT_TRUE(f.launch(definition(AmountAndUnits, ofLength(20001))).contains(QLatin1String("longer than 20,000 characters")));
}

// What a definition cannot do is refused with one notice naming the file and the fault: a number
// a calculation cannot keep (it printed 0.00), a calculation nested past its limit (8 deep is
// read), a total on a column whose figures it would not make, a field its rows do not have, a
// value a money column cannot show, lines above a grand total that is not printed.
TEST(ReportDefinition, WhatCannotBePrintedIsRefusedNamingTheFile)
{
    Ledger f;
    const auto calc = [](const QString& terms) {
        return QStringLiteral(R"(, "reportFooter": ["Worked out {calc:%1}"])").arg(terms);
    };
    const auto nested = [&](int deep) {
        return calc(QStringLiteral("shown(").repeated(deep) + QStringLiteral("1 + 0") + QStringLiteral(")").repeated(deep));
    };
    EXPECT_TRUE(f.launch(definition(AmountAndUnits, nested(8))).contains(QLatin1String("Workedout1.00")));
    const QString money = QStringLiteral(R"({"field": "Amount", "title": "Amount", "format": "money", "total": true})");
    // The source's `key` holding `n` items in place of its order.
    const auto many = [&](const char* key, const char* item, int n) {
        QStringList items;
        for (int i = 0; i < n; ++i) items << QString::fromLatin1(item).replace(QStringLiteral("%1"), QString::number(i));
        return QByteArray(definition(money))
            .replace(R"("orderBy": ["AcctId", "VoucherNo"])",
                     QStringLiteral(R"("%1": [%2])").arg(QLatin1String(key), items.join(u',')).toUtf8());
    };
    struct Case {
        QByteArray json;
        const char* says;
    };
    const Case cases[] = {
        {definition(money, calc(QStringLiteral("sum(Amount) - 1.23456"))),
         "reportFooter[0] has the calculation \"sum(Amount) - 1.23456\", which holds the number 1.23456, which has more "
         "than four decimals"},
        {definition(money, calc(QStringLiteral("100000000000"))),
         "holds the number 100000000000, which is beyond the amount limit"},
        {definition(money, nested(9)), "which is nested more than 8 deep"},
        {definition(QStringLiteral(R"({"field": "Description", "title": "Row", "total": true})")),
         "columns[1] has a total and must be a money or integer column"},
        {definition(money + QStringLiteral(R"(, {"title": "Balance", "running": {"add": ["Amount"]}, "total": true})")),
         "columns[2] has a total and must be a money or integer column"},
        {definition(QStringLiteral(R"({"field": "tdate", "title": "Date", "format": "date", "total": true})")),
         "columns[1] has a total and must be a money or integer column"},
        {definition(QStringLiteral(R"({"field": "AcctId", "format": "map", "map": {"A1": "Cash"}, "total": true})")),
         "columns[1] has a total and must be a money or integer column"},
        {definition(QStringLiteral(R"({"field": "Amount", "format": "money", "total": "stored"},
                                      {"field": "Amount", "format": "integer"})"),
                    QStringLiteral(R"(, "grandTotals": true, "aboveGrandTotals": ["{calc:stored(Amount) - sum(Amount)}"])")),
         "the column \"Amount\" has a stored total and no other column may show its field"},
        {definition(money, QStringLiteral(R"(, "aboveGrandTotals": ["Rounding"])")), "aboveGrandTotals needs grandTotals"},
        // A faulty condition is named by the key holding it.
        {definition(money, QStringLiteral(R"(, "rowStyles": [{"when": "{tbl03LedgerS.Amount} =", "bold": true}])")),
         "has the condition \"{tbl03LedgerS.Amount} =\" in rowStyles[0].when. The report selection is not valid"},
        {definition(money, QStringLiteral(R"(, "reportFooter": ["Net", {"text": "x", "when": "{tblOther.Amount} = 1"}])")),
         "has the condition \"{tblOther.Amount} = 1\" in reportFooter[1].when. The report selection is not valid: the report "
         "does not read the table \"tblOther\""},
        {definition(money, QStringLiteral(R"(, "reportFooter": [{"text": "x", "whenNotZero": "sum(Amount) - 1.23456"}])")),
         "reportFooter[0].whenNotZero has the calculation \"sum(Amount) - 1.23456\""},
        {QByteArray(definition(money))
             .replace(
                 "\"userColumn\"",
                 R"("labels": [{"name": "Kind", "from": "Description", "cases": [{"when": "{tbl03LedgerS.Amount} > 0", "text": "In"}, {"when": "{tbl03LedgerS.Amount} <", "text": "Out"}]}], "userColumn")"),
         "has the condition \"{tbl03LedgerS.Amount} <\" in source.labels[0].cases[1].when."},
        {QByteArray(definition(money)).replace("\"userColumn\"", R"("where": "{tbl03LedgerS.Amount} <> 0 or", "userColumn")"),
         "has the condition \"{tbl03LedgerS.Amount} <> 0 or\" in source.where."},
        {QByteArray(definition(money)).replace("\"userColumn\"", "\"columns\": [\"AcctId\", \"VoucherNo\"], \"userColumn\""),
         "names the field \"Amount\", which is no column of the report's rows"},
        {definition(QStringLiteral(R"({"field": "Description", "title": "Row", "format": "money"})")),
         "shows the field \"Description\" as an amount, and \"row\" is no amount"},
        // A running column prints amounts; a money pattern no more places than an amount keeps.
        {definition(money + QStringLiteral(R"(, {"title": "Balance", "format": "integer", "running": {"add": ["Amount"]}})")),
         "is not valid: columns[2] is a running column, whose figures are amounts: its format must be money."},
        {definition(QStringLiteral(R"({"title": "Balance", "pattern": "0.00000", "running": {"add": ["Amount"]}})")),
         "is not valid: columns[1].pattern \"0.00000\" shows 5 decimal places, and amounts are kept to 4."},
        // Without debit and credit parts, the signed money columns of a field print its rows: with
        // one set of places (running columns of any places only show the balance).
        {definition(money +
                    QStringLiteral(R"(, {"field": "Amount", "title": "Three", "format": "money", "pattern": "#,##0.000"})")),
         "is not valid: the money columns of \"Amount\" print different decimal places (columns[1] \"#,##0.00\", "
         "columns[2] \"#,##0.000\"), and it has no debit and credit columns, so that its rows would print two balances."},
        // An empty money pattern would print whole units without a word.
        {definition(QStringLiteral(R"({"field": "Amount", "title": "Amount", "format": "money", "pattern": ""})")),
         "is not valid: columns[1].pattern is empty: a money column prints with a pattern such as \"#,##0.00\""},
        // So would a pattern of no digits; one with more than digits would print without the rest.
        {definition(QStringLiteral(R"({"field": "Amount", "title": "Amount", "format": "money", "pattern": "abc"})")),
         "is not valid: columns[1].pattern \"abc\" is no pattern of an amount: \"0\" and \"#\" stand for digits"},
        {definition(money +
                    QStringLiteral(R"(, {"title": "Balance", "pattern": "#,##0.00 Cr", "running": {"add": ["Amount"]}})")),
         "is not valid: columns[2].pattern \"#,##0.00 Cr\" is no pattern of an amount"},
        {definition(QStringLiteral(R"({"field": "Amount", "title": "Amount", "format": "money", "pattern": "0."})")),
         "is not valid: columns[1].pattern \"0.\" is no pattern of an amount"},
        // A page too small for one row under its header and above its footer.
        {definition(money, QStringLiteral(R"(, "page": {"size": {"width": 297, "height": 40}, "margin": 12},
                                            "pageHeader": ["Header"], "pageFooter": ["Footer"])")),
         "prints on a page (297 x 40 mm, margins of 12 mm) that leaves no room for one row between its page header and its "
         "page footer."},
        // A stored total is that of every row: no row style leaves its cells empty.
        {definition(QStringLiteral(R"({"field": "Amount", "format": "money", "total": "stored"})"),
                    QStringLiteral(R"(, "rowStyles": [{"when": "{tbl03LedgerS.VoucherNo} = 'V1'", "blank": ["Amount"]}])")),
         "is not valid: rowStyles[0] blanks \"Amount\", whose column prints the stored total of every row."},
        // A row style leaves the cells of a field empty: a running column's figures stand on every row.
        {definition(money + QStringLiteral(R"(, {"title": "Balance", "running": {"add": ["Amount"]}})"),
                    QStringLiteral(R"(, "rowStyles": [{"when": "{tbl03LedgerS.VoucherNo} = 'V1'", "blank": [""]}])")),
         "is not valid: rowStyles[0] blanks \"\", which is no column of the report."},
        {definition(money + QStringLiteral(R"(, {"title": "Balance", "running": {"add": ["Amount"]}})"),
                    QStringLiteral(R"(, "rowStyles": [{"when": "{tbl03LedgerS.VoucherNo} = 'V1'", "blank": ["Balance"]}])")),
         "is not valid: rowStyles[0] blanks \"Balance\", a running column, whose figures stand on every row."},
        // A definition saved in another encoding than UTF-8 says what it must be.
        {QStringEncoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(definition(money))),
         "is not valid: the file must be written as UTF-8 text, and it is written as UTF-16LE."},
        {QStringEncoder(QStringConverter::Utf32BE)(u'\n' + QString::fromUtf8(definition(money))),
         "is not valid: the file must be written as UTF-8 text, and it holds zero bytes, as UTF-16 or UTF-32 text does."},
        {QString::fromUtf8(definition(QStringLiteral(R"({"field": "Amount", "title": "Montant payé", "format": "money"})")))
             .toLatin1(),
         "is not valid: the file must be written as UTF-8 text, and byte 355 is no UTF-8 (a text saved in another "
         "encoding)."},
        // What one statement of the database cannot take is refused as the definition is read.
        {many("lookups",
              R"({"name": "L%1", "table": "tblChartOfAccount", "column": "tName", "key": "tCustcode", "matches": "AcctId"})", 64),
         "is not valid: source.lookups holds 64 lookups, and a report joins at most 63."},
        {many("labels", R"({"name": "B%1", "from": "AcctId", "cases": [{"when": "{tbl03LedgerS.Amount} > 0", "text": "x"}]})",
              1001),
         "is not valid: source.labels holds 1001 labels, and a report works out at most 1000."},
        {many("orderBy", R"("AcctId")", 1001),
         "is not valid: source.orderBy holds 1001 keys, and a report orders its rows by at most 1000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const QString notice = f.launch(c.json);
        EXPECT_TRUE(notice.startsWith(QStringLiteral("The report definition \"%1\" ").arg(f.path()))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QLatin1String(c.says))) << notice.toStdString();
    }
    // Rows each within the amount limit whose total is not.
    for (const char* voucher : {"V4", "V5"})
        f.db().exec(QStringLiteral("INSERT INTO tbl03LedgerS (tdate, AcctId, VoucherNo, Description, Amount, tuser) "
                                   "VALUES ('250302', 'C3', :v, 'row', 60000000000, 'ANNA')"),
                    {{":v", QString::fromLatin1(voucher)}});
    const QString notice = f.launch(definition(money));
    EXPECT_EQ(notice, QStringLiteral("The report definition \"%1\" totals the field \"Amount\" past the amount limit "
                                     "(99,999,999,999.9999). The amount is too large.")
                          .arg(f.path()));
    // Groups whose rows and sum are within the limit, and whose stored totals, each rounded to
    // the cent, add up past it ("groups(...)").
    Ledger halves({{"A1", "49999999999.995"}, {"B2", "49999999999.995"}});
    EXPECT_EQ(halves.launch(definition(QStringLiteral(R"({"field": "Description", "title": "Row"})"),
                                       QStringLiteral(R"(, "reportFooter": ["Sections {calc:groups(Amount)}"])"))),
              QStringLiteral("The report definition \"%1\" adds up the stored totals of the groups of the field \"Amount\" "
                             "past the amount limit (99,999,999,999.9999). The amount is too large.")
                  .arg(halves.path()));
}
