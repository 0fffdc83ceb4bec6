#pragma once
#include <QVariant>

#include <cstdint>
#include <vector>

struct sqlite3_stmt;

namespace db {

// Rows as the database yields them: each value copied as it is stored (a whole number, a real, the
// bytes of a text or of a blob), nothing converted, so that reading them costs the statement hardly
// more than stepping. Made by Connection::readAll while its statement steps; the values are turned
// into what the driver would give (value()) once the statement has let go of the file.
class RawRows {
public:
    explicit RawRows(int columns = 0) : columns_(columns) {}

    int columnCount() const { return columns_; }
    size_t size() const { return columns_ > 0 ? cells_.size() / size_t(columns_) : 0; }
    // A value as the driver reads it (Query::value): a whole number as a 64-bit integer, a real as
    // a double, a text as a QString, a blob as a QByteArray, a null as a null text.
    QVariant value(size_t row, int column) const;

    // Adds the row the statement stands on (columnCount() values).
    void append(sqlite3_stmt* statement);

private:
    // Utf16: a text that is no valid UTF-8, as the database converts it for the driver.
    enum Kind : std::uint8_t { Null, Integer, Real, Text, Utf16, Blob };
    struct Cell {
        std::uint64_t data;  // the number's bits, or where the bytes begin
        std::uint32_t length;
        Kind kind;
    };
    int columns_;
    std::vector<Cell> cells_;
    std::vector<char> bytes_;
};

}  // namespace db
