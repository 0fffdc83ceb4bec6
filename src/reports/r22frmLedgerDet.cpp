/*
 * Provides the ledger book details window for party accounts. fillAccountList lists the active
 * customers, suppliers and customer-and-suppliers. fill refuses an empty pick and writes item-line
 * ledger rows for the previewing user. launchValues opens 22rptLedgerDet filtered on that user in
 * tbl04LedgerD. The constructor sets the tab order over the shared controls after finishLoad.
 */
#include "reports/r22frmLedgerDet.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "reports/LedgerDetailRows.h"
#include "reports/engine/Formula.h"
#include "ui/PickList.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>

namespace reports {

r22frmLedgerDet::r22frmLedgerDet(ui::Env& env, QWidget* parent)
    : ReportFrame(env, reportFrameRow(QStringLiteral("r22frmLedgerDet")), parent)
{
    // The month label of the window's layout, which no choice of this window shows.
    ui::named<QLabel>(ownArea(), "Label1", QStringLiteral("Reporting Month"))->hide();
    finishLoad();
    // Tab runs from the two opening choices through the account, the period choices and dates, the
    // two boxes, Preview and Quit.
    QWidget* order[] = {optWOB, optWoOB,   cboAccCodeFirst, optAll,  optRange, fromDate,
                        ToDate, chkCheque, chkLabel,        CmdPrev, BtnQuit};
    // Each control is chained to the one before it, so setTabOrder is called once for each pair of
    // neighbours.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Focus starts on optWOB, the first control in that order.
    optWOB->setFocus();
}

// The placeholders take the level, the three party types and the active flag from the shared
// parameter set; ties in name are ordered by code.
void r22frmLedgerDet::fillAccountList()
{
    // Active customers (7), suppliers (8) and customer-and-suppliers (9) by name; the first is picked.
    ui::fillNameCodeList(cboAccCodeFirst, state().db(),
                         QStringLiteral("SELECT tName, tCustcode FROM %1 WHERE nLevel = %2 AND nCustType IN (%3, %4, %5) "
                                        "AND tActive = %6 ORDER BY tName ASC, tCustcode ASC")
                             .arg(QLatin1String(db::tables::ChartOfAccount), QLatin1String(db::param::AccountLevel),
                                  QLatin1String(db::param::CustCustomer), QLatin1String(db::param::CustSupplier),
                                  QLatin1String(db::param::CustBoth), QLatin1String(db::param::ActiveRow)));
}

void r22frmLedgerDet::fill(db::Connection& db)
{
    const QString code = accountCode();
    // Refused before any rows are written.
    if (code.isEmpty()) throw core::Error(QStringLiteral("Pick a party account."));
    // Rows are tagged with the current user, the same user launchValues filters tbl04LedgerD on.
    movement::fillLedgerDetails(db, code, period(), withOpening(), state().CurrentUser, fieldPlaces(QStringLiteral("Amount")));
}

LaunchValues r22frmLedgerDet::launchValues() const
{
    const ReportPeriod p = period();
    // The period's ledger date formulas come first and the pad formula last, in the same order the
    // summary ledger uses.
    return {QStringLiteral("Ledger Book of ") + accountName(),
            QStringLiteral("22rptLedgerDet"),
            {p.ledgerDateFromFormula(), p.ledgerDateToFormula(), p.padFormula()},
            Formula::fieldEquals(QStringLiteral("tbl04LedgerD"), QStringLiteral("tuser"), state().CurrentUser)};
}

}  // namespace reports
