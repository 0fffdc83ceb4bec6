/*
 * Checks ChartOfAccounts against the fixture chart: code generators, the built-in head test,
 * refusals to overwrite, redrawing of a taken code inside a save, which columns an edit writes,
 * head edits reaching their accounts atomically, delete refusals, and names hiding a direction
 * control. Each case builds its own ChartFixture, so no state passes between cases.
 * Before-and-after snapshots show that a refused call wrote nothing.
 */
#include "ChartFixture.h"
#include "accounts/ChartOfAccounts.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace accounts;
using accounts_test::ChartFixture;

namespace {

// A row to add before generating; a code equal to its parent becomes a head.
struct Existing {
    const char* code;
    const char* parent;
};

struct GeneratorCase {
    const char* what;
    std::vector<Existing> rows;        // added to the fixture chart before generating
    std::vector<const char*> removed;  // removed from it first
    // Chooses the generator: empty calls nextHeadCode, otherwise nextAccountCode under this head
    // with the given shape.
    const char* head;                  // empty: the next head code
    CodeShape shape;
    const char* expected;  // empty: refused
};

}  // namespace

// The cases pin the code series. Head codes are two digits and count past built-in heads by value,
// so 001, 002 and 007 alone give 08. Other three-digit, letter and longer heads are skipped, so
// 100 and 250 still give 07. An account code is the head plus a four-digit serial, dashed only for
// the first (03-0001), then undashed after the highest serial (03-0001 and 030005 give 030006, not
// a gap). A party code is the head letter plus four digits, so C-0001 does not count.
TEST(ChartRules, GeneratorsNeverReturnACodeInUse)
{
    const std::vector<GeneratorCase> cases{
        {"no heads but the party heads", {}, {"01", "02", "03", "04", "05", "06"}, "", CodeShape::General, "01"},
        {"built-in heads only",
         {{"001", "001"}, {"002", "002"}, {"007", "007"}},
         {"01", "02", "03", "04", "05", "06"},
         "",
         CodeShape::General,
         "08"},
        {"after the fixture heads", {}, {}, "", CodeShape::General, "07"},
        {"a three-digit built-in head above the two-digit ones counts by value",
         {{"007", "007"}, {"10", "10"}},
         {},
         "",
         CodeShape::General,
         "11"},
        {"99 used", {{"99", "99"}}, {}, "", CodeShape::General, ""},
        {"a three-digit head from a data transfer is ignored",
         {{"100", "100"}, {"250", "250"}},
         {},
         "",
         CodeShape::General,
         "07"},
        {"a three-digit head above 007 is ignored beside two-digit heads",
         {{"008", "008"}, {"20", "20"}},
         {},
         "",
         CodeShape::General,
         "21"},
        {"letter and long heads are ignored", {{"X1", "X1"}, {"0999", "0999"}}, {}, "", CodeShape::General, "07"},
        {"no accounts", {}, {}, "03", CodeShape::General, "03-0001"},
        {"after the dashed first account", {{"03-0001", "03"}}, {}, "03", CodeShape::General, "030002"},
        {"a gap", {{"03-0001", "03"}, {"030005", "03"}}, {}, "03", CodeShape::General, "030006"},
        {"an irregular code does not stop the series",
         {{"03-0001", "03"}, {"03-016", "03"}, {"03ABCD", "03"}},
         {},
         "03",
         CodeShape::General,
         "030002"},
        {"codes of the shape under another head are skipped", {{"050014", "01"}}, {}, "05", CodeShape::General, "050015"},
        {"serial 9999 used", {{"039999", "03"}}, {}, "03", CodeShape::General, ""},
        {"party: no accounts", {}, {}, "C", CodeShape::Party, "C0001"},
        {"party: the dashed walk-in customer is not of the shape", {{"C-0001", "C"}}, {}, "C", CodeShape::Party, "C0001"},
        {"party: after C0007", {{"C-0001", "C"}, {"C0007", "C"}}, {}, "C", CodeShape::Party, "C0008"},
    };
    for (const GeneratorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case keeps rows added by one case out of the next.
        ChartFixture f;
        // Removals run before additions, so a case can empty the six ordinary heads and then add
        // built-in ones.
        for (const char* code : c.removed) f.db().deleteWhere(db::tables::ChartOfAccount, {{"tCustcode", code}});
        for (const Existing& e : c.rows) f.addRow(e.code, "ROW", "ASSETS", e.parent);
        ChartOfAccounts chart(f.db());
        const auto generate = [&] {
            return QString::fromLatin1(c.head).isEmpty() ? chart.nextHeadCode() : chart.nextAccountCode(c.head, c.shape);
        };
        // An empty expected code means the series is used up, e.g. head 99 or serial 9999. The
        // message prefix depends on which generator ran.
        if (QString::fromLatin1(c.expected).isEmpty()) {
            try {
                generate();
                ADD_FAILURE() << "a code was generated past the last one";
            } catch (const core::Error& e) {
                EXPECT_TRUE(e.text().startsWith(QString::fromLatin1(c.head).isEmpty() ? "No head code is left"
                                                                                      : "No account code is left"))
                    << e.text().toStdString();
            }
        } else {
            const QString code = generate();
            EXPECT_EQ(code, QString::fromLatin1(c.expected));
            // Checking exists confirms the generated code is free, not merely equal to the
            // expected text.
            EXPECT_FALSE(chart.exists(code));
        }
    }
}

