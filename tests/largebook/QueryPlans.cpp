#include "QueryPlans.h"

#include "LargeBook.h"
#include "accounts/AccountBalances.h"
#include "accounts/AccountKinds.h"
#include "accounts/ChartOfAccounts.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/Settings.h"
#include "db/DocumentNumber.h"
#include "db/NameKeys.h"
#include "db/Transaction.h"
#include "reports/ChartOfAccountsReport.h"
#include "reports/FinancialStatements.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"
#include "reports/StatementCalculator.h"
#include "reports/StockFigures.h"
#include "reports/TopSheet.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"
#include "shell/MenuChecks.h"
#include "trade/ItemLookup.h"
#include "trade/MemoKind.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/PartyFigures.h"
#include "trade/ReturnKind.h"
#include "trade/ReturnStore.h"
#include "transfer/TableCopy.h"
#include "transfer/TransferSource.h"
#include "vouchers/PostingRules.h"
#include "vouchers/VoucherKinds.h"
#include "vouchers/VoucherStore.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace queryplans {

namespace {

using namespace bench::LargeBookCodes;

QString code(const char* text) { return QString::fromLatin1(text); }

// --- shell: the main menu's precondition checks ---------------------------------------------------

// Every check of every menu item runs (the program stops at the first one that finds nothing).
void menuChecks(db::Connection& c)
{
    for (const shell::MenuChecks::ItemChecks& item : shell::MenuChecks::all())
        for (const shell::MenuChecks::Check& check : item.checks) c.exists(check.sql, check.binds);
}

std::vector<PlannedWork> shellWork()
{
    return {
        {QStringLiteral("menu checks"), {}, menuChecks},
    };
}

// --- accounts: the account and head windows -------------------------------------------------------

void accountLists(db::Connection& c)
{
    accounts::ChartOfAccounts chart(c);
    for (auto order : {accounts::SortOrder::CodeAsc, accounts::SortOrder::CodeDesc, accounts::SortOrder::NameAsc,
                       accounts::SortOrder::NameDesc}) {
        chart.accountsOf(code(BusyHead), order);
        chart.accountsOf(QStringLiteral("C"), order);
        chart.activeHeads(order);
    }
    QList<const accounts::AccountWindowKind*> kinds{&accounts::generalAccountWindow()};
    for (const accounts::AccountWindowKind& kind : accounts::partyWindows()) kinds << &kind;
    for (const accounts::AccountWindowKind* kind : kinds) {
        const accounts::HeadFilter filter = accounts::headFilter(*kind, QString());
        c.query(accounts::headListSql(filter), filter.binds);
    }
    chart.find(code(BusyAccount));
    chart.headHasAccounts(code(BusyHead));
    chart.nextHeadCode();
    chart.nextAccountCode(code(BusyHead), accounts::CodeShape::General);
    chart.nextAccountCode(QStringLiteral("C"), accounts::CodeShape::Party);
}

// The delete checks look for the account on the journal (both sides) and on memo headers.
void accountDeleteChecks(db::Connection& c)
{
    accounts::ChartOfAccounts chart(c);
    accounts::DeleteChecks party;
    party.memoParty = true;
    chart.checkAccountDelete(code(BusyAccount), code(BusyHead), {});
    chart.checkAccountDelete(code(UnusedAccount), QStringLiteral("001"), {});
    chart.checkAccountDelete(code(BusyCustomer), QStringLiteral("C"), party);
    chart.checkAccountDelete(QStringLiteral("C0010"), QStringLiteral("C"), party);
}

std::vector<PlannedWork> accountsWork()
{
    return {
        {QStringLiteral("account and head lists"), {}, accountLists},
        {QStringLiteral("account delete checks"), {}, accountDeleteChecks},
    };
}

// --- the balance rules -------------------------------------------------------------------------------

void balances(db::Connection& c)
{
    const accounts::AccountBalances rules(c);
    accounts::BalanceOptions through;
    through.through = QString::fromLatin1(BusyDay);
    through.cheques = accounts::ChequeFilter::ClearedAndWithheld;
    const auto opening = accounts::BalanceOptions::movementsBefore(QString::fromLatin1(BusyDay));
    for (const accounts::BalanceOptions& o : {accounts::BalanceOptions{}, through, opening}) {
        rules.partyBalance(code(BusyCustomer), o);
        rules.partyBalance(code(BusySupplier), o);
        rules.cashBankBalance(code(BusyAccount), o);
    }
    for (const char* account : {BusyCustomer, BusyAccount}) rules.shownBalance(code(account));
}

// --- vouchers: the cash-book voucher windows ----------------------------------------------------------

// Every kind: its two account lists; the day list, total and print list of the busy day; a store,
// its reload, an edit that replaces it and its delete.
void voucherWindows(db::Connection& c)
{
    for (bool privileged : {false, true}) {
        const vouchers::VoucherStore store(c, privileged ? QStringLiteral("QWTELS") : QStringLiteral("CLERK"), privileged);
        for (const vouchers::VoucherKind& kind : vouchers::voucherKinds()) {
            for (const vouchers::VoucherSide* side : {&kind.debit, &kind.credit})
                c.query(vouchers::VoucherStore::accountListSql(*side));
            store.dayList(kind, QString::fromLatin1(BusyDay));
            store.dayTotal(kind, QString::fromLatin1(BusyDay));
        }
        store.printList(QString::fromLatin1(BusyDay));
    }
    vouchers::VoucherStore store(c, QStringLiteral("CLERK"), false);
    const vouchers::VoucherKind& receipt = *vouchers::kindByClass(QStringLiteral("D01frmRecVouR"));
    vouchers::VoucherEntry e;
    e.date = busyDate().addDays(1);
    e.debitCode = code(BusyAccount);
    e.creditCode = code(BusyCustomer);
    e.projectCode = code(Project);
    e.amountText = QStringLiteral("125.50");
    const QString stored = store.store(receipt, e);
    const auto loaded = store.load(stored);
    e.cheque = true;
    e.issueDate = e.date;
    store.remove(*store.load(store.store(receipt, e, loaded)));
}

void documentNumbers(db::Connection& c)
{
    db::DbTransaction t(c, db::DbTransaction::Mode::Immediate);
    db::DocumentNumber::next(c, db::series::Voucher, QStringLiteral("D"), QString::fromLatin1(BusyDay));
}

// Cheque clearing and the posting lock: the busy month's three lists and its bank reconciliation
// rows; the busy day's documents of each kind, locked and unlocked, and a lock and unlock of them.
void postingWindows(db::Connection& c)
{
    const vouchers::PostingLists lists(c);
    for (vouchers::ChequeState s :
         {vouchers::ChequeState::Withheld, vouchers::ChequeState::Honoured, vouchers::ChequeState::Dishonoured})
        lists.cheques(s, busyDate());
    vouchers::BankReconciliation::fill(c, QStringLiteral("CLERK"), busyDate());
    for (vouchers::PostingEntry e :
         {vouchers::PostingEntry::Purchase, vouchers::PostingEntry::Sale, vouchers::PostingEntry::Transactions}) {
        QStringList open;
        vouchers::ListedVersions listed;
        for (const vouchers::ListedDocument& d : lists.documents(e, busyDate(), false)) {
            open << d.number;
            listed.insert(d.number, d.version);
        }
        lists.documents(e, busyDate(), true);
        vouchers::setDocumentFlag(c, vouchers::postingLock(e, true), open, listed);
        vouchers::setDocumentFlag(c, vouchers::postingLock(e, false), open);
    }
}

std::vector<PlannedWork> vouchersWork()
{
    return {
        {QStringLiteral("balance rules"), {}, balances},
        {QStringLiteral("voucher windows"), {}, voucherWindows},
        {QStringLiteral("voucher numbers"), {}, documentNumbers},
        {QStringLiteral("cheque clearing and posting lock"), {}, postingWindows},
    };
}

// --- trade: the memo windows -------------------------------------------------------------------------

// The item look-up of line entry: the item, the name search, stock on hand and the unsold serials.
void itemLookup(db::Connection& c)
{
    const trade::ItemLookup items(c);
    for (const char* item : {BusyItem, SerialItem}) {
        items.item(code(item));
        items.markSoldSerials(code(item));
        items.stockOnHand(code(item));
        items.unsoldSerials(code(item));
    }
    items.search(QStringLiteral("CATEGORY 001"));
    items.anyCategory();
    // The serial search: a piece of the serial item, and a serial no line names.
    const QStringList serials = items.unsoldSerials(code(SerialItem));
    items.memoOfSerial(serials.isEmpty() ? QStringLiteral("SN-1") : serials.last());
    items.memoOfSerial(QStringLiteral("NO SUCH SERIAL"));
}

// The upgrade that brought the name keys fills them for every stored row: each table's distinct
// names are read once, the keys set in one statement per table.
void nameKeys(db::Connection& c)
{
    db::DbTransaction t(c);
    db::NameKeys::fill(c);
    t.commit();
}

// A memo of two lines (one a serial piece: in stock for a sale, a new one for a purchase) staged
// and stored on the busy day, with the party figures beside the customer or supplier.
void storeMemo(db::Connection& c, const trade::MemoKind& kind)
{
    const bool sale = &kind == &trade::MemoKind::sale();
    const QString party = code(sale ? BusyCustomer : BusySupplier);
    trade::PartyFigures::read(c, kind, party);
    trade::MemoStaging staging(c, kind, QStringLiteral("CLERK"));
    const trade::ItemLookup items(c);
    for (const bool pieces : {false, true}) {
        const auto found = items.item(code(pieces ? SerialItem : BusyItem));
        trade::StagedLine line;
        line.party = party;
        line.itemCode = found->code;
        line.itemName = found->name;
        line.unit = found->unit;
        line.quantity = core::Money::fromUnits(1);
        line.rate = sale ? found->salePrice : found->purchasePrice;
        line.amount = line.rate;
        line.cost = found->purchasePrice;
        const QStringList serials = items.unsoldSerials(line.itemCode);
        // A purchase brings a piece that is not in stock: a serial of its own on every call.
        static int newPieces = 0;
        if (pieces && !serials.isEmpty()) line.serial = sale ? serials.first() : QStringLiteral("NEW-PIECE-%1").arg(++newPieces);
        staging.stage(line, line.serial == QLatin1String("-") ? QString() : line.serial);
    }
    staging.lines();
    trade::MemoHeader h;
    h.date = busyDate();
    h.party = party;
    h.bill = staging.billTotal();
    h.total = h.bill;
    h.payAccount = code(BusyAccount);
    h.received = h.bill;
    h.project = code(Project);
    trade::MemoStore(c, kind, QStringLiteral("CLERK")).saveNew(h);
}

void saleMemo(db::Connection& c) { storeMemo(c, trade::MemoKind::sale()); }
void purchaseMemo(db::Connection& c) { storeMemo(c, trade::MemoKind::purchase()); }

// The stored memos of the busy day: the day's list (own and every user's), a memo reopened for
// editing with its serial list, saved back, then deleted.
void storedMemo(db::Connection& c, const trade::MemoKind& kind)
{
    storeMemo(c, kind);
    trade::MemoStore(c, kind, QStringLiteral("QWTELS"), true).dayList(busyDate());
    trade::MemoStore store(c, kind, QStringLiteral("CLERK"));
    const QString number = store.dayList(busyDate()).front().number;
    trade::MemoHeader h = store.loadForEdit(number);
    trade::ItemLookup(c).unsoldSerials(code(SerialItem), number);
    store.saveEdited(number, h);
    store.hasReturn(number);
    store.remove(number);
}

// A return of each kind against a memo of the busy party: the pick chain, a line within the
// limit, the store, an edit saved again, and the delete.
void returnsOfBothKinds(db::Connection& c)
{
    for (const trade::ReturnKind* kind : {&trade::ReturnKind::sale(), &trade::ReturnKind::purchase()}) {
        const QString party = code(kind->profit ? BusyCustomer : BusySupplier);
        const QString date =
            c.scalar(QStringLiteral("SELECT MIN(dDate) FROM %1 WHERE tCustcode = :c").arg(QString::fromLatin1(kind->memo.header)),
                     {{QStringLiteral(":c"), party}})
                .toString();
        const trade::ReturnMemos memos(c, *kind);
        memos.parties(date, QStringLiteral("CLERK"), false);
        memos.parties(date, QString(), true);
        memos.partyBalance(party);
        memos.memos(party, date, QStringLiteral("CLERK"), false);
        const QString first = memos.memos(party, date, QString(), true).value(0);
        const auto lines = memos.lines(first);
        if (lines.empty()) throw core::Error(QStringLiteral("no memo of the busy party to return"));
        memos.earlierRate(lines.front().itemCode, party, first);
        memos.earlierRate(QStringLiteral("NO SUCH ITEM"), party, first);
        memos.lineProfit(first, lines.front().itemCode);
        memos.categoryUnit(QStringLiteral("CATEGORY 001"));
        trade::ReturnLine line;
        line.memo = first;
        line.party = party;
        line.date = date;
        line.itemCode = lines.front().itemCode;
        line.quantity = lines.front().quantity;
        trade::ReturnStaging staging(c, *kind, QStringLiteral("CLERK"));
        staging.stage(line, false);
        staging.lines();
        staging.total();
        trade::ReturnStore store(c, *kind, QStringLiteral("CLERK"));
        trade::ReturnHeader h;
        h.date = core::DateText::fromStored(date);
        h.memo = first;
        h.party = party;
        h.payAccount = code(BusyAccount);
        store.stored(first);
        store.save(h, false);
        store.loadForEdit(first);
        store.save(h, true);
        store.loadForEdit(first);
        store.remove(first);
        staging.remove(party, line.itemCode);
        staging.clear();
    }
}

std::vector<PlannedWork> tradeWork()
{
    return {
        {QStringLiteral("item look-up"), {}, itemLookup},
        {QStringLiteral("sale memo"), {}, saleMemo},
        {QStringLiteral("stored sale memo"), {}, [](db::Connection& c) { storedMemo(c, trade::MemoKind::sale()); }},
        {QStringLiteral("purchase memo"), {}, purchaseMemo},
        {QStringLiteral("stored purchase memo"), {}, [](db::Connection& c) { storedMemo(c, trade::MemoKind::purchase()); }},
        {QStringLiteral("returns"), {}, returnsOfBothKinds},
        // Every line's name is read once and its key written: the one pass over the lines of an
        // upgrade.
        {QStringLiteral("name keys of the stored rows (upgrade)"),
         {QStringLiteral("7tblSale"), QStringLiteral("4tblPurchase"), QStringLiteral("7tblSaleRet"),
          QStringLiteral("4tblPurRet")},
         nameKeys},
    };
}

// --- reports ----------------------------------------------------------------------------------------

// The fetch statement of a report as its window launches it, and the statement that tells whether
// its rows are few (planFetch builds what the engine runs).
void reportFetch(db::Connection& c, const QString& definition, const QString& selection)
{
    const auto def = reports::ReportDefinition::load(definition);
    const reports::FetchPlan plan = reports::planFetch(c, def, selection, QStringLiteral("QWTELS"));
    c.exists(plan.moreThanFewSql, plan.moreThanFewBinds);
    db::Query q = c.query(plan.sql, plan.binds);
    q.next();
}

// The cash reports' fills as their windows run them: "All" and one month, with the opening rows
// and with every cheque, then the report's own fetch of the user's rows.
reports::ReportPeriod cashPeriod(bool all)
{
    reports::ReportPeriod p;
    p.all = all;
    p.from = QDate(2025, 3, 1);
    p.to = QDate(2025, 3, 31);
    p.allCheques = all;
    return p;
}

std::vector<PlannedWork> cashReportsWork()
{
    std::vector<PlannedWork> work;
    for (bool all : {true, false}) {
        const QString mode = all ? QStringLiteral("all") : QStringLiteral("one month");
        work.push_back({QStringLiteral("cash and bank statement: ") + mode, {}, [all](db::Connection& c) {
                            reports::movement::fillStatement(c, code(BusyAccount), cashPeriod(all), true,
                                                             QStringLiteral("QWTELS"));
                            reportFetch(c, QStringLiteral(":/reports/12rptState.rpt"), QString());
                        }});
        // With "All Transaction" every memo with a payment is a row of the report, so the memo
        // passes read the memo headers once; the month's passes seek their dates.
        work.push_back({QStringLiteral("transaction report: ") + mode,
                        all ? QStringList{QStringLiteral("5Purchasemst"), QStringLiteral("8Salemst")} : QStringList{},
                        [all](db::Connection& c) {
                            reports::movement::fillTransactions(c, cashPeriod(all), true, QStringLiteral("QWTELS"));
                            reportFetch(c, QStringLiteral(":/reports/11rptDailyTransaction.rpt"), QString());
                        }});
        work.push_back({QStringLiteral("ledger summary: ") + mode, {}, [all](db::Connection& c) {
                            reports::movement::fillLedger(c, code(BusyCustomer), cashPeriod(all), true, QStringLiteral("QWTELS"));
                            reportFetch(c, QStringLiteral(":/reports/21RPTLEDGER.rpt"), QString());
                            reportFetch(c, QStringLiteral(":/reports/21RPTLEDGERPro.rpt"), QString());
                        }});
        work.push_back({QStringLiteral("ledger details: ") + mode, {}, [all](db::Connection& c) {
                            reports::movement::fillLedgerDetails(c, code(BusyCustomer), cashPeriod(all), true,
                                                                 QStringLiteral("QWTELS"));
                            reportFetch(c, QStringLiteral(":/reports/22rptLedgerDet.rpt"), QString());
                        }});
    }
    work.push_back({QStringLiteral("top sheet: one month"), {}, [](db::Connection& c) {
                        reports::topsheet::fill(c, QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("QWTELS"));
                        reportFetch(c, QStringLiteral(":/reports/23rptTopSHEET.rpt"), QString());
                    }});
    return work;
}

// The stock and trade reports: the fills as their windows run them (the stock and summary
// figures inside a transaction rolled back after the rows are read), the definitions' fetches
// with the windows' selections, and the gross profit's discount sum, for one month.
std::vector<PlannedWork> stockReportsWork()
{
    const QString from = QStringLiteral("260601"), to = QStringLiteral("260630");
    const auto inMonth = [=](const char* table) {
        return QStringLiteral("{%1.dDate} in '%2' to '%3'").arg(QLatin1String(table), from, to);
    };
    return {
        {QStringLiteral("stock report as of a day"),
         {},
         [](db::Connection& c) {
             db::DbTransaction rolledBack(c);
             reports::stock::StockAsOfDate(c, QStringLiteral("261231"));
             reportFetch(c, QStringLiteral(":/reports/02rptStockFin.rpt"), QString());
             reports::stock::stockValueTotals(c);
         }},
        {QStringLiteral("summary sale report of a year"),
         {},
         [](db::Connection& c) {
             db::DbTransaction rolledBack(c);
             reports::stock::writeSummarySaleColumns(c, QStringLiteral("260101"), QStringLiteral("261231"));
             reportFetch(c, QStringLiteral(":/reports/05rptSummSaleQnt.rpt"), QString());
         }},
        {QStringLiteral("item history of the busiest item"),
         {},
         [](db::Connection& c) {
             reports::stock::fillItemHistory(c, code(BusyItem), QStringLiteral("261231"), QStringLiteral("QWTELS"));
             reportFetch(c, QStringLiteral(":/reports/03rptItemLedger.rpt"), QString());
         }},
        {QStringLiteral("detail purchase and sale reports and gross profit of a month"),
         {},
         [=](db::Connection& c) {
             reportFetch(c, QStringLiteral(":/reports/04rptPurReportSup.rpt"), inMonth("4tblPurchase"));
             reportFetch(c, QStringLiteral(":/reports/04rptPurReportItem.rpt"), inMonth("4tblPurchase"));
             reportFetch(c, QStringLiteral(":/reports/05rptSaleReportCust.rpt"), inMonth("7tblSale"));
             reportFetch(c, QStringLiteral(":/reports/05rptSaleReportItem.rpt"), inMonth("7tblSale"));
             reportFetch(c, QStringLiteral(":/reports/07rptProfit.rpt"), inMonth("7tblSale"));
             reports::stock::saleDiscountTotal(c, from, to);
         }},
    };
}

std::vector<PlannedWork> reportsWork()
{
    std::vector<PlannedWork> work = cashReportsWork();
    for (PlannedWork& w : stockReportsWork()) work.push_back(std::move(w));
    for (auto choice : {reports::coa::Choice::All, reports::coa::Choice::Active, reports::coa::Choice::Inactive}) {
        const QString selection = reports::coa::launchTexts(choice, true).selection;
        work.push_back({QStringLiteral("chart of accounts report: ") + (selection.isEmpty() ? QStringLiteral("all") : selection),
                        {},
                        [selection](db::Connection& c) { reportFetch(c, QStringLiteral(":/reports/01rptCOA.rpt"), selection); }});
    }
    // The financial statements' passes over a year, cleared cheques only and every cheque.
    for (bool allCheques : {false, true}) {
        const reports::StatementPeriod year{QStringLiteral("260101"), QStringLiteral("261231"), allCheques};
        const QString cheques = allCheques ? QStringLiteral(", every cheque") : QString();
        work.push_back({QStringLiteral("trial balance: a year") + cheques, {}, [year](db::Connection& c) {
                            reports::StatementCalculator(c).trialBalance(year);
                        }});
        work.push_back({QStringLiteral("income statement: a year") + cheques, {}, [year](db::Connection& c) {
                            reports::StatementCalculator(c).incomeStatement(year);
                        }});
        const reports::StatementPeriod lastDay{year.end, year.end, allCheques};
        work.push_back({QStringLiteral("balance sheet: the last day") + cheques, {}, [lastDay](db::Connection& c) {
                            reports::fillBalanceSheet(c, lastDay);
                        }});
    }
    return work;
}

// --- transfer: the data-transfer copies -------------------------------------------------------------

// A second copy of the book into itself: every key is held and every memo has its lines, so each
// row is one seek of the key's index (the memo lines: one per memo number).
void transferCopies(db::Connection& c)
{
    const auto source = transfer::TransferSource::open(c.path(), core::Settings().CompanyDbPassword, c);
    transfer::TableCopy copy(*source.db, c, source.order);
    for (int command : {6, 9, 10, 13}) copy.run(command);
}

std::vector<PlannedWork> transferWork()
{
    return {
        {QStringLiteral("data transfer: journal, sale lines and headers, purchase headers again"), {}, transferCopies},
    };
}

// --- plan reading -----------------------------------------------------------------------------------

QString unquoted(QString name)
{
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
    return name;
}

// alias (lower case) -> table names, from "FROM t a", "JOIN t AS a" and ", t a" in the texts.
QMultiHash<QString, QString> aliasesIn(const QStringList& texts)
{
    static const QRegularExpression source(
        QStringLiteral(R"((?:\bFROM|\bJOIN|,)\s+("[^"]+"|[A-Za-z0-9_]+)(?:\s+(?:AS\s+)?("[^"]+"|[A-Za-z_][A-Za-z0-9_]*))?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> keywords{
        QStringLiteral("where"),   QStringLiteral("on"),      QStringLiteral("left"),   QStringLiteral("inner"),
        QStringLiteral("join"),    QStringLiteral("cross"),   QStringLiteral("outer"),  QStringLiteral("group"),
        QStringLiteral("order"),   QStringLiteral("limit"),   QStringLiteral("using"),  QStringLiteral("union"),
        QStringLiteral("natural"), QStringLiteral("having"),  QStringLiteral("window"), QStringLiteral("set"),
        QStringLiteral("values"),  QStringLiteral("select"),  QStringLiteral("except"), QStringLiteral("intersect"),
        QStringLiteral("from"),    QStringLiteral("indexed"), QStringLiteral("not"),    QStringLiteral("returning")};
    QMultiHash<QString, QString> aliases;
    for (const QString& text : texts) {
        auto it = source.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString alias = unquoted(m.captured(2)).toLower();
            if (!alias.isEmpty() && !keywords.contains(alias)) aliases.insert(alias, unquoted(m.captured(1)));
        }
    }
    return aliases;
}

QStringList viewTexts(db::Connection& c)
{
    QStringList texts;
    db::Query q = c.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND sql IS NOT NULL"));
    while (q.next()) texts << q.value(0).toString();
    return texts;
}

bool isExplained(const QString& sql)
{
    static const QRegularExpression head(QStringLiteral(R"(^\s*(SELECT|WITH|INSERT|UPDATE|DELETE|REPLACE)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A statement that can return no row reads nothing, whatever its plan says (the report
    // engine learns a source's column names with "SELECT * FROM t WHERE 1 = 0").
    static const QRegularExpression noRow(QStringLiteral(R"(\bWHERE\s+1\s*=\s*0\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return head.match(sql).hasMatch() && !noRow.match(sql).hasMatch();
}

}  // namespace

std::vector<PlannedWork> plannedWork()
{
    std::vector<PlannedWork> all;
    for (auto section : {shellWork, accountsWork, vouchersWork, tradeWork, reportsWork, transferWork}) {
        std::vector<PlannedWork> part = section();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const QStringList& guardedTables()
{
    static const QStringList tables{
        // the journal
        QStringLiteral("JournalMisc"),
        // memo headers and lines
        QStringLiteral("8Salemst"), QStringLiteral("7tblSale"), QStringLiteral("5Purchasemst"), QStringLiteral("4tblPurchase"),
        // return headers and lines
        QStringLiteral("8SaleRetMST"), QStringLiteral("7tblSaleRet"), QStringLiteral("5tblPurRetMST"),
        QStringLiteral("4tblPurRet"),
        // report work tables: every user's rows of every preview
        QStringLiteral("tblCashBankFlow"), QStringLiteral("tbl01Transaction"), QStringLiteral("tbl02Statement"),
        QStringLiteral("tbl03LedgerS"), QStringLiteral("tbl04LedgerD"), QStringLiteral("tblBalSheet"),
        QStringLiteral("tbl00ItemLedger")};
    return tables;
}

std::vector<FullScan> fullScans(db::Connection& c, const QString& sql, const db::Binds& binds, const QStringList& allowed)
{
    std::vector<FullScan> found;
    if (!isExplained(sql)) return found;

    static const QRegularExpression step(QStringLiteral(R"(^(SCAN|SEARCH)\s+(?:TABLE\s+)?("[^"]+"|\S+)(.*)$)"));
    static const QRegularExpression usingIndex(QStringLiteral(R"(\bINDEX\s+("[^"]+"|[A-Za-z0-9_]+))"));
    const auto guarded = [](const QString& name) {
        for (const QString& t : guardedTables())
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        return QString();
    };
    // The table a plan line reads: the table of the index it names, else the name itself or the
    // alias of the statement, else an alias of a view (views are flattened into the statement).
    std::optional<QMultiHash<QString, QString>> own, views;
    const auto tablesOf = [&](const QString& name, const QString& how) {
        const auto index = usingIndex.match(how);
        if (index.hasMatch() && !how.contains(QLatin1String("AUTOMATIC"))) {
            return QStringList{c.scalar(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = :n"),
                                        {{QStringLiteral(":n"), unquoted(index.captured(1))}})
                                   .toString()};
        }
        if (!own) own = aliasesIn({sql});
        if (own->contains(name.toLower())) return own->values(name.toLower());
        if (!views) views = aliasesIn(viewTexts(c));
        if (views->contains(name.toLower())) return views->values(name.toLower());
        return QStringList{name};
    };

    std::vector<QString> lines;
    {
        db::Query q = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
        while (q.next()) lines.push_back(q.value(3).toString());
    }
    for (const QString& line : lines) {
        const auto m = step.match(line);
        if (!m.hasMatch()) continue;
        const QString how = m.captured(3);
        // A transient index is built from a full read of the table on every run.
        const bool full = how.contains(QLatin1String("AUTOMATIC")) ||
                          (m.captured(1) == QLatin1String("SCAN") && !how.contains(QLatin1String("COVERING INDEX")));
        if (!full) continue;
        QStringList seen;
        for (const QString& name : tablesOf(unquoted(m.captured(2)), how)) {
            const QString table = guarded(name);
            if (!table.isEmpty() && !seen.contains(table) && !allowed.contains(table, Qt::CaseInsensitive)) {
                seen << table;
                found.push_back({table, line});
            }
        }
    }
    return found;
}

}  // namespace queryplans
