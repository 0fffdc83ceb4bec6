/*
 * Windows for the trial balance, income statement and balance sheet, and the row shaping their
 * reports print. Each window's fill has StatementCalculator build the statement's rows for the
 * window's period. Its addColumns hands those rows to statement_rows, which orders them and, for
 * the two statements with sections, adds Section and Shown columns. The balance sheet first works
 * out stock as of the period's end and passes its purchase value in.
 */
#include "reports/FinancialStatements.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "db/ValueSets.h"
#include "reports/StockFigures.h"
#include "reports/engine/Formula.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>

namespace reports {

FinancialStatementWindow::FinancialStatementWindow(ui::Env& env, const QString& windowClass, QWidget* parent)
    : ReportFrame(env, reportFrameRow(windowClass), parent)
{}

StatementPeriod FinancialStatementWindow::statementPeriod() const
{
    const ReportPeriod p = period();
    StatementPeriod s;
    s.start = p.startText();
    // With ToDate off the statement covers one day: the end is the start.
    s.end = ToDate ? p.endText() : s.start;
    s.allCheques = p.allCheques;
    return s;
}

LaunchValues FinancialStatementWindow::launchValues() const
{
    const ReportPeriod p = period();
    // The Pad formula comes first, then DateFrom; DateTo is added only when ToDate is on. A window
    // row with no report file gives an empty file name through value(0).
    QStringList formulas{p.padFormula(), Formula::text(QStringLiteral("DateFrom = "), {core::DateText::systemShort(p.from)})};
    if (ToDate) formulas << Formula::text(QStringLiteral("DateTo = "), {core::DateText::systemShort(p.to)});
    return {row().title, row().reportFiles.value(0), formulas, std::nullopt};
}

QRadioButton* FinancialStatementWindow::hiddenOption(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    // The option is made and named, so code that finds it by name still does, but it is never
    // shown.
    auto* b = ui::named<QRadioButton>(parent, name, caption);
    b->setChecked(checked);
    b->hide();
    return b;
}

r31frmTrialBal::r31frmTrialBal(ui::Env& env, QWidget* parent)
    : FinancialStatementWindow(env, QStringLiteral("r31frmTrialBal"), parent)
{
    optSum = hiddenOption(ownArea(), "optSum", QStringLiteral("Summary"));
    optDet = hiddenOption(ownArea(), "optDet", QStringLiteral("Details"));
    finishLoad();
}

void r31frmTrialBal::fill(db::Connection& db) { StatementCalculator(db).trialBalance(statementPeriod()); }

void r31frmTrialBal::addColumns(RowSet& rows) const { statement_rows::orderTrialBalance(rows); }

r32frmIncomeGen::r32frmIncomeGen(ui::Env& env, QWidget* parent)
    : FinancialStatementWindow(env, QStringLiteral("r32frmIncomeGen"), parent)
{
    Frame2 = ui::named<QGroupBox>(ownArea(), "Frame2");
    opt1 = hiddenOption(Frame2, "opt1", QStringLiteral("Over all"), true);
    opt2 = hiddenOption(Frame2, "opt2", QStringLiteral("Project wise"));
    // The group box is hidden along with the options inside it.
    Frame2->hide();
    optOne = hiddenOption(ownArea(), "optOne", QStringLiteral("One by one"), true);
    optAllHidden = hiddenOption(ownArea(), "optAll", QStringLiteral("All"));
    finishLoad();
}

void r32frmIncomeGen::fill(db::Connection& db) { StatementCalculator(db).incomeStatement(statementPeriod()); }

void r32frmIncomeGen::addColumns(RowSet& rows) const { statement_rows::shapeIncomeStatement(rows); }

r33frmBalSheet::r33frmBalSheet(ui::Env& env, QWidget* parent)
    : FinancialStatementWindow(env, QStringLiteral("r33frmBalSheet"), parent)
{
    optSum = hiddenOption(ownArea(), "optSum", QStringLiteral("Summary"));
    optDet = hiddenOption(ownArea(), "optDet", QStringLiteral("Details"), true);
    optAllHidden = hiddenOption(ownArea(), "optAll", QStringLiteral("All"));
    finishLoad();
}

void fillBalanceSheet(db::Connection& db, const StatementPeriod& period)
{
    // Stock is worked out as of the statement's end first. The purchase-only stock total's
    // purValue then goes to balanceSheet.
    stock::StockAsOfDate(db, period.end);
    StatementCalculator(db).balanceSheet(period, stock::stockValueTotals(db, stock::StockValues::PurchaseOnly).purValue);
}

void r33frmBalSheet::fill(db::Connection& db) { fillBalanceSheet(db, statementPeriod()); }

void r33frmBalSheet::addColumns(RowSet& rows) const { statement_rows::shapeBalanceSheet(rows); }

namespace statement_rows {

namespace {

int columnOf(const RowSet& rows, const char* name)
{
    // A row set lacking the column raises core::Error rather than reading at index -1.
    const int i = rows.columnIndex(QLatin1String(name));
    if (i < 0) throw core::Error(QStringLiteral("The statement's rows have no column \"%1\".").arg(QLatin1String(name)));
    return i;
}

// Puts the rows in the order of their keys (a stable sort: equal keys keep their order).
template <class Key>
void orderBy(RowSet& rows, const std::function<Key(size_t row)>& keyOf)
{
    // Each key is computed once per row before sorting. The sort permutes row indexes, and reorder
    // applies the result. Keys [B, A, B] give order [1, 0, 2]: the two B rows keep their order.
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) keys.push_back(keyOf(r));
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    rows.reorder(order);
}

// Adds Section and Shown from a row's section (an ordering number and a name) and whether its
// figure is printed with the opposite sign, then orders the rows by section and code.
void addSections(RowSet& rows, const std::function<std::pair<int, QString>(size_t row)>& sectionOf,
                 const std::function<bool(int section)>& printedNegated)
{
    const int code = columnOf(rows, "tCustcode");
    const int balance = columnOf(rows, "nBalance");
    std::vector<std::pair<int, QString>> sections;
    sections.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) sections.push_back(sectionOf(r));
    // Both columns read the section numbers and names gathered once above, so sectionOf runs once
    // per row.
    rows.addColumn(QStringLiteral("Section"), [&](size_t r) { return QVariant(sections[r].second); });
    rows.addColumn(QStringLiteral("Shown"), [&](size_t r) {
        const core::Money figure = rows.money(r, balance);
        // Only Shown is negated; nBalance keeps its sign. A figure of -500 in a negated section
        // shows as 500.
        return (printedNegated(sections[r].first) ? -figure : figure).toVariant();
    });
    // Rows sort by section number, then by code as text, so sections print in their number order.
    orderBy<std::pair<int, QString>>(rows, [&](size_t r) {
        return std::pair{sections[r].first, rows.value(r, code).toString()};
    });
}

}  // namespace

