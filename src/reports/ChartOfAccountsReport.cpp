/*
 * Turns the chart-of-accounts window's account choice and Auto Pad setting into what the report
 * launch receives: a Call formula, a record selection, then the Pad formula.
 */
#include "reports/ChartOfAccountsReport.h"

#include "reports/engine/Formula.h"

namespace reports::coa {

LaunchTexts launchTexts(Choice choice, bool autoPad)
{
    LaunchTexts t;
    switch (choice) {
    case Choice::All: t.formulas << Formula::text(QStringLiteral("Call ="), {QStringLiteral("1")}); break;
    case Choice::Active:
        t.formulas << Formula::text(QStringLiteral("Call ="), {QStringLiteral("2")});
        // Active rows hold tActive 0 and inactive ones 1; All leaves the selection empty, so every
        // row prints.
        t.selection = QStringLiteral("{tblChartOfAccount.tActive}=0");
        break;
    case Choice::Inactive:
        t.formulas << Formula::text(QStringLiteral("Call ="), {QStringLiteral("3")});
        t.selection = QStringLiteral("{tblChartOfAccount.tActive}=1");
        break;
    }
    t.formulas << Formula::padText(autoPad);
    return t;
}

}  // namespace reports::coa
