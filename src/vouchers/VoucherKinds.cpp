#include "vouchers/VoucherKinds.h"

namespace vouchers {

namespace {

// The account lists: accounts only (no heads), active, by name. Constant texts, no user input.
constexpr const char* CashBankAccounts = "nLevel <> 0 AND tActive = 0 AND tStatus <> 5";
constexpr const char* ReceiptSources =
    "tType IN ('ASSETS', 'LIABILITIES', 'REVENUE') AND nLevel <> 0 AND tActive = 0 AND tStatus <> 6 "
    "AND tCustcode <> '006-001'";
constexpr const char* PaymentTargets =
    "tType IN ('ASSETS', 'LIABILITIES') AND nLevel <> 0 AND tActive = 0 AND tStatus <> 6 AND tCustcode <> '006-001'";
constexpr const char* ExpenseAccounts = "tType = 'EXPENSES' AND nLevel <> 0 AND tActive = 0 AND tStatus <> 6";

const QString CashTip = QStringLiteral("Click to select a Cash Account");
const QString TransactionTip = QStringLiteral("Select a Transaction Account");
const QString DebitBalance = QStringLiteral("Debit  Balance");
const QString CreditBalance = QStringLiteral("Credit Balance");

QList<VoucherKind> makeKinds()
{
    QList<VoucherKind> kinds;
    kinds << VoucherKind{QStringLiteral("D01frmRecVouR"),
                         QStringLiteral("R"),
                         QStringLiteral("Receive"),
                         QStringLiteral("Receive / Collection"),
                         {QStringLiteral("Cash-Bank"), DebitBalance, CashTip, CashBankAccounts, BalanceRule::CashBank,
                          QStringLiteral("Receive Cash")},
                         {QStringLiteral("Received from"), CreditBalance, TransactionTip, ReceiptSources, BalanceRule::Party,
                          QStringLiteral("Receive Account")},
                         QStringLiteral("Received From"),
                         QStringLiteral("Cash-Bank"),
                         QStringLiteral("Total Received Amount :-  "),
                         QStringLiteral("R"),
                         QStringLiteral("BR"),
                         true,
                         true,
                         false,
                         false,
                         QStringLiteral("vouCherRec"),
                         QStringLiteral("Receive Voucher"),
                         true};
    kinds << VoucherKind{QStringLiteral("D02frmPayVouP"),
                         QStringLiteral("D"),
                         QStringLiteral("Receive"),
                         QStringLiteral("Payment"),
                         {QStringLiteral("Paid To"), DebitBalance, TransactionTip, PaymentTargets, BalanceRule::Party,
                          QStringLiteral("Paid Account")},
                         {QStringLiteral("Cash-Bank"), CreditBalance, CashTip, CashBankAccounts, BalanceRule::CashBank,
                          QStringLiteral("Paid Cash")},
                         QStringLiteral("Cash-Bank"),
                         QStringLiteral("Paid To"),
                         QStringLiteral("Total Paid Amount :-  "),
                         QStringLiteral("D"),
                         QStringLiteral("BD"),
                         true,
                         true,
                         false,
                         false,
                         QStringLiteral("vouCherPay"),
                         QStringLiteral("Payment Voucher"),
                         true};
    kinds << VoucherKind{QStringLiteral("D06frmExp"),
                         QStringLiteral("X"),
                         QStringLiteral("Expenses"),
                         QStringLiteral("Expenses"),
                         {QStringLiteral("Paid To"), QStringLiteral("Total Expenses"), TransactionTip, ExpenseAccounts,
                          BalanceRule::CashBank, QStringLiteral("Expenses")},
                         {QStringLiteral("Cash-Bank"), CreditBalance, CashTip, CashBankAccounts, BalanceRule::CashBank,
                          QStringLiteral("Paid Cash")},
                         QStringLiteral("Cash-Bank"),
                         QStringLiteral("Paid To"),
                         QStringLiteral("Total Expenses Amount :-  "),
                         QStringLiteral("E"),
                         QStringLiteral("BE"),
                         true,
                         true,
                         false,
                         false,
                         QStringLiteral("vouCherPay"),
                         QStringLiteral("Payment Voucher"),
                         true};
    return kinds;
}

}  // namespace

const QList<VoucherKind>& voucherKinds()
{
    static const QList<VoucherKind> kinds = makeKinds();
    return kinds;
}

const VoucherKind* kindByClass(const QString& className)
{
    for (const VoucherKind& k : voucherKinds())
        if (k.className == className) return &k;
    return nullptr;
}

}  // namespace vouchers
