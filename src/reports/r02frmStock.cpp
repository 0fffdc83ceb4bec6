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
    optSum = addOption(ownArea(), "optSum", QStringLiteral("With Purchase && Sale Value"), QRect(0, 0, 220, 24));
    optDet = addOption(ownArea(), "optDet", QStringLiteral("With Re-Order Warning"), QRect(230, 0, 210, 24));
    optSum->setChecked(true);
    ownArea()->resize(ownArea()->width(), 26);
    finishLoad();
}

void r02frmStock::fill() { stock::StockAsOfDate(state().db(), core::DateText::toStored(fromDate->date())); }

void addStockValueColumns(RowSet& rows)
{
    const auto column = [&](const char* name) {
        const qsizetype i = rows.columns.indexOf(QLatin1String(name), 0);
        if (i < 0) throw core::Error(QStringLiteral("The stock report's rows have no column %1.").arg(QLatin1String(name)));
        return i;
    };
    const qsizetype stockAt = column("tStock"), purAt = column("npp"), saleAt = column("nSalePrice"),
                    levelAt = column("nReOrLabel");
    rows.columns << QStringLiteral("PurValue") << QStringLiteral("SaleValue") << QStringLiteral("Warning");
    core::Money purTotal, saleTotal;
    for (QVariantList& row : rows.rows) {
        const core::Money stock = core::Money::fromVariant(row[stockAt]);
        const stock::ItemStockValue v =
            stock::itemStockValue(stock, core::Money::fromVariant(row[purAt]), core::Money::fromVariant(row[saleAt]));
        // The report totals these; a total past the limit is refused here, before anything shows.
        purTotal += v.purValue;
        saleTotal += v.saleValue;
        row << v.purValue.toVariant() << v.saleValue.toVariant()
            << stock::reOrderWarning(stock, core::Money::fromVariant(row[levelAt]));
    }
}

void r02frmStock::addColumns(RowSet& rows) const { addStockValueColumns(rows); }

LaunchValues r02frmStock::launchValues() const
{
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
