#pragma once
#include "core/Money.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace reports {

// Rows held in memory, in order, column by column. Each column keeps each of its distinct values
// once (a text in one byte a character where it can) and a 16-bit number per row while it has
// at most 65,536 of them, a 32-bit one after; rows are kept in blocks, so that adding rows never
// copies those already held. A column whose first rows hold hardly a value twice (a voucher
// number, a description) keeps each row's value as it comes, without looking it up among those
// it holds. A million rows of a report take tens of megabytes instead of a QVariant per cell. A
// value reads back exactly as it was added (its type too: a whole number stays a whole number,
// a null stays a null of its type).
class RowSet {
public:
    RowSet() = default;
    explicit RowSet(QStringList columns);
    RowSet(const RowSet&) = delete;
    RowSet& operator=(const RowSet&) = delete;
    RowSet(RowSet&&) = default;
    RowSet& operator=(RowSet&&) = default;

    const QStringList& columns() const { return names_; }
    // The column of this name (any case), or -1.
    int columnIndex(QAnyStringView name) const;
    // The column of this name; raises core::Error "<what> have no column <name>." when missing.
    int requireColumn(QAnyStringView name, const QString& what) const;
    size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    QVariant value(size_t row, int column) const;
    // The value read as an amount (core::Money::fromVariant), worked out once per distinct value.
    core::Money money(size_t row, int column) const;
    // True when two rows hold equal values in the column (as QVariant compares them).
    bool same(size_t a, size_t b, int column) const;
    // Orders two rows by their values in the column as the database orders them: nulls first,
    // then numbers by value, then texts by their characters (code points), then other values;
    // negative, 0 or positive.
    int compare(size_t a, size_t b, int column) const;
    // A row's values, one per column.
    QVariantList row(size_t r) const;

    // Adds a row: one value per column (missing values are invalid, extra ones are ignored).
    void append(const QVariantList& values);
    // Adds a column whose value in each row comes from `valueOf(row)`.
    void addColumn(const QString& name, const std::function<QVariant(size_t row)>& valueOf);
    // Puts the rows in this order: order[i] is the row that becomes row i (each row once).
    void reorder(const std::vector<size_t>& order);
    // Frees what only adding rows needs (the look-up of distinct values); rows may still be
    // added afterwards, just more slowly at first.
    void finish();
    // The memory the rows take, roughly (bytes).
    size_t memoryBytes() const;

private:
    static constexpr size_t BlockRows = 65536;
    static constexpr std::uint32_t NoValue = std::numeric_limits<std::uint32_t>::max();

    // What a distinct value is; its 8 bytes of data hold the number, the null's type, the text's
    // place and length, or the index of a value of another type.
    enum Kind : std::uint8_t { Invalid, Null, Int, LongLong, Double, Latin1, Utf16, Other };

    struct Column {
        std::vector<std::vector<std::uint16_t>> narrow;  // per block of rows: the value of each row
        std::vector<std::vector<std::uint32_t>> wide;    // the same once the column has many values
        bool isWide = false;
        std::vector<std::uint8_t> kinds;  // per distinct value
        std::vector<std::uint64_t> data;
        std::vector<char> text;                   // the texts' characters: one byte each, or two (aligned)
        std::vector<QVariant> others;             // values of other types, kept as given
        std::vector<std::uint32_t> lookup;        // open-addressed: value index + 1, while adding
        std::vector<std::uint32_t> hashes;        // per value: its hash, while adding
        mutable std::vector<std::int64_t> money;  // per value: its amount's raw figure, once worked out
        std::uint32_t last = NoValue;             // the value last added (rows in report order repeat it)
        bool distinct = true;                     // each value held once (looked up as rows are added)

        std::uint32_t cell(size_t row) const
        {
            return isWide ? wide[row / BlockRows][row % BlockRows] : narrow[row / BlockRows][row % BlockRows];
        }
        void push(std::uint32_t id);
        void widen();
    };

    static QVariant toVariant(const Column& c, std::uint32_t id);
    static std::uint32_t intern(Column& c, const QVariant& v);
    static bool holdsText(const Column& c, std::uint32_t id, const QChar* chars, qsizetype length);
    // Adds a value to the column's values, without looking for it among them.
    static std::uint32_t store(Column& c, Kind kind, std::uint64_t data, const QChar* chars, qsizetype length);
    // True when two held values of a column are the same text (or whole number) of one kind.
    static bool sameStored(const Column& c, std::uint32_t x, std::uint32_t y);
    static std::size_t hashAt(const Column& c, std::uint32_t id);
    static void rehash(Column& c);

    QStringList names_;
    std::vector<Column> columns_;
    size_t rows_ = 0;
};

}  // namespace reports
