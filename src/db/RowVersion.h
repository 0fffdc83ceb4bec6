#pragma once
#include "core/Error.h"
#include "db/Connection.h"

#include <QByteArray>

// The version check of a window that edits one stored row (an account, a head, an item, a
// category, a unit, a user, the company details): the window keeps the version of the row as it
// loaded it, and the store, inside its own write transaction, refuses a Save or Delete once the
// stored row is another version or gone (core::StaleRow), before it writes anything.
namespace core {

// A Save, Delete or other change of a stored row or document refused because what is stored is no
// longer what the window loaded: another user changed, locked or removed it meanwhile. Nothing was
// written; the window leaves the edit, or shows the row as it is stored now.
class StaleRow : public Error {
public:
    explicit StaleRow(const QString& text) : Error(text) {}
};

}  // namespace core

namespace db {

// The notice of such a refusal.
inline constexpr const char* RowChangedMeanwhile =
    "Another user changed or removed this entry meanwhile. Nothing was written: the window now shows what is stored.";

// One stored row of `table` (a name of db/Tables.h) picked by its key columns (column, value).
struct RowKey {
    const char* table;
    Binds key;
};

// The version of the stored row: rowDigest of every stored column, empty when there is no such
// row. A key that picks no single row (a table of one row, keyed by nothing) is versioned by
// every row it picks, in the order of their rowid.
QByteArray storedRowVersion(Connection& c, const RowKey& row);
// Raises core::StaleRow(RowChangedMeanwhile) unless the stored row is still the version `loaded`
// (an empty `loaded`: the window loaded no row, and none may be stored now).
void requireRowVersion(Connection& c, const RowKey& row, const QByteArray& loaded);

}  // namespace db
