// The menu precondition checks: for each menu item, which missing data gives which first message,
// and that the window opens once everything exists.
#include "shell/MenuChecks.h"
#include "CompanyBuilder.h"
#include "ShellTestSupport.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

using namespace shell_test;
using testing_support::CompanyBuilder;

namespace {

// Each value is one piece of company data that add() inserts. A case lists the values it wants
// present, and emptyCompany has cleared the checked tables first, so the checks see only those
// rows. Some values insert more than one row: SaleMemo and PurchaseMemo also add the party account
// their memo refers to.
enum Data {
    Project,
    TransactionAccount,   // ASSETS, active, status 5
    InactiveTransaction,  // the same, inactive
    Cash,                 // status 6
    InactiveCash,
    Heads,  // heads only (level 0) of a transaction and a cash kind
    Revenue,
    Expense,
    Customer,  // nCustType 7
    Supplier,  // nCustType 8
    BothHead,  // nCustType 9 at head level
    Category,
    Item,
    SaleMemo,
    PurchaseMemo,
    Employee,  // nEmp 1
    SalaryAccount,
    FixedSalary,  // an employee account with a fixed monthly salary
};

// Each call makes its own CompanyBuilder on the connection, so a case can call add once per listed
// value in any order, and the rows simply accumulate.
void add(db::Connection& c, Data d)
{
    testing_support::CompanyBuilder b(c);
    // An account of this type (under no head: the checks read the level, type and flags only).
    const auto account = [&b](const char* code, const char* name, const char* type, testing_support::ChartRow row = {}) {
        row.type = QString::fromLatin1(type);
        b.account(QString::fromLatin1(code), QString::fromLatin1(name), QStringLiteral("H"), row);
    };
    // There is no default branch: every Data value has a case, so a value without one would insert
    // nothing.
    switch (d) {
    case Project: b.project("P1", "Main"); break;
    case TransactionAccount: account("T1", "Debtors", "ASSETS"); break;
    case InactiveTransaction: account("T2", "Old debtors", "LIABILITIES", {.active = false}); break;
    case Cash: account("K1", "Cash", "ASSETS", {.status = db::Status::Cash}); break;
    case InactiveCash: account("K2", "Old bank", "ASSETS", {.status = db::Status::OwnBank, .active = false}); break;
    // These three are heads only. Cases with Heads check that heads count as none of the accounts
    // the checks need: {Project, Heads} still gives NoTransaction, a cash head still gives
    // NoCashBank, and a revenue head still gives the missing REVENUE message.
    case Heads:
        b.head("H1", "ASSETS", "ASSETS")
            .head("H2", "CASH", "ASSETS", {.status = db::Status::Cash})
            .head("H3", "INCOME", "REVENUE");
        break;
    case Revenue: account("R1", "Fees", "REVENUE"); break;
    case Expense: account("X1", "Rent", "EXPENSES"); break;
    case Customer: account("C1", "Client", "ASSETS", {.partyKind = db::CustType::Customer}); break;
    case Supplier: account("S1", "Vendor", "LIABILITIES", {.partyKind = db::CustType::Supplier}); break;
    case BothHead: b.head("B1", "Trader", "ASSETS", {.partyKind = db::CustType::Both}); break;
    case Category: b.category("001", "Tools"); break;
    case Item: b.item("00100001", "Hammer", "Tools"); break;
    case SaleMemo:
        account("C9", "Walk-in", "ASSETS", {.partyKind = db::CustType::Customer});
        // The memo's customer code is C9, the account inserted just above, so the stored memo
        // refers to an existing party.
        c.insert(db::tables::SaleMst, {{"dDate", "250131"}, {"tMemo", "S250131001"}, {"tCustcode", "C9"}});
        break;
    case PurchaseMemo:
        account("S9", "Mill", "LIABILITIES", {.partyKind = db::CustType::Supplier});
        c.insert(db::tables::PurchaseMst, {{"dDate", "250131"}, {"tMemo", "P250131001"}, {"tCustcode", "S9"}});
        break;
    case Employee: account("E1", "Clerk", "LIABILITIES", {.partyKind = db::CustType::Employee, .employee = true}); break;
    case SalaryAccount: account("X2", "Salary of staff", "EXPENSES"); break;
    case FixedSalary: account("E2", "Driver", "LIABILITIES", {.partyKind = db::CustType::Employee, .fixedSalary = "500"}); break;
    }
}

// The company with none of the data the checks look for.
void emptyCompany(db::Connection& c)
{
    // All six deletes run under one transaction and are committed together by t.commit().
    db::DbTransaction t(c);
    for (const char* table : {db::tables::SaleMst, db::tables::PurchaseMst, db::tables::Item, db::tables::ItemGroup,
                              db::tables::Project, db::tables::ChartOfAccount})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    t.commit();
}

// One row of the table: the menu item, the data added before choosing it, the first refusal
// expected (empty when every check passes) and the one window expected in f.shown in that case.
struct Case {
    QString item;
    QList<Data> present;
    QString message;  // empty: the window opens
    QString window;   // the window that opens when every check passes
};

// Messages are compared exactly, so these texts must match character for character, including the
// trailing space of NoProject.
const QString NoProject = "Access denied. No PROJECT Found ";
const QString NoTransaction = "Access denied. No TRANSACTION Account Found";
const QString NoCashBank = "Access denied. No Cash Bank Account Found";
const QString NoItem = "No ITEM list found. You need to create minimum one[1] ITEM.";

}  // namespace

