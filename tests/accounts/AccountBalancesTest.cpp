#include "accounts/AccountBalances.h"
#include "ChartFixture.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>
#include <optional>
#include <tuple>

using accounts::AccountBalances;
using accounts::BalanceOptions;
using accounts::ChequeFilter;

namespace {

// One party account "B-001" (customer and supplier) that trades through the cash account
// "01-001", with one document of every kind the balances read, each on its own day:
//   240101 purchase 300, 120 paid from cash       240102 sale 700, 250 received into cash
//   240103 purchase return 40                     240104 sale return 60
//   240105 journal: cash debited, party credited 90 (cleared), 1000 withheld, 5000 dishonoured
//   240106 journal: party debited, cash credited 30 (cleared, locked, another user's)
// Opening balances: party 1000, cash 500.
struct BalanceFixture : accounts_test::ChartFixture {
    BalanceFixture()
    {
        addRow("B-001", "Trader", "ASSETS", "B", 5, 0, 0, 9);
        addRow("01-001", "Cash", "ASSETS", "01", 6);
        addRow("02-001", "Bank", "ASSETS", "02", 7);
        db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = 1000 WHERE tCustcode = 'B-001'"));
        db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = 500 WHERE tCustcode = '01-001'"));
        memo(db::tables::PurchaseMst, "P240101001", "240101", "300", "120");
        memo(db::tables::SaleMst, "S240102001", "240102", "700", "250");
        memo(db::tables::PurRetMst, "P240101001", "240103", "40", "40");
        memo(db::tables::SaleRetMst, "S240102001", "240104", "60", "60");
        journal("R240105001", "240105", "B-001", "01-001", "90", 0);
        journal("R240105002", "240105", "B-001", "01-001", "1000", 1);
        journal("R240105003", "240105", "B-001", "01-001", "5000", 2);
        journal("D240106001", "240106", "01-001", "B-001", "30", 0, 1, "SOMEONE");
    }
    void memo(const char* table, const QString& no, const QString& date, const QString& atp, const QString& paid)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tCustcode, tAccCode, nAtp, nPaidAmount) "
                                 "VALUES (:d, :m, 'B-001', '01-001', :a, :p)")
                      .arg(QLatin1String(table)),
                  {{":d", date}, {":m", no}, {":a", atp.toDouble()}, {":p", paid.toDouble()}});
    }
    void journal(const QString& no, const QString& date, const QString& credited, const QString& debited, const QString& amount,
                 int bankPost, int locked = 0, const QString& user = QStringLiteral("ADMIN"))
    {
        db().insert(db::tables::Journal, {{"VoucherNo", no},
                                          {"TrnDate", date},
                                          {"TrnAccount", credited},
                                          {"CtrlAccount", debited},
                                          {"Amount", amount.toDouble()},
                                          {"nBankPost", bankPost},
                                          {"PostFlag", locked},
                                          {"User", user}});
    }
};