void orderTrialBalance(RowSet& rows)
{
    // Both keys compare as text, so within one head code "10" sorts before "9".
    const int head = columnOf(rows, "nParCode");
    const int code = columnOf(rows, "tCustcode");
    orderBy<std::pair<QString, QString>>(rows, [&](size_t r) {
        return std::pair{rows.value(r, head).toString(), rows.value(r, code).toString()};
    });
}

void shapeIncomeStatement(RowSet& rows)
{
    const int type = columnOf(rows, "tType");
    addSections(
        rows,
        [&](size_t r) {
            // Any type other than REVENUE, an empty one included, falls into EXPENSES, and that
            // section is printed negated.
            return rows.value(r, type).toString() == QLatin1String(db::AccountType::Revenue)
                       ? std::pair{0, QStringLiteral("REVENUE")}
                       : std::pair{1, QStringLiteral("EXPENSES")};
        },
        [](int section) { return section == 1; });
}

void shapeBalanceSheet(RowSet& rows)
{
    const int code = columnOf(rows, "tCustcode");
    const int type = columnOf(rows, "tType");
    const int status = columnOf(rows, "tStatus");
    addSections(
        rows,
        [&](size_t r) {
            // Status is checked before type, so a cash account typed ASSETS lands in CASH (0), not
            // ASSETS (3). Sections print in the order cash, bank, card, assets, liabilities,
            // other. Only liabilities (4) are negated.
            switch (rows.value(r, status).toInt()) {
            case db::Status::Cash: return std::pair{0, QStringLiteral("CASH")};
            case db::Status::OwnBank: return std::pair{1, QStringLiteral("BANK")};
            case db::Status::Card: return std::pair{2, QStringLiteral("CARD")};
            default: break;
            }
            const QString t = rows.value(r, type).toString();
            if (t == QLatin1String(db::AccountType::Liabilities)) return std::pair{4, QStringLiteral("LIABILITIES")};
            // The closing-stock code joins ASSETS whatever its type, unless that type is
            // LIABILITIES, which was checked first.
            if (t == QLatin1String(db::AccountType::Assets) || rows.value(r, code).toString() == statement_account::ClosingStock)
                return std::pair{3, QStringLiteral("ASSETS")};
            return std::pair{5, QStringLiteral("OTHER")};
        },
        [](int section) { return section == 4; });
}

}  // namespace statement_rows

}  // namespace reports
