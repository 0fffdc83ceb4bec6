/*
 * Provides the ledger book summary window and the parsing of a ledger box's text into an account.
 * ledgerAccountOf turns a picked entry, a typed "Name, CODE" or a lone code into a code, then
 * looks up the name in the chart of accounts. account() feeds it the box's current text and the
 * current entry. fill resolves the account through the fill's own connection and writes the
 * previewing user's ledger rows, which launchValues filters on tuser.
 */
#include "reports/r21frmLedger.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "reports/MovementRows.h"
#include "reports/engine/Formula.h"
#include "ui/PickList.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>

namespace reports {

LedgerAccount ledgerAccountOf(db::Connection& db, const QString& text, const QString& pickedText, const QString& pickedCode)
{
    LedgerAccount a;
    const QString typed = text.trimmed();
    // The last ", " is searched, so a name that itself holds a comma stays whole: "Cash, Main,
    // A12" gives code A12 and name "Cash, Main".
    const qsizetype comma = typed.lastIndexOf(QStringLiteral(", "));
    // A picked entry counts only while the text still equals that entry's text; once the text is
    // edited, the typed text is parsed instead.
    if (!pickedCode.isEmpty() && text == pickedText) a.code = pickedCode;
    else if (comma >= 0) a.code = typed.mid(comma + 2).trimmed();
    else a.code = typed;
    // A blank text yields an empty account with no lookup, and fill refuses it.
    if (a.code.isEmpty()) return a;
    a.name = db.scalar(QStringLiteral("SELECT tName FROM %1 WHERE tCustcode = :code").arg(db::tables::ChartOfAccount),
                       {{QStringLiteral(":code"), a.code}})
                 .toString();
    // When the chart gives no name, the typed part before the last ", " is used, then the code
    // itself, so a non-empty code always comes with a non-empty name.
    if (a.name.isEmpty() && comma >= 0) a.name = typed.left(comma).trimmed();
    if (a.name.isEmpty()) a.name = a.code;
    return a;
}

r21frmLedger::r21frmLedger(ui::Env& env, QWidget* parent)
    : ReportFrame(env, reportFrameRow(QStringLiteral("r21frmLedger")), parent)
{
    // Nothing shows the project-wise box; its Enter moves to Preview like the cheque box's.
    chkPro = ui::named<QCheckBox>(ownArea(), "chkPro", QStringLiteral("Project Wise"));
    chkPro->setGeometry(0, 0, 200, 24);
    chkPro->hide();
    finishLoad();
}

void r21frmLedger::fillAccountList()
{
    // Active transaction accounts by name; the first is shown.
    ui::fillNameCodeList(cboAccCodeFirst, state().db(),
                         QStringLiteral("SELECT tName, tCustcode FROM %1 WHERE tStatus = %2 AND nLevel = %3 AND tActive = %4 "
                                        "ORDER BY tName ASC, tCustcode ASC")
                             .arg(QLatin1String(db::tables::ChartOfAccount), QLatin1String(db::param::StatusTransaction),
                                  QLatin1String(db::param::AccountLevel), QLatin1String(db::param::ActiveRow)));
}

LedgerAccount r21frmLedger::account(db::Connection* db) const
{
    // currentIndex is -1 when nothing is picked; then the picked text and code are empty and only
    // the typed text counts.
    const int i = cboAccCodeFirst->currentIndex();
    return ledgerAccountOf(db ? *db : state().db(), cboAccCodeFirst->currentText(),
                           i >= 0 ? cboAccCodeFirst->itemText(i) : QString(),
                           i >= 0 ? cboAccCodeFirst->itemData(i).toString() : QString());
}

void r21frmLedger::fill(db::Connection& db)
{
    // Read through the fill's own connection: the company connection waits while the fill reads.
    const LedgerAccount a = account(&db);
    // Refused before any rows are written.
    if (a.code.isEmpty()) throw core::Error(QStringLiteral("Type or pick an account."));
    movement::fillLedger(db, a.code, period(), withOpening(), state().CurrentUser, fieldPlaces(QStringLiteral("Amount")));
}

LaunchValues r21frmLedger::launchValues() const
{
    const ReportPeriod p = period();
    // Called without a connection, so the name is read through the company connection.
    return {QStringLiteral("Ledger Book of ") + account().name,
            chkPro->isChecked() ? QStringLiteral("21RPTLEDGERPro") : QStringLiteral("21RPTLEDGER"),
            {p.ledgerDateFromFormula(), p.ledgerDateToFormula(), p.padFormula()},
            Formula::fieldEquals(QStringLiteral("tbl03LedgerS"), QStringLiteral("tuser"), state().CurrentUser)};
}

}  // namespace reports
