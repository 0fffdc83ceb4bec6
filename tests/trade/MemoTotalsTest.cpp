/*
 * Tests MemoTotals, the footer figures of a memo, without a window: each case writes field texts
 * through set in the given order, then reads back every field's text by index and the Save state.
 * The first test covers the rules at rest: half-even rounding, typed amounts against computed
 * ones, figures beyond the amount limit, and texts that are not numbers. The second covers
 * setBillSum, settleAfterDelete and clear on one object.
 */
#include "trade/MemoTotals.h"

#include <gtest/gtest.h>

#include <vector>

using trade::MemoTotals;
using F = MemoTotals::Field;

namespace {

// One typed change: the text written into one field, with the rules run after it.
struct Step {
    F field;
    const char* text;
};

// Expected texts of every field, in the order of MemoTotals::Field, and the Save state.
struct TotalsCase {
    const char* what;
    std::vector<Step> steps;
    // Index f holds the text of Field(f), so the case lists exactly FieldCount texts.
    std::array<const char*, MemoTotals::FieldCount> expected;
    bool save;
};

// Billing starts the way the window's Add does it: the VAT and commission percentages proposed,
// the commission amount set to 0.
std::vector<Step> started(const char* vatPercent, const char* commissionPercent, std::vector<Step> then)
{
    // The percentages come before any bill, so the first Bill step already computes commission and
    // VAT from them.
    std::vector<Step> s{{F::VatPercent, vatPercent}, {F::CommissionPercent, commissionPercent}, {F::Commission, "0"}};
    s.insert(s.end(), then.begin(), then.end());
    return s;
}

}  // namespace

TEST(MemoTotals, FieldRulesGiveTheFiguresAtRest)
{
    // Worked first case: commission 2.5 % of 1000 is 25; VAT 15 % of 975 is 146.25, shown 146;
    // total 975 + 146 = 1121; received 1200 leaves -79.
    const std::vector<TotalsCase> cases{
        {"commission and VAT after the last line; advance received",
         started("15", "2.5", {{F::Bill, "1000"}, {F::Received, "1200"}}),
         {"1000", "2.5", "25", "15", "146", "1121", "1200", "-79"},
         true},
        {"VAT half goes to the even unit (52.5 -> 52)",
         started("5", "0", {{F::Bill, "1050"}}),
         {"1050", "0", "", "5", "52", "1102", "", "1102"},
         false},
        {"VAT half goes to the even unit (57.5 -> 58)",
         started("5", "0", {{F::Bill, "1150"}}),
         {"1150", "0", "", "5", "58", "1208", "", "1208"},
         false},
        {"a typed commission amount: VAT not rounded, total rounded",
         started("15", "0", {{F::Bill, "1000"}, {F::Commission, "3"}, {F::Commission, "33"}}),
         {"1000", "0", "33", "15", "145.05", "1112", "", "1112"},
         false},
        {"the total keeps the bill's decimals after a bill change",
         started("0", "0", {{F::Bill, "100.5"}}),
         {"100.5", "0", "", "0", "0", "100.5", "", "100.5"},
         false},
        {"retyping the VAT amount rounds the total (100.5 -> 100)",
         started("0", "0", {{F::Bill, "100.5"}, {F::Vat, ""}, {F::Vat, "0"}}),
         {"100.5", "0", "", "0", "0", "100", "", "100"},
         false},
        {"commission percentage emptied: amount empty, VAT and total follow",
         started("10", "5", {{F::Bill, "1000"}, {F::CommissionPercent, ""}, {F::VatPercent, "10"}}),
         {"1000", "", "", "10", "100", "1100", "", "1100"},
         false},
        {"a typed amount is replaced by the computed one at the next bill change",
         started("0", "5", {{F::Bill, "205"}, {F::Commission, "7"}, {F::Bill, "205.5"}}),
         {"205.5", "5", "10", "0", "0", "195.5", "", "195.5"},
         false},
        {"purchase-side example: 10.25 rounds to 10",
         started("0", "5", {{F::Bill, "205"}, {F::Received, "150"}}),
         {"205", "5", "10", "0", "0", "195", "150", "45"},
         true},
        {"received 0 enables Save",
         started("0", "0", {{F::Bill, "80"}, {F::Received, "0"}}),
         {"80", "0", "", "0", "0", "80", "0", "80"},
         true},
        {"every line deleted: no bill, Save disabled though received is set",
         started("0", "0", {{F::Bill, "80"}, {F::Received, "10"}, {F::Bill, ""}}),
         {"", "0", "", "0", "0", "0", "10", "-10"},
         false},
        {"a total that cannot be rounded within the limit is empty, never its earlier value, and Save waits",
         started("0", "1", {{F::Bill, "99999999999.9999"}, {F::Received, "0"}, {F::CommissionPercent, "0"}}),
         {"99999999999.9999", "0", "", "0", "0", "", "0", ""},
         false},
        {"the next change that fits brings it back",
         started("0", "1",
                 {{F::Bill, "99999999999.9999"}, {F::Received, "0"}, {F::CommissionPercent, "0"}, {F::Commission, "1"}}),
         {"99999999999.9999", "0", "1", "0", "0", "99999999999", "0", "99999999999"},
         true},
        {"a typed percentage beyond the limit: what follows from it is empty",
         started("0", "0", {{F::Bill, "100"}, {F::Received, "0"}, {F::VatPercent, "100000000000"}}),
         {"100", "0", "", "100000000000", "", "", "0", ""},
         false},
        {"text that is no number counts 0, never its leading number, and Save waits",
         started("1O", "0", {{F::Bill, "100"}, {F::Received, "0"}}),
         {"100", "0", "", "1O", "0", "100", "0", "100"},
         false},
        {"a lone point on its way to .5 counts 0 and Save waits",
         started("0", "0", {{F::Bill, "100"}, {F::Received, "0"}, {F::VatPercent, "."}}),
         {"100", "0", "", ".", "0", "100", "0", "100"},
         false},
        {"the point's digit follows",
         started("0", "0", {{F::Bill, "1000"}, {F::Received, "0"}, {F::VatPercent, "."}, {F::VatPercent, ".5"}}),
         {"1000", "0", "", ".5", "5", "1005", "0", "1005"},
         true},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoTotals m;
        // Order matters: each set recomputes from what the fields hold at that moment, so a typed
        // Commission survives only until the next Bill step.
        for (const Step& s : c.steps) m.set(s.field, QString::fromLatin1(s.text));
        // F(f) casts the index back to the enum, relying on Field's values running from 0 to
        // FieldCount - 1.
        for (int f = 0; f < MemoTotals::FieldCount; ++f)
            EXPECT_EQ(m.text(F(f)).toStdString(), std::string(c.expected[f])) << "field " << f;
        EXPECT_EQ(m.saveEnabled(), c.save);
    }
}

