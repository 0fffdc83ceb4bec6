/*
 * Tests the catalogue stores for categories, items and units, and the number-box reader. The tests
 * cover code generation, adds that never overwrite, edits that leave other columns alone, rename
 * inside one transaction, refusals of deletes while a row is in use, and name matching by key
 * across case, blanks and invisible characters. The local helpers write rows straight through the
 * connection and so bypass the stores. This lets each test set up what another user or an older
 * file would leave, and then check what a store call does with it. Each case builds its own
 * AppFixture, so no state carries from one case to the next.
 */
#include "Fixtures.h"
#include "OtherUser.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "trade/Catalogue.h"

#include <gtest/gtest.h>

#include <functional>

using namespace trade;
using testing_support::AppFixture;

namespace {

// Reads the literal as UTF-8, so the non-English names in the cases below arrive as the intended
// characters.
QString s(const char* text) { return QString::fromUtf8(text); }

// Every category is stored with the unit "pp". The rename test checks that this column survives a
// rename.
void addCategory(db::Connection& c, const char* code, const char* name)
{
    c.insert(db::tables::ItemGroup, {{s("tGroupCode"), s(code)}, {s("tGroupName"), s(name)}, {s("tuNit"), s("pp")}});
}

// Writes the item with its category name, not its code. The stores must therefore match items to a
// category by name.
void addItem(db::Connection& c, const char* code, const char* group, const char* unit = "PCS")
{
    c.insert(
        db::tables::Item,
        {{s("tItemCode"), s(code)}, {s("tItemName"), s("ITEM ") + s(code)}, {s("tGroupName"), s(group)}, {s("tuNit"), s(unit)}});
}

// One purchase line for the item is enough to make it in use for the delete test.
void addPurchaseLine(db::Connection& c, const char* itemCode)
{
    c.insert(db::tables::Purchase, {{s("dDate"), s("250101")},
                                    {s("tMemo"), s("P250101001")},
                                    {s("tItemCode"), s(itemCode)},
                                    {s("tItemName"), s("x")},
                                    {s("tCustcode"), s("S0001")},
                                    {s("tQuantity"), 1}});
}

// Table and column names are formatted into the SQL and only the key is bound as a parameter, so
// those names must come from the test itself. A missing row yields an empty string.
QString column(db::Connection& c, const char* table, const char* keyColumn, const QString& key, const char* column)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k").arg(s(column), s(table), s(keyColumn)), {{s(":k"), key}})
        .toString();
}

// Each row becomes its cells joined by '|', in query order. A query with no rows gives an empty
// list.
QStringList rows(db::Connection& c, const QString& sql)
{
    db::Query q = c.query(sql);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i) cells << q.value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Each item's code and category name, by code: "00100001|Pens".
QStringList itemCategories(db::Connection& c)
{
    return rows(c, QStringLiteral("SELECT tItemCode, tGroupName FROM %1 ORDER BY tItemCode").arg(s(db::tables::Item)));
}

}  // namespace

