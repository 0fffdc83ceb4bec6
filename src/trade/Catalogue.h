#pragma once
#include "core/Money.h"
#include "db/Connection.h"
#include "db/SortOrder.h"
#include "trade/StoreChecks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The item catalogue: units of measure (tblUnit), item categories ("1tblGroup") and items
// ("2tblItem"). Codes, saves, renames and delete checks live here; the windows read their boxes
// and call these classes.
//
// Items name their category by the category's NAME and their unit by the unit's text; an item
// code is the category's three-digit code followed by a five-digit serial.
namespace trade {

namespace Msg {
inline constexpr const char* NoCategoryCodeLeft = "No category code is left: category codes end at 999.";
inline constexpr const char* NoItemCodeLeft = "No item code is left in the category %1: item serials end at 99999.";
inline constexpr const char* CategoryCodeExists = "The category code %1 is already used.";
inline constexpr const char* CategoryNameExists = "The category name '%1' is already used by the category %2.";
inline constexpr const char* ItemCodeExists = "The item code %1 is already used.";
inline constexpr const char* CategoryGone = "The category %1 is no longer in the catalogue.";
inline constexpr const char* NoSuchItem = "No item has the code %1.";
inline constexpr const char* NoCategory = "Choose a category first.";
inline constexpr const char* UnitEmpty = "Enter the unit.";
inline constexpr const char* CategoryEmpty = "Enter the category name.";
// The captions of the boxes whose texts the catalogue stores, for the refusal of a broken text.
inline constexpr const char* UnitBox = "Unit";
inline constexpr const char* CategoryBox = "Category";
inline constexpr const char* ItemNameBox = "Item";
inline constexpr const char* NumericRequired = NumericRefusal;
inline constexpr const char* PriceForStock = "you must enter purchase price of this product or opening stock should be '0'";
inline constexpr const char* NoCategoryCreated = "No Category is Created. First Create Category and then Come to this Screen.";
}  // namespace Msg

// Reads a number box of the catalogue: empty reads as 0; text that is not one plain number
// ("1.2.3", ".", "-4", "1,000") raises core::Error with the numeric message, a number beyond the
// stored range the too-large message.
core::Money readNumberBox(const QString& text);

using SortOrder = db::SortOrder;

// --- units ----------------------------------------------------------------------------------------

// Units are one unit when their keys are equal (core::nameKey): "Pcs", "PCS" and " Pcs " are the
// same unit everywhere (save, delete and the in-use check). A unit is stored without white space
// or invisible characters around it (core::nameText).
class UnitStore {
public:
    explicit UnitStore(db::Connection& c) : c_(c) {}

    // Every unit, in the order of their keys.
    QStringList list();
    // The stored unit that names what `unit` names, if any.
    std::optional<QString> find(const QString& unit);
    // The same, with `version` set from the same read to what version() gives (empty: none).
    std::optional<QString> find(const QString& unit, QByteArray& version);
    // The stored rows of the unit's name, as read now (db::storedRowVersion): what a window keeps
    // of the unit it loaded; empty when no unit has the name.
    QByteArray version(const QString& unit);
    // Stores the unit as typed (core::nameText): the units of its name are rewritten (its case
    // may change), otherwise a row is added. An empty text raises core::Error(UnitEmpty), a text
    // that is not valid Unicode core::Error naming the box. With `loaded` (version() of the typed
    // name as the window read it) refused with core::StaleRow when the units of the name are
    // another version now.
    void save(const QString& unit, const std::optional<QByteArray>& loaded = std::nullopt);
    // True when an item names the unit, in any spelling of its name.
    bool inUse(const QString& unit);
    enum class Delete { Deleted, InUse, Gone };
    // The in-use check and the delete, in one transaction; `loaded` is checked as save() does.
    Delete remove(const QString& unit, const std::optional<QByteArray>& loaded = std::nullopt);

private:
    void requireLoaded(const QString& unit, const std::optional<QByteArray>& loaded);
    // Stored texts of the name `column` in `table` that name `unit`.
    QStringList matching(const char* table, const QString& column, const QString& unit);

    db::Connection& c_;
};

// --- categories -----------------------------------------------------------------------------------

struct Category {
    QString code, name;
    // The stored row as find() read it (db::storedRowVersion); empty from the lists.
    QByteArray version{};
};

class CategoryStore {
public:
    explicit CategoryStore(db::Connection& c) : c_(c) {}

    // Every category in code order.
    QList<Category> list();
    // Every category in the order of their names' keys (the item window's category list).
    QList<Category> listByName();
    std::optional<Category> find(const QString& code);
    bool any();

