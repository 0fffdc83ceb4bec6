/*
 * One report window serves three reports, picked by window class name from a fixed table of kinds.
 * The constructor finds the kind, adds two radio options and hides them when the kind has none.
 * fill runs against the database before the launch and, for the kind with a discount, stores the
 * period's sale discount in discount_. launchValues then builds the formulas, picks the report
 * file and builds the date selection. It reads discount_, so it relies on fill having run first.
 */
#include "reports/TradeDetailReport.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "reports/StockFigures.h"
#include "reports/engine/Formula.h"

#include <QRadioButton>
#include <vector>

namespace reports {

const TradeDetailKind& tradeDetailKind(const QString& windowClass)
{
    // Built once on first use. The returned reference stays valid for the life of the program,
    // which lets kind_ be held as a reference.
    static const std::vector<TradeDetailKind> kinds = {
        {QStringLiteral("r04frmPurRep"), QStringLiteral("Supplier wise"), true, QStringLiteral("04rptPurReportSup"),
         QStringLiteral("04rptPurReportItem"), QStringLiteral("4tblPurchase"), false},
        {QStringLiteral("r05frmSaleRep"), QStringLiteral("Customer wise"), true, QStringLiteral("05rptSaleReportCust"),
         QStringLiteral("05rptSaleReportItem"), QStringLiteral("7tblSale"), false},
        {QStringLiteral("r07frmProfit"), QStringLiteral("Customer wise"), false, QStringLiteral("07rptProfit"), QString(),
         QStringLiteral("7tblSale"), true},
    };
    for (const TradeDetailKind& k : kinds)
        if (k.windowClass == windowClass) return k;
    // An unknown name throws, so the constructor fails before any widget is made.
    throw core::Error(QStringLiteral("\"%1\" is no detail trade report.").arg(windowClass));
}

TradeDetailReport::TradeDetailReport(ui::Env& env, const QString& windowClass, QWidget* parent)
    : ReportFrame(env, reportFrameRow(windowClass), parent), kind_(tradeDetailKind(windowClass))
{
    // Both options are created for every kind, so optSupplier and optItem are never null even when
    // they are hidden.
    optSupplier = addOption(ownArea(), "optSupplier", kind_.partyCaption, QRect(0, 0, 200, 24));
    optItem = addOption(ownArea(), "optItem", QStringLiteral("Item Wise"), QRect(214, 0, 200, 24));
    // The party-wise report is the default choice.
    optSupplier->setChecked(true);
    if (kind_.options) {
        // Height 26 leaves room for the 24-pixel options placed at y 0.
        ownArea()->resize(ownArea()->width(), 26);
    } else {
        optSupplier->hide();
        optItem->hide();
    }
    finishLoad();
}

void TradeDetailReport::fill(db::Connection& db)
{
    // The one figure these windows compute: the sale discount of the period, read before the launch.
    if (kind_.discount) {
        const ReportPeriod p = period();
        // Read here, not in launchValues, because launchValues is const and has no database.
        discount_ = stock::saleDiscountTotal(db, p.startText(), p.endText());
    }
}

LaunchValues TradeDetailReport::launchValues() const
{
    const ReportPeriod p = period();
    QStringList formulas = {p.padFormula(),
                            QStringLiteral("DateFrom =  ") + Formula::literal(QStringLiteral("From  ")) + u'+' +
                                Formula::literal(ReportPeriod::formulaDate(p.from)),
                            QStringLiteral("DateTo =  ") + Formula::literal(ReportPeriod::formulaDate(p.to))};
    if (kind_.discount) {
        // The exact discount, so that the report's gross profit is the income statement's to the
        // last place: "1.25", "1.2345" ("0.00" without memos). The report prints it in its own
        // format.
        QString exact = discount_.format(u"0.0000");
        while (exact.endsWith(u'0') && exact.size() - exact.indexOf(u'.') > 3) exact.chop(1);
        // The amount is formatted to four places, then trailing zeros are chopped only while more
        // than two decimals remain. Example: "1.2500" becomes "1.250", then "1.25".
        formulas << QStringLiteral("numDIS=") + Formula::literal(exact);
    }
    // Kinds without options always take partyFile, which matters for the gross profit kind, whose
    // itemFile is empty.
    const bool itemWise = kind_.options && optItem->isChecked();
    // The selection keeps rows of selectionTable whose dDate lies between the period's stored
    // start and end texts.
    return {std::nullopt, itemWise ? kind_.itemFile : kind_.partyFile, formulas,
            Formula::fieldInRange(kind_.selectionTable, QStringLiteral("dDate"), p.startText(), p.endText())};
}

}  // namespace reports
