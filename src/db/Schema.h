#pragma once
#include "core/PasswordHash.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Connection;

// The company template: every table, view and built-in row, kept as SQL in resources/schema,
// and the schema version a company file carries in its meta table.
namespace Schema {

inline constexpr int CurrentVersion = 9;

// From version 9 on every table of a company file refuses, with GuardText, each row that a copy
// of an earlier version writes (one that opened the file before another copy upgraded it): a
// trigger per table and kind of write, made by the upgrade (guardSql). The program's own
// connections run no stored trigger (db::Connection switches them off), so the guards cost its
// writes nothing. A copy of this version or a later one checks the version inside each of its
// writer transactions instead (checkVersion), so a later upgrade needs no such guard.
inline constexpr int GuardsVersion = 9;
// What the user of an earlier version reads when a guard refuses a write; it holds no quote.
inline constexpr const char* GuardText =
    "This company file was upgraded by a newer version of the program. Nothing was changed: open the "
    "file with the newer version.";
// The statement that makes the guard of `table` (one of tables::allTableNames) against `event`
// (INSERT, UPDATE or DELETE).
QString guardSql(const char* table, const char* event);

// Splits a script into statements: each ends with ";" at the end of a line; whole lines
// starting with "--" are comments.
QStringList statements(const QString& script);

// Fills an empty database with the whole template (tables, views, built-in rows) and the meta
// rows (schema version, hash of the company database password), in one transaction. An older
// `version` builds the file as that version of the program made it (tests of the upgrade).
void createCompany(Connection& c, const QString& dbPassword,
                   core::PasswordHash::Strength strength = core::PasswordHash::Strength::Interactive,
                   int version = CurrentVersion);

// The schema version of a company file; raises DbError when the file has no meta table.
int versionOf(Connection& c);

// Raises DbError when a file of this schema version was made by a newer program.
void refuseNewer(int version);

// Brings an older company file up to the current version in one transaction; a file of a
// newer version is refused with a DbError. Returns what the user is to be told of names it
// repaired (db::NameKeys::repairNotice), empty when there were none. A row the upgrade cannot
// bring up to date refuses the file with a text of the program's own.
QString upgrade(Connection& c);

// Raises DbError when the file's schema version, read in the caller's transaction, is not
// `known`: another copy of the program upgraded the file since this one opened it (or the file
// was replaced). Nothing is written by the transaction that is refused so.
void checkVersion(Connection& c, int known);

// What an SQLite file holds under a table's name, read from its schema alone: nothing of the
// table runs, so a file from elsewhere can be checked with it before anything in it is read.
struct TableShape {
    enum class Kind { Missing, Table, View, Virtual };
    Kind kind = Kind::Missing;
    QList<QPair<QString, QString>> columns;  // a plain table's columns: name and declared type
    QStringList computed;                    // the columns among them that are computed or hidden
};
TableShape shapeOf(Connection& c, const QString& table);

// Refuses, with a DbError naming the file, the table and the column, a company file of the
// current version whose table lacks a column this version reads (a column dropped by a tool), or
// the view, one that lacks a view: every window reading it would fail. The columns of each table
// and the views are compared with those of the company template of this version, read once per
// program; the file's come from its schema in two statements. (A transfer source, read through
// openReadOnly, has its columns checked by the transfer itself, with their types.)
void refuseMissingColumnsAndViews(Connection& c);

// The names of the triggers a file holds (a company file holds only the guards of guardSql).
QStringList triggersOf(Connection& c);

// Refuses, with a DbError naming it, a file that holds code of its own that reading or copying
// its tables would run: a trigger other than a guard exactly as guardSql makes it, a virtual
// table or a computed column (a company file holds none). Reads the file's schema only.
void refuseStoredCode(Connection& c);

}  // namespace Schema
}  // namespace db