TEST(MenuChecks, FirstMissingDataGivesItsMessageElseTheWindowOpens)
{
    // The order of the checks shows in the cases. mnuRec with a transaction and a cash account but
    // no project still gives NoProject, so the project is checked first. InactiveCash passes the
    // cash check, while InactiveTransaction fails the transaction check. A Customer does not count
    // as a supplier, and a BothHead counts as either party.
    const QList<Case> cases{
        // Receive / Collection and Payment: project, transaction account, cash or bank account.
        {"mnuRec", {}, NoProject, {}},
        {"mnuRec", {TransactionAccount, Cash}, NoProject, {}},
        {"mnuRec", {Project}, NoTransaction, {}},
        {"mnuRec", {Project, Cash, InactiveTransaction}, NoTransaction, {}},
        {"mnuRec", {Project, Heads}, NoTransaction, {}},
        {"mnuRec", {Project, Cash, Revenue, Expense}, NoTransaction, {}},
        {"mnuRec", {Project, TransactionAccount, Heads}, NoCashBank, {}},
        {"mnuRec", {Project, TransactionAccount, Cash}, {}, "D01frmRecVouR"},
        {"mnuRec", {Project, TransactionAccount, InactiveCash}, {}, "D01frmRecVouR"},
        {"mnuPayment", {Project}, NoTransaction, {}},
        {"mnuPayment", {Project, TransactionAccount, Cash}, {}, "D02frmPayVouP"},
        // Cash Transfer: project, cash or bank account.
        {"mnucashTra", {}, NoProject, {}},
        {"mnucashTra", {Project, TransactionAccount}, NoCashBank, {}},
        {"mnucashTra", {Project, Cash}, {}, "D03frmTrans"},
        // Amount Receivable / Payable: project, transaction account, revenue / expense account.
        {"mnuamtRec", {Cash, Revenue}, NoProject, {}},
        {"mnuamtRec", {Project, Cash, Revenue, InactiveTransaction}, NoTransaction, {}},
        {"mnuamtRec", {Project, TransactionAccount, Expense, Heads}, "Access denied. No REVENUE Account Found", {}},
        {"mnuamtRec", {Project, TransactionAccount, Revenue}, {}, "D04frmRecevable"},
        {"mnuamtPay", {Project, TransactionAccount, Revenue}, "Access denied. No EXPENSES Account Found", {}},
        {"mnuamtPay", {Project, Customer, Expense}, {}, "D05frmPayable"},
        // Item Name: a category, no item needed.
        {"mniItemName", {Item}, "No Category is Created. First Create Category and then Come to this Screen.", {}},
        {"mniItemName", {Category}, {}, "c02frmNameItem"},
        // Purchase: supplier, cash or bank account, project, item.
        {"mnuPurchase", {}, "Required data missing. You need to create Supplier Account", {}},
        {"mnuPurchase", {Customer, Cash, Project, Item}, "Required data missing. You need to create Supplier Account", {}},
        {"mnuPurchase", {Supplier}, "Required data missing. You need to create CASH / Bank Account", {}},
        {"mnuPurchase", {BothHead, InactiveCash}, "Required data missing. You need to create PROJECT.", {}},
        {"mnuPurchase", {Supplier, Cash, Project, Category}, NoItem, {}},
        {"mnuPurchase", {Supplier, Cash, Project, Item}, {}, "c03frmPurchase"},
        // Sale: customer, cash or bank account, project, item.
        {"mnuSale", {}, "Required data missing. You need to create Customer Account", {}},
        {"mnuSale", {Supplier, Cash}, "Required data missing. You need to create Customer Account", {}},
        {"mnuSale", {Customer, Project}, "Required data missing. You need to create Cash / Bank Account", {}},
        {"mnuSale", {Customer, Cash}, "Required data missing. You need to create Project.", {}},
        {"mnuSale", {Customer, Cash, Project}, NoItem, {}},
        {"mnuSale", {BothHead, Cash, Project, Item}, {}, "c09frmSale"},
        // Returns: a stored memo of their kind, nothing else.
        {"mnuPurRet", {SaleMemo}, "Required data missing. No Purchase Record Found", {}},
        {"mnuPurRet", {PurchaseMemo}, {}, "c04frmPurReturn"},
        {"mnuSaRet", {PurchaseMemo}, "Required data missing. No Sale Record Found", {}},
        {"mnuSaRet", {SaleMemo}, {}, "c10frmSaleReturn"},
        // Items without checks open on an empty company.
        {"mnuExpenses", {}, {}, "D06frmExp"},
        {"mnuAdjustment", {}, {}, "D07frmAdjustment"},
        {"mnuItemCat", {}, {}, "c01frmGroup"},
        // The salary items sit in the hidden MIS menu: their checks hold, the menu never runs them.
        {"mnuSalStr", {}, "Required data missing. No Employee Account Found", {}},
        {"mnuSalStr", {Employee}, {}, {}},
        {"mnuSalSheet",
         {SalaryAccount},
         "Employee Salary Amount is not Fixed. First create Employee, if exist then declare Salary Structure.",
         {}},
        {"mnuSalSheet", {FixedSalary}, "No Salary Account Found. Create Salary Account under Expenses Account. ", {}},
        {"mnuSalSheet", {FixedSalary, SalaryAccount}, {}, {}},
    };

    // Each case builds a fresh fixture and empties its company, so no rows carry over from an
    // earlier case.
    for (const Case& c : cases) {
        ShellFixture f;
        emptyCompany(f.db());
        for (Data d : c.present) add(f.db(), d);
        // The item's checks are fetched here but only dereferenced when a refusal is expected, to
        // compare its style.
        const auto* checks = shell::MenuChecks::forItem(c.item);
        // The trace gives the item and the count of data values. For example, "mnuRec with 3 data"
        // is the case {Project, TransactionAccount, Cash}.
        SCOPED_TRACE(QStringLiteral("%1 with %2 data").arg(c.item).arg(c.present.size()).toStdString());

        // The checks are first asked directly, apart from the menu. The menu path below must agree
        // with this answer.
        const auto refusal = shell::MenuChecks(f.db()).firstMissing(c.item);
        EXPECT_EQ(refusal ? refusal->message : QString(), c.message);

        // Logging in as Admin makes the item usable, so choose() runs the checks through the main
        // window.
        f.main->showLoggedIn("Admin");
        f.main->choose(c.item);
        // An item that is hidden, or whose parent is hidden (the salary items in the MIS menu),
        // must show no message and open no window. Those cases rely only on the direct
        // firstMissing result above, which is why their window field stays empty.
        if (!shell::menuItem(c.item)->visible || shell::menuItem(shell::menuItem(c.item)->parent)->visible == false) {
            EXPECT_TRUE(f.messages.shown().isEmpty());
            EXPECT_TRUE(f.shown.isEmpty());
            continue;
        }
        // A passing case shows no message and opens exactly the one expected window.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
            EXPECT_EQ(f.shown, QStringList{c.window});
        } else {
            // A refusal shows exactly one message, with the item's style, and opens nothing.
            ASSERT_EQ(f.messages.shown().size(), 1);
            EXPECT_EQ(f.messages.lastText(), c.message);
            EXPECT_EQ(f.messages.shown().last().style, checks->style);
            EXPECT_TRUE(f.shown.isEmpty());
        }
    }
}

