#pragma once
#include "core/Error.h"
#include "core/Money.h"
#include "core/Progress.h"
#include "db/Connection.h"
#include "reports/engine/Definition.h"
#include "reports/engine/RowSet.h"
#include "reports/engine/Selection.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class QTemporaryFile;

class QPagedPaintDevice;

// The report engine: a definition, the formula texts and the selection become a prepared
// report whose rows come from the open company (read into memory, held compactly) or from rows a
// window read into memory beforehand; the layout pass finds the pages and the renderer draws them
// on any paged device (printer, PDF writer) or as images of the preview (ReportLayout).
namespace reports {

class ReportLayout;

// The rows read from the file in one go between two reports of the progress.
constexpr size_t RowBatch = 4096;
// A report read straight from the company file with at most this many rows is read whole by its
// one statement, its values copied as stored and converted once the file is let go; a longer one
// is first copied into the temporary storage by one statement and read from there with the file
// let go. Either way another user's store waits only for the one statement that reads the file.
constexpr size_t FewRows = RowBatch;
// What the progress of a reading of a report's rows says.
inline constexpr const char* ReadingRowsText = "Reading the rows of the report...";

// The rows of one rendering, read as far as asked (a preview reads them all before it shows):
// rows read stay until the cursor goes, so that any page can be drawn again. Row numbers count
// in report order from 0.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    // Reads up to `count` further rows; false once every row has been read. Raises core::Error
    // when the rows cannot be read. Asked for again while a reading is halfway (from an event
    // that reading's progress let run), it reads nothing.
    virtual bool fetch(size_t count) = 0;
    virtual bool atEnd() const = 0;
    // Rows read so far.
    virtual size_t size() const = 0;
    virtual QVariant value(size_t row, int column) const = 0;
    // The value read as an amount (core::Money::fromVariant).
    virtual core::Money money(size_t row, int column) const = 0;
    // True when two rows hold equal values in the column.
    virtual bool same(size_t a, size_t b, int column) const = 0;
    // The memory the rows read take (bytes), roughly.
    virtual size_t memoryBytes() const = 0;
    // Reads every row not read yet, telling `progress` how many are read (its Cancel raises
    // core::Cancelled). Raises as fetch() does. Afterwards atEnd(), and a reading of the company
    // file has let go of it: its statement is reset.
    void readAll(core::Progress* progress = nullptr);
};

// Where a prepared report reads its rows: the company file (the report's statement) or rows a
// window read into memory.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The columns of the rows, in order (the columns the report uses).
    virtual const QStringList& columns() const = 0;
    // Starts a reading of the rows in report order; nothing is read before the first fetch.
    virtual std::shared_ptr<RowCursor> open() const = 0;
    // The connection the rows are read through (null: rows held in memory).
    virtual db::Connection* connection() const { return nullptr; }
    // Walks every row in order, one list of values per row (tests, benchmarks).
    void forEach(const std::function<void(const QVariantList&)>& visit) const;
};

// What the report shows besides its rows.
struct ReportContext {
    QString title;    // the preview title, also {title}
    QString company;  // {company}
    QString user;     // {user}; also the per-user filter value
    QDate today;      // {today}
};

// The fetch statement of a definition: checked names, bound values.
struct FetchPlan {
    QString sql;
    db::Binds binds;
    QStringList columns;  // the row columns: fetched source columns, then lookups
    // The same statement without its order, for the first row only (the query-plan checks look
    // at it): it stops at the first row instead of sorting the whole source.
    QString probeSql;
    // A row when the statement yields more than FewRows rows, none when they are few: its rows
    // counted without order or lookups (which never add or take a row), and with its binds.
    QString moreThanFewSql;
    db::Binds moreThanFewBinds;
};

// The resolution a report's pages are laid out at on every device (the preview's, a printer, a
// PDF file): text is measured in its dots, so that all of them break the pages alike.
constexpr int PageDpi = 300;

class PreparedReport {
public:
    const ReportDefinition& definition() const { return def_; }
    const ReportContext& context() const { return ctx_; }
    // The value each formula field has in this run (defaults overridden by the formula texts).
    const QHash<QString, QString>& formulaValues() const { return formulas_; }
    const RowSource& rows() const { return *rows_; }
    // The row conditions of bands and styles, parsed against the row columns, by their text.
    const QHash<QString, std::shared_ptr<Selection>>& conditions() const { return conditions_; }

