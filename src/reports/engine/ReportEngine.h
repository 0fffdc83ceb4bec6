#pragma once
#include "db/Connection.h"
#include "reports/engine/Definition.h"
#include "reports/engine/Selection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;

// The report engine: a definition, the formula texts and the selection become a prepared
// report whose rows come from the open company (streamed, never all in memory) or from rows a
// window read into memory beforehand; the renderer draws it on any paged device (printer of the
// preview, PDF writer).
namespace reports {

// Rows held in memory, in report order.
struct RowSet {
    QStringList columns;
    std::vector<QVariantList> rows;
};

// Where a prepared report reads its rows. forEach walks them in order and may be called once
// per render; a failing read raises core::Error.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual const QStringList& columns() const = 0;
    virtual void forEach(const std::function<void(const QVariantList&)>& visit) const = 0;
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
    // The same statement without its order, for the first row only: it checks that the
    // statement runs and stops at the first row instead of sorting the whole source.
    QString probeSql;
};

class PreparedReport {
public:
    const ReportDefinition& definition() const { return def_; }
    const ReportContext& context() const { return ctx_; }
    // The value each formula field has in this run (defaults overridden by the formula texts).
    const QHash<QString, QString>& formulaValues() const { return formulas_; }
    const RowSource& rows() const { return *rows_; }
    // The row conditions of bands and styles, parsed against the row columns, by their text.
    const QHash<QString, std::shared_ptr<Selection>>& conditions() const { return conditions_; }

    // Gives the device the definition's orientation and margins (before a preview opens, so
    // the user may still change them there).
    void setUpPage(QPagedPaintDevice& device) const;
    // Lays every page out on the device without drawing and returns the number of pages.
    // Raises what render() would raise (rows that cannot be read, totals out of range).
    int pageCount(QPagedPaintDevice& device) const;
    // Draws every page on the device. Raises core::Error when the rows cannot be read.
    void render(QPagedPaintDevice& device) const;
    // Renders into a PDF file.
    void writePdf(const QString& path) const;

private:
    friend class ReportBuilder;
    ReportDefinition def_;
    ReportContext ctx_;
    QHash<QString, QString> formulas_;
    std::shared_ptr<const RowSource> rows_;
    // Conditions parsed against the row columns, in the order of the definition's use.
    QHash<QString, std::shared_ptr<Selection>> conditions_;
};

// Checks the definition against the company file (source, columns, lookups), builds the bound
// fetch statement with the record selection and any further selections (all must hold).
FetchPlan planFetch(db::Connection& db, const ReportDefinition& def, const QString& selectionText, const QString& user,
                    const QStringList& furtherSelections = {});

// The format named in a "{field:column:format}" placeholder: money, date, integer or text;
// raises core::Error for any other name.
Column::Format fieldFormat(const QString& name);

// A "{calc:...}" placeholder: terms joined with "+" and "-", each sum(column) (the sum at the
// line's level), field(column) (the line's row), formula(Name) (its value read as an amount) or
// a number; shown as "#,##0.00". Example: {calc:sum(Profit) - formula(numDIS)}.
struct CalcTerm {
    enum class Kind { Sum, Field, Formula, Number };
    Kind kind = Kind::Number;
    QString name;
    QString number;
    bool minus = false;
};
// Parses the text after "calc:"; raises core::Error for anything else.
std::vector<CalcTerm> parseCalc(const QString& text);

// True when a condition's formula test holds for these formula values (no test: true).
bool formulaTestHolds(const ReportDefinition& def, const Condition& c, const QHash<QString, QString>& values);

// Reads every row of a definition's source into memory (with the per-user filter and no
// selection), for a window that fills its rows in a transaction it then rolls back.
std::shared_ptr<RowSet> fetchRows(db::Connection& db, const ReportDefinition& def, const QString& user);

// Prepares a report: applies the formula texts (each "name = 'literal' + ..."; an unknown name
// is an error), parses the selection against the source, and checks that the fetch runs.
// With `memoryRows` the rows come from memory and the selection is evaluated on them.
// Raises core::Error on any fault; nothing has been shown then.
std::shared_ptr<PreparedReport> prepareReport(std::shared_ptr<db::Connection> db, const ReportDefinition& def,
                                              const QStringList& formulaTexts, const QString& selection, const ReportContext& ctx,
                                              std::shared_ptr<const RowSet> memoryRows = nullptr);

}  // namespace reports
