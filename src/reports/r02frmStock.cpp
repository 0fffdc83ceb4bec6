/*
 * Stock report window built on ReportFrame: two options choose between a value report and a
 * re-order warning report. fill computes stock as of the chosen date in the database, and
 * addColumns adds computed purchase value, sale value and warning columns to the fetched rows.
 * launchValues then picks the report file and the title formula from the same option, using the
 * date written as a formula date.
 */
#include "reports/r02frmStock.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "reports/StockFigures.h"
#include "reports/engine/Formula.h"

#include <QDateEdit>
#include <QRadioButton>

namespace reports {

r02frmStock::r02frmStock(ui::Env& env, QWidget* parent) : ReportFrame(env, reportFrameRow(QStringLiteral("r02frmStock")), parent)
{
    // In Qt button text "&&" shows a single ampersand, because a lone "&" marks a shortcut letter.
    optSum = addOption(ownArea(), "optSum", QStringLiteral("With Purchase && Sale Value"), QRect(0, 0, 220, 24));
    optDet = addOption(ownArea(), "optDet", QStringLiteral("With Re-Order Warning"), QRect(230, 0, 210, 24));
    optSum->setChecked(true);
    // Shrinks the area to 26 pixels high, enough for the one row of 24-pixel options.
    ownArea()->resize(ownArea()->width(), 26);
    finishLoad();
}

// The chosen date is converted to its stored form before the stock figures are computed.
void r02frmStock::fill(db::Connection& db) { stock::StockAsOfDate(db, core::DateText::toStored(fromDate->date())); }

void addStockValueColumns(RowSet& rows)
{
    const QString what = QStringLiteral("The stock report's rows");
    // Each of the four columns is looked up once by name, and the index found is reused for every
    // row.
    const int stockAt = rows.requireColumn(u"tStock", what), purAt = rows.requireColumn(u"npp", what),
              saleAt = rows.requireColumn(u"nSalePrice", what), levelAt = rows.requireColumn(u"nReOrLabel", what);
    std::vector<stock::ItemStockValue> values;
    values.reserve(rows.size());
    core::Money purTotal, saleTotal;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Values are pushed in row order, so values[r] belongs to row r when the columns are added
        // below.
        values.push_back(stock::itemStockValue(rows.money(r, stockAt), rows.money(r, purAt), rows.money(r, saleAt)));
        // The report totals these; a total past the limit is refused here, before anything shows.
        purTotal += values.back().purValue;
        saleTotal += values.back().saleValue;
    }
    rows.addColumn(QStringLiteral("PurValue"), [&](size_t r) { return values[r].purValue.toVariant(); });
    rows.addColumn(QStringLiteral("SaleValue"), [&](size_t r) { return values[r].saleValue.toVariant(); });
    rows.addColumn(QStringLiteral("Warning"),
                   [&](size_t r) { return QVariant(stock::reOrderWarning(rows.money(r, stockAt), rows.money(r, levelAt))); });
}

void r02frmStock::addColumns(RowSet& rows) const { addStockValueColumns(rows); }

LaunchValues r02frmStock::launchValues() const
{
    // optSum selects 02rptStockFin and a title about values; otherwise 02rptStockReO and a title
    // about re-order warnings.
    const bool values = optSum->isChecked();
    const QString till = ReportPeriod::formulaDate(fromDate->date());
    return {QStringLiteral("Stock Report"),
            values ? QStringLiteral("02rptStockFin") : QStringLiteral("02rptStockReO"),
            {period().padFormula(),
             Formula::text(QStringLiteral("rpttitle="), {values ? QStringLiteral("Stock Report with Value till ")
                                                                : QStringLiteral("Stock Report with Re-Order Warning till "),
                                                         till})},
            std::nullopt};
}

}  // namespace reports