    // Where the rows come from when they are a table or view of the company file read as it is
    // stored (the chart of accounts, a trade report's view), so that a stored value that is no
    // amount is named as the file's fault: the file, the table or view, its amount columns (in
    // lower case) and the column of its key among the rows' columns (empty: none). None for work
    // rows a window filled.
    struct StoredSource {
        QString file;
        QString table;
        bool view = false;
        QSet<QString> amounts;
        QString key;
    };
    const StoredSource* storedSource() const { return stored_ ? &*stored_ : nullptr; }

    // Gives the device the definition's paper, orientation and margins (before a preview
    // opens, so the user may still change them there).
    void setUpPage(QPagedPaintDevice& device) const;
    // Lays every page out on the device without drawing and returns the number of pages.
    // Raises what render() would raise (rows that cannot be read, totals out of range).
    int pageCount(QPagedPaintDevice& device, core::Progress* progress = nullptr) const;
    // Draws every page on the device, page after page, with the rows read once (`rows`: rows
    // another rendering of this report read already). Raises core::Error when the rows cannot
    // be read, core::Cancelled when the progress says so. A printer's job is aborted when the
    // drawing fails or is cancelled; a printer that cannot withdraw a job once begun is given the
    // rest of the pages after a Cancel, so that no part of a report is ever printed alone.
    void render(QPagedPaintDevice& device, core::Progress* progress = nullptr, std::shared_ptr<RowCursor> rows = nullptr) const;
    // The same from the pages of a complete layout of this report (a preview's): drawn from its
    // page records where the device breaks the pages as the layout's device does (the same
    // paper, orientation, margins and resolution), laid out again from its rows where not.
    void render(QPagedPaintDevice& device, const ReportLayout& laidOut, core::Progress* progress = nullptr) const;
    // Renders into a PDF file. The pages go to a file of the owner's only (0600) beside it,
    // which takes the name when the last page is written: a failed or cancelled rendering
    // leaves no file under the name, and an earlier file of that name as it was.
    void writePdf(const QString& path, core::Progress* progress = nullptr, std::shared_ptr<RowCursor> rows = nullptr) const;
    void writePdf(const QString& path, const ReportLayout& laidOut, core::Progress* progress = nullptr) const;

private:
    friend class ReportBuilder;
    ReportDefinition def_;
    ReportContext ctx_;
    QHash<QString, QString> formulas_;
    std::shared_ptr<const RowSource> rows_;
    // Conditions parsed against the row columns, in the order of the definition's use.
    QHash<QString, std::shared_ptr<Selection>> conditions_;
    std::optional<StoredSource> stored_;
};

// A file written under a name of its own beside the chosen one (a file of the owner's only) that
// takes the chosen name once complete: a failed or cancelled writing leaves no file under the
// name, and an earlier file of that name as it was. Removed on destruction unless completed. A
// new file stays its owner's only; one that replaces an earlier file takes that file's permissions.
class FileBeside {
public:
    // Raises core::Error when the file cannot be made.
    explicit FileBeside(const QString& path);
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // The file written, open; its name.
    QFile& file();
    QString writtenName() const;
    // Gives the written file the chosen name; raises core::Error when it cannot.
    void complete();

private:
    QString path_;
    std::unique_ptr<QTemporaryFile> file_;
};

// Checks the definition against the company file (source, columns, lookups), builds the bound
// fetch statement with the record selection and any further selections (all must hold). With
// `only`, the statement reads only those of the columns and lookups (and the lookups it orders by).
FetchPlan planFetch(db::Connection& db, const ReportDefinition& def, const QString& selectionText, const QString& user,
                    const QStringList& furtherSelections = {}, const QStringList* only = nullptr);

// The start of a text as notices quote it: a long one is not shown whole ("1 + 1 + 1 + …").
QString textStart(const QString& text);

// The format named in a "{field:column:format}" placeholder: money, date, integer or text; none
// for any other name.
std::optional<Column::Format> fieldFormat(const QString& name);