    // The highest three-digit code plus one ("001" on an empty table), skipping codes in use;
    // past "999" raises core::Error(NoCategoryCodeLeft). Never returns a code that exists.
    QString nextCode();
    // A new category: one INSERT (unit "pp"), its name stored as names are (core::nameText). A
    // code taken meanwhile by another user is redrawn inside the write transaction when
    // `redrawTakenCode`, else refused. A name that another category holds in any spelling (equal
    // keys, as units are compared) is refused with CategoryNameExists, also when another user
    // stored it meanwhile; no name (CategoryEmpty) and a text that is not valid Unicode are
    // refused as well. Returns the code stored.
    QString add(const QString& code, const QString& name, bool redrawTakenCode = true);
    // An edited category: in one transaction, the category row takes the new name (as add stores
    // it) and every item of its stored name (itemSpellings) moves to the new name. Raises
    // core::Error(CategoryGone) when the code is no longer stored, and CategoryNameExists when
    // another category holds the new name. The category's own name in another spelling is fine,
    // also where another category holds it too (two spellings stored before names were compared
    // by their keys): the change makes nothing worse. With `loaded` (Category::version) refused
    // with core::StaleRow, nothing written, when the stored row is another version or gone.
    void rename(const QString& code, const QString& newName, const std::optional<QByteArray>& loaded = std::nullopt);
    // True when an item names the category with this code (itemSpellings).
    bool inUse(const QString& code);
    enum class Delete { Deleted, InUse, Gone };
    // Deletes the category with this code (not others of the same name), refused while an item
    // names it; check and delete in one transaction; `loaded` is checked as rename() does.
    Delete remove(const QString& code, const std::optional<QByteArray>& loaded = std::nullopt);

private:
    // The typed name as it is stored; refused when empty or not valid Unicode.
    static QString checkedName(const QString& typed);
    // Refuses `name` when a category other than `own` holds it in any spelling, unless `own`
    // holds it already.
    void refuseTakenName(const QString& name, const std::optional<Category>& own);
    // The category names of the items that belong to the category: its name as compared (by
    // its key); where another category holds the same name so (two spellings stored before
    // names were compared by their keys), its own spelling only.
    QStringList itemSpellings(const Category& row);

    db::Connection& c_;
};

// --- items ----------------------------------------------------------------------------------------

// An item as the item window loads and saves it.
struct Item {
    QString code, name, group, unit;
    core::Money purchasePrice;  // npp
    core::Money salePrice;      // nSalePrice
    core::Money stockPrice;     // nStockPrice
    core::Money stock;          // tStock
    core::Money openingStock;   // tOpnStock
    core::Money reorderSize;    // nReOrSize
    core::Money reorderLevel;   // nReOrLabel
    core::Money discount;       // nDiscount
    // An item find() read: the stored row as read (db::storedRowVersion). An edited item saved
    // with it is refused with core::StaleRow when the stored row is another version or gone;
    // not given (an item built elsewhere): not checked.
    std::optional<QByteArray> version{};
};

// One row of the item grid.
struct ItemListRow {
    QString code, name, unit;
    core::Money salePrice;
};

class ItemStore {
public:
    explicit ItemStore(db::Connection& c) : c_(c) {}

    std::optional<Item> find(const QString& code);
    // The items of one category (by name, as names are compared: by key) in the chosen order.
    QList<ItemListRow> listOf(const QString& groupName, SortOrder order);

    // The next free code of the category: its code followed by the highest five-digit serial
    // among the codes of that shape, plus one; "<code>00001" for the first item. Past 99999
    // raises core::Error(NoItemCodeLeft). Never returns a code that exists.
    QString nextCode(const QString& categoryCode);

    // Refuses an opening stock without a purchase price (core::Error(PriceForStock)) and a name
    // that is not valid Unicode.
    static void checkEntry(const Item& e);
    // A new item: one INSERT of every column the window owns (stock = opening stock, stock price
    // and discount 0). A code taken meanwhile is redrawn inside the write transaction when
    // `categoryCode` is given, else refused. The category the window listed, `categoryCode` under
    // the very name e.group, must still stand so: one renamed or removed meanwhile is refused with
    // core::StaleRow, nothing written. So is an item naming a unit that no longer stands (removed
    // by another user meanwhile). Returns the code stored.
    QString add(const Item& e, const QString& categoryCode = {});
    // An edited item: an UPDATE of its code writing name, category, unit, prices, opening stock,
    // re-order figures, and tStock reset to the opening stock. Raises core::Error(NoSuchItem)
    // when no item has the code, core::StaleRow when e.version is no longer stored.
    // `movedTo` is the code of the category the user chose for the item in place of its own
    // (e.group its name as listed): checked as add() checks its category. A unit other than the
    // item's stored one must stand, as for add(); the item's own unit is kept as it is.
    void save(const Item& e, const QString& movedTo = {});
    // True when a purchase line names the item.
    bool inUse(const QString& code);
    enum class Delete { Deleted, InUse, Gone };
    // The purchase-line check and the delete, in one transaction; with `loaded` (Item::version)
    // refused as save() is when the stored row is another version or gone.
    Delete remove(const QString& code, const std::optional<QByteArray>& loaded = std::nullopt);

private:
    // Raises core::StaleRow unless the category `categoryCode` is stored under the name `name`.
    void requireCategoryAsListed(const QString& name, const QString& categoryCode);
    // Raises core::StaleRow unless a unit of the name `unit` is stored (in any spelling); an
    // empty unit names none and passes.
    void requireUnitStands(const QString& unit);

    db::Connection& c_;
};

}  // namespace trade