// The cases expect a text comparison against 007 rather than a numeric one. "" and "00" sort below
// it and count as built-in; "0070" sorts just above as a longer string, and "01", "99" and "C"
// sort above at an earlier character.
TEST(ChartRules, BuiltInHeadIsNotGreaterThan007ByCharacterCode)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"001", true},  {"005", true}, {"007", true}, {"00", true},  {"", true},   {"0070", false},
        {"008", false}, {"01", false}, {"08", false}, {"99", false}, {"C", false}, {"E", false},
    };
    for (const auto& [code, builtIn] : cases) EXPECT_EQ(isBuiltInHead(QString::fromLatin1(code)), builtIn) << code;
}

// An account with a new code, an existing party head and an existing ordinary head are all refused
// by code alone. The parent stays 03 throughout, so the refusal cannot come from a head mismatch.
TEST(ChartRules, SavingANewRowNeverOverwritesAnExistingOne)
{
    ChartFixture f;
    f.addRow("03-0001", "LOAN FROM BANK", "LIABILITIES", "03");
    ChartOfAccounts chart(f.db());
    const QStringList before = f.snapshot();

    AccountEntry e;
    e.code = "03-0001";
    e.name = "INTRUDER";
    e.type = "LIABILITIES";
    e.parent = "03";
    for (const QString& taken : {QStringLiteral("03-0001"), QStringLiteral("C"), QStringLiteral("05")}) {
        e.code = taken;
        try {
            chart.addAccount(e, {});
            ADD_FAILURE() << "an existing code was saved again: " << taken.toStdString();
        } catch (const core::Error& err) {
            EXPECT_EQ(err.text(), QStringLiteral("The code %1 is already used in the chart of accounts.").arg(taken));
        }
    }
    HeadEntry h;
    h.code = "05";
    h.name = "INTRUDER";
    h.type = "ASSETS";
    EXPECT_THROW(chart.addHead(h), core::Error);
    // Comparing the whole chart shows that none of the four refused calls changed any row.
    EXPECT_EQ(f.snapshot(), before);
}

TEST(ChartRules, AGeneratedCodeTakenMeanwhileIsDrawnAgainInsideTheSave)
{
    // Two users pressed Add under head 03 and were both shown 03-0002; the second Save takes the
    // next free code instead of being refused (or overwriting the first).
    ChartFixture f;
    f.addRow("03-0001", "LOAN FROM BANK", "LIABILITIES", "03");
    ChartOfAccounts chart(f.db());
    const QString proposed = chart.nextAccountCode("03", CodeShape::General);
    ASSERT_EQ(proposed, "030002");
    AccountEntry e;
    e.code = proposed;
    e.name = "FIRST";
    e.type = "LIABILITIES";
    e.parent = "03";
    // With the last argument true, a taken code is replaced by the next free one rather than
    // refused. The first save keeps 030002 and the second gets 030003.
    EXPECT_EQ(chart.addAccount(e, {}, true), "030002");
    e.name = "SECOND";
    EXPECT_EQ(chart.addAccount(e, {}, true), "030003");
    // The first account keeps its name, so the second save did not overwrite it.
    EXPECT_EQ(f.db().scalar("SELECT tName FROM tblChartOfAccount WHERE tCustcode = '030002'").toString(), "FIRST");

    HeadEntry h;
    h.code = chart.nextHeadCode();
    h.name = "FIRST HEAD";
    h.type = "ASSETS";
    // Both head saves start from the same drawn code, so the second must be moved to another code.
    const QString first = chart.addHead(h, true);
    h.name = "SECOND HEAD";
    const QString second = chart.addHead(h, true);
    EXPECT_NE(first, second);
    // A head's nParCode is its own code, so the redrawn head also had its parent column set to its
    // new code.
    EXPECT_EQ(f.db().scalar("SELECT nParCode FROM tblChartOfAccount WHERE tCustcode = :c", {{":c", second}}).toString(), second);
}