// Item codes are the category code followed by a five-digit serial. The next code is one above the
// highest regular code in use, and gaps are never filled.
TEST(CatalogueRules, CodeGeneratorsNeverReturnACodeInUse)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> categories;  // code, name
        std::vector<std::pair<const char*, const char*>> items;       // code, category name
        // This field picks between the two generators that the loop below calls.
        const char* category;  // empty: the next category code; else the item code of this category
        const char* expected;  // empty: refused
    };
    const std::vector<Case> cases{
        {"first category", {}, {}, "", "001"},
        {"after 001 to 005", {{"001", "A"}, {"002", "B"}, {"003", "C"}, {"004", "D"}, {"005", "E"}}, {}, "", "006"},
        {"a gap is not filled", {{"001", "A"}, {"005", "E"}}, {}, "", "006"},
        {"irregular category codes are skipped", {{"001", "A"}, {"0A9", "B"}, {"12", "C"}, {"1000", "D"}}, {}, "", "002"},
        {"999 taken", {{"999", "Z"}}, {}, "", ""},
        {"first item", {{"001", "Pens"}}, {}, "001", "00100001"},
        {"next item", {{"001", "Pens"}}, {{"00100001", "Pens"}, {"00100002", "Pens"}}, "001", "00100003"},
        {"a gap", {{"001", "Pens"}}, {{"00100001", "Pens"}, {"00100040", "Pens"}}, "001", "00100041"},
        {"serial above 9999 is read whole", {{"001", "Pens"}}, {{"00112345", "Pens"}}, "001", "00112346"},
        {"two categories of one name keep their own series",
         {{"001", "Pens"}, {"002", "Pens"}},
         {{"00100003", "Pens"}, {"00200007", "Pens"}},
         "001",
         "00100004"},
        {"items filed under another name still hold their codes",
         {{"001", "Pens"}},
         {{"00100009", "Old name"}},
         "001",
         "00100010"},
        {"irregular codes in the range are skipped",
         {{"001", "Pens"}},
         {{"00100002", "Pens"}, {"0010000X", "Pens"}, {"001000050", "Pens"}, {"001ABCDE", "Pens"}},
         "001",
         "00100003"},
        {"last serial taken", {{"001", "Pens"}}, {{"00199999", "Pens"}}, "001", ""},
    };
    // Category and item codes are written straight into the table. The generators must read them
    // as found, irregular ones included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        for (const auto& [code, name] : c.categories) addCategory(f.db(), code, name);
        for (const auto& [code, group] : c.items) addItem(f.db(), code, group);
        // An empty category string selects the category generator, and any other string selects
        // the item generator for that category.
        const bool forItem = *c.category != '\0';
        const auto generate = [&] {
            return forItem ? ItemStore(f.db()).nextCode(s(c.category)) : CategoryStore(f.db()).nextCode();
        };
        // An empty expected value means the series is used up. For example, after "999" or
        // "00199999" the generator must throw instead of wrapping or reusing a code.
        if (*c.expected == '\0') {
            EXPECT_THROW(generate(), core::Error);
        } else {
            EXPECT_EQ(generate(), s(c.expected));
        }
    }
}

// Each add is tested on a code that is already taken, as if another user took it between Add and
// Save. An add fails or draws a new code, and it never overwrites the existing row.
TEST(CatalogueRules, NewRowsNeverOverwriteAndEditsKeepWhatTheyDoNotOwn)
{
    AppFixture f;
    CategoryStore categories(f.db());
    ItemStore items(f.db());
    addCategory(f.db(), "001", "Pens");
    addItem(f.db(), "00100001", "Pens");
    f.db().insert(db::tables::Unit, {{s("tuNit"), s("BOX")}});

    // A code taken by someone else between Add and Save: refused, or drawn again.
    EXPECT_THROW(categories.add(s("001"), s("Paper"), false), core::Error);
    // Without the false flag, add draws the next free code, which here is "002", and the existing
    // "001" row keeps its name.
    EXPECT_EQ(categories.add(s("001"), s("Paper")), s("002"));
    EXPECT_EQ(column(f.db(), db::tables::ItemGroup, "tGroupCode", s("001"), "tGroupName"), s("Pens"));

    Item e;
    e.code = s("00100001");
    e.name = s("Blue pen");
    e.group = s("Pens");
    EXPECT_THROW(items.add(e), core::Error);
    // Given the category code, a clash draws a fresh serial, here 00100002. The original row's
    // name must be unchanged, which the next line checks.
    EXPECT_EQ(items.add(e, s("001")), s("00100002"));
    EXPECT_EQ(column(f.db(), db::tables::Item, "tItemCode", s("00100001"), "tItemName"), s("ITEM 00100001"));

    // An edit: the stock figure goes back to the opening stock; the hidden and report columns stay.
    f.db().exec(
        QStringLiteral(
            "UPDATE %1 SET tStock = 3, nStockPrice = 7, nDiscount = 2, nsQny = 11, npTot = 12 WHERE tItemCode = '00100002'")
            .arg(s(db::tables::Item)));
    e.code = s("00100002");
    e.name = s("Red pen");
    e.unit = s("BOX");
    e.purchasePrice = core::Money::fromUnits(4);
    e.salePrice = core::Money::fromUnits(6);
    e.openingStock = core::Money::fromUnits(9);
    // The saved row must still show the stock price 7 from the UPDATE above, not 99.
    e.stockPrice = core::Money::fromUnits(99);  // never written by the window
    items.save(e);
    const QString sql =
        QStringLiteral("SELECT tItemName, tuNit, npp, nSalePrice, tStock, tOpnStock, nStockPrice, nDiscount, nsQny, npTot "
                       "FROM %1 WHERE tItemCode = '00100002'")
            .arg(s(db::tables::Item));
    // Save writes the opening stock 9 to both tStock and tOpnStock. The stock price, discount and
    // report columns keep 7, 2, 11 and 12.
    EXPECT_EQ(rows(f.db(), sql), QStringList{s("Red pen|BOX|4|6|9|9|7|2|11|12")});

    // An edit of an item another user deleted meanwhile adds nothing.
    e.code = s("00100077");
    // Saving to a code no row holds throws. The next line shows that it inserts nothing either.
    EXPECT_THROW(items.save(e), core::Error);
    EXPECT_FALSE(items.find(s("00100077")));
}

