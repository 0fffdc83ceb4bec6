/*
 * Builds the fixed table of voucher kinds returned by voucherKinds and searched by kindByClass.
 * Each kind pairs a debit side and a credit side, each with captions, a tool tip and an SQL
 * condition that picks the accounts its list offers. The conditions are put together from named
 * parameters that the connection binds, not from literal values. cashBook derives a plain code and
 * a "B" cheque code from one letter, while journal uses one letter for both and fixes the print
 * and the tips. The list is built once on first use and handed out by reference.
 */
#include "vouchers/VoucherKinds.h"

namespace vouchers {

namespace {

// The account lists: accounts only (no heads), active, by name. The values are the value sets'
// parameters, which the connection binds.
QString param(const char* name) { return QString::fromLatin1(name); }

// Drops head-level rows and keeps only active accounts; every account condition below builds on
// this.
const QString Active =
    QStringLiteral("nLevel <> %1 AND tActive = %2").arg(param(db::param::HeadLevel), param(db::param::ActiveRow));
// Keeps the excluded account out of the lists that add this test.
const QString NotExcluded = QStringLiteral("tCustcode <> %1").arg(param(db::param::ExcludedAccount));
const QString Assets = param(db::param::Assets);
const QString Liabilities = param(db::param::Liabilities);
const QString Revenue = param(db::param::Revenue);
const QString Expenses = param(db::param::Expenses);
const QString Cash = param(db::param::StatusCash);
const QString Transaction = param(db::param::StatusTransaction);

// Cash-bank accounts are the active ones whose status is not Transaction.
const QString CashBankAccounts = QStringLiteral("%1 AND tStatus <> %2").arg(Active, Transaction);
// Receipt sources are active asset, liability or revenue accounts that are not cash and not the
// excluded account.
const QString ReceiptSources = QStringLiteral("tType IN (%1, %2, %3) AND %4 AND tStatus <> %5 AND %6")
                                   .arg(Assets, Liabilities, Revenue, Active, Cash, NotExcluded);
const QString PaymentTargets =
    QStringLiteral("tType IN (%1, %2) AND %3 AND tStatus <> %4 AND %5").arg(Assets, Liabilities, Active, Cash, NotExcluded);
const QString ExpenseAccounts = QStringLiteral("tType = %1 AND %2 AND tStatus <> %3").arg(Expenses, Active, Cash);
// Transaction accounts that are neither revenue nor expenses (parties, loans, ...).
const QString PartyAccounts = QStringLiteral("tType NOT IN (%1, %2) AND %3 AND tStatus = %4 AND %5")
                                  .arg(Revenue, Expenses, Active, Transaction, NotExcluded);
const QString RevenueAccounts = QStringLiteral("tType = %1 AND %2").arg(Revenue, Active);
// Unlike ExpenseAccounts, this one does not test for cash status.
const QString AnyExpenseAccount = QStringLiteral("tType = %1 AND %2").arg(Expenses, Active);

const QString CashTip = QStringLiteral("Click to select a Cash Account");
const QString TransactionTip = QStringLiteral("Select a Transaction Account");
const QString DebitBalance = QStringLiteral("Debit  Balance");
const QString CreditBalance = QStringLiteral("Credit Balance");

// A balance box shows the balance of the account picked beside it by the rule of that account's
// kind (accounts::AccountBalances::shownBalance), whichever side it is picked on.
VoucherSide side(const char* caption, const QString& balanceCaption, const QString& tip, const QString& accounts,
                 const char* callerContext)
{
    // The fields go in this order: caption, balance caption, tip, account condition, caller
    // context.
    return {QString::fromUtf8(caption), balanceCaption, tip, accounts, QString::fromUtf8(callerContext)};
}

// A kind whose cash and cheque reference codes are the letter and "B" with it (or the given code).
VoucherKind cashBook(const char* className, const char* letter, const QString& caption, const char* title, VoucherSide debit,
                     VoucherSide credit, const char* creditHeading, const char* debitHeading, const char* totalPrefix,
                     const char* cashCode, const char* report, const char* previewTitle)
{
    // For example, cashCode "R" gives the codes "R" and "BR", and the Expenses kind's "E" gives
    // "E" and "BE". The "B" prefix is what the posting rules' cheque test checks for.
    const QString code = QString::fromUtf8(cashCode);
    // Cash-book kinds pass false in the slot where journal passes buttonsRefillBoth.
    return {QString::fromUtf8(className),
            QString::fromUtf8(letter),
            caption,
            QString::fromUtf8(title),
            debit,
            credit,
            QString::fromUtf8(creditHeading),
            QString::fromUtf8(debitHeading),
            QString::fromUtf8(totalPrefix),
            code,
            QStringLiteral("B") + code,
            false,
            QString::fromUtf8(report),
            QString::fromUtf8(previewTitle),
            CashBookKind};
}

// A journal kind: one fixed reference code (its letter), the journal voucher print, the master's
// list tool tips, and its title as the window's caption.
VoucherKind journal(const char* className, const char* letter, const char* title, VoucherSide debit, VoucherSide credit,
                    const char* creditHeading, const char* debitHeading, const char* totalPrefix, bool buttonsRefillBoth = false)
{
    // These tips replace whatever the sides were given; makeKinds passes empty tips for journal
    // sides.
    debit.tip = CashTip;
    credit.tip = TransactionTip;
    // The letter serves as both codes. None of the letters below is "B", so these vouchers never
    // pass the cheque code test.
    const QString code = QString::fromUtf8(letter);
    return {QString::fromUtf8(className),
            code,
            QString::fromUtf8(title),
            QString::fromUtf8(title),
            debit,
            credit,
            QString::fromUtf8(creditHeading),
            QString::fromUtf8(debitHeading),
            QString::fromUtf8(totalPrefix),
            code,
            code,
            buttonsRefillBoth,
            QStringLiteral("JourVoucher"),
            QStringLiteral("Journal Voucher"),
            JournalKind};
}

QList<VoucherKind> makeKinds()
{
    // Amount Transfer is the only kind with buttonsRefillBoth set. Expenses reuses the payment
    // report and preview title.
    return {
        cashBook("D01frmRecVouR", "R", QStringLiteral("Receive"), "Receive / Collection",
                 side("Cash-Bank", DebitBalance, CashTip, CashBankAccounts, "Receive Cash"),
                 side("Received from", CreditBalance, TransactionTip, ReceiptSources, "Receive Account"), "Received From",
                 "Cash-Bank", "Total Received Amount :-  ", "R", "vouCherRec", "Receive Voucher"),
        cashBook("D02frmPayVouP", "D", QStringLiteral("Payment"), "Payment",
                 side("Paid To", DebitBalance, TransactionTip, PaymentTargets, "Paid Account"),
                 side("Cash-Bank", CreditBalance, CashTip, CashBankAccounts, "Paid Cash"), "Cash-Bank", "Paid To",
                 "Total Paid Amount :-  ", "D", "vouCherPay", "Payment Voucher"),
        cashBook("D06frmExp", "X", QStringLiteral("Expenses"), "Expenses",
                 side("Paid To", QStringLiteral("Total Expenses"), TransactionTip, ExpenseAccounts, "Expenses"),
                 side("Cash-Bank", CreditBalance, CashTip, CashBankAccounts, "Paid Cash"), "Cash-Bank", "Paid To",
                 "Total Expenses Amount :-  ", "E", "vouCherPay", "Payment Voucher"),
        journal("D03frmTrans", "T", "Amount Transfer", side("To", DebitBalance, {}, CashBankAccounts, "Tra Cash"),
                side("From", CreditBalance, {}, CashBankAccounts, "Tra Cash"), "From", "To", "Total Transferred Amount :-  ",
                true),
        journal("D04frmRecevable", "Y", "Amount Receivable", side("From Who", DebitBalance, {}, PartyAccounts, "Rec Who"),
                side("Why", QStringLiteral("Credit Total"), {}, RevenueAccounts, "Rec Why"), "Why", "From Who",
                "Total Receivable Amount :-  "),
        journal("D05frmPayable", "Z", "Amount Payable",
                side("Why", QStringLiteral("Debit  Total"), {}, AnyExpenseAccount, "Pay Why"),
                side("To Whom", CreditBalance, {}, PartyAccounts, "Pay Whom"), "To Whom", "Why", "Total Payable Amount :-  "),
        journal("D07frmAdjustment", "J", "Adjustment", side("To Whom", DebitBalance, {}, PartyAccounts, "Rec Who"),
                side("From Whom", CreditBalance, {}, PartyAccounts, "Rec Why"), "Why", "From Who",
                "Total Adjustment Amount :-  "),
    };
}

}  // namespace

const QList<VoucherKind>& voucherKinds()
{
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe under C++11. The returned reference stays valid for the life of the program.
    static const QList<VoucherKind> kinds = makeKinds();
    return kinds;
}

const VoucherKind* kindByClass(const QString& className)
{
    // A linear search that returns the first kind with that class name, or nullptr when there is
    // none.
    for (const VoucherKind& k : voucherKinds())
        if (k.className == className) return &k;
    return nullptr;
}

}  // namespace vouchers