TEST(MemoTotals, BillSumAndResetAndDelete)
{
    MemoTotals m;
    m.set(F::VatPercent, QStringLiteral("15"));
    m.set(F::Received, QStringLiteral("5"));
    // A zero bill shows an empty Bill text, not "0".
    m.setBillSum(core::Money::fromRaw(0));
    EXPECT_EQ(m.text(F::Bill), QString());
    m.setBillSum(*core::Money::parse(u"1000.25"));
    EXPECT_EQ(m.text(F::Bill), QStringLiteral("1000.25"));
    // Save becomes possible here only because Received was set earlier and the bill is now
    // non-zero.
    EXPECT_TRUE(m.saveEnabled());

    // After a delete the window writes the total without rounding from what the fields hold.
    m.set(F::Commission, QStringLiteral("0.5"));  // total rounded by the commission rule
    // Bill 1000.25 less the typed 0.5 is 999.75, VAT 15 % is 149.9625, and the sum 1149.7125 is
    // rounded to 1150.
    EXPECT_EQ(m.text(F::Total), QStringLiteral("1150"));
    m.settleAfterDelete();
    // The same sum unrounded; Balance subtracts the 5 received, giving 1144.7125.
    EXPECT_EQ(m.text(F::Total), QStringLiteral("1149.7125"));
    EXPECT_EQ(m.text(F::Balance), QStringLiteral("1144.7125"));

    m.clear();
    // clear empties all fields, the percentages included.
    for (int f = 0; f < MemoTotals::FieldCount; ++f) EXPECT_TRUE(m.text(F(f)).isEmpty()) << f;
    EXPECT_FALSE(m.saveEnabled());
}
