#pragma once
#include "db/Connection.h"
#include "db/Tables.h"

#include <QString>
#include <array>

// The names a company file holds with their key beside them: serial numbers (tDesc of memo and
// return lines and of their staging rows), category names (of categories and of the items that
// name them) and units (of the unit list and of items). The key (core::nameKey) is computed by the
// program and written with the name by every writer; SQL only compares keys, so that a name is
// compared one way in the database and in the program. The key of a name column is stored in the
// column of its name followed by "Key" (tDesc -> tDescKey).
namespace db::NameKeys {

struct Named {
    const char* table;   // as db/Tables.h names it
    const char* column;  // the name; its key is in column + "Key"
    const char* none;    // the name a row holds when it is written without one (the column's default)
};

inline constexpr std::array<Named, 12> all{{
    {tables::Unit, "tuNit", ""},
    {tables::ItemGroup, "tGroupName", ""},
    {tables::Item, "tGroupName", ""},
    {tables::Item, "tuNit", ""},
    {tables::Sale, "tDesc", "-"},
    {tables::Purchase, "tDesc", "-"},
    {tables::SaleTemp, "tDesc", "-"},
    {tables::PurchaseTemp, "tDesc", "-"},
    {tables::SaleRet, "tDesc", "N/A"},
    {tables::PurRet, "tDesc", "N/A"},
    {tables::SaleRetTemp, "tDesc", "N/A"},
    {tables::PurRetTemp, "tDesc", "N/A"},
}};

// The column that holds the key of a name column: "tDesc" -> "tDescKey".
QString keyColumn(const QString& column);
// The name column `column` of `table` (letter case of the column aside), or null.
const Named* find(const char* table, const QString& column);
// `values` with the key of each name it writes to `table`, unless it writes that key itself.
Row withKeys(const char* table, const Row& values);
// The schema version that brought the key columns, and the one since which the stored keys are
// as core::nameKey computes them: an upgrade from before it computes them again (db/Schema.cpp).
// Version 9 computes them once more: a copy of an earlier version that still had the file open
// after an upgrade could store names without their keys.
inline constexpr int ColumnsVersion = 7;
inline constexpr int KeysVersion = 9;

// A name an older version stored cut inside a character (bytes that are not UTF-8), as the
// upgrade stored it again.
struct Repair {
    QString kind;  // "serial", "category" or "unit"
    QString name;  // as stored now
    // The name as it reads with the broken character replaced, when another name already read
    // so (then `name` is it with " (2)", " (3)", ... after it); empty otherwise.
    QString readsAs;
};

// Writes the key of every stored name (in one transaction of the caller's): the upgrades, and a
// book made by other means than the program's writers. Reads each table's distinct names once and
// sets the keys that differ in one statement per table; a key the column holds already is
// computed again all the same, whatever it is.
//
// A name an older version stored cut inside a character (bytes that are not UTF-8) is stored as
// the program reads it: each broken character (a character cut after any of its bytes, a byte
// that begins none) becomes one U+FFFD. Two such names, or such a name and another, that read as
// one name once repaired but were two names to the version that stored them (their bytes differ
// in more than letter case and the blanks the key ignores) stay two: the repaired name that sorts
// later by its bytes, or the repaired one beside a name stored whole, gets " (2)" (or the first
// of " (3)", " (4)", ... that no other name of its kind reads as) after it, on every row that
// names it. Nothing is removed. Returns what was repaired, for the user to be told.
QList<Repair> fill(Connection& c);

// What the user is told of the repairs of fill(): empty when there were none.
QString repairNotice(const QList<Repair>& repairs);

}  // namespace db::NameKeys