TEST(CatalogueRules, OpeningStockNeedsAPurchasePrice)
{
    AppFixture f;
    ItemStore items(f.db());
    Item e;
    e.code = s("00100001");
    e.name = s("Pen");
    e.group = s("Pens");
    // The item has no purchase price, so an opening stock of 5 is refused.
    e.openingStock = core::Money::fromUnits(5);
    try {
        items.add(e);
        FAIL() << "stock without a price was stored";
    } catch (const core::Error& err) {
        EXPECT_EQ(err.text(), s(Msg::PriceForStock));
    }
    EXPECT_FALSE(items.find(e.code));
    // A default Money is no stock, so the same item is accepted and add returns the code it was
    // given.
    e.openingStock = core::Money();
    EXPECT_EQ(items.add(e), e.code);
}

TEST(CatalogueRules, RenameMovesTheItemsInOneTransaction)
{
    AppFixture f;
    CategoryStore categories(f.db());
    addCategory(f.db(), "001", "Pens");
    addCategory(f.db(), "002", "Paper");
    addItem(f.db(), "00100001", "Pens");
    addItem(f.db(), "00100002", "Pens");
    addItem(f.db(), "00200001", "Paper");
    const QString groups =
        QStringLiteral("SELECT tGroupCode, tGroupName, tuNit FROM %1 ORDER BY tGroupCode").arg(s(db::tables::ItemGroup));

    // A failure while the items move leaves categories and items as they were.
    const QStringList itemsBefore = itemCategories(f.db());
    const QStringList groupsBefore = rows(f.db(), groups);
    // The temporary trigger aborts every update of the item table. The category update done
    // earlier in the rename must therefore be rolled back as well.
    f.db().exec(
        QStringLiteral("CREATE TEMP TRIGGER fail_item_update BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'forced'); END")
            .arg(s(db::tables::Item)));
    // The abort surfaces as db::DbError, and the category name must still read "Pens" afterwards.
    EXPECT_THROW(categories.rename(s("001"), s("Writing")), db::DbError);
    EXPECT_EQ(itemCategories(f.db()), itemsBefore);
    EXPECT_EQ(rows(f.db(), groups), groupsBefore);
    f.db().exec(s("DROP TRIGGER fail_item_update"));

    // With the trigger dropped, both "Pens" items move to the new name, "Paper" is untouched, and
    // each category's unit "pp" is kept.
    categories.rename(s("001"), s("Writing"));
    EXPECT_EQ(itemCategories(f.db()), QStringList({s("00100001|Writing"), s("00100002|Writing"), s("00200001|Paper")}));
    EXPECT_EQ(rows(f.db(), groups), QStringList({s("001|Writing|pp"), s("002|Paper|pp")}));
    // Renaming a code that no row holds is an error and not a silent no-op.
    EXPECT_THROW(categories.rename(s("009"), s("Gone")), core::Error);
}