TEST(MenuChecks, StylesAreRefusalForVouchersAndItemNameNoticeForTrade)
{
    // Style 16 is expected for the voucher items and Item Name.
    for (const char* item : {"mnuRec", "mnuPayment", "mnucashTra", "mnuamtRec", "mnuamtPay", "mniItemName"})
        EXPECT_EQ(shell::MenuChecks::forItem(item)->style, 16) << item;
    // Style 64 is expected for purchase, sale, both returns and the two salary items.
    for (const char* item : {"mnuPurchase", "mnuPurRet", "mnuSale", "mnuSaRet", "mnuSalStr", "mnuSalSheet"})
        EXPECT_EQ(shell::MenuChecks::forItem(item)->style, 64) << item;
}

TEST(MenuChecks, AFailingQueryShowsTheErrorNoticeAndOpensNothing)
{
    ShellFixture f;
    // Dropping this view makes the query behind the Sale Return check fail. The notice must then
    // name QrSaleCust, with style 64 and no window.
    f.db().exec(QStringLiteral("DROP VIEW %1").arg(QString::fromLatin1(db::tables::SaleParties)));
    f.main->showLoggedIn("Admin");
    f.main->choose("mnuSaRet");
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(f.messages.shown().last().style, 64);
    EXPECT_TRUE(f.messages.lastText().contains("QrSaleCust")) << f.messages.lastText().toStdString();
    EXPECT_TRUE(f.shown.isEmpty());

    // No company open (a failed Open File left none): the same notice, no window.
    f.messages.clear();
    // With CompanyDb reset there is no connection, and choosing an item gives the fixed "No
    // company file is open." notice instead of running any check.
    f.state->CompanyDb.reset();
    f.main->choose("mnuRec");
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(f.messages.lastText(), "No company file is open.");
    EXPECT_TRUE(f.shown.isEmpty());
}