// A "{calc:...}" placeholder: terms joined with "+" and "-", each sum(column) (the sum at the
// line's level of the rows as printed), stored(column) (the exact sum of the same rows, rounded
// half-even to the places the column prints: the total the rows as printed fall short of by the
// rounding), exact(column) (that exact sum, not rounded), field(column) (the line's row),
// shown(column) (the line's row as a money field shows it: rounded half-even to the cent),
// shown(terms) (the terms worked out, then rounded half-even to the cent), groups(column) (the
// stored totals of the groups one level inside the line's, added up: what their totals printed as
// stored come to), formula(Name) (its value read as an amount) or a number (an amount: at most
// four decimals, within the amount limit); shown as "#,##0.00". Examples:
// {calc:shown(exact(LineProfit) - formula(numDIS))}, "Rounding {calc:stored(nAmount) - sum(nAmount)}",
// a net under its sections "Rounding {calc:stored(nBalance) - groups(nBalance)}".
struct CalcTerm {
    enum class Kind { Sum, Stored, Exact, Field, Shown, Rounded, Formula, Number, Groups };
    Kind kind = Kind::Number;
    QString name;
    core::Money number;
    bool minus = false;
    std::vector<CalcTerm> terms;  // Rounded: the terms rounded together
};
// The limits of a calculation, so that no definition takes the program's time or stack: its
// length (as a selection's) and how deep shown(...) may stand within shown(...).
inline constexpr int MaxCalcLength = 20000;
inline constexpr int MaxCalcDepth = 8;
// A calculation that cannot be read: its start, as notices quote it, and what is wrong with it
// ("is not valid at character 12"). The text: "The report's calculation "<start>" <why>."
class CalcError : public core::Error {
public:
    CalcError(const QString& calcStart, const QString& fault);
    QString start;
    QString why;
};
// The column or formula names a calculation's terms name, with their kinds (inner terms too).
void forEachCalcTerm(const std::vector<CalcTerm>& terms, const std::function<void(const CalcTerm&)>& visit);
// Parses the text after "calc:", in one pass over it; raises CalcError for anything else.
std::vector<CalcTerm> parseCalc(const QString& text);

// True when a condition's formula test holds for these formula values (no test: true).
bool formulaTestHolds(const ReportDefinition& def, const Condition& c, const QHash<QString, QString>& values);

// Reads every row of a definition's source into memory (with the per-user filter and no
// selection), in the definition's order, for a window that fills its rows in the transaction it
// reads them in. The rows are held compactly (RowSet). Steps `progress` as the rows come.
std::shared_ptr<RowSet> fetchRows(db::Connection& db, const ReportDefinition& def, const QString& user,
                                  core::Progress* progress = nullptr);

// A report's fill and the reading of its rows into memory on the company connection's report
// reader (db::Connection::reportReader). Every read of the company file is in one read
// transaction (db::ReadTransaction): each table the fill writes (`writes`, raw names) gets its
// temporary stand-in (db::standIn), `fill` runs on the reader and writes them, and the tables the
// statement of the report's rows looks names up in get stand-ins too (copies of their rows; a
// report that reads a view of the file has its rows copied whole instead). The transaction then
// ends keeping its temporary tables, and the rows of the definition's source are read from them
// (fetchRows) with the file let go; `addColumns` may add computed columns to them, and the
// temporary tables go, whether the report is done or failed. The company file is only read: its
// bytes stay as they were, other users read it and fill their reports meanwhile, a writer's
// commit waits for the fill's end (not for the reading of the rows), and nobody (another user, or
// this user in another window or program copy) can change the report's rows between the fill and
// the reading. The report renders from the rows returned, with the formula and selection texts
// of its launch. Raises what the fill or the reading raised (the progress's Cancel too). A view's
// rows are copied for `selection` only (the launch's selection; empty: all of them).
class ReportFill {
public:
    using Fill = std::function<void(db::Connection& reader)>;
    static std::shared_ptr<RowSet> run(db::Connection& db, const ReportDefinition& def, const QString& user,
                                       const QStringList& writes, const Fill& fill,
                                       const std::function<void(RowSet&)>& addColumns = {}, core::Progress* progress = nullptr,
                                       const QString& selection = QString());
};

// Prepares a report: applies the formula texts (each "name = 'literal' + ..."; an unknown name
// is an error), parses the selection against the source, and checks that the fetch runs.
// With `memoryRows` the rows come from memory and the selection is evaluated on them.
// Raises core::Error on any fault; nothing has been shown then.
std::shared_ptr<PreparedReport> prepareReport(std::shared_ptr<db::Connection> db, const ReportDefinition& def,
                                              const QStringList& formulaTexts, const QString& selection, const ReportContext& ctx,
                                              std::shared_ptr<const RowSet> memoryRows = nullptr);

}  // namespace reports