TEST(ChartRules, EditingAnAccountWritesOnlyItsColumns)
{
    ChartFixture f;
    // The account is stored as built-in (the seventh argument is 1), so the check below shows the
    // edit leaves that flag alone.
    f.addRow("03-0001", "LOAN", "LIABILITIES", "03", 5, 0, 1);
    // Movement totals are set behind the chart's back, so the checks below show that saveAccount
    // never writes these columns.
    f.db().exec("UPDATE tblChartOfAccount SET Debit = 12, Credit = 34, nBalance = 56 WHERE tCustcode = '03-0001'");
    ChartOfAccounts chart(f.db());
    AccountEntry e;
    e.code = "03-0001";
    e.name = "bank loan";
    e.type = "LIABILITIES";
    e.parent = "03";
    e.opening = core::Money::fromUnits(-250);
    // Under BalanceRule::Zero the expected result is an opening of -250 with nBalance reset to 0.
    // The name is stored upper-cased and the empty address is stored as "-".
    chart.saveAccount(e, {CustType::General, BalanceRule::Zero, true});
    EXPECT_EQ(f.column("03-0001", "tName"), "BANK LOAN");
    EXPECT_EQ(f.column("03-0001", "tAddress"), "-");
    EXPECT_EQ(f.column("03-0001", "nOpnBal").toDouble(), -250.0);
    EXPECT_EQ(f.column("03-0001", "nBalance").toDouble(), 0.0);
    EXPECT_EQ(f.column("03-0001", "nBuiltIn"), "1");
    EXPECT_EQ(f.column("03-0001", "Debit").toDouble(), 12.0);
    EXPECT_EQ(f.column("03-0001", "Credit").toDouble(), 34.0);

    // An account of another head is not this edit's to change.
    e.parent = "05";
    // Changing the parent is refused, and nParCode stays 03.
    EXPECT_THROW(chart.saveAccount(e, {}), core::Error);
    EXPECT_EQ(f.column("03-0001", "nParCode"), "03");
}

