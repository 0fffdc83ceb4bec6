/*
 * Describes the main window's menus and what each role may use. A static list holds each item's
 * name, parent, caption, shortcut, design visibility and enabled state, separator flag and window;
 * menuItem finds an entry by name. The role table gives, per item, an on, off or keep switch for
 * each of five roles, and roleSwitches turns one role's column into enable pairs. The main window
 * first resets every item to the list's design states and then applies those pairs. The caption
 * functions build the window title from the application state.
 */
#include "shell/MenuTree.h"

#include "core/AppState.h"

#include <QHash>

namespace shell {

namespace {

// Forty-one hyphens. The main window draws separators with addSeparator, so this text is only the
// entry's recorded caption.
const QString SeparatorCaption = QString(41, u'-');

// A top entry has no parent, shortcut or window; it becomes a drop-down menu only when some row
// names it as parent.
MenuItemSpec top(const char* name, const char* caption, bool visible, bool enabled)
{
    return {QString::fromLatin1(name), {}, QString::fromLatin1(caption), {}, visible, enabled, false, {}};
}

// An empty window means opening the item shows nothing: Close, Log off and Exit are handled before
// opening, and items such as the salary ones only run checks.
MenuItemSpec item(const char* parent, const char* name, const char* caption, const char* shortcut, const char* window,
                  bool visible = true, bool enabled = true)
{
    return {QString::fromLatin1(name),
            QString::fromLatin1(parent),
            QString::fromLatin1(caption),
            QString::fromLatin1(shortcut),
            visible,
            enabled,
            false,
            QString::fromLatin1(window)};
}

// A separator row is disabled, except the short "-" bar of the Properties menu, which is only hidden.
MenuItemSpec separator(const char* parent, const char* name, bool visible = true, const QString& caption = SeparatorCaption,
                       bool enabled = false)
{
    // The separator flag is set; enabled defaults to false, so a separator is never usable.
    return {QString::fromLatin1(name), QString::fromLatin1(parent), caption, {}, visible, enabled, true, {}};
}

// Order matters: each top entry must come before its children, because the main window looks up
// the parent menu in a hash it fills as it walks this list. About has no children, so it becomes a
// plain menu-bar action.
QList<MenuItemSpec> buildTree()
{
    // These false aliases only make the visible and enabled arguments readable.
    const bool hidden = false;
    const bool off = false;
    return {
        top("mnuFile", "&File", true, true),
        item("mnuFile", "mnuNew", "Create New File", "", "a01frmNewCompany"),
        item("mnuFile", "MnuOpen", "Open File", "Ctrl+O", "a02frmOpenCompany"),
        separator("mnuFile", "mnud101", hidden),
        item("mnuFile", "mnuBack", "Back-up", "", "a03Backup", hidden),
        separator("mnuFile", "mnud102"),
        item("mnuFile", "mnuClose", "Close", "Alt+Backspace", "", true, off),
        separator("mnuFile", "mnud103"),
        item("mnuFile", "mnuGate", "Log off", "", "", true, off),
        item("mnuFile", "mnuPass", "User Setting", "", "a04frmGetPass", true, off),
        separator("mnuFile", "mnud104"),
        item("mnuFile", "mnuExit", "Exit", "", ""),

        top("mnuMaintain", "&Properties", true, off),
        item("mnuMaintain", "mnufromto", "From to", "", "b08FromTo", hidden),
        item("mnuMaintain", "mnuCompanyInfo", "Company Details", "", "b00frmInformation"),
        separator("mnuMaintain", "mnud201"),
        item("mnuMaintain", "mnuAcc", "Accounts.....", "", "", hidden, off),
        item("mnuMaintain", "mnuHACC", "Head of &Accounts", "", "b02frmHofAcc"),
        item("mnuMaintain", "mnuChartofAccts", "Chart of &Accounts", "Ctrl+F1", "b03frmChartoAcc"),
        separator("mnuMaintain", "mnud202"),
        item("mnuMaintain", "mnuCustomer", "Customer", "", "b04frmCustomer"),
        item("mnuMaintain", "mnuSuppliers", "Suppliers", "", "b05frmSupplier"),
        item("mnuMaintain", "mnuBoth", "Customer && Supplier Both", "", "b06frmBoth"),
        separator("mnuMaintain", "mnud203"),
        item("mnuMaintain", "mnuEmployee", "Employee", "", "b07frmEmployee"),
        separator("mnuMaintain", "mnuujf", hidden, QStringLiteral("-"), true),
        item("mnuMaintain", "mnuProInfo", "Project Information", "", "", hidden),

        top("mnuMis", "MIS", hidden, off),
        item("mnuMis", "mnuEmp", "Employee", "", ""),
        separator("mnuMis", "mnuaa", true, QStringLiteral("-")),
        item("mnuMis", "mnuDesig", "Designations", "", ""),
        item("mnuMis", "mnuSalStr", "Salary Structure", "", ""),
        separator("mnuMis", "mnubb", true, QStringLiteral("-")),
        item("mnuMis", "mnuSalSheet", "Salary Sheet", "", ""),

        top("mnuInv", "Inventory Module", true, off),
        item("mnuInv", "mnuItemCat", "Item Category", "Ctrl+C", "c01frmGroup"),
        item("mnuInv", "mniItemName", "Item Name", "Ctrl+N", "c02frmNameItem"),
        separator("mnuInv", "mnud401"),
        item("mnuInv", "mnuPurchase", "Purchase", "Ctrl+P", "c03frmPurchase"),
        item("mnuInv", "mnuPurRet", "Purchase Return", "", "c04frmPurReturn"),
        separator("mnuInv", "mnud402", hidden),
        item("mnuInv", "mnuPorRoom", "RM Issue for Production", "", "", hidden),
        separator("mnuInv", "mnud403", hidden),
        item("mnuInv", "mnuToStock", "FG Purchase / Production", "", "", hidden),
        separator("mnuInv", "mnud404"),
        item("mnuInv", "mnuSale", "Sale", "Ctrl+S", "c09frmSale"),
        item("mnuInv", "mnuSaRet", "Sale Return", "", "c10frmSaleReturn"),

        top("mnuTransactions", "&Accounts Module", true, off),
        item("mnuTransactions", "mnuRec", "Receive / Collection", "F1", "D01frmRecVouR"),
        item("mnuTransactions", "mnuPayment", "Payment", "F2", "D02frmPayVouP"),
        separator("mnuTransactions", "mnud501"),
        item("mnuTransactions", "mnucashTra", "Cash Transfer", "F3", "D03frmTrans"),
        separator("mnuTransactions", "mnud502"),
        item("mnuTransactions", "mnuamtRec", "Amount Receivable", "F4", "D04frmRecevable"),
        item("mnuTransactions", "mnuamtPay", "Amount Payable", "F5", "D05frmPayable"),
        separator("mnuTransactions", "mnud503"),
        item("mnuTransactions", "mnuExpenses", "Expenses", "F6", "D06frmExp"),
        separator("mnuTransactions", "mnud504"),
        item("mnuTransactions", "mnuAdjustment", "Adjustment", "F7", "D07frmAdjustment"),
        separator("mnuTransactions", "mnud506"),
        item("mnuTransactions", "mnuAD", "Bank Reconciliation", "", "D08frmPreChe", true, off),
        item("mnuTransactions", "mnuJournalPost", "Transaction Posting", "", "D09Post", true, off),

        top("mnuReports", "&Reports", true, off),
        item("mnuReports", "mnoChaacc", "Chart of Account", "", "r01COARep"),
        separator("mnuReports", "mnud601"),
        item("mnuReports", "mnuIn", "Inventory", "", "", hidden),
        item("mnuReports", "mnuStock", "Stock Report", "", "r02frmStock"),
        item("mnuReports", "mnuROW", "Reorder Warning", "", "", hidden),
        item("mnuReports", "mnuItemLed", "Item History Report", "", "r03frmItemLedger"),
        separator("mnuReports", "mnud602"),
        item("mnuReports", "mnuPurRep", "Details Purchase Report", "", "r04frmPurRep"),
        item("mnuReports", "mnuSaler", "Details Sale Report", "", "r05frmSaleRep"),
        item("mnuReports", "mnuIWSR", "Summary Sale Report", "", "r06frmIWSRS", hidden),
        separator("mnuReports", "mnuhgj", hidden),
        item("mnuReports", "mnuGPR", "Gross Profit Report", "", "r07frmProfit"),
        separator("mnuReports", "mnud603"),
        item("mnuReports", "mnuGivenTake", "Transaction Report", "", "r11frmdailyTransaction"),
        item("mnuReports", "mnuCashStatus", "Cash && Bank Statement...", "", "r12frmCashBankState"),
        separator("mnuReports", "mnud604"),
        item("mnuReports", "mnuLed", "Ledger Book ( SUMMARY )", "Ctrl+L", "r21frmLedger"),
        item("mnuReports", "mnuLedDet", "Ledger Book ( DETAILS )", "Ctrl+D", "r22frmLedgerDet"),
        separator("mnuReports", "mnud605"),
        item("mnuReports", "mnuMonth", "TOP Sheet", "Ctrl+M", "r23frmTopSHEET"),
        separator("mnuReports", "mnud606"),
        item("mnuReports", "mnuTrial", "Trial Balance", "Ctrl+T", "r31frmTrialBal"),
        item("mnuReports", "mnuGinc", "Income Statement", "Ctrl+I", "r32frmIncomeGen"),
        item("mnuReports", "mnuBalSheet", "Balance Sheet", "Ctrl+B", "r33frmBalSheet"),

        // A top-level item without a menu of its own.
        {QStringLiteral("mnuAbout"), {}, QStringLiteral("&About"), {}, true, true, false, QStringLiteral("a05frmAbout")},
    };
}

// The role menu table, one row per item a role touches: Admin, Operator, Sale, Purchase, Accounts.
struct RoleRow {
    // Must match a name in the menu list exactly.
    const char* name;
    // One switch per role, in knownRoles order.
    RoleSwitch bySwitch[5];
};

constexpr RoleSwitch K = RoleSwitch::Keep;
constexpr RoleSwitch I = RoleSwitch::On;
constexpr RoleSwitch O = RoleSwitch::Off;

const RoleRow roleTable[] = {
    {"mnuFile", {I, I, I, I, I}},     {"mnuNew", {O, O, O, O, O}},         {"MnuOpen", {O, I, O, O, O}},
    {"mnuBack", {O, O, O, O, O}},     {"mnuClose", {I, I, I, I, I}},       {"mnuGate", {I, I, I, I, I}},
    {"mnuPass", {I, O, O, O, I}},     {"mnuMaintain", {I, I, O, O, I}},    {"mnuCompanyInfo", {K, K, K, K, O}},
    {"mnuMis", {I, I, O, O, O}},      {"mnuInv", {I, I, I, I, O}},         {"mnuItemCat", {K, K, O, K, K}},
    {"mniItemName", {K, K, O, K, K}}, {"mnuPurchase", {K, K, O, K, K}},    {"mnuPurRet", {K, K, O, K, K}},
    {"mnuSale", {K, K, I, O, K}},     {"mnuSaRet", {K, K, I, O, K}},       {"mnuTransactions", {I, I, O, O, I}},
    {"mnuAD", {I, K, K, K, K}},       {"mnuJournalPost", {I, K, K, K, K}}, {"mnuReports", {I, O, O, O, O}},
    {"mnuAbout", {I, I, I, I, I}},
};

}  // namespace

const QList<MenuItemSpec>& menuTree()
{
    // Built once, on first use; the entries keep their display order.
    static const QList<MenuItemSpec> tree = buildTree();
    return tree;
}

const MenuItemSpec* menuItem(const QString& name)
{
    // Built lazily on the first lookup, from name to position. Because of insert, a repeated name
    // would resolve to its last entry.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& t = menuTree();
        for (int i = 0; i < t.size(); ++i) h.insert(t[i].name, i);
        return h;
    }();
    const auto it = index.find(name);
    // Returns nullptr for an unknown name, including the empty parent of a top entry.
    return it == index.end() ? nullptr : &menuTree()[it.value()];
}

