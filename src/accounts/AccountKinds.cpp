/*
 * Builds the fixed table of account windows as data and turns a window plus a caller context into
 * the head filter that decides which level-0 heads the window lists. general() and party() fill an
 * AccountWindowKind; generalAccountWindow and partyWindows keep the results in function-local
 * statics built on first call, and accountWindowKind finds one by class name. Each filter builder
 * returns SQL condition text with named placeholders and their bind values, never values spliced
 * into the text. generalContexts maps each known context string to a filter, and any unmatched
 * value falls back to every head but the party heads.
 */
#include "accounts/AccountKinds.h"

#include "core/Error.h"

namespace accounts {
namespace {

AccountWindowKind general()
{
    AccountWindowKind k;
    k.windowName = QStringLiteral("b03frmChartoAcc");
    k.general = true;
    k.title = QStringLiteral("Chart of Accounts");
    k.write = {CustType::General, BalanceRule::Zero, true};
    k.deleteChecks = {false};
    k.nameMaxLength = 50;
    k.alwaysGenerated = true;
    k.budgetLabel = QStringLiteral("Monthly Fixed Cost");
    return k;
}

// The employee flag drives four settings at once: codes always generated, the "Monthly Salary"
// budget label, Enter in the phone box going to the opening balance, and Enter in the opening
// balance needing Save enabled. Other fields keep the struct defaults, so general stays false.
AccountWindowKind party(const QString& name, const QString& title, const QString& head, const QString& ownContext, int custType,
                        BalanceRule balance, bool memoParty, const QString& percentLabel, int nameMax, bool employee)
{
    AccountWindowKind k;
    k.windowName = name;
    k.title = title;
    k.partyHead = head;
    k.ownContext = ownContext;
    k.write = {custType, balance, false};
    k.deleteChecks = {memoParty};
    k.percentLabel = percentLabel;
    k.nameMaxLength = nameMax;
    k.alwaysGenerated = employee;
    k.budgetLabel = employee ? QStringLiteral("Monthly Salary") : QStringLiteral("Monthly Fixed Cost");
    k.telEntersOpeningBalance = employee;
    k.openingEnterNeedsSaveEnabled = employee;
    return k;
}

// Conditions on level-0 rows; every value is bound.
HeadFilter nameBeginsWith(const QString& a, const QString& b)
{
    // Only the prefix lengths are formatted into the text; the strings are bound. For "SUPPLIERS"
    // (9) and "CUSTOMER & SUPPLIER" (19) the condition reads SUBSTR(tName, 1, 9) = :n1 OR
    // SUBSTR(tName, 1, 19) = :n2.
    return {QStringLiteral("SUBSTR(tName, 1, %1) = :n1 OR SUBSTR(tName, 1, %2) = :n2").arg(a.size()).arg(b.size()),
            {{QStringLiteral(":n1"), a}, {QStringLiteral(":n2"), b}}};
}

HeadFilter cashHeads()
{
    return {QStringLiteral("SUBSTR(tName, 1, 4) = :n1"), {{QStringLiteral(":n1"), QStringLiteral("CASH")}}};
}

HeadFilter balanceSheetHeads()
{
    // Asset and liability heads, minus those carrying the cash status.
    return {QStringLiteral("tStatus <> :cash AND (tType = :t1 OR tType = :t2)"),
            {{QStringLiteral(":cash"), Status::Cash},
             {QStringLiteral(":t1"), QString::fromLatin1(AccountType::Assets)},
             {QStringLiteral(":t2"), QString::fromLatin1(AccountType::Liabilities)}}};
}

HeadFilter typeHeads(const char* type)
{
    return {QStringLiteral("tType = :t1"), {{QStringLiteral(":t1"), QString::fromLatin1(type)}}};
}

HeadFilter everyHeadButParties()
{
    // The four party heads are excluded by their tCustcode, so partyHeads() must hold at least
    // four entries, read by index 0 to 3.
    return {QStringLiteral("tCustcode <> :p1 AND tCustcode <> :p2 AND tCustcode <> :p3 AND tCustcode <> :p4"),
            {{QStringLiteral(":p1"), partyHeads()[0]},
             {QStringLiteral(":p2"), partyHeads()[1]},
             {QStringLiteral(":p3"), partyHeads()[2]},
             {QStringLiteral(":p4"), partyHeads()[3]}}};
}

struct ContextRow {
    QString context;
    HeadFilter filter;
};

const QList<ContextRow>& generalContexts()
{
    static const QString suppliers = QStringLiteral("SUPPLIERS");
    static const QString customers = QStringLiteral("CUSTOMERS");
    static const QString both = QStringLiteral("CUSTOMER & SUPPLIER");
    // Order matters: generalHeadFilter returns the filter of the first row whose context matches.
    // The three cash contexts share one filter, as do the four balance-sheet contexts.
    static const QList<ContextRow> rows{
        {QStringLiteral("PURCHASE"), nameBeginsWith(suppliers, both)},
        {QStringLiteral("SALE"), nameBeginsWith(customers, both)},
        {QStringLiteral("Receive Cash"), cashHeads()},
        {QStringLiteral("Receive Account"), balanceSheetHeads()},
        {QStringLiteral("Paid Cash"), cashHeads()},
        {QStringLiteral("Paid Account"), balanceSheetHeads()},
        {QStringLiteral("Tra Cash"), cashHeads()},
        {QStringLiteral("Rec Who"), balanceSheetHeads()},
        {QStringLiteral("Rec Why"), typeHeads(AccountType::Revenue)},
        {QStringLiteral("Pay Whom"), balanceSheetHeads()},
        {QStringLiteral("Pay Why"), typeHeads(AccountType::Expenses)},
        {QStringLiteral("Expenses"),
         {QStringLiteral("tStatus <> :cash AND tType = :t1"),
          {{QStringLiteral(":cash"), Status::Cash}, {QStringLiteral(":t1"), QString::fromLatin1(AccountType::Expenses)}}}},
    };
    return rows;
}

}  // namespace

const AccountWindowKind& generalAccountWindow()
{
    static const AccountWindowKind k = general();
    return k;
}

const QList<AccountWindowKind>& partyWindows()
{
    // The order is fixed at customers, suppliers, both and employees; the window classes in
    // AccountWindow.cpp take their row by index 0 to 3. Customers get the Zero balance rule and
    // 100-character names; only employees skip the memo-party delete check and hide the percentage
    // box.
    static const QList<AccountWindowKind> rows{
        party(QStringLiteral("b04frmCustomer"), QStringLiteral("Customer Accounts"), QStringLiteral("C"), QStringLiteral("SALE"),
              CustType::Customer, BalanceRule::Zero, true, QStringLiteral("Sale Commission %"), 100, false),
        party(QStringLiteral("b05frmSupplier"), QStringLiteral("Supplier Accounts"), QStringLiteral("S"),
              QStringLiteral("PURCHASE"), CustType::Supplier, BalanceRule::Opening, true, QStringLiteral("Pur. Commission %"), 50,
              false),
        party(QStringLiteral("b06frmBoth"), QStringLiteral("Customer && Supplier Both Accounts"), QStringLiteral("B"), QString(),
              CustType::Both, BalanceRule::Opening, true, QStringLiteral("Sale Discount %"), 50, false),
        party(QStringLiteral("b07frmEmployee"), QStringLiteral("Employee Accounts"), QStringLiteral("E"), QString(),
              CustType::Employee, BalanceRule::Untouched, false, QString(), 50, true),
    };
    return rows;
}

const AccountWindowKind& accountWindowKind(const QString& windowName)
{
    // The general window is matched first. A name matching no row raises core::Error, not a
    // default kind.
    if (generalAccountWindow().windowName == windowName) return generalAccountWindow();
    for (const AccountWindowKind& k : partyWindows())
        if (k.windowName == windowName) return k;
    throw core::Error(QStringLiteral("Unknown account window: %1").arg(windowName));
}

HeadFilter generalHeadFilter(const QString& callerContext)
{
    for (const ContextRow& row : generalContexts())
        if (row.context == callerContext) return row.filter;
    // Any context that is not in the table, including an empty one, lists every head except the
    // four party heads.
    return everyHeadButParties();
}

HeadFilter partyHeadFilter(const AccountWindowKind& kind, const QString& callerContext)
{
    // The own context and the empty one both mean the window's party head; any other value is
    // one left behind by another caller and reads as empty.
    Q_UNUSED(callerContext);
    // The context is ignored, so a party window lists only the head whose nParCode equals its own
    // letter, whatever a caller left behind.
    return {QStringLiteral("nParCode = :party"), {{QStringLiteral(":party"), kind.partyHead}}};
}

HeadFilter headFilter(const AccountWindowKind& kind, const QString& callerContext)
{
    return kind.general ? generalHeadFilter(callerContext) : partyHeadFilter(kind, callerContext);
}

QStringList knownCallerContexts()
{
    QStringList names;
    // Returned in table order.
    for (const ContextRow& row : generalContexts()) names << row.context;
    return names;
}

}  // namespace accounts
