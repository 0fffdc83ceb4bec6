#pragma once
#include "db/Connection.h"
#include "db/Tables.h"

#include <QDate>
#include <QString>

namespace db {

// Where the numbers of one kind of document live: the table and its unique key column, both
// taken from db/Tables.h (a column name that needs quotes carries them).
struct NumberSeries {
    const char* table;
    const char* keyColumn;
};

// The numbering series of the program's documents.
namespace series {
inline constexpr NumberSeries Voucher{tables::Journal, "VoucherNo"};       // R, D, X, T, Y, Z, J
inline constexpr NumberSeries SaleMemo{tables::SaleMst, "tMemo"};          // S
inline constexpr NumberSeries PurchaseMemo{tables::PurchaseMst, "tMemo"};  // P
}  // namespace series

// The day's last serial is taken: a document of this kind and date cannot be numbered.
class NumberingError : public DbError {
public:
    using DbError::DbError;
};

// Document numbers: the kind letter(s), the date as "yymmdd" and a three-digit serial from 001
// to 999, counted per kind and date over every row of the table whatever its user or lock
// ("R240105007"). The next number is the highest stored serial of the kind and date plus one,
// found by a range seek on the unique key, so a number freed at the top is given again.
//
// Draw the number inside the write transaction that stores the document (DbTransaction with
// Mode::Immediate): the write lock is then held from the look-up to the commit, and two writers
// never receive the same number. The unique key refuses a duplicate all the same.
class DocumentNumber {
public:
    static constexpr int LastSerial = 999;

    // The next free number; raises NumberingError past serial 999, DbError when the connection
    // is in no transaction or the look-up fails.
    static QString next(Connection& c, const NumberSeries& s, const QString& kind, const QDate& date);
    // The same with the date already as "yymmdd".
    static QString next(Connection& c, const NumberSeries& s, const QString& kind, const QString& dateKey);

    // The look-up statement (binds :lo and :hi), for the query-plan guard and the benchmarks.
    static QString lookupSql(const NumberSeries& s);

    // The first and the last number a kind and date can hold ("R240105001", "R240105999").
    static QString first(const QString& kind, const QString& dateKey);
    static QString last(const QString& kind, const QString& dateKey);
};

}  // namespace db
