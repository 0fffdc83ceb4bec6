#pragma once
#include "core/Error.h"
#include "core/PasswordHash.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

// Copying the tables of a source company file into the open company, one table per command.
namespace transfer {

// How a source file keeps its dates. A company file of this program holds "yymmdd"; only a file
// whose meta table says date_order = "dmy" holds day-first texts.
enum class DateOrder { YearFirst, DayFirst };

// How one target column gets its value.
enum class Value {
    Text,      // the source column, as it stands
    Name,      // the source column, a name (a serial, a category or unit name, a user ID) as names are stored
    NameKey,   // the key of the name in the column `of` (db/NameKeys.h), computed here
    Amount,    // the source column, an amount or quantity within the money limit
    Flag,      // the source column, a whole number
    Date,      // the source column, a date of 2000-2099 (swapped from day-first where the source is)
    Account,   // the source column, the code of a row of the target's chart of accounts
    Password,  // the source column: a stored hash as it is, a plain text hashed, empty stays empty
    Role,      // the source column, one of the five roles
    Dash,      // the text "-"
    Auto,      // the text "AUTO"
    Pp,        // the text "pp"
    Zero       // the number 0
};

struct Column {
    const char* name;
    Value value;
    const char* of = nullptr;  // NameKey: the name column whose key this is
};

// Which source rows a command copies.
enum class KeyRule {
    FirstRowIntoEmpty,  // one row, from the first source row, only while the target is empty
    Key,                // rows whose key the target does not hold
    KeyAnyCase,         // the same, keys compared by their name keys (core::nameKey)
    MemoLines           // the lines of memo numbers that have no lines in the target
};

struct Command {
    int number;           // Command1 .. Command14
    const char* caption;  // the button's caption
    const char* table;    // the table, quoted as SQL needs it (db/Tables.h)
    const char* key;      // the key column; the row key named in notices
    KeyRule rule;
    std::vector<Column> columns;  // in the order they are written
    // A memo or return header: the table of its lines. A header is written only where the company
    // holds lines of its memo number, so that no memo stands with a total and no lines.
    const char* lines = nullptr;
};

// The fourteen commands, in button order.
const std::vector<Command>& commands();
// The command of a button number; raises core::Error for a number without one.
const Command& command(int number);

// A table's name as notices show it and as the database lists it: without quotes.
QString plainName(const char* table);

// The stored date text of a day-first source text: the last pair, the middle pair, the first
// pair ("241231" for "311224"). Checks nothing.
QString DayFirstToDateText(QStringView dayFirst);

// The date order of a source file from its meta table; raises core::Error for an unknown one.
DateOrder dateOrderOf(db::Connection& source);

// A refused copy: the text names the table, the row key and the column at fault.
class CopyError : public core::Error {
public:
    using core::Error::Error;
};

// A copy the user stopped: nothing was written.
class CopyCancelled : public core::Error {
public:
    CopyCancelled() : core::Error(QStringLiteral("The copy was cancelled; nothing was copied.")) {}
};

// Where a copy stands, told to its progress function often while it runs.
struct CopyStep {
    enum Stage {
        Checking,  // counting the source's rows and looking for a key it holds twice
        Copying,   // `done` of the `total` source rows read and written
        Indexing   // making the target's indexes again after a copy into an empty table
    };
    Stage stage = Checking;
    qint64 done = 0;
    qint64 total = 0;
};
// Returns false to stop the copy; it is called between rows and from within long statements, and
// must not use either connection.
using CopyProgress = std::function<bool(const CopyStep&)>;

// Runs the commands from one source connection into one target connection. Each run is one
// transaction on the target: it copies every row it should or, on the first fault, none.
class TableCopy {
public:
    TableCopy(db::Connection& source, db::Connection& target, DateOrder order,
              core::PasswordHash::Strength strength = core::PasswordHash::Strength::Interactive);

    // Told of the copy's progress; may stop it (CopyCancelled).
    void setProgress(CopyProgress progress) { progress_ = std::move(progress); }

    // Copies one command's table; returns the number of rows written. Raises CopyError (or
    // db::DbError for a failure of the database, CopyCancelled when stopped) after rolling
    // everything back.
    int run(const Command& c);
    int run(int number) { return run(command(number)); }

private:
    int copyCompanyInfo(const Command& c);
    int copyRows(const Command& c);
    // The source table's rows, after refusing a key that it holds twice.
    qint64 checkSource(const Command& c);
    // Reports a step; raises CopyCancelled when the user stopped the copy.
    void step(CopyStep::Stage stage, qint64 done, qint64 total);
    // The progress tick of a long statement: false stops it.
    bool tick();

    db::Connection& source_;
    db::Connection& target_;
    DateOrder order_;
    core::PasswordHash::Strength strength_;
    CopyProgress progress_;
    CopyStep at_;
    bool cancelled_ = false;
};

}  // namespace transfer
