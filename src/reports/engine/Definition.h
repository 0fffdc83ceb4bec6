#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// A report definition: the JSON file "<base>.rpt" in the data folder's dt/ folder (format
// described in resources/reports/README.md). Loading checks the structure and every key; the
// names of the source and its columns are checked against the open company when the report is
// prepared (ReportEngine).
namespace reports {

// The pattern a money or running column prints with when it names none, and "{sum:field}",
// "{calc:...}" and "{field:column:money}" where no column gives theirs.
inline const QString DefaultMoneyPattern = QStringLiteral("#,##0.00");
inline const QString DefaultDatePattern = QStringLiteral("dd-MMM-yy");

// When a band line or a row style applies: a selection-style condition on the current row
// ("{tblChartOfAccount.nLevel} = 0") and/or a condition on a formula field's value.
struct Condition {
    QString when;           // empty: no row condition
    QString formula;        // empty: no formula condition
    QStringList in;         // the formula's value is one of these
    QStringList notIn;      // ... or none of these
    bool notEmpty = false;  // ... or not empty
    // A calculation ("{calc:...}" terms, of a band line only): the line shows when it is not 0
    // (a printed memo's rounding, its total less its bill, commission and VAT).
    QString notZero;
    bool hasFormulaTest() const { return !formula.isEmpty(); }
};

// One line of a band: a text with placeholders ({title}, {company}, {page}, {pages}, {today},
// {user}, {formula:Name}, {field:column}, {sum:column}, {count}).
struct Line {
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    double size = 0;          // points; 0 = the page's font size
    bool letterhead = false;  // left out when the pad formula asks for pre-printed paper
    bool wrap = false;        // a text wider than the page breaks into as many lines as it needs
    // A right-aligned line that ends where the figures of the column the field's balance is taken
    // from end (FieldFigures::column; a rounding under its amounts); empty: under the last column.
    QString under;
    Condition condition;
};

struct Running {
    QStringList add;            // columns added to the running value on each row
    QStringList subtract;       // columns subtracted
    bool resetAtGroup = false;  // restart at each first-level group
};

struct Column {
    enum class Format { Text, Money, Date, Integer, Map };
    QString field;  // source column or lookup name; empty for a running column
    QString title;
    double width = 20;  // millimetres (scaled down together when wider than the page)
    Format format = Format::Text;
    QString pattern;              // money: DefaultMoneyPattern; date: DefaultDatePattern
    QHash<QString, QString> map;  // Map: stored value -> shown text (others shown as stored)
    Qt::Alignment align = Qt::AlignLeft;
    bool total = false;  // summed into group and report totals
    // The totals show the exact sum of the rows, rounded as the column prints (the stored
    // total), where the rows as printed may fall short of it: the definition prints the
    // difference as a rounding line above each of these totals, and each outer total adds the
    // inner totals as printed.
    bool storedTotal = false;
    bool blankZero = false;   // money zero shown blank
    bool indentable = false;  // takes the row style's indent
    bool wrap = false;        // a longer text breaks into lines and the row grows to hold them
    bool isRunning = false;
    Running running;
    // A money column that shows one side of a signed amount: Debit shows positive values,
    // Credit negative values as positive; the other side is blank. Totals add what is shown.
    enum class Part { Whole, Debit, Credit };
    Part part = Part::Whole;

