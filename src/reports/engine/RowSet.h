#pragma once
#include "core/Money.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

namespace reports {

// Rows held in memory, in order, column by column. Each column keeps each of its distinct values
// once and one 32-bit number per row, so a report of a million rows takes tens of megabytes
// instead of a QVariant per cell. A value reads back exactly as it was added (its type too: a
// whole number stays a whole number, a null stays a null).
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
    // The column of this name; raises core::Error naming `what` (the rows' owner) when missing.
    int requireColumn(QAnyStringView name, const QString& what) const;
    size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    QVariant value(size_t row, int column) const;
    // The value read as an amount (core::Money::fromVariant), worked out once per distinct value.
    core::Money money(size_t row, int column) const;
    // True when two rows hold equal values in the column (as QVariant compares them).
    bool same(size_t a, size_t b, int column) const;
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
    // One distinct value of a column.
    struct Value {
        enum Kind : std::uint8_t { Invalid, Null, Int, Double, Text, Other } kind = Invalid;
        int type = 0;            // the QVariant's type id (Int, Double, Other: as added; Null: the null's type)
        std::uint32_t size = 0;  // Text: its length
        union {
            qint64 i;
            double d;
            std::uint64_t at;  // Text: offset into the column's characters; Other: index into `others`
        };
        Value() : i(0) {}
    };
    struct Column {
        std::vector<std::uint32_t> cells;  // per row: the index of its value
        std::vector<Value> values;
        std::vector<char16_t> text;
        std::vector<QVariant> others;       // values of other types, kept as given
        std::vector<std::uint32_t> lookup;  // open-addressed look-up of values (index + 1), while adding
        mutable std::vector<core::Money> money;
        mutable std::vector<std::uint8_t> moneyKnown;
    };

    static Value describe(const QVariant& v, Column& c, bool& store);
    static QVariant toVariant(const Column& c, const Value& v);
    static std::size_t hashOf(const Column& c, const Value& v, const QVariant& original);
    static bool equal(const Column& c, const Value& a, const Value& b);
    static std::uint32_t intern(Column& c, const QVariant& v);
    static void rehash(Column& c);

    QStringList names_;
    std::vector<Column> columns_;
    size_t rows_ = 0;
};

}  // namespace reports
