// Every store of a master-data window saves and deletes only over the row as the window loaded
// it, and adds only under a category, head or unit that still stands as the window listed it: another
// user's change (or delete) made meanwhile is refused with the changed-meanwhile notice, and
// nothing of the stale Save, Delete or Add is written.
#include "ChartFixture.h"
#include "accounts/AccountKinds.h"
#include "accounts/ChartOfAccounts.h"
#include "core/Money.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "shell/CompanySettings.h"
#include "shell/UserAccounts.h"
#include "trade/Catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace accounts;
using accounts_test::ChartFixture;

namespace {

constexpr auto Fast = core::PasswordHash::Strength::Fast;

// The item the company starts with, as its window shows it.
trade::Item hammer()
{
    trade::Item item;
    item.code = "00100001";
    item.name = "Hammer";
    item.group = "Tools";
    item.unit = "Pcs";
    item.purchasePrice = *core::Money::parse(u"10");
    return item;
}

struct Company : ChartFixture {
    Company()
    {
        // Seeds one row for every table the stale cases touch: a plain account, a customer party,
        // row 08 (which the head cases use as a head), two units, two categories, one item, two
        // users and the company row. Each test builds a new Company for each case, so one case's
        // change never reaches the next.
        addRow("0010002", "ASSET B", "ASSETS", "01");
        // The party row that the party case saves through the first party window's write rule; its
        // trailing arguments are passed as they stand.
        addRow("C0001", "ACME", "ASSETS", "C", 5, 0, 0, CustType::Customer);
        addRow("08", "OLD HEAD", "ASSETS", "08");
        // Box is seeded so the unit cases have a second row to respell or remove while the item
        // keeps Pcs.
        trade::UnitStore(db()).save("Pcs");
        trade::UnitStore(db()).save("Box");
        // The item code 00100001 begins with category code 001, the same pattern addItemUnder
        // follows when it builds a new code.
        trade::CategoryStore(db()).add("001", "Tools");
        trade::CategoryStore(db()).add("002", "Garden");
        // Added after its unit and category exist; the category-removed case removes this item
        // before it removes 001.
        trade::ItemStore(db()).add(hammer());
        users().save({"ADMIN", "Admin", "secret", {}, {}});
        // clerk comes after ADMIN, whose ID is clerk's last field; the user cases change or delete
        // clerk and leave ADMIN as it is.
        users().save({"clerk", "Operator", "one", {}, "ADMIN"});
        shell::CompanyRow row;
        row.tName = "Acme Ltd";
        // Only tName is set here; the company-details case expects this name back after the
        // refused Save.
        shell::CompanySettings(db()).save(row);
    }
    // Each call builds a new store over the same database with the Fast strength; the second
    // argument is passed as it stands.
    shell::UserAccounts users() { return shell::UserAccounts(db(), "QWTELS", Fast); }

    // The item window's Add of a new item under the category `code` as it listed it, `name`.
    void addItemUnder(const QString& code, const QString& name, const QString& unit = "Pcs")
    {
        // Starts from hammer() so every field holds a valid value and only code, name, group and
        // unit differ; for code 001 the new code is 00100009.
        trade::Item e = hammer();
        e.code = code + "00009";
        e.name = "Webcam HD";
        e.group = name;
        e.unit = unit;
        // The second argument is the category code as the window listed it, beside the group name
        // in e; the cases expect a refusal when that pair no longer matches what is stored, as
        // after a rename or a removal.
        trade::ItemStore(db()).add(e, code);
    }
    // The account window's Add of a new account under head 08 as it listed it (ASSETS, status 5).
    void addAccountUnder08()
    {
        AccountEntry e;
        e.code = "08-0001";
        e.name = "NEW ASSET";
        e.type = "ASSETS";
        e.parent = "08";
        // No version is set because nothing is loaded for a new row; the refusal cases change or
        // remove head 08 between the listing and this Add.
        ChartOfAccounts(db()).addAccount(e, generalAccountWindow().write);
    }