// The header form of the limit check: the balances read once before the write, plus the header
// rows the store says it added and removed, refuse exactly what reading the balances again refuses.
TEST(AccountBalances, BalanceLimitOfHeaderRowsAgreesWithReadingAgain)
{
    using accounts::MemoChange;
    using core::Money;
    namespace t = db::tables;
    BalanceFixture f;
    const Money limit = Money::fromRaw(Money::MaxRaw), unit = Money::fromRaw(1);
    const Money party = AccountBalances(f.db()).partyBalance("B-001");
    struct Row {
        const char* table;
        const char* memo;
        Money total, paid;
        bool added = true;  // false: the stored header of that number removed
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        bool refused;
    };
    const Money sale = Money::fromUnits(700), received = Money::fromUnits(250);  // the stored S240102001
    const std::vector<Case> cases{
        {"a sale billing the party up to the limit", {{t::SaleMst, "S240201001", limit - party, Money()}}, false},
        {"one unit more", {{t::SaleMst, "S240201001", limit - party + unit, Money()}}, true},
        {"received in full into the cash account, ten short of its limit",
         {{t::SaleMst, "S240201001", limit - sale, limit - sale}},
         false},
        {"a sale return up to the limit of the party's returns",
         {{t::SaleRetMst, "S240201001", limit - Money::fromUnits(60), Money()}},
         false},
        {"one unit more", {{t::SaleRetMst, "S240201001", limit - Money::fromUnits(60) + unit, Money()}}, true},
        {"a purchase return taking the party up to the limit", {{t::PurRetMst, "P240201001", limit - party, Money()}}, false},
        {"an edit: the stored sale written again up to the limit",
         {{t::SaleMst, "S240102001", sale, received, false}, {t::SaleMst, "S240102001", limit - party + sale, received}},
         false},
        {"the edit one unit larger",
         {{t::SaleMst, "S240102001", sale, received, false}, {t::SaleMst, "S240102001", limit - party + sale + unit, received}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<MemoChange> changes;
        for (const Row& r : c.rows) changes.append({r.table, "B-001", "01-001", r.total, r.paid, r.added});
        // The two forms each in a transaction of their own, on the same rows.
        for (bool headerForm : {false, true}) {
            db::DbTransaction tx(f.db(), db::DbTransaction::Mode::Immediate);
            const accounts::BalanceLimit check(f.db(), {"B-001", "01-001"});
            for (const Row& r : c.rows) {
                if (r.added)
                    f.memo(r.table, QString::fromLatin1(r.memo), "240201", r.total.toPlainString(), r.paid.toPlainString());
                else
                    f.db().exec(QStringLiteral("DELETE FROM %1 WHERE tMemo = :m").arg(QLatin1String(r.table)),
                                {{":m", QString::fromLatin1(r.memo)}});
            }
            bool refused = false;
            try {
                if (headerForm) check.check(changes);
                else check.check();
            } catch (const core::Error& e) {
                refused = true;
                EXPECT_EQ(e.text(), Money::TooLargeMessage);
            }
            EXPECT_EQ(refused, c.refused) << (headerForm ? "header form" : "read again");
        }
    }
}

BalanceOptions options(bool opening, const QString& before, const QString& through, ChequeFilter f = ChequeFilter::Cleared)
{
    BalanceOptions o;
    o.includeOpening = opening;
    o.before = before;
    o.through = through;
    o.cheques = f;
    return o;
}

}  // namespace

TEST(AccountBalances, EveryTermAndVariant)
{
    BalanceFixture f;
    const AccountBalances b(f.db());
    enum Rule { Party, CashBank };
    struct Case {
        const char* what;
        Rule rule;
        QString code;
        BalanceOptions o;
        QString expected;
    };
    const QList<Case> cases{
        // 1000 - 300 + 120 + 700 - 250 + 40 - 60 - 90 + 30
        {"party: every term, cleared journal rows only", Party, "B-001", {}, "1190"},
        // 500 - 120 + 250 + 90 - 30: memos on the paying account, returns left out
        {"cash: paying-account memos and the journal", CashBank, "01-001", {}, "690"},
        // Each rule on any account: memos match tCustCode for the party rule ...
        {"party rule of the cash account ignores its paying-account memos", Party, "01-001", {}, "560"},
        // ... and tAccCode for the cash rule.
        {"cash rule of the party ignores its party memos and returns", CashBank, "B-001", {}, "940"},
        {"withheld cheques counted on request, dishonoured never", Party, "B-001",
         options(true, {}, {}, ChequeFilter::ClearedAndWithheld), "190"},
        {"party movements strictly before a day, without the opening", Party, "B-001", options(false, "240104", {}), "310"},
        {"party through a day, inclusive", Party, "B-001", options(true, {}, "240104"), "1250"},
        {"cash movements before a day (statement opening)", CashBank, "01-001", options(false, "240105", {}), "130"},
        {"cash through a day with withheld cheques", CashBank, "01-001",
         options(true, {}, "240105", ChequeFilter::ClearedAndWithheld), "1720"},
        {"an account without documents shows its opening", CashBank, "02-001", {}, "0"},
        {"a code without a chart row starts from 0", Party, "NOSUCH", {}, "0"},
        {"a quote in the code is only a text", Party, "x' OR '1'='1", {}, "0"},
    };
    for (const Case& c : cases) {
        const core::Money m = c.rule == Party ? b.partyBalance(c.code, c.o) : b.cashBankBalance(c.code, c.o);
        EXPECT_EQ(m.toPlainString(), c.expected) << c.what;
    }
    EXPECT_EQ(b.ledgerOpeningSum("B-001", "240104").toPlainString(), "310");
    EXPECT_EQ(b.cashBankOpeningSum("01-001", "240105").toPlainString(), "130");
}

// The balance shown beside an account follows its kind, whichever list it is picked in: the
// cash rule for cash, bank and card accounts, the party rule for every other and for a code
// without a chart row. Each account here has a different figure under the other rule: a card
// that is the party of a sale received through the bank, and a sale of a code without a chart
// row received through that same code.
TEST(AccountBalances, ShownBalanceFollowsTheAccountsKind)
{
    BalanceFixture f;
    f.addRow("02-002", "Card", "ASSETS", "02", 8);
    for (const auto& [memo, party, account, total, paid] :
         {std::tuple{"S240107001", "02-002", "02-001", 80, 30}, std::tuple{"S240107002", "NOSUCH", "NOSUCH", 7, 3}})
        f.db().exec(QStringLiteral("INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, tAccCode, nAtp, nPaidAmount) "
                                   "VALUES ('240107', :m, :p, :a, :t, :paid)"),
                    {{":m", memo}, {":p", party}, {":a", account}, {":t", total}, {":paid", paid}});
    const AccountBalances b(f.db());
    const struct {
        const char* code;
        const char* shown;
        bool cashRule;
    } cases[] = {
        {"B-001", "1190", false}, {"01-001", "690", true}, {"02-001", "30", true}, {"02-002", "0", true}, {"NOSUCH", "4", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(b.shownBalance(c.code).toPlainString(), c.shown) << c.code;
        EXPECT_EQ(b.shownBalance(c.code), c.cashRule ? b.cashBankBalance(c.code) : b.partyBalance(c.code)) << c.code;
        EXPECT_NE(b.shownBalance(c.code), c.cashRule ? b.partyBalance(c.code) : b.cashBankBalance(c.code)) << c.code;
    }
}

// Amounts are added as exact decimals, not as floating-point sums.
TEST(AccountBalances, LargeAmountsStayExact)
{
    BalanceFixture f;
    f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = 99999999999.9999 WHERE tCustcode = '02-001'"));
    f.journal("X240110001", "240110", "02-001", "05-001", "0.0001", 0);
    EXPECT_EQ(AccountBalances(f.db()).cashBankBalance("02-001").toPlainString(), "99999999999.9998");
}

// The limit check of a store: the balances of the named accounts, by the rules the windows show
// them with, before and after a write made inside the store's transaction.
TEST(AccountBalances, BalanceLimitRefusesWhatLeavesTheLimit)
{
    using core::Money;
    BalanceFixture f;
    f.addRow("02-002", "Card", "ASSETS", "02", 8);
    f.addRow("03-001", "Loan", "LIABILITIES", "03");
    f.addRow("04-001", "Sales", "REVENUE", "04");
    f.addRow("05-001", "Rent", "EXPENSES", "05");
    f.addRow("03-002", "Capital", "LIABILITIES", "03");
    f.addRow("03-003", "Partners", "LIABILITIES", "03");
    f.addRow("03-004", "Reserve", "LIABILITIES", "03");
    f.addRow("05-002", "Fees", "EXPENSES", "05");
    // A card that paid a purchase of 1000: its balance shown (the cash rule) is 1000 below the
    // party-rule figure, which counts no memo it paid.
    f.addRow("02-003", "Visa card", "ASSETS", "02", 8);
    f.db().exec(QStringLiteral("INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, tAccCode, nAtp, nPaidAmount) "
                               "VALUES ('240101', 'P240101003', 'B-001', '02-003', 1000, 1000)"));
    // Paid out of the cash account: its cash-rule balance (the one the windows show) is 1000
    // below the party-rule figure of its opening and journal rows (690 - 1000 against 560).
    f.memo(db::tables::PurchaseMst, "P240101002", "240101", "1000", "1000");
    // A bank overdrawn to ten short of the limit, and one beyond it from an older file.
    f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = -99999999989.9999 WHERE tCustcode = '02-001'"));
    f.addRow("02-009", "Old bank", "ASSETS", "02", 7);
    f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = 99999999995 WHERE tCustcode = '02-009'"));
    f.journal("J240101009", "240101", "03-004", "02-009", "10", 0);  // its balance 100,000,000,005
    const Money limit = Money::fromRaw(Money::MaxRaw);
    // Purchase commissions, credited to the purchase commission account alone, ten short of
    // minus the limit (a purchase of total 0, paid nothing: no other account moves).
    f.db().exec(QStringLiteral("INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, tAccCode, nAtp, nPaidAmount, nDiscount) "
                               "VALUES ('240101', 'P240101005', 'B-001', '01-001', 0, 0, :c)"),
                {{":c", (limit - Money::fromUnits(10)).toVariant()}});
    const Money party = AccountBalances(f.db()).partyBalance("B-001");
    const Money unit = Money::fromRaw(1);

    struct Case {
        const char* what;
        QString credited, debited;
        Money amount;
        int bankPost;
        bool refused;
        const char* replaces = nullptr;  // an edit: this stored row of the same accounts removed
        Money replaced = Money();        // the amount of that row
    };
    // The cases run in order, each on the rows the accepted ones before it committed; each large
    // amount has a counter account of its own, so that only the account named can be refused.
    const QList<Case> cases{
        {"a cash account debited near the limit: its party-rule figure is beyond it, but not shown", "03-002", "01-001",
         limit - Money::fromUnits(100), 0, false},
        {"a party debited up to the limit", "03-003", "B-001", limit - party, 0, false},
        {"the party debited one unit more", "03-003", "B-001", unit, 0, true},
        {"a bank credited up to minus the limit", "02-001", "02-002", Money::fromUnits(10), 0, false},
        {"the bank credited one unit more", "02-001", "02-002", unit, 0, true},
        {"a card credited to minus the limit under the rule it is shown with", "02-003", "05-002", limit - Money::fromUnits(1000),
         0, false},
        {"the card credited one unit more", "02-003", "05-002", unit, 0, true},
        {"credits that add up past the limit, the balance 0", "B-001", "ZZ-001", limit, 0, true},
        {"an expense account up to the limit", "03-001", "05-001", limit, 0, false},
        {"the expense account one unit past it", "04-001", "05-001", unit, 0, true},
        {"the purchase commission account credited to minus the limit beside its commissions", "020014", "ZZ-003",
         Money::fromUnits(10), 0, false},
        {"the purchase commission account credited one unit more", "020014", "ZZ-003", unit, 0, true},
        {"a withheld cheque counts in no balance", "01-001", "05-001", limit, 1, false},
        {"a code without a chart row", "02-002", "NO-SUCH", unit, 0, false},
        {"a code without a chart row past the limit", "ZZ-002", "NO-SUCH", limit, 0, true},
        {"a balance already beyond the limit brought closer", "02-009", "02-002", Money::fromUnits(1), 0, false},
        {"a balance already beyond the limit moved further out", "02-002", "02-009", Money::fromUnits(1), 0, true},
        {"an edit moving a balance beyond the limit further out: 10 debited written again as 11", "03-004", "02-009",
         Money::fromUnits(11), 0, true, "J240101009", Money::fromUnits(10)},
        {"an edit bringing it closer: 10 written again as 9", "03-004", "02-009", Money::fromUnits(9), 0, false, "J240101009",
         Money::fromUnits(10)},
    };
    // Each case both ways: the accounts read before and after the write, and read after it only
    // with the journal rows the write added and removed (the form a voucher store uses).
    int serial = 0;
    for (const Case& c : cases) {
        const QString no = QStringLiteral("J240201%1").arg(++serial, 3, 10, QLatin1Char('0'));
        for (bool journalForm : {false, true}) {
            const char* form = journalForm ? " (journal form)" : "";
            db::DbTransaction tx(f.db(), db::DbTransaction::Mode::Immediate);
            std::optional<accounts::BalanceLimit> check;
            if (!journalForm) check.emplace(f.db(), QStringList{c.credited, c.debited, c.credited});
            if (c.replaces)
                f.db().exec(QStringLiteral("DELETE FROM %1 WHERE VoucherNo = :no").arg(QLatin1String(db::tables::Journal)),
                            {{":no", QString::fromLatin1(c.replaces)}});
            f.journal(no, "240201", c.credited, c.debited, c.amount.toPlainString(), c.bankPost);
            try {
                if (journalForm) {
                    QList<accounts::JournalChange> changes;
                    if (c.bankPost == 0) changes.append({c.debited, c.credited, c.amount, true});
                    if (c.replaces) changes.append({c.debited, c.credited, c.replaced, false});
                    accounts::BalanceLimit::checkJournalWrite(f.db(), changes);
                } else {
                    check->check();
                }
                EXPECT_FALSE(c.refused) << c.what << form << " was accepted";
                if (journalForm) tx.commit();
            } catch (const core::Error& e) {
                EXPECT_TRUE(c.refused) << c.what << form << " was refused";
                EXPECT_EQ(e.text(), Money::TooLargeMessage) << c.what;
            }
        }
    }
}