const QStringList& knownRoles()
{
    // The order is the column order of the role table: Admin is 0 and Accounts is 4.
    static const QStringList roles{QStringLiteral("Admin"), QStringLiteral("Operator"), QStringLiteral("Sale"),
                                   QStringLiteral("Purchase"), QStringLiteral("Accounts")};
    return roles;
}

// Case-sensitive, so "admin" is not a role and log-in by that role is refused.
bool isKnownRole(const QString& role) { return knownRoles().contains(role, Qt::CaseSensitive); }

std::optional<QList<QPair<QString, bool>>> roleSwitches(const QString& role)
{
    // indexOf is also case-sensitive; an unknown role gives nothing, and applyRole then changes no
    // item.
    const int column = knownRoles().indexOf(role);
    if (column < 0) return std::nullopt;
    QList<QPair<QString, bool>> out;
    for (const RoleRow& row : roleTable) {
        const RoleSwitch s = row.bySwitch[column];
        // Keep cells are left out, so the pairs follow the table order and touch only switched
        // items. For example, Accounts yields mnuCompanyInfo false and mnuInv false, among others.
        if (s != RoleSwitch::Keep) out.append({QString::fromLatin1(row.name), s == RoleSwitch::On});
    }
    return out;
}

QString loadCaption(const core::AppState& state)
{
    // With no company open, the title is just the application title.
    if (state.OpenCompanyName.isEmpty()) return state.AppTitle();
    // A company open with nobody logged in (after Log off) shows no user part.
    if (state.CurrentUser.isEmpty()) return state.AppTitle() + QStringLiteral(" for ") + state.OpenCompanyName;
    return state.AppTitle() + QStringLiteral(" for ") + state.OpenCompanyName + QStringLiteral(" user: ") + state.CurrentUser;
}

QString currentCaption(const core::AppState& state)
{
    // Shows the logged-in form only while a user name is set.
    return state.CurrentUser.isEmpty() ? loadCaption(state) : loggedInCaption(state);
}

QString loggedInCaption(const core::AppState& state)
{
    // Adds the company file path in brackets. For example, title T, company Shop, path shop.db and
    // user admin give "T for Shop [   shop.db  ]. user: admin".
    return state.AppTitle() + QStringLiteral(" for ") + state.OpenCompanyName + QStringLiteral(" [   ") + state.CompanyDbPath +
           QStringLiteral("  ]. user: ") + state.CurrentUser;
}

}  // namespace shell