    // Every table a master-data window writes, row by row: what a refused Save or Delete leaves.
    QStringList everything()
    {
        // Starts from the fixture's own snapshot and appends every row of the other written tables
        // as the table name followed by its column values joined with |, so two calls compare
        // equal only if no stored value changed.
        QStringList rows = snapshot();
        for (const char* table :
             {db::tables::Item, db::tables::ItemGroup, db::tables::Unit, db::tables::Password, db::tables::ComInfo}) {
            // ORDER BY rowid keeps the row order the same between the before and after reads, so
            // the list comparison cannot fail on order alone.
            db::Query q = db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList cols{QLatin1String(table)};
                // Each value is turned to text, so a number and its text form compare alike, and a
                // NULL reads as empty.
                for (int i = 0; i < q.columnCount(); ++i) cols << q.value(i).toString();
                rows << cols.join(u'|');
            }
        }
        return rows;
    }

    // The head window's Save of head 08 as the stale form shows it, over `loaded`.
    void saveHead08(const QString& name, const QByteArray& loaded)
    {
        // Every field is set from the arguments or fixed values rather than from the stored row,
        // so the opening-balance case sends an empty Money over the stored 300.
        HeadEntry e;
        e.code = "08";
        e.name = name;
        e.type = "ASSETS";
        e.opening = core::Money();
        // The version the head window read before the other user's change; this is what saveHead
        // compares against the stored row.
        e.version = loaded;
        ChartOfAccounts(db()).saveHead(e);
    }

    // An account window's Save of the stored account `code` with `edit` made to its boxes, over
    // `loaded` (the version the window read; not given: another user's Save of what is stored).
    void saveAccount(const QString& code, const std::function<void(AccountEntry&)>& edit,
                     const std::optional<QByteArray>& loaded = std::nullopt,
                     const AccountWriteRule& rule = generalAccountWindow().write)
    {
        // Reads the stored row first, so every box holds what is stored and only edit changes a
        // value; a refusal then comes from the version alone.
        ChartOfAccounts chart(db());
        const ChartRow row = *chart.find(code);
        AccountEntry e;
        e.code = row.code;
        e.name = row.name;
        e.type = row.type;
        e.parent = row.parent;
        e.opening = row.opening;
        // With loaded absent, the version just read is used, which makes this another user's
        // honest Save; with loaded given, the window's earlier version is compared. For example, a
        // version read before meanwhile's change no longer matches.
        e.version = loaded.value_or(row.version);
        // edit runs after the version is set, so it changes only the boxes and never the version.
        edit(e);
        // The rule defaults to the general account window's; the party case passes a party
        // window's rule instead.
        chart.saveAccount(e, rule);
    }
};

// One master-data window's stale Save or Delete: `load` reads the row as the window does and
// returns its version, `meanwhile` is another user's change, `attempt` the window's Save or
// Delete over the version loaded, and `witness` what the other user wrote, read back afterwards.
struct StaleCase {
    // Shown through SCOPED_TRACE, so a failed check names its case.
    const char* name;
    // The Add cases return an empty version, since an Add has no row loaded.
    std::function<QByteArray(Company&)> load;
    // Runs between load and attempt with no version given, so it always goes ahead.
    std::function<void(Company&)> meanwhile;
    std::function<void(Company&, const QByteArray&)> attempt;
    // Read after the refused attempt and compared with expected, to show that the other user's
    // write survived.
    std::function<QString(Company&)> witness;
    QString expected;  // the witness after the refusal: what the other user left
};

// Reads one column of the chart row with that code through the fixture.
QString chartColumn(Company& f, const char* code, const char* column) { return f.column(code, column); }

