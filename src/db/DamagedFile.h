#pragma once
#include <QString>

namespace db {
class Connection;

// A company file that SQLite finds damaged: a page that is not what the file's structure says it
// is, or a file that turns out to be no database once opened. Wherever that is found (opening,
// any later statement, a backup), the user reads notice(), never SQLite's words; the connection
// that found it writes nothing more to the file (Connection::damaged) until the file is opened
// again.
namespace DamagedFile {

// The notice: the file, and what to do.
QString notice(const QString& path);

// Reads the first page of every table and index of the file, as SQLite checks a page when it first
// reads it (its kind, its cell pointers, its free blocks), and raises DbError with notice() when
// one is unsound. A few dozen pages whatever the size of the book: cheap enough for every opening
// (a whole check reads every page: seconds on a large book). Damage further down a table is found
// when a statement first touches it.
void checkRootPages(Connection& c);

// Reads every page of the file (SQLite's quick check: each table and index whole, without
// comparing the indexes with their tables) and raises DbError with notice() when one is unsound.
// Takes as long as reading the whole file: for a copy that is to be trusted later (a backup).
void checkWhole(Connection& c);

}  // namespace DamagedFile
}  // namespace db
