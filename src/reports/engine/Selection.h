#pragma once
#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The record selection of a report: "{table.field}" comparisons joined with and / or / not and
// parentheses. Parsed by a strict grammar into a small expression tree whose fields are checked
// against the report source's columns; the tree becomes bound SQL or is evaluated on rows held
// in memory. Anything outside the grammar is a core::Error, and nothing runs.
//
//   selection  := <empty> | or
//   or         := and { "or" and }
//   and        := not { "and" not }
//   not        := "not" not | primary
//   primary    := "(" or ")" | field op literal | field "in" literal "to" literal
//   op         := "=" | "<>" | "<" | ">" | "<=" | ">="
//   field      := "{" name "." name "}"
//   literal    := 'text' (a quote inside is written twice) | number (-12, 3.5)
//
// Keywords are case-insensitive; table and field names match the source case-insensitively.
namespace reports {

// What a selection may name: the source's table name, other names accepted for it, and its
// columns (their canonical spelling).
struct SelectionSource {
    QString table;
    QStringList aliases;
    QStringList columns;
};

class SelectionExpr {
public:
    enum class Kind { Compare, Between, And, Or, Not };
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

    Kind kind = Kind::Compare;
    Op op = Op::Eq;
    QString column;      // canonical column name (Compare, Between)
    QVariant low, high;  // literal (Compare: low); a number is a qlonglong or double
    std::vector<std::unique_ptr<SelectionExpr>> children;
};

// A parsed selection; empty() when the text was empty (every row).
class Selection {
public:
    // Parses and checks a selection text; raises core::Error naming what is wrong.
    static Selection parse(const QString& text, const SelectionSource& source);

    bool empty() const { return root_ == nullptr; }
    const SelectionExpr* root() const { return root_.get(); }

    // The SQL condition ("" when empty) with its values appended to binds as :s0, :s1, ...
    // Columns are written quoted, prefixed by `qualifier` (e.g. "s.").
    QString toSql(db::Binds& binds, const QString& qualifier = {}) const;

    // Evaluates on one row held in memory; `value` gives a column's value. SQL's rule for
    // missing values holds: a comparison with a null value is unknown, and unknown rows fail.
    bool matches(const std::function<QVariant(const QString& column)>& value) const;

private:
    std::shared_ptr<SelectionExpr> root_;
};

// Limits that keep a hostile or broken text from exhausting the stack or the database.
inline constexpr int MaxSelectionLength = 20000;
inline constexpr int MaxSelectionDepth = 64;
inline constexpr int MaxSelectionTerms = 400;

}  // namespace reports
