#pragma once
#include "accounts/ChartOfAccounts.h"

#include <QList>
#include <QString>

// The five account windows as data: the general account window and the four party windows
// (customers, suppliers, customer-and-supplier parties, employees) are one window driven by one
// row of this table each. Also the caller contexts: which heads a window offers for the value a
// caller left in CallerContext.
namespace accounts {

struct AccountWindowKind {
    QString windowName;      // class name the window is registered under
    bool general = false;    // the general account window (head list shown, generated codes)
    QString title;           // Label1 caption ("&&" shows one "&")
    QString partyHead;       // the party head letter; empty for the general window
    QString ownContext;      // the caller context this window is opened with; others read as empty
    AccountWriteRule write;  // nCustType, nBalance rule, name case
    DeleteChecks deleteChecks;
    QString percentLabel;  // label of txtDisPer; empty = the box is hidden
    int nameMaxLength = 50;
    bool alwaysGenerated = false;               // Add never lets the user type the code
    QString budgetLabel;                        // label of the hidden monthly box
    bool telEntersOpeningBalance = false;       // Enter in the phone box skips the percentage box
    bool openingEnterNeedsSaveEnabled = false;  // Enter in the opening balance moves to Save only when Save is enabled
    QString numericMessage = QStringLiteral("Numeric Data Required");
};

// The general account window b03frmChartoAcc.
const AccountWindowKind& generalAccountWindow();
// b04frmCustomer, b05frmSupplier, b06frmBoth, b07frmEmployee, in this order.
const QList<AccountWindowKind>& partyWindows();
// The row of a window by its class name; raises core::Error for an unknown name.
const AccountWindowKind& accountWindowKind(const QString& windowName);

// The heads the general account window offers for a caller context: the first row of the
// caller-context table equal to the value (exact, case-sensitive) decides; any other value
// offers every head but the party heads.
HeadFilter generalHeadFilter(const QString& callerContext);
// The heads a party window offers: its own party head. A caller context other than the window's
// own reads as empty, so a value left behind never files a party under another head.
HeadFilter partyHeadFilter(const AccountWindowKind& kind, const QString& callerContext);
// The filter of a window of either kind.
HeadFilter headFilter(const AccountWindowKind& kind, const QString& callerContext);

// The caller-context values the general window knows, in table order.
QStringList knownCallerContexts();

}  // namespace accounts