// An account Save over the version read while `column` held `loaded`, after another user stored
// `changed` there.
StaleCase accountSaveAfterChange(const char* column, const char* loaded, const char* changed)
{
    // Writes straight to the table with the column spliced into the SQL and the value bound as :v,
    // so only that stored value changes between the version read and the attempt.
    const auto set = [column](Company& f, const char* value) {
        f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET %1 = :v WHERE tCustcode = '0010002'").arg(column),
                    {{QStringLiteral(":v"), QString::fromUtf8(value)}});
    };
    // The column name also serves as the case name.
    return {column,
            [=](Company& f) {
                set(f, loaded);
                // The version is read after loaded is stored. With tAddress, Harbour Road 12
                // becomes 21 at the same length; with nOpnBal, 4294967796 is 4294967296 + 500, so
                // its low 32 bits equal 500. Both changes must still make this version stale.
                return ChartOfAccounts(f.db()).find("0010002")->version;
            },
            [=](Company& f) { set(f, changed); },
            [](Company& f, const QByteArray& v) { f.saveAccount("0010002", [](AccountEntry& e) { e.name = "ASSET B BY A"; }, v); },
            [column](Company& f) { return chartColumn(f, "0010002", "tName") + "/" + chartColumn(f, "0010002", column); },
            QStringLiteral("ASSET B/") + QString::fromUtf8(changed)};
}