// A category name belongs to one category, compared as units are (by their keys): Add and rename
// refuse a name that another category holds in any spelling, and write nothing then.
TEST(CatalogueRules, ACategoryNameBelongsToOneCategory)
{
    struct Case {
        const char* what;
        const char* renamed;  // the code renamed; empty: a new category is added
        const char* name;
        // When set, this is the code of the category that holds the clashing name. The expected
        // message names that code.
        const char* takenBy;  // the category the refusal names; empty: stored
    };
    const std::vector<Case> cases{
        {"add a new name", "", "Garden", ""},
        {"add the same name", "", "Furniture", "001"},
        {"add it in other letters", "", "FURNITURE", "001"},
        {"letters beyond English too", "", "MÖBEL", "002"},
        {"a name that only begins alike", "", "Furniture2", ""},
        {"quotes are plain text", "", "x' OR '1'='1", ""},
        {"rename to another's name", "002", "furniture", "001"},
        {"rename in other letters of its own name", "001", "FURNITURE", ""},
        {"rename to its own name", "002", "Möbel", ""},
        {"add it with blanks around", "", " Furniture ", "001"},
        {"add it in other letters with a blank", "", "furniture ", "001"},
        {"letters beyond English with a blank", "", " möbel", "002"},
        {"a new name is stored without its blanks", "", "  Garden ", ""},
        {"rename to its own name with a blank", "001", "Furniture ", ""},
        {"add it with a tab and a no-break space around", "", "\tFurniture\u00A0", "001"},
        {"add it with an ideographic space and line breaks", "", "\r\nFURNITURE\u3000", "001"},
        {"add it with a zero-width space after it", "", "Furniture\u200B", "001"},
        {"add it with a byte order mark before it", "", "\uFEFFm\u00F6bel", "002"},
        {"add it spelt with the Kelvin sign", "", "\u212Aabel", "004"},
        {"add it spelt with K once the Kelvin sign is stored", "", "KABEL", "004"},
        {"add it in another full case folding", "", "STRASSE", "005"},
        {"add it with a variation selector after it", "", "Furniture\uFE0F", "001"},
        {"add it with a Hangul filler before it", "", "\u3164Furniture", "001"},
        {"add it with a no-break space inside", "", "Office\u00A0Chairs", "006"},
        {"add it with two spaces inside", "", "office  chairs", "006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        // Codes 001, 002, 004, 005 and 006 are taken and 003 is free, so every add in these cases
        // uses 003.
        addCategory(f.db(), "001", "Furniture");
        addCategory(f.db(), "002", "Möbel");
        addCategory(f.db(), "004", "Kabel");
        addCategory(f.db(), "005", "Straße");
        addCategory(f.db(), "006", "Office Chairs");
        addItem(f.db(), "00100001", "Furniture");
        const QString groups =
            QStringLiteral("SELECT tGroupCode, tGroupName FROM %1 ORDER BY tGroupCode").arg(s(db::tables::ItemGroup));
        const QString items = QStringLiteral("SELECT tItemCode, tGroupName FROM %1").arg(s(db::tables::Item));
        // The refusal cases compare both tables against this snapshot afterwards. A refused add or
        // rename must write nothing.
        const QStringList groupsBefore = rows(f.db(), groups), itemsBefore = rows(f.db(), items);
        CategoryStore categories(f.db());
        const auto save = [&] {
            if (*c.renamed) categories.rename(s(c.renamed), s(c.name));
            else categories.add(s("003"), s(c.name));
        };
        if (*c.takenBy) {
            try {
                save();
                ADD_FAILURE() << "stored";
            } catch (const core::Error& e) {
                // The message quotes the typed name as core::nameText gives it, so surrounding
                // blanks and invisible characters do not show up in the message.
                EXPECT_EQ(e.text(), s(Msg::CategoryNameExists).arg(core::nameText(QString::fromUtf8(c.name)), s(c.takenBy)));
            }
            EXPECT_EQ(rows(f.db(), groups), groupsBefore);
            EXPECT_EQ(rows(f.db(), items), itemsBefore);
        } else {
            EXPECT_NO_THROW(save());
            // A stored name is written as core::nameText of the typed text. For example, "  Garden
            // " must read back as that text of itself.
            EXPECT_EQ(column(f.db(), db::tables::ItemGroup, "tGroupCode", s(*c.renamed ? c.renamed : "003"), "tGroupName"),
                      core::nameText(QString::fromUtf8(c.name)));
        }
        // Whether a save is refused or stored, it must leave no transaction open on the
        // connection.
        EXPECT_EQ(f.db().transactionDepth(), 0);
    }
}

// Two users adding one category name at the same moment: the second waits for the first's
// commit, then finds the name taken; the file holds the name once.
TEST(CatalogueRules, TwoUsersAddingOneCategoryNameAtOnceStoreItOnce)
{
    AppFixture f;
    QString bens;
    // The other user runs its add on a separate connection to the same company file. It records
    // the code only if the add succeeds.
    testing_support::OtherUser ben(f.companyPath, f.state->settings().CompanyDbPassword,
                                   [&](db::Connection& c) { bens = CategoryStore(c).add(s("001"), s("FURNITURE")); });
    {
        // The first add is held inside an open transaction, so the other connection's add must
        // wait on the lock until the commit.
        db::DbTransaction anna(f.db());
        EXPECT_EQ(CategoryStore(f.db()).add(s("001"), s("Furniture")), s("001"));
        // The commit comes only after the other user is seen waiting. This ordering is what makes
        // the two adds concurrent.
        ASSERT_TRUE(ben.startAndAwaitLockWait());
        anna.commit();
    }
    // After the wait, the second add finds "FURNITURE" held by 001 in another case and is refused.
    // finish returns its error text.
    EXPECT_EQ(ben.finish().toStdString(), s(Msg::CategoryNameExists).arg(s("FURNITURE"), s("001")).toStdString());
    EXPECT_TRUE(bens.isEmpty());
    EXPECT_EQ(rows(f.db(), QStringLiteral("SELECT tGroupCode, tGroupName FROM %1").arg(s(db::tables::ItemGroup))),
              QStringList{s("001|Furniture")});
}

TEST(CatalogueRules, DeletesTakeTheLoadedRowAndRefuseWhileInUse)
{
    AppFixture f;
    CategoryStore categories(f.db());
    ItemStore items(f.db());
    addCategory(f.db(), "001", "Pens");
    // Categories 002 and 003 share the name "Spare", so a delete by name would take both.
    addCategory(f.db(), "002", "Spare");
    addCategory(f.db(), "003", "Spare");
    addItem(f.db(), "00100001", "Pens");
    addItem(f.db(), "00100002", "Pens");
    addPurchaseLine(f.db(), "00100001");

    EXPECT_EQ(categories.remove(s("001")), CategoryStore::Delete::InUse);
    // Two categories of one name: only the one loaded goes.
    EXPECT_EQ(categories.remove(s("002")), CategoryStore::Delete::Deleted);
    EXPECT_TRUE(categories.find(s("003")));
    EXPECT_EQ(categories.remove(s("002")), CategoryStore::Delete::Gone);

    // Only purchase lines hold an item.
    EXPECT_EQ(items.remove(s("00100001")), ItemStore::Delete::InUse);
    EXPECT_EQ(items.remove(s("00100002")), ItemStore::Delete::Deleted);
    EXPECT_EQ(items.remove(s("00100002")), ItemStore::Delete::Gone);
    EXPECT_TRUE(items.find(s("00100001")));
}

// A book that holds one category name in two spellings (stored before names were compared as
// read) stays editable: each category keeps the items of its own spelling, is renamed with them
// and is deleted once they are gone. A name held once takes its items in any spelling.
TEST(CatalogueRules, ABookWithANameInTwoSpellingsStaysEditable)
{
    AppFixture f;
    CategoryStore categories(f.db());
    addCategory(f.db(), "001", "Furniture");
    addCategory(f.db(), "002", "furniture ");
    addItem(f.db(), "00100001", "Furniture");
    addItem(f.db(), "00200001", "furniture ");

    // Each keeps its name in any spelling: the change makes nothing worse.
    EXPECT_NO_THROW(categories.rename(s("001"), s("FURNITURE")));
    EXPECT_NO_THROW(categories.rename(s("001"), s("Furniture")));
    // A new category still may not take a name that either of the two rows holds.
    EXPECT_THROW(categories.add(s("003"), s("furniture")), core::Error);
    // Category 002 has its own item under its exact spelling, so the delete is refused.
    EXPECT_EQ(categories.remove(s("002")), CategoryStore::Delete::InUse);
    categories.rename(s("002"), s("Chairs"));
    EXPECT_EQ(itemCategories(f.db()), QStringList({s("00100001|Furniture"), s("00200001|Chairs")}));

    // Gives the item a spelling that neither category stored. Category 001, now the only holder of
    // the name by key, must count it as in use and list it, and its rename must carry the item
    // along.
    f.db().exec(QStringLiteral("UPDATE %1 SET tGroupName = ' FURNITURE' WHERE tItemCode = '00100001'").arg(s(db::tables::Item)));
    EXPECT_TRUE(categories.inUse(s("001")));
    EXPECT_EQ(categories.remove(s("001")), CategoryStore::Delete::InUse);
    EXPECT_EQ(ItemStore(f.db()).listOf(s("Furniture"), SortOrder::CodeAsc).size(), 1);
    categories.rename(s("001"), s("Tables"));
    EXPECT_EQ(itemCategories(f.db()), QStringList({s("00100001|Tables"), s("00200001|Chairs")}));
}

// A category is not deleted while an item names it, whatever white space, invisible characters
// or case its stored name and the item's name carry (names stored before they were compared by
// their keys, or copied by the data transfer).
TEST(CatalogueRules, ACategoryInUseInAnySpellingIsNotDeleted)
{
    struct Case {
        const char* stored;
        const char* itemNames;
    };
    const Case cases[] = {
        {"\tTools ", "\tTools "},         {" M\u00F6bel\u00A0", "M\u00D6BEL"},        {"Stra\u00DFe ", "STRASSE"},
        {"Furniture\u200B", "furniture"}, {"\u3000K\u00E4se", "\uFEFFK\u00C4SE\r\n"}, {"\u212Aabel", "Kabel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        AppFixture f;
        addCategory(f.db(), "001", c.stored);
        // The unused "Spare" category shows that remove still deletes when nothing names it.
        addCategory(f.db(), "002", "Spare");
        addItem(f.db(), "00100001", c.itemNames);
        CategoryStore categories(f.db());
        EXPECT_TRUE(categories.inUse(s("001")));
        EXPECT_EQ(categories.remove(s("001")), CategoryStore::Delete::InUse);
        // Listing the items by the category's stored spelling still finds the item under its own
        // spelling.
        EXPECT_EQ(ItemStore(f.db()).listOf(s(c.stored), SortOrder::CodeAsc).size(), 1);
        EXPECT_EQ(categories.remove(s("002")), CategoryStore::Delete::Deleted);
    }
}

TEST(CatalogueRules, UnitsAreOneUnitWhateverTheirCase)
{
    struct Case {
        const char* what;
        std::vector<const char*> stored;
        std::vector<const char*> itemUnits;
        const char* typed;
        bool save;  // else delete
        UnitStore::Delete deleted;
        std::vector<const char*> after;
    };
    using D = UnitStore::Delete;
    // In each case, the list after the save or delete shows the stored spelling. A save replaces
    // any unit of the same key with the typed text, without its surrounding blanks and invisible
    // characters.
    const std::vector<Case> cases{
        {"a new unit", {"BOX"}, {}, "Pcs", true, D::Deleted, {"BOX", "Pcs"}},
        {"saved in another case replaces the stored one", {"PCS", "BOX"}, {}, "Pcs", true, D::Deleted, {"BOX", "Pcs"}},
        {"letters beyond English too", {"STÜCK"}, {}, "stück", true, D::Deleted, {"stück"}},
        {"delete refused while an item names it in another case", {"PCS"}, {"pcs"}, "Pcs", false, D::InUse, {"PCS"}},
        {"delete in another case", {"PCS", "BOX"}, {"BOX"}, "pcs", false, D::Deleted, {"BOX"}},
        {"delete of an unknown unit", {"PCS"}, {}, "KG", false, D::Gone, {"PCS"}},
        {"quotes are plain text", {"PCS"}, {}, "1' OR '1'='1", true, D::Deleted, {"1' OR '1'='1", "PCS"}},
        {"saved without the blanks around it", {"PCS ", "BOX"}, {}, " Pcs ", true, D::Deleted, {"BOX", "Pcs"}},
        {"delete refused while an item names it with a blank", {"PCS"}, {" pcs"}, "Pcs", false, D::InUse, {"PCS"}},
        {"saved without white space or invisible characters around it",
         {"PCS", "BOX"},
         {},
         "\tPcs\u200B\u3000",
         true,
         D::Deleted,
         {"BOX", "Pcs"}},
        {"delete refused while an item names it with a no-break space", {"PCS"}, {"pcs\u00A0"}, "Pcs", false, D::InUse, {"PCS"}},
        {"the Kelvin sign is a K", {"\u212AG", "BOX"}, {}, "kg", false, D::Deleted, {"BOX"}},
        {"saved with a variation selector after it replaces the stored one", {"BOX"}, {}, "Box\uFE0F", true, D::Deleted, {"Box"}},
        {"delete refused while an item names it with a Hangul filler", {"PCS"}, {"PCS\u3164"}, "Pcs", false, D::InUse, {"PCS"}},
        {"white space inside of another kind", {"SQ M", "BOX"}, {}, "sq\u00A0m", false, D::Deleted, {"BOX"}},
        {"listed in the order of their keys",
         {"pcs", "BOX", "\u00C4RM"},
         {},
         "Amp",
         true,
         D::Deleted,
         {"Amp", "BOX", "pcs", "\u00C4RM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        for (const char* u : c.stored) f.db().insert(db::tables::Unit, {{s("tuNit"), s(u)}});
        // Gives each item its own code: 00100001, 00100002 and so on.
        int n = 0;
        for (const char* u : c.itemUnits) {
            const QByteArray code = QByteArray("0010000") + QByteArray::number(++n);
            addItem(f.db(), code.constData(), "Pens", u);
        }
        UnitStore units(f.db());
        if (c.save) units.save(s(c.typed));
        else EXPECT_EQ(units.remove(s(c.typed)), c.deleted);
        QStringList expected;
        for (const char* u : c.after) expected << s(u);
        // The list must match exactly in the order given, sorted by key, which is why "ÄRM" comes
        // after "pcs" in the last case.
        EXPECT_EQ(units.list(), expected);
    }
    AppFixture f;
    // A unit that is empty or only blanks is refused.
    EXPECT_THROW(UnitStore(f.db()).save(QString()), core::Error);
    EXPECT_THROW(UnitStore(f.db()).save(s("  ")), core::Error);
}

// An item names a stored unit: an add or a change to a unit no row holds is refused as changed
// meanwhile (another user removed it), in any spelling it is found; an item whose own unit no row
// holds (a file written elsewhere) keeps it on Save.
TEST(CatalogueRules, AnItemNamesAStoredUnitOrKeepsItsOwn)
{
    AppFixture f;
    f.db().insert(db::tables::Unit, {{s("tuNit"), s("PCS")}});
    addCategory(f.db(), "001", "Pens");
    addItem(f.db(), "00100001", "Pens", "Dozen");
    ItemStore items(f.db());
    // The item as the window reads it, its unit as the list shows it.
    const auto read = [&](const char* unit) {
        Item e = *items.find(s("00100001"));
        e.unit = s(unit);
        return e;
    };
    EXPECT_NO_THROW(items.save(read("Dozen")));
    // The item's own unit, which no unit row holds, is kept on save in any case. It is stored as
    // typed, which is why the next line expects "DOZEN".
    EXPECT_NO_THROW(items.save(read("DOZEN"))) << "its own unit in another spelling";
    EXPECT_EQ(column(f.db(), db::tables::Item, "tItemCode", s("00100001"), "tuNit"), s("DOZEN"));
    // "Gross" is neither a stored unit nor the item's own, so the save is treated as a stale row
    // and the column is unchanged.
    EXPECT_THROW(items.save(read("Gross")), core::StaleRow);
    EXPECT_EQ(column(f.db(), db::tables::Item, "tItemCode", s("00100001"), "tuNit"), s("DOZEN"));

    Item added = read("Gross");
    added.code = s("00100002");
    // Clearing the version makes this a new row rather than an edit of the item read above.
    added.version.reset();
    EXPECT_THROW(items.add(added, s("001")), core::StaleRow);
    // "pcs" matches the stored "PCS" by key, so the add goes through and draws 00100002 as the
    // code given.
    added.unit = s("pcs");
    EXPECT_EQ(items.add(added, s("001")), s("00100002"));
    added.code = s("00100003");
    added.unit.clear();
    // An item with no unit is accepted and does not need a unit row.
    EXPECT_EQ(items.add(added, s("001")), s("00100003")) << "no unit names none";
}

// A name with half of a character (what a box that cut one in two gave), or with a control that
// turns the direction of its text so that it shows as another name ("Fur" + U+202E + "erutin"
// shows as "Furniture"), is refused, naming its box, and nothing is written.
TEST(CatalogueRules, ANameThatIsNotWholeOrShowsAsAnotherIsRefusedNamingItsBox)
{
    // left(1) of the emoji's UTF-16 pair keeps only its high surrogate, which leaves a lone half
    // of a character at the end.
    const QString half = s("Pens ") + QString::fromUtf16(u"\U0001F600").left(1);
    const QString turned = s("Fur") + QChar(0x202E) + s("erutin");
    // Each broken text is paired with the refusal it must produce. The refusal is built from the
    // name of the box the text came from.
    const std::vector<std::pair<QString, std::function<QString(const QString&)>>> texts{
        {half, [](const QString& box) { return core::brokenTextRefusal(box); }},
        {turned, [](const QString& box) { return core::directionControlRefusal(box, 0x202E); }},
    };
    for (const auto& [broken, refusal] : texts) {
        AppFixture f;
        addCategory(f.db(), "001", "Pens");
        Item item;
        item.code = s("00100001");
        item.name = broken;
        item.group = s("Pens");
        // Each of the four saves is tried on the same broken text, and each must name its own box
        // in the refusal.
        const std::vector<std::pair<std::function<void()>, const char*>> saves{
            {[&] { UnitStore(f.db()).save(broken); }, Msg::UnitBox},
            {[&] { CategoryStore(f.db()).add(s("002"), broken); }, Msg::CategoryBox},
            {[&] { CategoryStore(f.db()).rename(s("001"), broken); }, Msg::CategoryBox},
            {[&] { ItemStore(f.db()).add(item); }, Msg::ItemNameBox},
        };
        for (const auto& [save, box] : saves) {
            SCOPED_TRACE(box);
            try {
                save();
                ADD_FAILURE() << "stored";
            } catch (const core::Error& e) {
                EXPECT_EQ(e.text(), refusal(s(box)));
            }
        }
        // After all four refusals, the tables must still hold only the category set up above, with
        // no unit and no item.
        EXPECT_EQ(rows(f.db(), QStringLiteral("SELECT tGroupCode, tGroupName FROM %1").arg(s(db::tables::ItemGroup))),
                  QStringList{s("001|Pens")});
        EXPECT_TRUE(UnitStore(f.db()).list().isEmpty());
        EXPECT_FALSE(ItemStore(f.db()).find(item.code));
    }
    // A direction control around a name is dropped with the blanks there, as every invisible
    // character is: the name stored is the one shown.
    AppFixture f;
    // The U+202E before the name and the U+202C after it sit at its edges, so they are dropped and
    // the name is stored as "Chairs".
    CategoryStore(f.db()).add(s("002"), QChar(0x202E) + s("Chairs") + QChar(0x202C));
    EXPECT_EQ(rows(f.db(), QStringLiteral("SELECT tGroupName FROM %1").arg(s(db::tables::ItemGroup))), QStringList{s("Chairs")});
}

TEST(CatalogueRules, NumberBoxesReadPlainNumbersOnly)
{
    struct Case {
        const char* text;
        const char* value;  // empty: refused
    };
    // Empty or blank text reads as 0. At most four decimals and eleven integer digits are
    // accepted, and any sign, separator, letter or second point is refused.
    const std::vector<Case> cases{
        {"", "0"},
        {"  ", "0"},
        {"12", "12"},
        {"12.5", "12.5"},
        {"12.3456", "12.3456"},
        {"12.34567", ""},
        {"0.00005", ""},
        {"99999999999.9999", "99999999999.9999"},
        {"100000000000", ""},
        {"1.2.3", ""},
        {".", ""},
        {"-4", ""},
        {"12a", ""},
        {"1,000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty expected value means the text must be refused with core::Error. Otherwise, the
        // value's plain string must match the expected text exactly.
        if (*c.value == '\0') EXPECT_THROW(readNumberBox(s(c.text)), core::Error);
        else EXPECT_EQ(readNumberBox(s(c.text)).toPlainString(), s(c.value));
    }
}