TEST(ChartRules, HeadEditPushesClassAndStatusToAllItsAccountsInOneTransaction)
{
    ChartFixture f;
    f.addRow("07", "DEPOSITS", "ASSETS", "07");
    f.addRow("07-0001", "DEPOSIT A", "ASSETS", "07");
    // The sixth argument is 1, which addRow stores as inactive.
    f.addRow("070002", "DEPOSIT B", "ASSETS", "07", 5, 1);  // inactive: still follows its head
    f.addRow("03-0001", "LOAN", "LIABILITIES", "03");
    ChartOfAccounts chart(f.db());
    HeadEntry h;
    h.code = "07";
    h.name = "deposits paid";
    h.type = "EXPENSES";
    h.status = 5;

    // A failure in the second statement leaves the head and its accounts as they were.
    f.db().exec("CREATE TEMP TRIGGER refuse_accounts BEFORE UPDATE ON tblChartOfAccount WHEN OLD.nLevel = 1 "
                "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    const QStringList before = f.snapshot();
    EXPECT_THROW(chart.saveHead(h), core::Error);
    EXPECT_EQ(f.snapshot(), before);
    f.db().exec("DROP TRIGGER refuse_accounts");

    // With the trigger gone, the new type reaches the head and all three of its accounts,
    // including the inactive one. Accounts under head 03 keep their type.
    chart.saveHead(h);
    EXPECT_EQ(f.column("07", "tName"), "DEPOSITS PAID");
    for (const char* code : {"07", "07-0001", "070002"}) EXPECT_EQ(f.column(code, "tType"), "EXPENSES") << code;
    EXPECT_EQ(f.column("03-0001", "tType"), "LIABILITIES");

    // Built-in and party heads are never edited.
    h.code = "C";
    // A party head and a built-in head are both refused even though the entry is otherwise valid.
    EXPECT_THROW(chart.saveHead(h), core::Error);
    h.code = "005";
    EXPECT_THROW(chart.saveHead(h), core::Error);
}

TEST(ChartRules, DeleteRefusesBuiltInAndUsedAccountsAndOtherKinds)
{
    ChartFixture f;
    f.addRow("C0001", "ACME", "ASSETS", "C", 5, 0, 0, 7);
    f.addRow("C0002", "BUILT IN", "ASSETS", "C", 5, 0, 1, 7);
    f.addRow("01-0001", "TILL", "ASSETS", "01", 6);
    f.addRow("01-0002", "SAFE", "ASSETS", "01", 6);
    // The memo uses C0001 as its party and 01-0001 as its paying account, which makes both of them
    // in use.
    f.db().insert(db::tables::SaleMst, {{"dDate", "250101"}, {"tMemo", "S1"}, {"tCustcode", "C0001"}, {"tAccCode", "01-0001"}});
    ChartOfAccounts chart(f.db());
    using D = ChartOfAccounts::AccountDelete;
    // The results are told apart: InUse for a referenced row, BuiltIn for a protected one, Gone
    // when the code is not an account under the given head, and Deleted only for 01-0002 under 01.
    EXPECT_EQ(chart.deleteAccount("C0001", "C", {true}), D::InUse);  // a memo's party
    EXPECT_EQ(chart.deleteAccount("C0002", "C", {true}), D::BuiltIn);
    EXPECT_EQ(chart.deleteAccount("01-0001", "01", {false}), D::InUse);  // a memo's paying account
    EXPECT_EQ(chart.deleteAccount("01-0002", "C", {false}), D::Gone);    // not under this head
    EXPECT_EQ(chart.deleteAccount("01", "01", {false}), D::Gone);        // a head, not an account
    EXPECT_EQ(chart.deleteAccount("01-0002", "01", {false}), D::Deleted);
    EXPECT_FALSE(chart.exists("01-0002"));
    EXPECT_TRUE(chart.exists("C0001"));
}

// An account or head name with a control that turns the direction of its text shows as another
// name in every list ("Fur" + U+202E + "erutin" as "Furniture"): refused, naming the box, in each
// save of the chart; so is a party's contact person, who is named on its statements. Nothing is
// written; the address and a general account's hidden contact person stay free text.
TEST(ChartRules, ANameThatShowsAsAnotherIsRefusedNamingItsBox)
{
    ChartFixture f;
    f.addRow("03-0001", "LOAN", "LIABILITIES", "03");
    f.addRow("S0001", "ACME", "LIABILITIES", "S", 5, 0, 0, CustType::Supplier);
    ChartOfAccounts chart(f.db());
    const QStringList before = f.snapshot();
    // U+202E sits between plain letters, so the name shows reversed text after LO.
    const QString turned = QStringLiteral("LO") + QChar(0x202E) + QStringLiteral("NA");
    AccountEntry e;
    e.code = "03-0002";
    e.name = turned;
    e.type = "LIABILITIES";
    e.parent = "03";
    HeadEntry h;
    h.code = "09";
    h.name = turned;
    h.type = "ASSETS";
    // Each entry gives a label, a save that must be refused, and the box the message must name. A
    // customer's name box is called Account rather than Account Name.
    const std::vector<std::tuple<const char*, std::function<void()>, QString>> saves{
        {"a new account", [&] { chart.addAccount(e, {}); }, QStringLiteral("Account Name")},
        {"a customer account",
         [&] {
             AccountEntry party = e;
             party.code = "C-0001";
             party.parent = "C";
             chart.addAccount(party, {CustType::Customer, BalanceRule::Opening, false});
         },
         QStringLiteral("Account")},
        {"an edited account",
         [&] {
             AccountEntry edited = e;
             edited.code = "03-0001";
             chart.saveAccount(edited, {});
         },
         QStringLiteral("Account Name")},
        {"a new head", [&] { chart.addHead(h); }, QStringLiteral("Account Name")},
        {"an edited head",
         [&] {
             HeadEntry edited = h;
             edited.code = "03";
             chart.saveHead(edited);
         },
         QStringLiteral("Account Name")},
        {"a customer's contact person",
         [&] {
             AccountEntry party = e;
             party.code = "C-0001";
             party.parent = "C";
             party.name = QStringLiteral("Anna");
             party.email = turned;
             chart.addAccount(party, {CustType::Customer, BalanceRule::Opening, false});
         },
         QStringLiteral("Contact Person")},
        {"an edited supplier's contact person",
         [&] {
             AccountEntry edited = e;
             edited.code = "S0001";
             edited.parent = "S";
             edited.name = QStringLiteral("ACME");
             edited.email = turned;
             chart.saveAccount(edited, {CustType::Supplier, BalanceRule::Untouched, false});
         },
         QStringLiteral("Contact Person")},
    };
    for (const auto& [what, save, box] : saves) {
        SCOPED_TRACE(what);
        try {
            save();
            ADD_FAILURE() << "stored";
        } catch (const core::Error& err) {
            // The expected text comes from directionControlRefusal, given the box and the code
            // point found.
            EXPECT_EQ(err.text(), core::directionControlRefusal(box, 0x202E));
        }
    }
    // No save in the list changed the chart.
    EXPECT_EQ(f.snapshot(), before);
    AccountEntry freeAddress = e;
    freeAddress.name = QStringLiteral("LOAN 2");
    freeAddress.address = turned;
    // The same control in an address is accepted, since the address is free text.
    EXPECT_NO_THROW(chart.addAccount(freeAddress, {}));
    // A general account's contact person is a box its window never shows, not a name.
    AccountEntry hiddenContact = e;
    hiddenContact.code = "03-0001";
    hiddenContact.name = QStringLiteral("LOAN");
    hiddenContact.email = turned;
    EXPECT_NO_THROW(chart.saveAccount(hiddenContact, {}));
}