// Built once as a function-local static and shared by both tests, so every case is tried both with
// and without another user's change in between.
const std::vector<StaleCase>& staleCases()
{
    static const std::vector<StaleCase> cases{
        {"account Save after another user's opening balance",
         [](Company& f) { return ChartOfAccounts(f.db()).find("0010002")->version; },
         [](Company& f) { f.saveAccount("0010002", [](AccountEntry& e) { e.opening = *core::Money::parse(u"500"); }); },
         [](Company& f, const QByteArray& v) {
             // Changes both the opening balance back and the name; the witness shows that neither
             // reached the row.
             f.saveAccount(
                 "0010002",
                 [](AccountEntry& e) {
                     e.opening = core::Money();  // as the stale form still shows it
                     e.name = "ASSET B BY A";
                 },
                 v);
         },
         [](Company& f) { return chartColumn(f, "0010002", "tName") + "/" + chartColumn(f, "0010002", "nOpnBal"); },
         "ASSET B/500"},
        {"account Save after another user's name",
         [](Company& f) { return ChartOfAccounts(f.db()).find("0010002")->version; },
         [](Company& f) { f.saveAccount("0010002", [](AccountEntry& e) { e.name = "ASSET B BY B"; }); },
         [](Company& f, const QByteArray& v) { f.saveAccount("0010002", [](AccountEntry& e) { e.name = "ASSET B BY A"; }, v); },
         [](Company& f) { return chartColumn(f, "0010002", "tName"); }, "ASSET B BY B"},
        {"account Delete after another user's change",
         [](Company& f) { return ChartOfAccounts(f.db()).find("0010002")->version; },
         [](Company& f) { f.db().exec("UPDATE tblChartOfAccount SET tAddress = 'New street' WHERE tCustcode = '0010002'"); },
         [](Company& f, const QByteArray& v) { ChartOfAccounts(f.db()).deleteAccount("0010002", "01", {}, v); },
         [](Company& f) { return chartColumn(f, "0010002", "tAddress"); }, "New street"},
        // Changes that keep the stored value's length, or its low 32 bits: every byte counts.
        accountSaveAfterChange("tAddress", "Harbour Road 12", "Harbour Road 21"),
        accountSaveAfterChange("nOpnBal", "500", "4294967796"),
        {"account Save after another user removed and made it again",
         [](Company& f) { return ChartOfAccounts(f.db()).find("0010002")->version; },
         [](Company& f) {
             // The row is deleted and then added again under the same code, so only the row's
             // contents tell it apart from the one loaded; the Save must still be refused.
             ChartOfAccounts(f.db()).deleteAccount("0010002", "01", {});
             f.addRow("0010002", "ASSET B AGAIN", "ASSETS", "01");
         },
         [](Company& f, const QByteArray& v) { f.saveAccount("0010002", [](AccountEntry& e) { e.name = "ASSET B BY A"; }, v); },
         [](Company& f) { return chartColumn(f, "0010002", "tName"); }, "ASSET B AGAIN"},
        {"party account Save after another user's opening balance",
         [](Company& f) { return ChartOfAccounts(f.db()).find("C0001")->version; },
         [](Company& f) { f.db().exec("UPDATE tblChartOfAccount SET nOpnBal = 75 WHERE tCustcode = 'C0001'"); },
         [](Company& f, const QByteArray& v) {
             // Uses the first party window's write rule, so the party path compares versions as
             // the general path does.
             f.saveAccount("C0001", [](AccountEntry& e) { e.opening = core::Money(); }, v, partyWindows()[0].write);
         },
         [](Company& f) { return chartColumn(f, "C0001", "nOpnBal"); }, "75"},
        {"head Save after another user's name",
         [](Company& f) { return ChartOfAccounts(f.db()).find("08")->version; },
         [](Company& f) { f.db().exec("UPDATE tblChartOfAccount SET tName = 'HEAD BY B' WHERE tCustcode = '08'"); },
         [](Company& f, const QByteArray& v) { f.saveHead08("HEAD BY A", v); },
         [](Company& f) { return chartColumn(f, "08", "tName"); }, "HEAD BY B"},
        {"head Save after another user's opening balance",
         [](Company& f) { return ChartOfAccounts(f.db()).find("08")->version; },
         [](Company& f) { f.db().exec("UPDATE tblChartOfAccount SET nOpnBal = 300 WHERE tCustcode = '08'"); },
         [](Company& f, const QByteArray& v) { f.saveHead08("OLD HEAD", v); },
         [](Company& f) { return chartColumn(f, "08", "nOpnBal"); }, "300"},
        {"head Save after another user removed it",
         [](Company& f) { return ChartOfAccounts(f.db()).find("08")->version; },
         [](Company& f) { ChartOfAccounts(f.db()).deleteHead("08"); },
         [](Company& f, const QByteArray& v) { f.saveHead08("HEAD BY A", v); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM tblChartOfAccount WHERE tCustcode = '08'").toString(); },
         "0"},
        {"head Delete after another user's change",
         [](Company& f) { return ChartOfAccounts(f.db()).find("08")->version; },
         [](Company& f) { f.db().exec("UPDATE tblChartOfAccount SET tType = 'EXPENSES' WHERE tCustcode = '08'"); },
         [](Company& f, const QByteArray& v) { ChartOfAccounts(f.db()).deleteHead("08", v); },
         [](Company& f) { return chartColumn(f, "08", "tType"); }, "EXPENSES"},
        {"item Save after another user's sale price",
         [](Company& f) { return *trade::ItemStore(f.db()).find("00100001")->version; },
         [](Company& f) { f.db().exec("UPDATE \"2tblItem\" SET nSalePrice = 12 WHERE tItemCode = '00100001'"); },
         [](Company& f, const QByteArray& v) {
             // Starts from the stored item, whose sale price is 12 after the change, and then
             // clears that price as the stale form does.
             trade::Item e = *trade::ItemStore(f.db()).find("00100001");
             e.salePrice = core::Money();
             e.name = "Hammer by A";
             // The version read before the price change; the item's own version from find is
             // overwritten.
             e.version = v;
             trade::ItemStore(f.db()).save(e);
         },
         [](Company& f) { return f.db().scalar("SELECT tItemName || '/' || nSalePrice FROM \"2tblItem\"").toString(); },
         "Hammer/12"},
        {"item Save after another user's opening stock",
         [](Company& f) { return *trade::ItemStore(f.db()).find("00100001")->version; },
         [](Company& f) { f.db().exec("UPDATE \"2tblItem\" SET tOpnStock = 5 WHERE tItemCode = '00100001'"); },
         [](Company& f, const QByteArray& v) {
             trade::Item e = hammer();  // opening stock 0, as the stale form still shows it
             // Only the version differs from a fresh hammer(); the stored opening stock of 5 must
             // survive.
             e.version = v;
             trade::ItemStore(f.db()).save(e);
         },
         [](Company& f) { return f.db().scalar("SELECT tOpnStock FROM \"2tblItem\"").toString(); }, "5"},
        {"item Save after another user removed it",
         [](Company& f) { return *trade::ItemStore(f.db()).find("00100001")->version; },
         [](Company& f) { trade::ItemStore(f.db()).remove("00100001"); },
         [](Company& f, const QByteArray& v) {
             // A Save over an item that no longer exists; a count of 0 shows it was not written
             // back.
             trade::Item e = hammer();
             e.name = "Hammer by A";
             e.version = v;
             trade::ItemStore(f.db()).save(e);
         },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM \"2tblItem\"").toString(); }, "0"},
        {"item Delete after another user removed it",
         [](Company& f) { return *trade::ItemStore(f.db()).find("00100001")->version; },
         [](Company& f) { trade::ItemStore(f.db()).remove("00100001"); },
         [](Company& f, const QByteArray& v) { trade::ItemStore(f.db()).remove("00100001", v); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM \"2tblItem\"").toString(); }, "0"},
        {"category Save after another user's name",
         [](Company& f) { return trade::CategoryStore(f.db()).find("001")->version; },
         [](Company& f) { trade::CategoryStore(f.db()).rename("001", "Hand tools"); },
         [](Company& f, const QByteArray& v) { trade::CategoryStore(f.db()).rename("001", "Tools by A", v); },
         [](Company& f) { return trade::CategoryStore(f.db()).find("001").value_or(trade::Category{}).name; }, "Hand tools"},
        {"category Delete after another user's name",
         [](Company& f) { return trade::CategoryStore(f.db()).find("001")->version; },
         [](Company& f) { trade::CategoryStore(f.db()).rename("001", "Hand tools"); },
         [](Company& f, const QByteArray& v) { trade::CategoryStore(f.db()).remove("001", v); },
         [](Company& f) { return trade::CategoryStore(f.db()).find("001").value_or(trade::Category{}).name; }, "Hand tools"},
        {"category Save after another user removed it",
         [](Company& f) { return trade::CategoryStore(f.db()).find("001")->version; },
         [](Company& f) {
             // The only item under 001 is removed before the category itself.
             trade::ItemStore(f.db()).remove("00100001");
             trade::CategoryStore(f.db()).remove("001");
         },
         [](Company& f, const QByteArray& v) { trade::CategoryStore(f.db()).rename("001", "Tools by A", v); },
         [](Company& f) { return trade::CategoryStore(f.db()).find("001").value_or(trade::Category{}).name; }, ""},
        {"item Add under a category another user renamed",
         [](Company&) { return QByteArray(); },
         [](Company& f) { trade::CategoryStore(f.db()).rename("001", "Hand tools"); },
         [](Company& f, const QByteArray&) { f.addItemUnder("001", "Tools"); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM \"2tblItem\"").toString(); }, "1"},
        {"item Add under a category another user removed",
         [](Company&) { return QByteArray(); },
         [](Company& f) { trade::CategoryStore(f.db()).remove("002"); },
         [](Company& f, const QByteArray&) { f.addItemUnder("002", "Garden"); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM \"2tblItem\"").toString(); }, "1"},
        {"item Save into a category another user renamed",
         [](Company& f) { return *trade::ItemStore(f.db()).find("00100001")->version; },
         [](Company& f) { trade::CategoryStore(f.db()).rename("002", "Yard"); },
         [](Company& f, const QByteArray& v) {
             trade::Item e = *trade::ItemStore(f.db()).find("00100001");
             // Category 002 was renamed Yard meanwhile, so the pair 002 and Garden no longer
             // matches and the item keeps Tools.
             e.group = "Garden";  // as the item window listed the category chosen
             e.version = v;
             // The second argument is the category code the item window listed, checked together
             // with e.group.
             trade::ItemStore(f.db()).save(e, "002");
         },
         [](Company& f) { return f.db().scalar("SELECT tGroupName FROM \"2tblItem\"").toString(); }, "Tools"},
        {"item Add with a unit another user removed",
         [](Company&) { return QByteArray(); },
         [](Company& f) { trade::UnitStore(f.db()).remove("Box"); },
         [](Company& f, const QByteArray&) { f.addItemUnder("001", "Tools", "BOX"); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM \"2tblItem\"").toString(); }, "1"},
        {"item Save with a unit another user removed",
         [](Company& f) { return *trade::ItemStore(f.db()).find("00100001")->version; },
         [](Company& f) { trade::UnitStore(f.db()).remove("Box"); },
         [](Company& f, const QByteArray& v) {
             trade::Item e = *trade::ItemStore(f.db()).find("00100001");
             // Box was removed meanwhile; the witness shows that the item keeps Pcs.
             e.unit = "Box";  // as the item window listed the units
             e.version = v;
             trade::ItemStore(f.db()).save(e);
         },
         [](Company& f) { return f.db().scalar("SELECT tuNit FROM \"2tblItem\"").toString(); }, "Pcs"},
        {"account Add under a head another user removed",
         [](Company&) { return QByteArray(); },
         [](Company& f) { ChartOfAccounts(f.db()).deleteHead("08"); },
         [](Company& f, const QByteArray&) { f.addAccountUnder08(); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM tblChartOfAccount WHERE nParCode = '08'").toString(); },
         "0"},
        {"account Add under a head another user turned into another class",
         [](Company&) { return QByteArray(); },
         [](Company& f) { f.db().exec("UPDATE tblChartOfAccount SET tType = 'EXPENSES' WHERE tCustcode = '08'"); },
         [](Company& f, const QByteArray&) { f.addAccountUnder08(); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM tblChartOfAccount WHERE nParCode = '08'").toString(); },
         "1"},
        {"account Add under a head another user gave another status",
         [](Company&) { return QByteArray(); },
         [](Company& f) { f.db().exec("UPDATE tblChartOfAccount SET tStatus = 6 WHERE tCustcode = '08'"); },
         [](Company& f, const QByteArray&) { f.addAccountUnder08(); },
         [](Company& f) { return f.db().scalar("SELECT COUNT(*) FROM tblChartOfAccount WHERE nParCode = '08'").toString(); },
         "1"},
        {"unit Save after another user's spelling",
         [](Company& f) { return trade::UnitStore(f.db()).version("Box"); },
         [](Company& f) { trade::UnitStore(f.db()).save("BOX"); },
         [](Company& f, const QByteArray& v) { trade::UnitStore(f.db()).save("box", v); },
         [](Company& f) { return *trade::UnitStore(f.db()).find("box"); }, "BOX"},
        {"unit Save after another user removed it",
         [](Company& f) { return trade::UnitStore(f.db()).version("Box"); },
         [](Company& f) { trade::UnitStore(f.db()).remove("Box"); },
         [](Company& f, const QByteArray& v) { trade::UnitStore(f.db()).save("Box", v); },
         [](Company& f) { return trade::UnitStore(f.db()).list().join(","); }, "Pcs"},
        {"unit Delete after another user removed it",
         [](Company& f) { return trade::UnitStore(f.db()).version("Box"); },
         [](Company& f) { trade::UnitStore(f.db()).remove("Box"); },
         [](Company& f, const QByteArray& v) { trade::UnitStore(f.db()).remove("Box", v); },
         [](Company& f) { return trade::UnitStore(f.db()).list().join(","); }, "Pcs"},
        {"user Save after another user's role change",
         [](Company& f) { return f.users().version("clerk"); },
         [](Company& f) { f.users().save({"clerk", "Sale", "two", {}, "ADMIN"}); },
         [](Company& f, const QByteArray& v) {
             // The password three differs from meanwhile's two, and the role Operator differs from
             // meanwhile's Sale; loaded is set apart from the braced fields.
             shell::UserAccounts::Change ch{"clerk", "Operator", "three", {}, "ADMIN"};
             ch.loaded = v;
             f.users().save(ch);
         },
         [](Company& f) {
             const auto row = f.users().find("clerk");
             // passwordMatches checks the stored row against two, so the witness reads /two only
             // if the other user's password is still stored.
             return row->role + (shell::UserAccounts::passwordMatches(*row, "two") ? "/two" : "/?");
         },
         "Sale/two"},
        {"user Save after another user deleted the user",
         [](Company& f) { return f.users().version("clerk"); },
         [](Company& f) { f.users().remove("clerk", "Operator", "ADMIN"); },
         [](Company& f, const QByteArray& v) {
             // The same Change as in the role case, here over a user that was deleted meanwhile;
             // the witness must still find no clerk.
             shell::UserAccounts::Change ch{"clerk", "Operator", "three", {}, "ADMIN"};
             ch.loaded = v;
             f.users().save(ch);
         },
         [](Company& f) { return f.users().find("clerk") ? QString("back") : QString("gone"); }, "gone"},
        {"user Add over a user another user added meanwhile",
         [](Company& f) { return f.users().version("newbie"); },
         [](Company& f) { f.users().save({"newbie", "Sale", "theirs", {}, "ADMIN"}); },
         [](Company& f, const QByteArray& v) {
             // The version was read while newbie did not yet exist, so this Add carries that
             // version; the other user's Add meanwhile must win, and the role stays Sale.
             shell::UserAccounts::Change ch{"newbie", "Operator", "mine", {}, "ADMIN"};
             ch.loaded = v;
             f.users().save(ch);
         },
         [](Company& f) { return f.users().find("newbie")->role; }, "Sale"},
        {"user Delete after another user's password change",
         [](Company& f) { return f.users().version("clerk"); },
         [](Company& f) { f.users().save({"clerk", "Operator", "two", {}, "ADMIN"}); },
         [](Company& f, const QByteArray& v) { f.users().remove("clerk", "Operator", "ADMIN", v); },
         [](Company& f) { return f.users().find("clerk") ? QString("kept") : QString("gone"); }, "kept"},
        {"company details Save after another user's",
         [](Company& f) {
             // load hands the version back through the pointer; the row it returns is dropped.
             QByteArray v;
             shell::CompanySettings(f.db()).load(&v);
             return v;
         },
         [](Company& f) {
             // Changes only tTel and saves with no version, as another user's Save.
             shell::CompanyRow row = *shell::CompanySettings(f.db()).load();
             row.tTel = "555";
             shell::CompanySettings(f.db()).save(row);
         },
         [](Company& f, const QByteArray& v) {
             // Loads the current row, with tTel 555, then sets tTel back and changes the name, as
             // the stale form shows it.
             shell::CompanyRow row = *shell::CompanySettings(f.db()).load();
             row.tTel = "-";
             row.tName = "Acme by A";
             shell::CompanySettings(f.db()).save(row, v);
         },
         [](Company& f) { return shell::CompanySettings(f.db()).load()->tName + "/" + shell::CompanySettings(f.db()).load()->tTel; },
         "Acme Ltd/555"},
    };
    // The cases run in the order listed, with one trace name each.
    return cases;
}

}  // namespace

