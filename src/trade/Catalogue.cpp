/*
 * Keeps a company book's catalogue of units, item categories and items, each with a store class
 * over one db::Connection that lists, finds, adds or changes and deletes its rows. Names are
 * compared by their keys (core::nameKey), so a unit or a category may be stored in several
 * spellings that count as one name. Each write runs in one immediate transaction, and when the
 * caller kept a row version it is compared there first, refusing the write once the stored rows
 * differ. Category codes are three digits; an item code is its category's code followed by a
 * five-digit serial, drawn above the highest serial in use. A delete is refused while the row is
 * still referred to.
 */
#include "trade/Catalogue.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/RowVersion.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "trade/StoredAmount.h"

#include <QRegularExpression>

namespace trade {
namespace {

const QString UnitTable = QString::fromLatin1(db::tables::Unit);
const QString GroupTable = QString::fromLatin1(db::tables::ItemGroup);
const QString ItemTable = QString::fromLatin1(db::tables::Item);
const QString PurchaseTable = QString::fromLatin1(db::tables::Purchase);

// Categories run from 001 to 999 and item serials from 00001 to 99999; past the last, nextCode
// raises an error instead of drawing a code.
constexpr int CategoryCodeDigits = 3;
constexpr int CategoryLastCode = 999;
constexpr int ItemSerialDigits = 5;
constexpr int ItemLastSerial = 99999;

QString s(const char* text) { return QString::fromLatin1(text); }

// A text bound as a value: never NULL, an unset text is the empty text.
QString bound(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Pads with leading zeros to `width`: digits(7, 3) gives 007, and a number wider than `width` is
// not cut.
QString digits(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// The highest serial among the codes `prefix` followed by exactly `width` digits; 0 when none.
// A range seek on the key, read from the top: codes of another shape in the range are skipped.
int highestSerial(db::Connection& c, const QString& table, const QString& column, const QString& prefix, int width)
{
    // The bounds are the prefix followed by all zeros and all nines: prefix 012 with width 5 gives
    // 01200000 to 01299999. A shorter code such as 0129 still sorts between them and is dropped by
    // the length check below.
    db::Query q = c.query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 >= :lo AND %2 <= :hi ORDER BY %2 DESC").arg(table, column),
                          {{s(":lo"), prefix + QString(width, u'0')}, {s(":hi"), prefix + QString(width, u'9')}});
    const QRegularExpression shape(QStringLiteral("^[0-9]{%1}$").arg(width));
    while (q.next()) {
        const QString code = q.text(column);
        if (code.size() != prefix.size() + width) continue;
        const QString serial = code.mid(prefix.size());
        // The rows come in descending order, so the first code that passes is the highest.
        if (shape.match(serial).hasMatch()) return serial.toInt();
    }
    return 0;
}

// The name orders break ties by code in the same direction, so items of one name keep a fixed
// order. An order value outside these four gives no ORDER BY.
QString orderBy(SortOrder order)
{
    switch (order) {
    case SortOrder::CodeAsc: return s(" ORDER BY tItemCode ASC");
    case SortOrder::CodeDesc: return s(" ORDER BY tItemCode DESC");
    case SortOrder::NameAsc: return s(" ORDER BY tItemName ASC, tItemCode ASC");
    case SortOrder::NameDesc: return s(" ORDER BY tItemName DESC, tItemCode DESC");
    }
    return {};
}

// The stored texts of the name `column` in `table` that name what `text` names (their keys are
// equal), each with the row's `key` (the column itself when the rows have no key of their own).
QList<QPair<QString, QString>> matchingName(db::Connection& c, const char* table, const QString& key, const QString& column,
                                            const QString& text)
{
    QList<QPair<QString, QString>> found;
    // The key computed in C++ for the typed text is compared with the SQL key of the stored
    // column. DISTINCT keeps one pair for each stored key and spelling.
    db::Query q = c.query(
        QStringLiteral("SELECT DISTINCT %2, %3 FROM %1 WHERE %4 = :t").arg(s(table), key, column, db::sql::nameKey(column)),
        {{s(":t"), core::nameKey(text)}});
    while (q.next()) found.append({q.value(0).toString(), q.value(1).toString()});
    return found;
}

// These rows carry no version: only find reads every column for it.
QList<Category> readCategories(db::Query q)
{
    QList<Category> rows;
    while (q.next()) rows.append({q.text(s("tGroupCode")), q.text(s("tGroupName"))});
    return rows;
}

}  // namespace

core::Money readNumberBox(const QString& text) { return numberFromBox(text, s(Msg::NumericRequired)); }

// --- units ----------------------------------------------------------------------------------------

QStringList UnitStore::list()
{
    // Sorted by key, then by spelling, so the spellings of one name stand together.
    db::Query q = c_.query(QStringLiteral("SELECT tuNit FROM %1 ORDER BY tuNitKey ASC, tuNit ASC").arg(UnitTable));
    QStringList units;
    while (q.next()) units << q.text(s("tuNit"));
    return units;
}

QStringList UnitStore::matching(const char* table, const QString& column, const QString& unit)
{
    QStringList found;
    // The column is passed as both the key and the name, so both halves of each pair are the same
    // stored spelling.
    for (const auto& row : matchingName(c_, table, column, column, unit)) found << row.second;
    return found;
}

std::optional<QString> UnitStore::find(const QString& unit)
{
    const QStringList found = matching(db::tables::Unit, s("tuNit"), unit);
    // With several spellings, the first one read is returned; matchingName sets no row order.
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

namespace {

// Selects every row of the unit's key, in all its spellings, so a version covers them all.
db::RowKey unitRows(const QString& unit) { return {db::tables::Unit, {{s("tuNitKey"), core::nameKey(unit)}}}; }
db::RowKey categoryRow(const QString& code) { return {db::tables::ItemGroup, {{s("tGroupCode"), code}}}; }
db::RowKey itemRow(const QString& code) { return {db::tables::Item, {{s("tItemCode"), code}}}; }

}  // namespace

QByteArray UnitStore::version(const QString& unit) { return db::storedRowVersion(c_, unitRows(unit)); }

std::optional<QString> UnitStore::find(const QString& unit, QByteArray& version)
{
    // Every stored column of the rows db::storedRowVersion reads, in its order: the shown name and
    // the version come from one read.
    version.clear();
    const db::RowKey rows = unitRows(unit);
    db::Query q = c_.query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :key ORDER BY rowid").arg(QLatin1String(rows.table), rows.key[0].first),
        {{s(":key"), rows.key[0].second}});
    // The shown name is the first row's by rowid. With no row, both the result and `version` stay
    // empty.
    std::optional<QString> found;
    while (q.next()) {
        if (!found) found = q.text(s("tuNit"));
        version += db::rowDigest(q);
    }
    return found;
}

void UnitStore::requireLoaded(const QString& unit, const std::optional<QByteArray>& loaded)
{
    // Without a kept version nothing is compared, and the write goes ahead on what is stored.
    if (loaded) db::requireRowVersion(c_, unitRows(unit), *loaded);
}

void UnitStore::save(const QString& typed, const std::optional<QByteArray>& loaded)
{
    // The text reduced by core::nameText is what is checked and stored.
    const QString unit = core::nameText(typed);
    if (unit.isEmpty()) throw core::Error(s(Msg::UnitEmpty));
    core::checkNameText(unit, s(Msg::UnitBox));
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    // The version is compared inside the transaction, before any write below.
    requireLoaded(unit, loaded);
    const QStringList stored = matching(db::tables::Unit, s("tuNit"), unit);
    if (stored.isEmpty()) {
        c_.insert(db::tables::Unit, {{s("tuNit"), unit}});
    } else {
        // A new spelling of a stored unit replaces every stored spelling: two rows of one key
        // saved in a third spelling leave one row, the third.
        for (const QString& old : stored) c_.deleteWhere(db::tables::Unit, {{s("tuNit"), old}});
        c_.insert(db::tables::Unit, {{s("tuNit"), unit}});
    }
    t.commit();
}

// Items name units by text; any item whose unit has the same key keeps the unit from deletion.
bool UnitStore::inUse(const QString& unit) { return !matching(db::tables::Item, s("tuNit"), unit).isEmpty(); }

UnitStore::Delete UnitStore::remove(const QString& unit, const std::optional<QByteArray>& loaded)
{
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    requireLoaded(unit, loaded);
    // The early returns come before commit, with nothing written.
    if (inUse(unit)) return Delete::InUse;
    const QStringList stored = matching(db::tables::Unit, s("tuNit"), unit);
    if (stored.isEmpty()) return Delete::Gone;
    for (const QString& old : stored) c_.deleteWhere(db::tables::Unit, {{s("tuNit"), old}});
    t.commit();
    return Delete::Deleted;
}

// --- categories -----------------------------------------------------------------------------------

QList<Category> CategoryStore::list()
{
    return readCategories(c_.query(QStringLiteral("SELECT tGroupCode, tGroupName FROM %1 ORDER BY tGroupCode").arg(GroupTable)));
}

QList<Category> CategoryStore::listByName()
{
    // Sorted by key, then spelling, then code, so categories of one name keep a fixed order.
    return readCategories(c_.query(
        QStringLiteral("SELECT tGroupCode, tGroupName FROM %1 ORDER BY tGroupNameKey ASC, tGroupName ASC, tGroupCode ASC")
            .arg(GroupTable)));
}

std::optional<Category> CategoryStore::find(const QString& code)
{
    // Every stored column: the row's version is read with it.
    db::Query q = c_.query(QStringLiteral("SELECT * FROM %1 WHERE tGroupCode = :code").arg(GroupTable), {{s(":code"), code}});
    if (!q.next()) return std::nullopt;
    // The digest of the whole row is the version a later rename or remove compares.
    return Category{q.text(s("tGroupCode")), q.text(s("tGroupName")), db::rowDigest(q)};
}

bool CategoryStore::any() { return c_.exists(QStringLiteral("SELECT 1 FROM %1").arg(GroupTable)); }

QString CategoryStore::nextCode()
{
    // Codes that are not three digits are ignored. A highest of 041 makes 042 the first try; a
    // highest of 999 leaves no try and raises the error.
    const int highest = highestSerial(c_, GroupTable, s("tGroupCode"), QString(), CategoryCodeDigits);
    for (int n = highest + 1; n <= CategoryLastCode; ++n) {
        const QString code = digits(n, CategoryCodeDigits);
        if (!find(code)) return code;
    }
    throw core::Error(s(Msg::NoCategoryCodeLeft));
}

QString CategoryStore::add(const QString& code, const QString& typedName, bool redrawTakenCode)
{
    // The name is checked before the transaction opens, so a refused name writes nothing.
    const QString name = checkedName(typedName);
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    // A new category may not share the key of any stored one.
    refuseTakenName(name, std::nullopt);
    QString stored = code;
    // A taken code is refused, or with redrawTakenCode replaced by the next free code, which the
    // caller learns from the return value: 005 taken, with 012 the highest, stores 013.
    if (find(stored)) {
        if (!redrawTakenCode) throw core::Error(s(Msg::CategoryCodeExists).arg(code));
        stored = nextCode();
    }
    // tuNit is stored as the same fixed text on every add and rename.
    c_.insert(db::tables::ItemGroup, {{s("tGroupCode"), stored}, {s("tGroupName"), bound(name)}, {s("tuNit"), s("pp")}});
    t.commit();
    return stored;
}

void CategoryStore::rename(const QString& code, const QString& typedName, const std::optional<QByteArray>& loaded)
{
    const QString newName = checkedName(typedName);
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    if (loaded) db::requireRowVersion(c_, categoryRow(code), *loaded);
    const std::optional<Category> old = find(code);
    // A category removed meanwhile, when no version was kept, is refused here by its code.
    if (!old) throw core::Error(s(Msg::CategoryGone).arg(code));
    refuseTakenName(newName, *old);
    // Read before the category row changes, while the stored names still stand; each spelling
    // found moves its items to the new name.
    const QStringList moving = itemSpellings(*old);
    c_.update(db::tables::ItemGroup, {{s("tGroupCode"), code}}, {{s("tGroupName"), bound(newName)}, {s("tuNit"), s("pp")}});
    // Items are matched by the exact stored spelling, and the key stored beside the name is
    // rewritten with it.
    for (const QString& spelling : moving)
        c_.exec(QStringLiteral("UPDATE %1 SET tGroupName = :new, %2 = :newKey WHERE tGroupName = :old")
                    .arg(ItemTable, db::sql::nameKey("tGroupName")),
                {{s(":new"), bound(newName)}, {s(":newKey"), core::nameKey(newName)}, {s(":old"), spelling}});
    t.commit();
}

QString CategoryStore::checkedName(const QString& typed)
{
    const QString name = core::nameText(typed);
    if (name.isEmpty()) throw core::Error(s(Msg::CategoryEmpty));
    core::checkNameText(name, s(Msg::CategoryBox));
    return name;
}

void CategoryStore::refuseTakenName(const QString& name, const std::optional<Category>& own)
{
    // A book may hold two categories of one name (stored before names were compared by their
    // keys): each may keep its name, in any spelling, but take no other category's.
    if (own && core::nameKey(own->name) == core::nameKey(name)) return;
    // Any other category whose key equals the new name's refuses it, and the message names that
    // category's code.
    for (const auto& [code, stored] : matchingName(c_, db::tables::ItemGroup, s("tGroupCode"), s("tGroupName"), name))
        if (!own || code != own->code) throw core::Error(s(Msg::CategoryNameExists).arg(name, code));
}

QStringList CategoryStore::itemSpellings(const Category& row)
{
    // A book may hold two categories of one name (stored before names were compared by their
    // keys): then each keeps the items of its own spelling.
    for (const auto& other : matchingName(c_, db::tables::ItemGroup, s("tGroupCode"), s("tGroupName"), row.name))
        if (other.first != row.code) {
            if (c_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tGroupName = :name").arg(ItemTable), {{s(":name"), row.name}}))
                return {row.name};
            return {};
        }
    QStringList spellings;
    // Otherwise every spelling of the name found among the items belongs to this category.
    for (const auto& found : matchingName(c_, db::tables::Item, s("tGroupName"), s("tGroupName"), row.name))
        spellings << found.second;
    return spellings;
}

bool CategoryStore::inUse(const QString& code)
{
    const std::optional<Category> row = find(code);
    // A category missing from the table is not in use.
    return row && !itemSpellings(*row).isEmpty();
}

CategoryStore::Delete CategoryStore::remove(const QString& code, const std::optional<QByteArray>& loaded)
{
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    if (loaded) db::requireRowVersion(c_, categoryRow(code), *loaded);
    const std::optional<Category> row = find(code);
    if (!row) return Delete::Gone;
    // The returns before commit write nothing; Gone is decided before InUse.
    if (!itemSpellings(*row).isEmpty()) return Delete::InUse;
    c_.deleteWhere(db::tables::ItemGroup, {{s("tGroupCode"), code}});
    t.commit();
    return Delete::Deleted;
}

// --- items ----------------------------------------------------------------------------------------

std::optional<Item> ItemStore::find(const QString& code)
{
    // Every stored column: the row's version is read with it.
    db::Query q = c_.query(QStringLiteral("SELECT * FROM %1 WHERE tItemCode = :code").arg(ItemTable), {{s(":code"), code}});
    if (!q.next()) return std::nullopt;
    Item i;
    // The digest covers every column, and it is what save and remove compare later.
    i.version = db::rowDigest(q);
    i.code = q.text(s("tItemCode"));
    i.name = q.text(s("tItemName"));
    i.group = q.text(s("tGroupName"));
    i.unit = q.text(s("tuNit"));
    i.purchasePrice = q.money(s("npp"));
    i.salePrice = q.money(s("nSalePrice"));
    i.stockPrice = q.money(s("nStockPrice"));
    i.stock = q.money(s("tStock"));
    i.openingStock = q.money(s("tOpnStock"));
    i.reorderSize = q.money(s("nReOrSize"));
    i.reorderLevel = q.money(s("nReOrLabel"));
    i.discount = q.money(s("nDiscount"));
    return i;
}

QList<ItemListRow> ItemStore::listOf(const QString& groupName, SortOrder order)
{
    // The items of every stored spelling of the name (as names are compared: by their keys).
    QList<ItemListRow> rows;
    // The chosen order is appended after the filter; the name orders fall back on the code for
    // ties.
    db::Query q = c_.query(QStringLiteral("SELECT tItemCode, tItemName, tuNit, nSalePrice FROM %1 WHERE %2 = :g")
                                   .arg(ItemTable, db::sql::nameKey("tGroupName")) +
                               orderBy(order),
                           {{s(":g"), core::nameKey(groupName)}});
    while (q.next()) rows.append({q.text(s("tItemCode")), q.text(s("tItemName")), q.text(s("tuNit")), q.money(s("nSalePrice"))});
    return rows;
}

QString ItemStore::nextCode(const QString& categoryCode)
{
    // Item codes begin with the category code, so an empty one leaves no serial range to draw
    // from.
    if (categoryCode.isEmpty()) throw core::Error(s(Msg::NoCategory));
    // Category 012 with highest item 01200041 makes 01200042 the first try; with 01299999 taken as
    // the highest, the error is raised.
    const int highest = highestSerial(c_, ItemTable, s("tItemCode"), categoryCode, ItemSerialDigits);
    for (int n = highest + 1; n <= ItemLastSerial; ++n) {
        const QString code = categoryCode + digits(n, ItemSerialDigits);
        if (!find(code)) return code;
    }
    throw core::Error(s(Msg::NoItemCodeLeft).arg(categoryCode));
}

void ItemStore::checkEntry(const Item& e)
{
    // Opening stock is refused without a purchase price, while a zero stock needs none. The name
    // is checked as given and is not reduced by core::nameText here.
    if (e.purchasePrice.isZero() && !e.openingStock.isZero()) throw core::Error(s(Msg::PriceForStock));
    core::checkNameText(e.name, s(Msg::ItemNameBox));
}

void ItemStore::requireCategoryAsListed(const QString& name, const QString& categoryCode)
{
    // An item filed under a name no category holds (renamed or removed by another user meanwhile)
    // would be in no category's list.
    if (!c_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tGroupCode = :code AND tGroupName = :name").arg(GroupTable),
                   {{s(":code"), categoryCode}, {s(":name"), bound(name)}}))
        throw core::StaleRow(QString::fromLatin1(db::RowChangedMeanwhile));
}

void ItemStore::requireUnitStands(const QString& unit)
{
    // A unit is deleted only while no item names it: an item stored under one removed meanwhile
    // would name a unit no list holds, and the unit could no longer be kept from deletion.
    if (!unit.isEmpty() && !UnitStore(c_).find(unit)) throw core::StaleRow(QString::fromLatin1(db::RowChangedMeanwhile));
}

QString ItemStore::add(const Item& e, const QString& categoryCode)
{
    checkEntry(e);
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    // Without a category code the category is not checked, and a taken item code is refused
    // instead of redrawn.
    if (!categoryCode.isEmpty()) requireCategoryAsListed(e.group, categoryCode);
    requireUnitStands(e.unit);
    QString code = e.code;
    if (find(code)) {
        if (categoryCode.isEmpty()) throw core::Error(s(Msg::ItemCodeExists).arg(code));
        code = nextCode(categoryCode);
    }
    // A new item starts with its stock equal to its opening stock, and with a default Money for
    // stock price and discount.
    c_.insert(db::tables::Item, {{s("tItemCode"), code},
                                 {s("tItemName"), bound(e.name)},
                                 {s("tGroupName"), bound(e.group)},
                                 {s("tuNit"), bound(e.unit)},
                                 {s("npp"), e.purchasePrice.toVariant()},
                                 {s("nSalePrice"), e.salePrice.toVariant()},
                                 {s("nStockPrice"), core::Money().toVariant()},
                                 {s("tStock"), e.openingStock.toVariant()},
                                 {s("tOpnStock"), e.openingStock.toVariant()},
                                 {s("nReOrSize"), e.reorderSize.toVariant()},
                                 {s("nReOrLabel"), e.reorderLevel.toVariant()},
                                 {s("nDiscount"), core::Money().toVariant()}});
    t.commit();
    return code;
}

void ItemStore::save(const Item& e, const QString& movedTo)
{
    checkEntry(e);
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    // A kept version is compared first, so an item changed or removed meanwhile is refused here.
    if (e.version) db::requireRowVersion(c_, itemRow(e.code), *e.version);
    // The category is checked only when the item moves to another one, by that category's code.
    if (!movedTo.isEmpty()) requireCategoryAsListed(e.group, movedTo);
    const QVariant storedUnit =
        c_.scalar(QStringLiteral("SELECT tuNit FROM %1 WHERE tItemCode = :code").arg(ItemTable), {{s(":code"), e.code}});
    // The unit is checked only when its key changes. An item missing from the table reads NULL
    // here, skips the check and is refused below, when no row updates.
    if (!storedUnit.isNull() && core::nameKey(storedUnit.toString()) != core::nameKey(e.unit)) requireUnitStands(e.unit);
    // Stock price and discount are carried unchanged by the window; they are left as stored.
    const int changed = c_.update(db::tables::Item, {{s("tItemCode"), e.code}},
                                  {{s("tItemName"), bound(e.name)},
                                   {s("tGroupName"), bound(e.group)},
                                   {s("tuNit"), bound(e.unit)},
                                   {s("npp"), e.purchasePrice.toVariant()},
                                   {s("nSalePrice"), e.salePrice.toVariant()},
                                   {s("tStock"), e.openingStock.toVariant()},
                                   {s("tOpnStock"), e.openingStock.toVariant()},
                                   {s("nReOrSize"), e.reorderSize.toVariant()},
                                   {s("nReOrLabel"), e.reorderLevel.toVariant()}});
    // An item loaded and removed meanwhile was refused above over its version.
    if (changed == 0) throw core::Error(s(Msg::NoSuchItem).arg(e.code));
    t.commit();
}

bool ItemStore::inUse(const QString& code)
{
    // An item named by any purchase row stays in use.
    return c_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tItemCode = :code").arg(PurchaseTable), {{s(":code"), code}});
}

ItemStore::Delete ItemStore::remove(const QString& code, const std::optional<QByteArray>& loaded)
{
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    if (loaded) db::requireRowVersion(c_, itemRow(code), *loaded);
    // The returns before commit write nothing; Gone is decided before InUse.
    if (!find(code)) return Delete::Gone;
    if (inUse(code)) return Delete::InUse;
    c_.deleteWhere(db::tables::Item, {{s("tItemCode"), code}});
    t.commit();
    return Delete::Deleted;
}

}  // namespace trade
