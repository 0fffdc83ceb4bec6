/*
 * Fills an open company database with a practice company: company details, a demo user with a
 * hashed password, two heads, general and party accounts, a small item catalogue, a few days of
 * vouchers, and stored sale and purchase memos. fill is the entry point; it runs every insert
 * inside one DbTransaction and commits only after the last helper returns. Each helper writes rows
 * through Connection::insert as column-name and value maps. The rows share codes across tables:
 * account codes, item codes, memo numbers, the project "00001" and DemoUserId. So the helpers run
 * in a fixed order, and the UPDATE in saleMemos needs the purchase lines that catalogue has
 * already written.
 */
#include "shell/PracticeCompany.h"

#include "core/DateText.h"
#include "core/Money.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/ValueSets.h"

#include <QDate>
#include <QLocale>

namespace shell::PracticeCompany {
namespace {

// Turns a UTF-8 literal into a QString; every column name and every text value below goes through
// it.
QString s(const char* text) { return QString::fromUtf8(text); }

// Whole units through Money::fromUnits, used for counts and round figures. Prices go through the
// hundredths lambdas instead, which call fromRaw(n * 100).
QVariant money(int64_t units) { return core::Money::fromUnits(units).toVariant(); }

// A head of accounts as the heads window saves a new one.
void head(db::Connection& c, const char* code, const char* name, const char* type)
{
    // A head is its own parent (nParCode equals tCustcode) at level 0, with status 5, "N/A"
    // contact texts and zero opening and current balances.
    c.insert(db::tables::ChartOfAccount, {{s("tCustcode"), s(code)},
                                          {s("tName"), s(name)},
                                          {s("tType"), s(type)},
                                          {s("nParCode"), s(code)},
                                          {s("tAddress"), s("N/A")},
                                          {s("tTel"), s("N/A")},
                                          {s("tEmail"), s("N/A")},
                                          {s("nOpnBal"), money(0)},
                                          {s("nBalance"), money(0)},
                                          {s("tStatus"), 5},
                                          {s("tActive"), 0},
                                          {s("nLevel"), 0}});
}

// One general or party account of the chart. It is inserted at level 1 under the head named in
// head, unlike the level-0 rows that head() writes.
struct Account {
    const char* code;
    const char* name;
    const char* head;
    const char* type;  // the head's class
    int status;        // the head's status
    int custType;      // 0 general, 6 employee, 7 customer, 8 supplier, 9 both
    int64_t opening;   // debit positive
    int64_t discount;  // commission / discount percentage of a party
    const char* address;
    const char* tel;
    const char* contact;
};

// An account as the account and party windows save a new one: suppliers and parties that are
// both keep the opening balance in nBalance, the others 0.
void account(db::Connection& c, const Account& a)
{
    // Only the two party kinds named here copy the opening balance into nBalance. With the legend
    // above, S0001 (8, opening -1500) stores -1500, while C0001 (7, opening 800) stores 0 in
    // nBalance but keeps 800 in nOpnBal.
    const bool keepsBalance = a.custType == db::CustType::Supplier || a.custType == db::CustType::Both;
    // The head code goes to nParCode, so each account hangs under its head. The discount
    // percentage goes through money() like an amount; nEmp and tActive are always 0 here.
    c.insert(db::tables::ChartOfAccount, {{s("tCustcode"), s(a.code)},
                                          {s("tName"), s(a.name)},
                                          {s("tType"), s(a.type)},
                                          {s("nParCode"), s(a.head)},
                                          {s("tAddress"), s(a.address)},
                                          {s("tTel"), s(a.tel)},
                                          {s("tEmail"), s(a.contact)},
                                          {s("nOpnBal"), money(a.opening)},
                                          {s("nBalance"), money(keepsBalance ? a.opening : 0)},
                                          {s("tStatus"), a.status},
                                          {s("FixedMBudjet"), money(0)},
                                          {s("tActive"), 0},
                                          {s("nLevel"), 1},
                                          {s("nDisPer"), money(a.discount)},
                                          {s("nCustType"), a.custType},
                                          {s("nEmp"), 0}});
}

// A small item catalogue: units, categories, items with opening stock, and one purchase memo
// whose keyboards carry serial numbers.
void catalogue(db::Connection& c)
{
    // Units first, then categories, then items. Items name their category by tGroupName
    // ("Stationery"), not by the category code.
    for (const char* unit : {"BOX", "PCS", "REAM"}) c.insert(db::tables::Unit, {{s("tuNit"), s(unit)}});
    const char* categories[][2] = {{"001", "Stationery"}, {"002", "Computer Accessories"}, {"003", "Furniture"}};
    for (const auto& g : categories)
        c.insert(db::tables::ItemGroup, {{s("tGroupCode"), s(g[0])}, {s("tGroupName"), s(g[1])}, {s("tuNit"), s("pp")}});
    struct Item {
        const char *code, *name, *group, *unit;
        int64_t purchase, sale, opening, warning, reorder;  // hundredths for the prices
    };
    // Each item code is its category code followed by a five-digit serial: "00200001" is the first
    // item of "002". Opening stock goes to both tStock and tOpnStock.
    const Item items[] = {
        {"00100001", "Ball Pen Blue", "Stationery", "PCS", 25, 40, 500, 100, 500},
        {"00100002", "A4 Copy Paper", "Stationery", "REAM", 350, 475, 120, 20, 100},
        {"00100003", "Stapler", "Stationery", "PCS", 400, 650, 0, 0, 0},
        {"00200001", "USB Keyboard", "Computer Accessories", "PCS", 1200, 1800, 10, 2, 10},
        {"00200002", "Wireless Mouse", "Computer Accessories", "PCS", 800, 1250, 15, 5, 20},
        {"00300001", "Office Chair", "Furniture", "PCS", 4500, 6900, 4, 1, 4},
    };
    // Prices are given in hundredths: A4 Copy Paper's 350 is the 3.5 that purchaseMemos later buys
    // it at, and USB Keyboard's 1200 is the 12 rate of the memo below.
    const auto hundredths = [](int64_t n) { return core::Money::fromRaw(n * 100).toVariant(); };
    for (const Item& i : items)
        c.insert(db::tables::Item, {{s("tItemCode"), s(i.code)},
                                    {s("tItemName"), s(i.name)},
                                    {s("tGroupName"), s(i.group)},
                                    {s("tuNit"), s(i.unit)},
                                    {s("npp"), hundredths(i.purchase)},
                                    {s("nSalePrice"), hundredths(i.sale)},
                                    {s("tStock"), money(i.opening)},
                                    {s("tOpnStock"), money(i.opening)},
                                    {s("nReOrLabel"), money(i.warning)},
                                    {s("nReOrSize"), money(i.reorder)}});
    // Three keyboards bought on credit from Harbour Wholesale, one line per serial number.
    c.insert(db::tables::PurchaseMst, {{s("dDate"), s("260105")},
                                       {s("tMemo"), s("P260105001")},
                                       {s("tCustcode"), s("S0001")},
                                       {s("nBillTotal"), money(36)},
                                       {s("nAtp"), money(36)},
                                       {s("tAccCode"), s("007-0001")},
                                       {s("nDueAdv"), money(36)},
                                       {s("tProID"), s("00001")},
                                       {s("tuser"), s(DemoUserId)}});
    // Quantity 1 per line at rate 12, so the three lines add up to the memo's nBillTotal of 36.
    // The serial number is kept in tDesc, which saleMemos matches on.
    for (const char* serial : {"KB-24001", "KB-24002", "KB-24003"})
        c.insert(db::tables::Purchase, {{s("dDate"), s("260105")},
                                        {s("tMemo"), s("P260105001")},
                                        {s("tItemCode"), s("00200001")},
                                        {s("tItemName"), s("USB Keyboard")},
                                        {s("tCustcode"), s("S0001")},
                                        {s("tQuantity"), money(1)},
                                        {s("tuNit"), s("PCS")},
                                        {s("tDesc"), s(serial)},
                                        {s("tPRate"), money(12)},
                                        {s("nAmount"), money(12)},
                                        {s("tuser"), s(DemoUserId)}});
}

// A voucher of the practice day: open, by the demo user, on the template's first project.
struct Voucher {
    // A single letter; together with the date and the serial it makes up the VoucherNo.
    const char* kind;  // voucher letter
    int daysBack;      // 0 today
    int serial;
    const char* credited;  // TrnAccount
    const char* debited;   // CtrlAccount
    // Scaled like the hundredths lambdas (fromRaw(amountCents * 100)), so 12050 is 120.50 and
    // 20000 is 200.
    int64_t amountCents;
    const char* payee;
    const char* chequeNo;
    const char* desc;
    const char* refNo;  // a code beginning with "B": a withheld cheque, issue date in TrnDesc
};

// Writes one Journal row with PostFlag and vouflag 0. Cheques (refNo beginning with "B") get
// nBankPost 1 and store their issue date in TrnDesc in place of the description.
void voucher(db::Connection& c, const Voucher& v)
{
    // Dates count back from the day fill runs, so the vouchers always fall on the days just before
    // the practice company is made.
    const QDate day = QDate::currentDate().addDays(-v.daysBack);
    const QString date = core::DateText::toStored(day);
    // "BR" and "BD" are cheques; "R", "D", "E", "T" and the other codes are not.
    const bool cheque = QString::fromLatin1(v.refNo).startsWith(u'B');
    // VoucherNo is kind + stored date + the serial padded to three digits. Serial 2 of "R" on the
    // fill day gives "R" + date + "002", so two vouchers of one kind on one day need different
    // serials.
    c.insert(db::tables::Journal,
             {{s("TrnDate"), date},
              {s("TrnAccount"), s(v.credited)},
              {s("CtrlAccount"), s(v.debited)},
              {s("tProID"), s("00001")},
              {s("VoucherNo"), s(v.kind) + date + QStringLiteral("%1").arg(v.serial, 3, 10, QLatin1Char('0'))},
              {s("Payee"), s(v.payee)},
              {s("ChequeNo"), s(v.chequeNo)},
              {s("TrnDesc"), cheque ? QLocale::c().toString(day, s("dd-MMM-yy")) : s(v.desc)},
              {s("Amount"), core::Money::fromRaw(v.amountCents * 100).toVariant()},
              {s("PostFlag"), 0},
              {s("vouflag"), 0},
              {s("nBankPost"), cheque ? 1 : 0},
              {s("cRefNo"), s(v.refNo)},
              {QString::fromLatin1(db::tables::JournalUser), s(DemoUserId)}});
}

// A few days of receipts, payments and expenses (a few of them withheld cheques) and a voucher of
// each journal kind, so the voucher windows and the reports open on populated lists.
void vouchers(db::Connection& c)
{
    // Each entry reads: kind, days back, serial, credited account, debited account, amount, payee,
    // cheque number, description, reference code. Every account code used here is one of fill's
    // accounts or heads.
    const Voucher list[] = {
        {"R", 1, 1, "C0002", "006-001", 20000, "Raj Patel", "RC-101", "Part payment of March bill", "R"},
        {"R", 0, 1, "C0001", "006-001", 50000, "Ann Carter", "RC-102", "Cash received against bill", "R"},
        {"R", 0, 2, "C0003", "007-0001", 35000, "M. Osei", "CHQ-4471", "", "BR"},
        {"D", 0, 1, "007-0001", "S0001", 120000, "Lee Wong", "-", "Paid against purchase", "D"},
        {"X", 0, 1, "007-0001", "002-0001", 75000, "-", "-", "Office rent for the month", "E"},
        {"X", 0, 2, "004-0001", "0020002", 12050, "-", "EL-2231", "Electricity bill", "E"},
        // Journal vouchers: a transfer, a receivable, a payable and an adjustment.
        {"T", 0, 1, "006-001", "007-0001", 30000, "Ann Carter", "DEP-17", "Cash deposited in the bank", "T"},
        {"Y", 0, 1, "005-001", "C0002", 30000, "-", "-", "Delivery charges due", "Y"},
        {"Z", 0, 1, "S0002", "0020002", 18000, "-", "INV-551", "Generator fuel on credit", "Z"},
        {"J", 0, 1, "B0001", "C0003", 25000, "-", "-", "Balance moved between parties", "J"},
        // Withheld cheques of this month and of five weeks ago, for the cheque clearing window.
        {"D", 0, 2, "007-0001", "S0002", 26000, "Eva Novak", "CHQ-0912", "", "BD"},
        {"R", 34, 1, "C0001", "007-0001", 42000, "Ann Carter", "CHQ-3310", "", "BR"},
        {"R", 35, 1, "C0002", "007-0001", 18050, "Raj Patel", "CHQ-5120", "", "BR"},
        {"D", 35, 1, "007-0001", "S0001", 15000, "Lee Wong", "CHQ-0907", "", "BD"},
    };
    // Goes row by row in list order; nothing checks for duplicate voucher numbers.
    for (const Voucher& v : list) voucher(c, v);
}

// A few stored sale memos: the walk-in cash customer, two credit customers, one memo selling a
// serial-numbered keyboard (its purchase line marked sold). Figures as the sale window gives them.
void saleMemos(db::Connection& c)
{
    // All money fields except the VAT rate are in hundredths; bankPost goes straight into
    // nBankPost.
    struct Memo {
        const char *date, *memo, *party, *account, *walkIn;
        int64_t bill, commissionPct, commission, vat, total, paid, preDue;  // hundredths
        int bankPost;
    };
    const Memo memos[] = {
        {"260106", "S260106001", "C-0001", "006-001", "Walk-in, 555-0199", 1350, 0, 0, 100, 1450, 1450, 0, 0},
        {"260106", "S260106002", "C0001", "007-0001", "", 4175, 200, 100, 200, 4275, 2000, 80000, 1},
        {"260107", "S260107001", "C0003", "006-001", "", 2500, 500, 100, 100, 2500, 0, 35000, 0},
    };
    // nDueAdv is derived rather than listed. For S260106002 it is 4275 − 2000 = 2275 hundredths,
    // for the walk-in memo 1450 − 1450 = 0. Every memo gets the fixed VAT rate money(5) and
    // project "00001".
    const auto hundredths = [](int64_t n) { return core::Money::fromRaw(n * 100).toVariant(); };
    for (const Memo& m : memos)
        c.insert(db::tables::SaleMst, {{s("dDate"), s(m.date)},
                                       {s("tMemo"), s(m.memo)},
                                       {s("tCustcode"), s(m.party)},
                                       {s("nBillTotal"), hundredths(m.bill)},
                                       {s("nDisPer"), hundredths(m.commissionPct)},
                                       {s("nDiscount"), hundredths(m.commission)},
                                       {s("nVatPer"), money(5)},
                                       {s("nVat"), hundredths(m.vat)},
                                       {s("nAtp"), hundredths(m.total)},
                                       {s("tf1"), s("")},
                                       {s("tAccCode"), s(m.account)},
                                       {s("nBankPost"), m.bankPost},
                                       {s("nPaidAmount"), hundredths(m.paid)},
                                       {s("nDueAdv"), hundredths(m.total - m.paid)},
                                       {s("tProID"), s("00001")},
                                       {s("tPgNo"), s("")},
                                       {s("tNote"), s("")},
                                       {s("nPreDue"), hundredths(m.preDue)},
                                       {s("tuser"), s(DemoUserId)},
                                       {s("tComCustName"), s(m.walkIn)}});
    // Sale lines keep the warranty text in tProID, where the memo rows keep the project code, and
    // the serial in tDesc ("-" when there is none).
    struct Line {
        const char *date, *memo, *party, *item, *name, *unit, *serial, *warranty;
        int64_t quantity, rate, cost;  // rate and cost in hundredths
    };
    // Line amounts are quantity × rate in hundredths: 10 pens × 40 = 400, i.e. 4.00. n1 keeps the
    // item's purchase price as the line's cost.
    const Line lines[] = {
        {"260106", "S260106001", "C-0001", "00100001", "Ball Pen Blue", "PCS", "-", "-", 10, 40, 25},
        {"260106", "S260106001", "C-0001", "00100002", "A4 Copy Paper", "REAM", "-", "-", 2, 475, 350},
        {"260106", "S260106002", "C0001", "00200001", "USB Keyboard", "PCS", "KB-24001", "1 year", 1, 1800, 1200},
        {"260106", "S260106002", "C0001", "00100002", "A4 Copy Paper", "REAM", "-", "-", 5, 475, 350},
        {"260107", "S260107001", "C0003", "00200002", "Wireless Mouse", "PCS", "-", "6 months", 2, 1250, 800},
    };
    for (const Line& l : lines)
        c.insert(db::tables::Sale, {{s("dDate"), s(l.date)},
                                    {s("tMemo"), s(l.memo)},
                                    {s("tItemCode"), s(l.item)},
                                    {s("tItemName"), s(l.name)},
                                    {s("tCustcode"), s(l.party)},
                                    {s("tQuantity"), money(l.quantity)},
                                    {s("tProID"), s(l.warranty)},
                                    {s("tuNit"), s(l.unit)},
                                    {s("tDesc"), s(l.serial)},
                                    {s("tPRate"), hundredths(l.rate)},
                                    {s("nAmount"), hundredths(l.quantity * l.rate)},
                                    {s("n1"), hundredths(l.cost)},
                                    {s("tuser"), s(DemoUserId)}});
    // Marks the purchase line of keyboard KB-24001 as sold. It matches the row catalogue()
    // inserted, so catalogue must have run before this; otherwise the UPDATE changes nothing.
    c.exec(QStringLiteral("UPDATE %1 SET t1 = 'X' WHERE tItemCode = '00200001' AND tDesc = 'KB-24001'")
               .arg(QString::fromLatin1(db::tables::Purchase)));
}

// Two more purchase memos as the purchase window stores them: paper and pens from the paper mill
// paid in cash, and two serial-numbered mice from a customer-and-supplier paid from the bank
// (the sale window offers their serials). Each bought item's purchase price is its line's rate.
void purchaseMemos(db::Connection& c)
{
    // Amounts are given as decimal text and read with Money::parse. The result is dereferenced
    // without a check, so each literal here must be one that parse accepts.
    struct Memo {
        const char *date, *memo, *party, *account, *bill, *commissionPct, *commission, *total, *paid, *preDue;
        int bankPost;
    };
    // Each entry reads: date, memo, party, account, bill, commission %, commission, total, paid,
    // previous due, bank post. The second memo is paid from the bank account "007-0001" with
    // nBankPost 1.
    const Memo memos[] = {
        {"260104", "P260104001", "S0002", "006-001", "225", "0", "0", "225", "100", "0", 0},
        {"260106", "P260106001", "B0001", "007-0001", "16", "1", "0", "16", "16", "0", 1},
    };
    // Parses one literal into the stored money value; used for every amount in this function
    // except nDueAdv and nAmount.
    const auto amount = [](const char* text) { return core::Money::parse(s(text))->toVariant(); };
    for (const Memo& m : memos)
        c.insert(db::tables::PurchaseMst,
                 {{s("dDate"), s(m.date)},
                  {s("tMemo"), s(m.memo)},
                  {s("tCustcode"), s(m.party)},
                  {s("nBillTotal"), amount(m.bill)},
                  {s("nDisPer"), amount(m.commissionPct)},
                  {s("nDiscount"), amount(m.commission)},
                  {s("nAtp"), amount(m.total)},
                  {s("tf1"), s("")},
                  {s("tAccCode"), s(m.account)},
                  {s("nBankPost"), m.bankPost},
                  {s("nPaidAmount"), amount(m.paid)},
                  {s("nDueAdv"), (*core::Money::parse(s(m.total)) - *core::Money::parse(s(m.paid))).toVariant()},
                  {s("tProID"), s("00001")},
                  {s("tPgNo"), s("CH-88")},
                  {s("tNote"), s("INV-3021")},
                  {s("nPreDue"), amount(m.preDue)},
                  {s("tuser"), s(DemoUserId)}});
    struct Line {
        const char *memo, *party, *item, *name, *unit, *serial, *warranty, *quantity, *rate;
    };
    // Paper and pens add up to the first memo's bill: 50 × 3.5 = 175 and 200 × 0.25 = 50, so 225.
    // The two mice at 8 each make the second memo's 16.
    const Line lines[] = {
        {"P260104001", "S0002", "00100002", "A4 Copy Paper", "REAM", "-", "-", "50", "3.5"},
        {"P260104001", "S0002", "00100001", "Ball Pen Blue", "PCS", "-", "-", "200", "0.25"},
        {"P260106001", "B0001", "00200002", "Wireless Mouse", "PCS", "WM-5001", "1 year", "1", "8"},
        {"P260106001", "B0001", "00200002", "Wireless Mouse", "PCS", "WM-5002", "1 year", "1", "8"},
    };
    for (const Line& l : lines) {
        const QString memo = s(l.memo);
        // The line date is cut from the memo number: "P260104001".mid(1, 6) is "260104". This only
        // works while memo numbers keep one letter followed by six date digits.
        c.insert(db::tables::Purchase,
                 {{s("dDate"), memo.mid(1, 6)},
                  {s("tMemo"), memo},
                  {s("tItemCode"), s(l.item)},
                  {s("tItemName"), s(l.name)},
                  {s("tCustcode"), s(l.party)},
                  {s("tQuantity"), amount(l.quantity)},
                  {s("tProID"), s(l.warranty)},
                  {s("tuNit"), s(l.unit)},
                  {s("tDesc"), s(l.serial)},
                  {s("tPRate"), amount(l.rate)},
                  {s("nAmount"), core::Money::parse(s(l.quantity))->times(*core::Money::parse(s(l.rate))).toVariant()},
                  {s("tuser"), s(DemoUserId)}});
    }
}

}  // namespace

// Writes the whole practice company into c; strength decides how costly the demo password's hash
// is.
void fill(db::Connection& c, core::PasswordHash::Strength strength)
{
    // The hash is made before the transaction opens, so a slow hash does not keep the transaction
    // open.
    const QString passwordHash = core::PasswordHash::hash(s(DemoPassword), strength);

    // Every insert below belongs to this transaction. commit at the end is reached only if no
    // helper throws.
    db::DbTransaction t(c);
    c.insert(db::tables::ComInfo, {{s("tName"), s(CompanyName)},
                                   {s("Address1"), s("12 Harbour Road, Eastport")},
                                   {s("Address2"), s("www.practice.example")},
                                   {s("tcomm"), s("Learning by doing")},
                                   {s("tref"), s("Demo User")},
                                   {s("tTel"), s("555-0100")},
                                   {s("tFax"), s("555-0101")},
                                   {s("tEmail"), s("office@practice.example")},
                                   {s("nFys"), 0},
                                   {s("nVat"), money(5)},
                                   {s("tVatReg"), s("VAT-000123")},
                                   {s("tPOSft"), s("Thank you for your custom")},
                                   {s("CodeITEM"), s("Auto")},
                                   {s("CodeACC"), s("Auto")}});
    // The demo user's log-in row: name, password hash and the role text the log-in reads from
    // tStat.
    c.insert(db::tables::Password, {{s("tName"), s(DemoUserId)}, {s("tpass"), passwordHash}, {s("tStat"), s(DemoUserRole)}});

    // Heads made as the heads window makes them: two digits from "08".
    head(c, "08", "FIXED ASSETS", "ASSETS");
    // Accounts below refer to these heads by their two-digit codes. They also refer to the heads
    // "002", "007", "004" and the party letters, which are not created in this file.
    head(c, "09", "CAPITAL", "LIABILITIES");

    // General accounts: the head's first account carries a "-", the later ones do not. The
    // expense accounts sit under the template's expense head "002", which the top sheet counts.
    const Account accounts[] = {
        {"08-0001", "FURNITURE AND FIXTURES", "08", "ASSETS", 5, 0, 2500, 0, "-", "-", "-"},
        {"080002", "OFFICE EQUIPMENT", "08", "ASSETS", 5, 0, 4000, 0, "-", "-", "-"},
        {"002-0001", "OFFICE RENT", "002", "EXPENSES", 5, 0, 0, 0, "-", "-", "-"},
        {"0020002", "ELECTRICITY", "002", "EXPENSES", 5, 0, 0, 0, "-", "-", "-"},
        {"0020003", "SALARIES", "002", "EXPENSES", 5, 0, 0, 0, "-", "-", "-"},
        {"09-0001", "OWNER CAPITAL", "09", "LIABILITIES", 5, 0, -20000, 0, "-", "-", "-"},
        {"007-0001", "EASTPORT SAVINGS BANK", "007", "ASSETS", 7, 0, 12000, 0, "-", "-", "-"},
        {"004-0001", "COMPANY CARD", "004", "ASSETS", 8, 0, 0, 0, "-", "-", "-"},
        // Parties: the party head's letter and a four-digit serial.
        {"C0001", "Northwind Traders", "C", "ASSETS", 5, 7, 800, 2, "4 Mill Lane, Eastport", "555-0142", "Ann Carter"},
        {"C0002", "Blue Lake Stores", "C", "ASSETS", 5, 7, 0, 0, "17 Lake Street, Westford", "555-0177", "Raj Patel"},
        {"C0003", "Greenfield School", "C", "ASSETS", 5, 7, 350, 5, "1 College Road, Eastport", "555-0190", "M. Osei"},
        {"S0001", "Harbour Wholesale", "S", "LIABILITIES", 5, 8, -1500, 3, "Dock 3, Eastport", "555-0110", "Lee Wong"},
        {"S0002", "Sunrise Paper Mills", "S", "LIABILITIES", 5, 8, 0, 0, "Industrial Park 9, Northby", "555-0123", "Eva Novak"},
        {"B0001", "Eastport Office Supply", "B", "ASSETS", 5, 9, 0, 1, "22 Market Square, Eastport", "555-0155", "Tom Reyes"},
        {"E0001", "Sam Miller", "E", "LIABILITIES", 5, 6, 0, 0, "-", "555-0160", "-"},
    };
    // Accounts go in before the vouchers and memos that name them.
    for (const Account& a : accounts) account(c, a);
    // The catalogue comes first because it writes the keyboard purchase lines that saleMemos marks
    // as sold.
    catalogue(c);
    vouchers(c);
    saleMemos(c);
    purchaseMemos(c);
    // Until this commit, none of the practice rows is committed.
    t.commit();
}

}  // namespace shell::PracticeCompany
