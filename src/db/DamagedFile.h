#pragma once
#include <QString>

namespace db {
class Connection;
class DbError;

// A company file that SQLite finds damaged: a page that is not what the file's structure says it
// is, or a file that turns out to be no database once opened. Wherever that is found (opening,
// any later statement, a backup), the user reads notice(), never SQLite's words; the connection
// that found it writes nothing more to the file (Connection::damaged) until the file is opened
// again.
namespace DamagedFile {

// The notice: the file, and what to do; the folder of the program's backup copies only when it
// holds a copy of this file.
QString notice(const QString& path);
// Where the program saves backup copies (the data folder's dt/Backup); set at start.
void setCopiesFolder(const QString& folder);

// The refusal of a file found damaged (notice(), with the database's code for damage); notes that
// this program found the file damaged, so that nothing backs it up until it is opened again.
DbError found(const QString& path);
// True when this program found the file damaged (found()) and has not opened it again since.
bool wasFound(const QString& path);
// The file was opened again, and its opening found no damage: what was found before is forgotten.
void openedAgain(const QString& path);

// Reads the first page of every table and index of the file, as SQLite checks a page when it first
// reads it (its kind, its cell pointers, its free blocks), and raises DbError with notice() when
// one is unsound. A few dozen pages whatever the size of the book: cheap enough for every opening
// (a whole check reads every page: seconds on a large book). Damage further down a table is found
// when a statement first touches it.
void checkRootPages(Connection& c);

// Checks the file whole (SQLite's integrity check: every page of each table and index, and each
// index compared with its table, so a row missing from an index or an entry without its row is
// found, which reading each page alone passes) and the list of free pages against the file's header
// (which a store that takes a free page trusts), and raises DbError with notice() when one is
// unsound. Takes far longer than reading the whole file (half a minute on the ten-year book of
// bench/README.md): for a copy that is to be trusted later (a backup). A progress tick of the
// connection (Connection::setProgressTick) stops it, but not while it reads the pages of every
// table, which it does in one step.
void checkWhole(Connection& c);

}  // namespace DamagedFile
}  // namespace db