// Each case runs on a fresh Company; before is taken after meanwhile, so the last check proves the
// refused attempt changed no row in any table the windows write.
TEST(MasterRowVersions, AStaleSaveOrDeleteIsRefusedAndWritesNothing)
{
    for (const StaleCase& c : staleCases()) {
        SCOPED_TRACE(c.name);
        Company f;
        // The version is read before the other user's change, as the window read it.
        const QByteArray loaded = c.load(f);
        c.meanwhile(f);
        const QStringList before = f.everything();
        try {
            c.attempt(f, loaded);
            // ADD_FAILURE rather than FAIL, so the loop goes on to the witness checks and the
            // remaining cases.
            ADD_FAILURE() << "not refused";
        } catch (const core::StaleRow& e) {
            // The refusal must carry exactly the changed-meanwhile text.
            EXPECT_EQ(e.text(), QString::fromLatin1(db::RowChangedMeanwhile));
        }
        EXPECT_EQ(c.witness(f), c.expected);
        // Compared in full, so a partial write by the refused attempt would show in any of these
        // tables.
        EXPECT_EQ(f.everything(), before);
    }
}

TEST(MasterRowVersions, ASaveOrDeleteOverTheRowAsLoadedGoesAhead)
{
    // The same attempts with nobody in between: the version a window reads is the one its store
    // compares, so an honest Save or Delete is never refused.
    for (const StaleCase& c : staleCases()) {
        SCOPED_TRACE(c.name);
        Company f;
        const QByteArray loaded = c.load(f);
        // With nothing in between, the loaded version still matches; for the Add cases the empty
        // version must also be accepted. The witness is not checked here.
        EXPECT_NO_THROW(c.attempt(f, loaded));
    }
}
