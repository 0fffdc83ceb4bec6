/*
 * Provides the summary sale report's window, where the sorting choice only selects which report
 * definition the launch opens. Preview runs fill, which writes the period's summary sale figures
 * through the fill's connection. addColumns then appends each read row's net figures through
 * addNetSaleColumns.
 */
#include "reports/r06frmIWSRS.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "reports/StockFigures.h"
#include "reports/engine/Formula.h"
#include "ui/Widgets.h"

#include <QGroupBox>
#include <QRadioButton>

namespace reports {

r06frmIWSRS::r06frmIWSRS(ui::Env& env, QWidget* parent) : ReportFrame(env, reportFrameRow(QStringLiteral("r06frmIWSRS")), parent)
{
    Frame3 = ui::named<QGroupBox>(ownArea(), "Frame3");
    Frame3->setTitle(QStringLiteral("Sorting Order"));
    Frame3->setGeometry(0, 0, 300, 78);
    // Amount is checked by default, so a launch with no change opens the amount-ordered
    // definition.
    optAmount = addOption(Frame3, "optAmount", QStringLiteral("Amount Wise [ Highest to lowest ]"), QRect(10, 20, 280, 24));
    optQuantity = addOption(Frame3, "optQuantity", QStringLiteral("Quantity Wise [ Highest to lowest ]"), QRect(10, 46, 280, 24));
    optAmount->setChecked(true);
    ownArea()->resize(ownArea()->width(), 80);
    finishLoad();
}

void r06frmIWSRS::fill(db::Connection& db)
{
    const ReportPeriod p = period();
    // The period's start and end are passed as text; the writer supplies the nsQny, nsTot, npQny
    // and npTot columns that addNetSaleColumns requires.
    stock::writeSummarySaleColumns(db, p.startText(), p.endText());
}

void addNetSaleColumns(RowSet& rows)
{
    const QString what = QStringLiteral("The summary sale report's rows");
    // All four columns must be present; the description is passed to requireColumn for its message
    // when one is missing.
    const int sq = rows.requireColumn(u"nsQny", what), st = rows.requireColumn(u"nsTot", what),
              rq = rows.requireColumn(u"npQny", what), rt = rows.requireColumn(u"npTot", what);
    core::Money totals[4];
    // Totals are summed over every row before any column is added, so a total past the limit stops
    // the work before any nets are appended.
    for (size_t r = 0; r < rows.size(); ++r) {
        const int at[4] = {sq, st, rq, rt};
        for (int i = 0; i < 4; ++i) totals[i] += rows.money(r, at[i]);  // the report's totals: refused here when past the limit
    }
    (void)(totals[0] - totals[2]);
    (void)(totals[1] - totals[3]);
    // Each net is the sold figure minus the returned one: nsQny 10 with npQny 2 gives NetQny 8,
    // and nsTot 500 with npTot 100 gives NetTot 400.
    rows.addColumn(QStringLiteral("NetQny"), [&](size_t r) { return (rows.money(r, sq) - rows.money(r, rq)).toVariant(); });
    rows.addColumn(QStringLiteral("NetTot"), [&](size_t r) { return (rows.money(r, st) - rows.money(r, rt)).toVariant(); });
}

void r06frmIWSRS::addColumns(RowSet& rows) const { addNetSaleColumns(rows); }

LaunchValues r06frmIWSRS::launchValues() const
{
    const ReportPeriod p = period();
    // No title and no record filter are given; only the definition name varies with the choice,
    // and the formulas follow the period.
    return {std::nullopt,
            optAmount->isChecked() ? QStringLiteral("05rptSummSaleAmo") : QStringLiteral("05rptSummSaleQnt"),
            {p.padFormula(), QStringLiteral("DateFrom =  ") + Formula::literal(ReportPeriod::formulaDate(p.from)),
             QStringLiteral("DateTo =  ") + Formula::literal(ReportPeriod::formulaDate(p.to))},
            std::nullopt};
}

}  // namespace reports