    // The decimal places the column prints its figures with: a money or running column its
    // pattern's, an integer column none (whole units); any other column prints its values as they
    // are, as exactly as an amount is kept (core::Money::Places). The one place these are worked
    // out, for the definition's figures and the renderer's totals alike.
    int places() const;
};

struct Group {
    QString by;  // column whose change starts a new group
    QList<Line> header;
    QList<Line> footer;
    bool totals = true;    // a totals row under the total columns after the footer lines
    bool newPage = false;  // each group starts on a new page
    // Each group is one printed document (a memo, a voucher): it starts on a new page, its
    // header lines are repeated at the top of every page it continues on, above the column
    // titles, and its pages are numbered on their own ({docPage} of {docPages}).
    bool document = false;
};

struct RowStyle {
    Condition condition;
    bool bold = false;
    double indent = 0;  // millimetres, applied to indentable columns
    QStringList blank;  // fields of columns left empty in these rows (an opening row's stored date)
};

struct Lookup {
    QString name;           // the column name the value takes in the rows
    QString table;          // a table or view of the company file
    QString column;         // its column to read
    QString key;            // its key column ...
    QString matches;        // ... equal to this source column
    bool fallback = false;  // no matching row: the source column's own text
};

// A text column worked out for each row: the text of the first case whose condition (a
// selection on the source's columns) holds, else the value of the column `from`. A ledger's
// row kind told apart by its voucher number ("Receipt", "Payment") where its status letter
// alone says only "journal row".
struct Label {
    QString name;  // the column name the value takes in the rows
    QString from;  // the source column shown when no case holds
    struct Case {
        QString when;
        QString text;
    };
    QList<Case> cases;
};

// A condition on the rows that applies when a formula has certain values: the report honours
// its choice formula ("Call ='2'": active accounts) even when the caller passes no selection.
struct FormulaFilter {
    Condition condition;  // its formula test (formula, in / notIn / notEmpty)
    QString where;        // a selection text, ANDed with the caller's selection
};

// One key of the row order: a column ascending or descending, "rows whose column equals a value
// first" (an opening row whose date text would sort after the dates of 2000) or "last" (a closing
// row after every other).
struct OrderKey {
    QString column;
    bool descending = false;
    bool first = false;  // rows with column = equals come before all others
    bool last = false;   // rows with column = equals come after all others
    QString equals;
};

// How the figures of a field are worked out, once, when the definition is read: its sums
// ("{sum:field}", "sum(field)"), running values and stored total ("stored(field)") add each row
// rounded half-even to `places`, the places of the columns that print its amounts row by row: its
// debit and credit parts, else its signed money columns, else its integer columns (whole units);
// only a field printed by running columns alone takes theirs (the most places among them). Every
// other column showing the field only shows it: a running column shows the running balance worked
// out at these places with its own pattern, an added money or integer column totals its own rows
// as it prints them; none changes these figures. A window that adds a rounding row so that a
// report closes on the stored balance works it out at these places too.
struct FieldFigures {
    int places = 4;
    QString pattern = DefaultMoneyPattern;  // how "{sum:field}" prints
    // The money column a line "under" the field stands under: its first debit or credit part,
    // else its first money column printing those places, else its first money column; -1: none.
    int column = -1;
};

struct Source {
    QString name;         // a table or view of the company file
    QStringList columns;  // fetched columns (empty: every column)
    QList<Lookup> lookups;
    QList<Label> labels;
    QString userColumn;       // per-user work rows: only rows of CurrentUser
    QList<OrderKey> orderBy;  // "column", "column desc", {"first": {"column": ..., "equals": ...}} or {"last": ...}
    QStringList aliases;      // other table names a selection may use for this source
    QList<FormulaFilter> formulaFilters;
    QString where;  // a selection text that always holds (e.g. leave out zero rows)
};

struct FormulaField {
    QString name;
    QString defaultValue;
    QHash<QString, QString> choices;  // value -> shown text ({formula:Name} shows the choice)
    bool singleBlanks = false;        // runs of blanks in the value shown as one blank
};

struct Page {
    QString paper = QStringLiteral("A4");  // A4, A5, Letter, Legal; empty: paperWidth x paperHeight
    double paperWidth = 0;                 // millimetres, for a paper of its own (a receipt roll)
    double paperHeight = 0;
    bool landscape = false;
    double margin = 12;                   // millimetres
    double fontSize = 9;                  // points
    QString padFormula;                   // the formula that asks for pre-printed paper ...
    QString padOn = QStringLiteral("1");  // ... with this value
    double padSpace = 0;                  // millimetres left blank at the top of each page then
};

struct ReportDefinition {
    int format = 1;
    Source source;
    QList<FormulaField> formulas;
    Page page;
    QList<Line> reportHeader, pageHeader, pageFooter, reportFooter;
    bool columnHeadings = true;  // column titles under the page header on every page
    QList<Group> groups;
    QList<Column> columns;
    QList<RowStyle> rowStyles;
    bool grandTotals = false;      // a totals row at the end of the report
    QList<Line> aboveGrandTotals;  // lines just above it (a rounding of stored totals)

    // The figures of each field that a money, integer or running column shows or adds up, by
    // the field's name in lower case.
    QHash<QString, FieldFigures> figures;
    // How notices name the definition: its file's path in quotes (the name given to fromJson).
    QString file;
    // Where each condition of the definition stands, by its text: the first key holding it
    // ("rowStyles[0].when", "source.where"), so that a notice about a condition names it.
    QHash<QString, QString> conditionKeys;

    const FormulaField* formula(const QString& name) const;
    // The figures of a field (any case), or none where no money, integer or running column has it.
    const FieldFigures* figuresOf(const QString& field) const;
    // The places a field's rows print with (FieldFigures::places), core::Money::Places (as they
    // are) where no money, integer or running column has it: those a window works out the
    // rounding row of the field at, so that the report closes on the stored balance as printed.
    int placesOf(const QString& field) const;
    // Raises core::Error "The report definition <file> <what>": what it cannot do, said whole
    // ("names the field \"X\", which is no column of the report's rows.").
    [[noreturn]] void refuse(const QString& what) const;

    // Reads and checks a definition file (":/..." a built-in one); raises core::Error with the
    // file and the fault. Only a plain file is read: a link, a pipe, a folder or a device of that
    // name is refused at once, without waiting on it.
    static ReportDefinition load(const QString& path);
    // Checks a definition held in memory; `where` names it in error texts.
    static ReportDefinition fromJson(const QByteArray& json, const QString& where);
};

}  // namespace reports
