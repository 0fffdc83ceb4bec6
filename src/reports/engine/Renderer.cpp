// Lays a prepared report out and draws it: page header (and the report header on the first
// page), column headings, group headers, detail rows with running values, group footers with
// totals, the report footer and a page footer on every page.
//
// The work goes in steps, one per row (the groups it closes and opens, then the row itself) and
// a last one for the end of the report. The layout pass runs the steps without drawing and keeps,
// for each page, the step it begins in and everything the steps carry from row to row as it was
// when that step began (the page, the place on it, the open groups, sums, counts and running
// values). Drawing page N starts from that record: it runs the same steps again, drawing only
// while the page is N. The pass also counts the pages of the report and of each document, so
// that "{pages}" and "{docPages}" are known when pages are drawn.
#include "core/DateText.h"
#include "core/Error.h"
#include "core/Money.h"
#include "reports/engine/ReportLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTextLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

namespace reports {

namespace {

constexpr qint64 NoRow = -1;
// Millimetres of blank on each side of a cell's text: neighbouring cells stand at least twice
// this apart, so that two amounts (or an amount and a text) never touch.
constexpr double CellPad = 1.0;
// What "{pages}" and "{docPages}" show on a page drawn before the layout pass has counted them.
const QString NotYetCounted = QStringLiteral("…");

// Everything the steps carry from one row to the next.
struct State {
    int page = 0;
    double y = 0;
    double top = 0;  // where the rows of the current page begin
    bool inDoc = false;
    int docIndex = -1;
    int docStart = 0;  // the page the current document began on
    qint64 docRow = NoRow;
    std::vector<qint64> groupFirst;    // per group: its first row, or NoRow before any
    std::vector<core::Money> sums;     // per level (groups, then the report) and sum: as printed
    std::vector<core::Money> exact;    // the same, of the rows as stored
    std::vector<core::Money> groups;   // the same: the closed groups one level inside, each stored total as shown
    std::vector<int> counts;           // per level
    std::vector<core::Money> running;  // per column
};

// What stays the same through every pass over one report on one device: the page's geometry,
// the columns' places, the fonts' metrics and the columns the definition names, by index.
class Frame {
public:
    Frame(const PreparedReport& report, QPagedPaintDevice& paintDevice) : r(report), def(report.definition()), device(paintDevice)
    {
        for (int g = 0; g < def.groups.size() && docGroup < 0; ++g)
            if (def.groups[g].document) docGroup = g;
        names = report.rows().columns();
        for (int i = 0; i < names.size(); ++i) index.insert(names[i].toLower(), i);
        dpi = paintDevice.logicalDpiY();
        const QRect area = paintDevice.pageLayout().paintRectPixels(paintDevice.logicalDpiX());
        width = area.width();
        height = area.height();
        base = QFont(QStringLiteral("DejaVu Sans"));
        base.setPointSizeF(def.page.fontSize);
        pad = !def.page.padFormula.isEmpty() &&
              report.formulaValues().value(def.formula(def.page.padFormula)->name) == def.page.padOn;

        double totalMm = 0;
        for (const Column& c : def.columns) totalMm += c.width;
        const double scale = std::min(1.0, width / mm(totalMm));
        double x = 0;
        for (const Column& c : def.columns) {
            colX << x;
            colW << mm(c.width) * scale;
            x += mm(c.width) * scale;
        }
        figuresEnd = def.columns.isEmpty() ? width : x - mm(CellPad);
        for (const Group& g : def.groups) groupCol.push_back(colIndex(g.by));

        // The sums kept: one of each money or integer column, of the rows as that column prints
        // them (the side it shows), so that a field in two columns (a money and an integer
        // column) is totalled once in each; and one of each field that "{sum:...}" and
        // "{calc:...sum(...)}" name and no column prints whole as its money columns print it.
        // What is printed adds up as printed: a field's sum or running value adds each row's
        // amount as the columns making its balance show it (a line of 1.625 printed 1.62 adds
        // 1.62; FieldFigures), so every total stands as the sum of the rows above, and a column
        // beside them that shows the field otherwise (in whole units, to three places) changes
        // none of them. Beside each sum the exact sum of the same rows is kept ("stored(...)", a
        // stored total).
        for (const Column& c : def.columns) {
            colField.push_back(c.field.isEmpty() ? -1 : colIndex(c.field));
            const bool summed = !c.field.isEmpty() && (c.format == Column::Format::Money || c.format == Column::Format::Integer);
            colSum.push_back(summed ? sumCount++ : -1);
            colPlaces.push_back(c.places());
            if (c.storedTotal) storedColumns.push_back({colSum.back(), colPlaces.back()});
            std::vector<Added> add, sub;
            // A running column shows the running balance worked out at the field's places.
            const auto added = [&](const QString& field) { return Added{colIndex(field), def.placesOf(field)}; };
            for (const QString& a : c.running.add) add.push_back(added(a));
            for (const QString& s : c.running.subtract) sub.push_back(added(s));
            runAdd.push_back(add);
            runSub.push_back(sub);
        }
        // A field's sums ("{sum:f}", "sum(f)", "stored(f)", "exact(f)") add its rows rounded to
        // the field's places (fieldPlaces): those of the first column printing the whole of it
        // with those places, else sums of the field's own. A column that a row style may leave
        // empty adds nothing of those rows, while the field's sums take every row, as its running
        // values do: such a column's sums are its own.
        QSet<QString> blanked;
        for (const RowStyle& st : def.rowStyles)
            for (const QString& field : st.blank) blanked.insert(field.toLower());
        for (int i = 0; i < def.columns.size(); ++i) {
            const Column& c = def.columns[i];
            const QString field = c.field.toLower();
            if (colSum[size_t(i)] >= 0 && c.part == Column::Part::Whole && colPlaces[size_t(i)] == fieldPlaces(c.field, -1) &&
                !fieldSums.contains(field) && !blanked.contains(field))
                fieldSums.insert(field, colSum[size_t(i)]);
        }
        static const QRegularExpression sumRx(QStringLiteral("\\{sum:([^{}]*)\\}"));
        static const QRegularExpression calcRx(QStringLiteral("\\{calc:([^{}]*)\\}"));
        // Each calculation is read once, here; the lines of the totals' levels name the sums.
        auto scan = [&](const QList<Line>& ls, bool sums) {
            const auto want = [&](const QString& field) {
                const QString f = field.toLower();
                if (!sums || fieldSums.contains(f)) return;
                fieldSums.insert(f, sumCount);
                extraSums.push_back({sumCount++, Added{colIndex(f), fieldPlaces(f, core::Money::Places)}});
            };
            for (const Line& l : ls) {
                for (auto it = sumRx.globalMatch(l.text); it.hasNext();) want(it.next().captured(1));
                QStringList texts;
                for (auto it = calcRx.globalMatch(l.text); it.hasNext();) texts << it.next().captured(1);
                if (!l.condition.notZero.isEmpty()) texts << l.condition.notZero;
                for (const QString& text : texts) {
                    if (!calcs.contains(text)) calcs.insert(text, parseCalc(text));
                    forEachCalcTerm(calcs.value(text), [&](const CalcTerm& t) {
                        if (t.kind == CalcTerm::Kind::Sum || t.kind == CalcTerm::Kind::Stored ||
                            t.kind == CalcTerm::Kind::Exact || t.kind == CalcTerm::Kind::Groups)
                            want(t.name);
                    });
                }
            }
        };
        scan(def.reportFooter, true);
        scan(def.aboveGrandTotals, true);
        scan(def.pageFooter, true);
        for (const Group& g : def.groups) {
            scan(g.header, true);
            scan(g.footer, true);
        }
        // A page header shows what its page brings forward from the pages before.
        scan(def.pageHeader, true);
        scan(def.reportHeader, false);
        // The places a group's stored total of each sum is shown with ("groups(...)"): those of
        // its column, or for a field's sum those "stored(field)" rounds to.
        keyPlaces.assign(size_t(sumCount), 2);
        keyField.assign(size_t(sumCount), -1);
        for (size_t i = 0; i < colSum.size(); ++i) {
            if (colSum[i] < 0) continue;
            keyPlaces[size_t(colSum[i])] = colPlaces[i];
            keyField[size_t(colSum[i])] = colField[i];
        }
        for (const auto& [key, field] : extraSums) keyField[size_t(key)] = field.field;
        for (auto it = fieldSums.cbegin(); it != fieldSums.cend(); ++it) keyPlaces[size_t(*it)] = storedPlaces(it.key());
    }

    // The places "stored(field)" rounds to: those the field is printed with, else the cent's.
    int storedPlaces(const QString& field) const { return fieldPlaces(field, 2); }

    // A field summed or run up, with the decimal places its rows are printed with.
    struct Added {
        int field = -1;
        int places = core::Money::Places;
    };

    double mm(double v) const { return v * dpi / 25.4; }
    int colIndex(const QString& name) const { return index.value(name.toLower(), -1); }
    // The sum a field's name stands for, or -1.
    int fieldSum(const QString& field) const { return fieldSums.value(field.toLower(), -1); }
    int levels() const { return static_cast<int>(def.groups.size()) + 1; }
    int keys() const { return sumCount; }

    QFont font(double size, bool bold) const
    {
        QFont f = base;
        if (size > 0) f.setPointSizeF(size);
        f.setBold(bold);
        return f;
    }
    // Font metrics per (size, bold), made once: measuring is most of the layout's time.
    const QFontMetricsF& metrics(const QFont& f) const
    {
        const auto key = std::make_pair(f.pointSizeF(), f.bold());
        auto it = metricsCache.find(key);
        if (it == metricsCache.end()) it = metricsCache.emplace(key, QFontMetricsF(f, &device)).first;
        return it->second;
    }
    double lineHeight(const QFont& f) const { return metrics(f).height() * 1.15; }
    double footerHeight() const
    {
        if (footerHeightCache >= 0) return footerHeightCache;
        double h = 0;
        for (const Line& l : def.pageFooter)
            if (!(pad && l.letterhead)) h += lineHeight(font(l.size, l.bold));
        footerHeightCache = h;
        return h;
    }

    // The lines a text breaks into within the width w: at word boundaries, and inside a word
    // only where the word alone is wider than w. A line break in the text starts a new line.
    QStringList wrapped(const QString& text, const QFont& f, double w) const
    {
        if (!text.contains(u'\n') && metrics(f).horizontalAdvance(text) <= w) return {text};
        QString flowing = text;
        flowing.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(flowing, f, &device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList out;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(w, 1.0));
            QString piece = flowing.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator)) piece.chop(1);
            out << piece;
        }
        layout.endLayout();
        return out.isEmpty() ? QStringList{QString()} : out;
    }

    State initialState() const
    {
        State s;
        s.groupFirst.assign(def.groups.size(), NoRow);
        s.sums.assign(size_t(levels() * keys()), core::Money());
        s.exact.assign(size_t(levels() * keys()), core::Money());
        s.groups.assign(size_t(levels() * keys()), core::Money());
        s.counts.assign(size_t(levels()), 0);
        s.running.assign(def.columns.size(), core::Money());
        return s;
    }

    const PreparedReport& r;
    const ReportDefinition& def;
    QPagedPaintDevice& device;
    int docGroup = -1;  // the group whose groups are documents, or none
    double dpi = 96;
    double width = 0;
    double height = 0;
    // Where the figures of the last column end: a right-aligned band line ends there too.
    double figuresEnd = 0;
    bool pad = false;
    QFont base;
    QStringList names;  // the rows' columns
    QHash<QString, int> index;
    QList<double> colX, colW;
    std::vector<int> groupCol;
    std::vector<int> colField;   // per column: its field's index, or -1
    std::vector<int> colSum;     // per column: its sum, or -1
    std::vector<int> colPlaces;  // per column: the decimal places its figures are printed with
    std::vector<std::vector<Added>> runAdd, runSub;
    std::vector<std::pair<int, Added>> extraSums;  // (sum, field) of fields no column prints whole
    QHash<QString, std::vector<CalcTerm>> calcs;   // the calculations of the lines, read
    struct Stored {
        int key;
        int places;
    };
    std::vector<Stored> storedColumns;  // the columns with stored totals: their sum key and places
    std::vector<int> keyPlaces;         // per sum key: the places its stored totals are shown with
    std::vector<int> keyField;          // per sum key: the rows' column it sums

private:
    // The places a field's sums and running values take its rows with (FieldFigures, worked out
    // with the definition); `otherwise` where no money, integer or running column has it.
    int fieldPlaces(const QString& field, int otherwise) const
    {
        const FieldFigures* figures = def.figuresOf(field);
        return figures ? figures->places : otherwise;
    }

    int sumCount = 0;
    QHash<QString, int> fieldSums;  // field (lower case) -> its sum
    mutable std::map<std::pair<double, bool>, QFontMetricsF> metricsCache;
    mutable double footerHeightCache = -1;
};

// Thrown when the page being drawn is over.
struct PageDrawn {};

// Runs the steps over the rows: lays out, and draws where it has a painter.
class Renderer {
public:
    // `pages` and `documentPages`: the counts "{pages}" and "{docPages}" show; pages 0: not
    // counted (the layout pass: the page so far, as it measures); -1: not counted yet (a page
    // drawn before the pass ended: "…").
    Renderer(const Frame& frame, const RowCursor& rows, int pages, const std::vector<int>* documentPages)
        : f_(frame), def_(frame.def), rows_(rows), pages_(pages), docPagesIn_(documentPages), s_(frame.initialState())
    {}

    State& state() { return s_; }
    // Draws with this painter from now on (continuous drawing of every page).
    void setPainter(QPainter* p, double fontScale)
    {
        p_ = p;
        fontScale_ = fontScale;
    }
    // Draws only page `n` with the painter; PageDrawn is thrown when the page after it begins.
    void drawOnly(int n, QPainter* p, double fontScale)
    {
        target_ = n;
        targetPainter_ = p;
        fontScale_ = fontScale;
        p_ = s_.page == n ? p : nullptr;
    }
    // Called as each page begins, after its number is set and before anything is on it.
    std::function<void(int page)> onPageStart;
    // Called when a document's pages are counted (the layout pass).
    std::function<void(int pages)> onDocumentEnd;

    // Step k: the row k (the groups it closes and opens, then the row), or the end of the
    // report when k is the number of rows and every row has been read.
    void step(size_t k)
    {
        const size_t n = rows_.size();
        if (k < n) {
            const qint64 row = qint64(k);
            if (k == 0) {
                if (f_.docGroup >= 0) beginDocument(row);
                startPage();
                for (int g = 0; g < def_.groups.size(); ++g) openGroup(g, row);
            } else {
                int changed = -1;
                for (int g = 0; g < def_.groups.size(); ++g) {
                    if (!rows_.same(k - 1, k, f_.groupCol[size_t(g)])) {
                        changed = g;
                        break;
                    }
                }
                if (changed >= 0) {
                    for (int g = static_cast<int>(def_.groups.size()) - 1; g >= changed; --g) closeGroup(g);
                    for (int g = changed; g < def_.groups.size(); ++g) openGroup(g, row);
                }
            }
            detail(row);
            return;
        }
        const int report = f_.levels() - 1;
        if (n == 0) {
            startPage();
            lines(def_.reportFooter, NoRow, report);
        } else {
            for (int g = static_cast<int>(def_.groups.size()) - 1; g >= 0; --g) closeGroup(g);
            if (def_.grandTotals) {
                lines(def_.aboveGrandTotals, qint64(n - 1), report);
                // A grand total of stored figures is printed in place of the rows: what follows it
                // (the last page's footer, the report footer) counts its rounding line, as the
                // outer totals count a group's.
                for (const Frame::Stored& c : f_.storedColumns)
                    sum(report, c.key) += exactAt(report, c.key).rounded(c.places) - sumAt(report, c.key);
                totalsRow(report, QStringLiteral("Grand Total"));
            }
            lines(def_.reportFooter, qint64(n - 1), report);
        }
        endPage();
        if (s_.inDoc && onDocumentEnd) onDocumentEnd(s_.page - s_.docStart + 1);
    }

private:
    QVariant cell(qint64 row, int column) const { return row < 0 ? QVariant() : rows_.value(size_t(row), column); }
    core::Money& sum(int level, int key) { return s_.sums[size_t(level * f_.keys() + key)]; }
    core::Money sumAt(int level, int key) const { return key < 0 ? core::Money() : s_.sums[size_t(level * f_.keys() + key)]; }
    core::Money& exact(int level, int key) { return s_.exact[size_t(level * f_.keys() + key)]; }
    core::Money exactAt(int level, int key) const { return key < 0 ? core::Money() : s_.exact[size_t(level * f_.keys() + key)]; }
    core::Money& groups(int level, int key) { return s_.groups[size_t(level * f_.keys() + key)]; }
    core::Money groupsAt(int level, int key) const
    {
        return key < 0 ? core::Money() : s_.groups[size_t(level * f_.keys() + key)];
    }

    // A value of the rows read as an amount. One that no amount holds (a money column over a text
    // field, a figure past the amount limit) is refused with the definition and the field named;
    // one that an amount column of a company table stores is the file's, named with its row.
    core::Money amountAt(size_t row, int column) const
    {
        try {
            return rows_.money(row, column);
        } catch (const core::Error& e) {
            notAnAmount(f_.names.value(column), rows_.value(row, column), qint64(row), e);
        }
    }
    core::Money amountOf(const QVariant& v, const QString& field, qint64 row) const
    {
        try {
            return core::Money::fromVariant(v);
        } catch (const core::Error& e) {
            notAnAmount(field, v, row, e);
        }
    }
    [[noreturn]] void notAnAmount(const QString& field, const QVariant& v, qint64 row, const core::Error& e) const
    {
        const QString value = textStart(v.toString());
        const bool tooLarge = e.text() == QLatin1String(core::Money::TooLargeMessage);
        if (const PreparedReport::StoredSource* stored = f_.r.storedSource();
            stored && stored->amounts.contains(field.toLower())) {
            const QString key = row >= 0 && !stored->key.isEmpty() ? cell(row, f_.colIndex(stored->key)).toString() : QString();
            const QString where =
                key.isEmpty() ? QStringLiteral("a row") : QStringLiteral("the row of %1 \"%2\"").arg(stored->key, key);
            const QString what =
                tooLarge ? QStringLiteral("past the amount limit (99,999,999,999.9999)") : QStringLiteral("no amount");
            throw core::Error(QStringLiteral("The company file '%1' holds %2 in the amount column %3 of its %4 %5, in %6: "
                                             "that is %7. The file is at fault, not the report definition.")
                                  .arg(QDir::toNativeSeparators(stored->file), tooLarge ? value : u'"' + value + u'"', field,
                                       stored->view ? QStringLiteral("view") : QStringLiteral("table"), stored->table, where,
                                       what));
        }
        if (tooLarge)
            def_.refuse(QStringLiteral("shows the field \"%1\" as an amount, and %2 is past the amount limit "
                                       "(99,999,999,999.9999). %3")
                            .arg(field, value, e.text()));
        def_.refuse(QStringLiteral("shows the field \"%1\" as an amount, and \"%2\" is no amount.").arg(field, value));
    }
    // A total, running value or calculation past the amount limit.
    [[noreturn]] void pastTheLimit(const QString& what) const
    {
        def_.refuse(QStringLiteral("%1 past the amount limit (99,999,999,999.9999). %2")
                        .arg(what, QLatin1String(core::Money::TooLargeMessage)));
    }
    // Adds a row's figure of the rows' column `field` to a total.
    void addTo(core::Money& total, core::Money v, int field) const
    {
        try {
            total += v;
        } catch (const core::Error&) {
            pastTheLimit(QStringLiteral("totals the field \"%1\"").arg(f_.names.value(field)));
        }
    }

    bool conditionHolds(const Condition& c, qint64 row, int level = 0) const
    {
        if (!formulaTestHolds(def_, c, f_.r.formulaValues())) return false;
        if (!c.notZero.isEmpty() && calc(c.notZero, row, level).isZero()) return false;
        if (!c.when.isEmpty()) {
            if (row < 0) return false;
            const auto sel = f_.r.conditions().value(c.when);
            if (sel && !sel->matches([&](const QString& col) { return cell(row, f_.colIndex(col)); })) return false;
        }
        return true;
    }

    // The amount a column shows: the whole value, or its debit (positive) or credit (negative,
    // shown positive) side, nothing on the other side. An amount of 0 (a document of no amount)
    // shows as 0.00 once, on the debit side, never as two empty columns.
    static std::optional<core::Money> shownAmount(const Column& c, const core::Money& m)
    {
        switch (c.part) {
        case Column::Part::Debit: return m.isNegative() ? std::nullopt : std::optional(m);
        case Column::Part::Credit: return m.isNegative() ? std::optional(-m) : std::nullopt;
        case Column::Part::Whole: break;
        }
        return m;
    }

    QString formatValue(const Column& c, const QVariant& v, qint64 row) const
    {
        switch (c.format) {
        case Column::Format::Money: {
            if (c.part != Column::Part::Whole) {
                const std::optional<core::Money> m = shownAmount(c, amountOf(v, c.field, row));
                return m ? m->format(c.pattern) : QString();
            }
            const core::Money m = amountOf(v, c.field, row);
            if (c.blankZero && m.isZero()) return {};
            return m.format(c.pattern);
        }
        case Column::Format::Integer: return v.isNull() ? QString() : amountOf(v, c.field, row).format(u"0");
        case Column::Format::Date: return core::DateText::storedToShown(v.toString(), c.pattern);
        case Column::Format::Map: {
            const QString s = v.toString();
            return c.map.value(s, s);
        }
        case Column::Format::Text: break;
        }
        return v.toString();
    }

    QString sumText(const QString& field, int level) const
    {
        const core::Money m = sumAt(level, f_.fieldSum(field));
        const FieldFigures* figures = def_.figuresOf(field);
        return m.format(figures ? figures->pattern : DefaultMoneyPattern);
    }

    QString pagesText() const
    {
        if (pages_ < 0) return NotYetCounted;
        return QString::number(pages_ > 0 ? pages_ : s_.page);
    }

    QString documentPagesText() const
    {
        if (!s_.inDoc) return pagesText();
        if (docPagesIn_ && s_.docIndex < static_cast<int>(docPagesIn_->size()))
            return QString::number((*docPagesIn_)[size_t(s_.docIndex)]);
        if (pages_ < 0) return NotYetCounted;
        return QString::number(s_.page - s_.docStart + 1);
    }

    QString expand(const QString& text, qint64 row, int level) const
    {
        static const QRegularExpression rx(QStringLiteral("\\{([A-Za-z]+)(?::([^{}]*))?\\}"));
        QString out;
        qsizetype last = 0;
        for (auto it = rx.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            const QString kind = m.captured(1);
            const QString arg = m.captured(2);
            if (kind == u"title") out += f_.r.context().title;
            else if (kind == u"company") out += f_.r.context().company;
            else if (kind == u"user") out += f_.r.context().user;
            else if (kind == u"today") out += core::DateText::toShown(f_.r.context().today, u"dd-MMM-yyyy");
            else if (kind == u"page") out += QString::number(s_.page);
            else if (kind == u"pages") out += pagesText();
            else if (kind == u"docPage") out += QString::number(s_.inDoc ? s_.page - s_.docStart + 1 : s_.page);
            else if (kind == u"docPages") out += documentPagesText();
            else if (kind == u"count") out += QString::number(s_.counts[size_t(level)]);
            else if (kind == u"sum") out += sumText(arg, level);
            else if (kind == u"calc") out += calc(arg, row, level).format(DefaultMoneyPattern);
            else if (kind == u"formula") {
                const FormulaField* ff = def_.formula(arg);
                const QString v = f_.r.formulaValues().value(ff->name);
                out += ff->choices.value(v, v);
            } else if (kind == u"field" && row >= 0) {
                // {field:column} shows the value as its column does; {field:column:money|date|
                // integer|text} names the format, for values that are no column of the report.
                const qsizetype colon = arg.indexOf(u':');
                const QString name = colon < 0 ? arg : arg.left(colon);
                const QVariant v = cell(row, f_.colIndex(name));
                if (colon >= 0) {
                    Column as;
                    as.field = name;
                    as.format = fieldFormat(arg.mid(colon + 1)).value_or(Column::Format::Text);
                    as.pattern = as.format == Column::Format::Date ? DefaultDatePattern : DefaultMoneyPattern;
                    out += formatValue(as, v, row);
                } else {
                    const Column* shown = nullptr;
                    for (const Column& c : def_.columns)
                        if (c.field.compare(name, Qt::CaseInsensitive) == 0) shown = &c;
                    out += shown ? formatValue(*shown, v, row) : v.toString();
                }
            }
        }
        out += text.mid(last);
        return out;
    }

    core::Money calc(const QString& text, qint64 row, int level) const
    {
        const auto read = f_.calcs.constFind(text);
        return read != f_.calcs.cend() ? calc(*read, row, level, text) : calc(parseCalc(text), row, level, text);
    }
    core::Money calc(const std::vector<CalcTerm>& terms, qint64 row, int level, const QString& text) const
    {
        core::Money total;
        for (const CalcTerm& t : terms) {
            // The term's figure (a field no amount holds is refused as such), then the working out.
            core::Money v;
            int places = core::Money::Places;
            switch (t.kind) {
            case CalcTerm::Kind::Sum: v = sumAt(level, f_.fieldSum(t.name)); break;
            case CalcTerm::Kind::Stored:
                v = exactAt(level, f_.fieldSum(t.name));
                places = f_.storedPlaces(t.name);
                break;
            case CalcTerm::Kind::Exact: v = exactAt(level, f_.fieldSum(t.name)); break;
            case CalcTerm::Kind::Groups: v = groupsAt(level, f_.fieldSum(t.name)); break;
            case CalcTerm::Kind::Rounded:
                v = calc(t.terms, row, level, text);
                places = 2;
                break;
            case CalcTerm::Kind::Field: v = row >= 0 ? amountAt(size_t(row), f_.colIndex(t.name)) : core::Money(); break;
            case CalcTerm::Kind::Shown:
                v = row >= 0 ? amountAt(size_t(row), f_.colIndex(t.name)) : core::Money();
                places = 2;
                break;
            case CalcTerm::Kind::Formula:
                v = core::Money::parseOrZero(f_.r.formulaValues().value(def_.formula(t.name)->name)).value_or(core::Money());
                break;
            case CalcTerm::Kind::Number: v = t.number; break;
            }
            try {
                v = v.rounded(places);
                total = t.minus ? total - v : total + v;
            } catch (const core::Error&) {
                pastTheLimit(QStringLiteral("works out the calculation \"%1\"").arg(textStart(text)));
            }
        }
        return total;
    }

    // How far a text wider than its room is drawn smaller before it is cut with "…": a figure
    // down to half its size (so it is never cut in practice), a column heading a little (a
    // heading a hair too wide stays whole), any other text not at all.
    static constexpr double FigureSmallest = 0.5;
    static constexpr double HeadingSmallest = 0.8;
    static constexpr double TextSmallest = 1.0;

    void drawText(double x, double w, double h, const QFont& f, Qt::Alignment a, const QString& text,
                  double smallest = TextSmallest)
    {
        if (!p_ || text.isEmpty()) return;
        QFont font = f;
        const double least = f.pointSizeF() * smallest;
        for (double advance = f_.metrics(font).horizontalAdvance(text); advance > w && font.pointSizeF() > least;
             advance = f_.metrics(font).horizontalAdvance(text))
            font.setPointSizeF(std::max(least, font.pointSizeF() * std::min(0.95, w / advance)));
        const QFontMetricsF& fm = f_.metrics(font);
        const QString shown = fm.horizontalAdvance(text) <= w ? text : fm.elidedText(text, Qt::ElideRight, w);
        // On another device than the layout's the text keeps the size it was measured at.
        if (fontScale_ != 1.0) font.setPointSizeF(font.pointSizeF() * fontScale_);
        p_->setFont(font);
        p_->drawText(QRectF(x, s_.y, w, h), static_cast<int>(a | Qt::AlignVCenter), shown);
    }

    void rule(double thickness = 0.2)
    {
        if (!p_) return;
        QPen pen(Qt::black);
        pen.setWidthF(f_.mm(thickness));
        p_->setPen(pen);
        p_->drawLine(QPointF(0, s_.y), QPointF(f_.width, s_.y));
    }

    // Makes room for h; starts a new page when the current one is full.
    void ensure(double h)
    {
        if (s_.y + h > f_.height - f_.footerHeight() && s_.y > s_.top + 0.5) {
            endPage();
            startPage();
        }
    }

    void startPage()
    {
        ++s_.page;
        if (target_ > 0) {
            if (s_.page > target_) throw PageDrawn{};
            if (s_.page == target_) p_ = targetPainter_;
        }
        if (onPageStart) onPageStart(s_.page);
        s_.y = f_.pad ? f_.mm(def_.page.padSpace) : 0;
        if (p_) p_->setPen(Qt::black);
        const int report = f_.levels() - 1;
        if (s_.page == 1) rawLines(def_.reportHeader, NoRow, report);
        rawLines(def_.pageHeader, NoRow, report);
        // The document's header block on each of its pages, above the column titles.
        if (s_.inDoc) rawLines(def_.groups[f_.docGroup].header, s_.docRow, f_.docGroup);
        if (def_.columnHeadings) {
            const QFont font = f_.font(0, true);
            const double h = f_.lineHeight(font);
            s_.y += f_.mm(1);
            rule();
            for (int i = 0; i < def_.columns.size(); ++i)
                drawText(f_.colX[i] + f_.mm(CellPad), f_.colW[i] - f_.mm(2 * CellPad), h, font, def_.columns[i].align,
                         def_.columns[i].title, HeadingSmallest);
            s_.y += h;
            rule();
            s_.y += f_.mm(1);
        }
        s_.top = s_.y;
        // A page with no room for one row between its header and its footer would draw every
        // row over the footer (or run on for ever): such a page is refused, naming the file.
        if (s_.top + f_.lineHeight(f_.font(0, true)) > f_.height - f_.footerHeight()) {
            const Page& page = def_.page;
            const QString paper =
                page.paper.isEmpty() ? QStringLiteral("%1 x %2 mm").arg(page.paperWidth).arg(page.paperHeight) : page.paper;
            def_.refuse(QStringLiteral("prints on a page (%1%2, margins of %3 mm) that leaves no room for one row between "
                                       "its page header and its page footer.")
                            .arg(paper, page.landscape ? QStringLiteral(" landscape") : QString())
                            .arg(page.margin));
        }
    }

    void endPage()
    {
        s_.y = f_.height - f_.footerHeight();
        rawLines(def_.pageFooter, NoRow, f_.levels() - 1);
    }

    // Band lines without page-break checks (page header and footer).
    void rawLines(const QList<Line>& ls, qint64 row, int level)
    {
        for (const Line& l : ls) {
            if (f_.pad && l.letterhead) continue;
            if (!conditionHolds(l.condition, row, level)) continue;
            const QFont font = f_.font(l.size, l.bold);
            const double h = f_.lineHeight(font);
            if (!p_ && !l.wrap) {
                s_.y += h;
                continue;
            }
            if (p_) p_->setPen(Qt::black);
            const QString text = expand(l.text, row, level);
            const double w = lineEnd(l, text, font, true);
            for (const QString& piece : l.wrap ? f_.wrapped(text, font, w) : QStringList{text}) {
                drawText(0, w, h, font, l.align, piece);
                s_.y += h;
            }
        }
    }

    // Where a band line ends: at the page's edge, or for a right-aligned line (a total, a net, a
    // closing balance) under the figures of the last column, not beyond a narrower table, or
    // under those of its field (`under`). A page header or footer line spans the page unless it
    // stands under a field. A line wider than the room left of there ends further right, whole.
    double lineEnd(const Line& l, const QString& text, const QFont& font, bool spansPage) const
    {
        double w = f_.width;
        if (l.align.testFlag(Qt::AlignRight)) {
            if (!l.under.isEmpty()) w = figuresEndOf(l.under);
            else if (!spansPage) w = f_.figuresEnd;
        }
        if (p_ && !l.wrap) w = std::min(f_.width, std::max(w, f_.metrics(font).horizontalAdvance(text)));
        return w;
    }

    void lines(const QList<Line>& ls, qint64 row, int level)
    {
        for (const Line& l : ls) {
            if (f_.pad && l.letterhead) continue;
            if (!conditionHolds(l.condition, row, level)) continue;
            const QFont font = f_.font(l.size, l.bold);
            const double h = f_.lineHeight(font);
            const QString text = expand(l.text, row, level);
            const double w = lineEnd(l, text, font, false);
            // A wrapped text may continue on the next page, line by line.
            for (const QString& piece : l.wrap ? f_.wrapped(text, font, w) : QStringList{text}) {
                ensure(h);
                if (p_) p_->setPen(Qt::black);
                drawText(0, w, h, font, l.align, piece);
                s_.y += h;
            }
        }
    }

    void beginDocument(qint64 row)
    {
        s_.docRow = row;
        s_.inDoc = true;
        ++s_.docIndex;
        s_.docStart = s_.page + 1;
    }

    void openGroup(int g, qint64 row)
    {
        if (g == f_.docGroup && s_.groupFirst[size_t(g)] != NoRow) {
            // A document after the first ends the page of the one before and opens its own.
            endPage();
            if (onDocumentEnd) onDocumentEnd(s_.page - s_.docStart + 1);
            beginDocument(row);
            startPage();
        }
        if (g != f_.docGroup && def_.groups[g].newPage && s_.y > s_.top + 0.5) {
            endPage();
            startPage();
        }
        for (int k = 0; k < f_.keys(); ++k) sum(g, k) = exact(g, k) = groups(g, k) = core::Money();
        s_.counts[size_t(g)] = 0;
        s_.groupFirst[size_t(g)] = row;
        if (g == 0)
            for (int i = 0; i < def_.columns.size(); ++i)
                if (def_.columns[i].running.resetAtGroup) s_.running[size_t(i)] = core::Money();
        // A document's header block is drawn by startPage(), on each of its pages.
        if (g != f_.docGroup) lines(def_.groups[g].header, row, g);
    }

    // Where the figures of the column a line under a field stands under end (FieldFigures).
    double figuresEndOf(const QString& field) const
    {
        const FieldFigures* figures = def_.figuresOf(field);
        if (!figures || figures->column < 0) return f_.figuresEnd;
        return f_.colX[figures->column] + f_.colW[figures->column] - f_.mm(CellPad);
    }

    // The height band lines take, a wrapped line with all the lines its text breaks into.
    double linesHeight(const QList<Line>& ls, qint64 row, int level) const
    {
        double h = 0;
        for (const Line& l : ls) {
            if ((f_.pad && l.letterhead) || !conditionHolds(l.condition, row, level)) continue;
            const QFont font = f_.font(l.size, l.bold);
            const qsizetype n = l.wrap ? f_.wrapped(expand(l.text, row, level), font, f_.width).size() : 1;
            h += double(n) * f_.lineHeight(font);
        }
        return h;
    }

    void closeGroup(int g)
    {
        const qint64 first = s_.groupFirst[size_t(g)];
        // The level the group lies in adds its stored totals as shown: a net under its sections
        // takes what they come to ("groups(...)"), whatever sign each section prints them with.
        const int within = g == 0 ? f_.levels() - 1 : g - 1;
        for (int k = 0; k < f_.keys(); ++k) {
            try {
                groups(within, k) += exactAt(g, k).rounded(f_.keyPlaces[size_t(k)]);
            } catch (const core::Error&) {
                pastTheLimit(QStringLiteral("adds up the stored totals of the groups of the field \"%1\"")
                                 .arg(f_.names.value(f_.keyField[size_t(k)])));
            }
        }
        // A document's footer (its totals and signatures) stays together: when it does not fit
        // below the last line it starts the next page, under the document's header block.
        if (g == f_.docGroup) ensure(linesHeight(def_.groups[g].footer, first, g));
        lines(def_.groups[g].footer, first, g);
        if (!def_.groups[g].totals) return;
        // A stored total is printed in place of the group's rows: the outer totals add it, the
        // rows as printed and the rounding line printed under them (counted from that line on,
        // also by a page footer below it). A group without totals prints neither, and the outer
        // totals add its rows as printed.
        for (const Frame::Stored& c : f_.storedColumns) {
            const core::Money rounding = exactAt(g, c.key).rounded(c.places) - sumAt(g, c.key);
            for (int outer = 0; outer < f_.levels(); ++outer)
                if (outer < g || outer == f_.levels() - 1) sum(outer, c.key) += rounding;
        }
        totalsRow(g, QString());
    }

    bool hasTotals() const
    {
        for (const Column& c : def_.columns)
            if (c.total) return true;
        return false;
    }

    void totalsRow(int level, const QString& label)
    {
        if (!hasTotals()) return;
        const QFont font = f_.font(0, true);
        const double h = f_.lineHeight(font);
        ensure(h + f_.mm(1));
        if (p_) {
            QPen pen(Qt::black);
            pen.setWidthF(f_.mm(0.2));
            p_->setPen(pen);
            for (int i = 0; i < def_.columns.size(); ++i)
                if (def_.columns[i].total)
                    p_->drawLine(QPointF(f_.colX[i] + f_.mm(1), s_.y), QPointF(f_.colX[i] + f_.colW[i], s_.y));
        }
        s_.y += f_.mm(0.5);
        bool labelled = label.isEmpty();
        for (int i = 0; i < def_.columns.size(); ++i) {
            const Column& c = def_.columns[i];
            if (c.total) {
                const int key = f_.colSum[size_t(i)];
                const core::Money m = c.storedTotal ? exactAt(level, key).rounded(f_.colPlaces[size_t(i)]) : sumAt(level, key);
                drawText(f_.colX[i] + f_.mm(CellPad), f_.colW[i] - f_.mm(2 * CellPad), h, font, c.align,
                         c.format == Column::Format::Money ? m.format(c.pattern) : m.format(u"0"), FigureSmallest);
            } else if (!labelled) {
                // The label may run on over the columns up to the first total.
                int next = i + 1;
                while (next < def_.columns.size() && !def_.columns[next].total) ++next;
                const double end = next < def_.columns.size() ? f_.colX[next] : f_.colX[i] + f_.colW[i];
                drawText(f_.colX[i] + f_.mm(CellPad), end - f_.colX[i] - f_.mm(2 * CellPad), h, font, Qt::AlignLeft, label);
                labelled = true;
            }
        }
        s_.y += h + f_.mm(0.5);
    }

    void detail(qint64 row)
    {
        bool bold = false;
        double indent = 0;
        QStringList blank;
        for (const RowStyle& st : def_.rowStyles) {
            if (!conditionHolds(st.condition, row)) continue;
            bold = bold || st.bold;
            indent = std::max(indent, st.indent);
            blank << st.blank;
        }
        // Running values: each adds the row as the field's balance columns print it.
        const size_t at = size_t(row);
        for (int i = 0; i < def_.columns.size(); ++i) {
            if (!def_.columns[i].isRunning) continue;
            core::Money& running = s_.running[size_t(i)];
            const auto runUp = [&](const std::vector<Frame::Added>& fields, bool minus) {
                for (const Frame::Added& a : fields) {
                    const core::Money v = amountAt(at, a.field).rounded(a.places);
                    try {
                        running = minus ? running - v : running + v;
                    } catch (const core::Error&) {
                        pastTheLimit(QStringLiteral("runs the column \"%1\"").arg(def_.columns[i].title));
                    }
                }
            };
            runUp(f_.runAdd[size_t(i)], false);
            runUp(f_.runSub[size_t(i)], true);
        }

        const QFont font = f_.font(0, bold);
        const double h = f_.lineHeight(font);
        // Each cell's lines: one, or as many as a wrapping column's text needs; the row is as
        // high as its tallest cell. Laying out needs the text of the wrapping cells only (a page
        // being drawn may begin at this row).
        const bool drawing = p_ || targetPainter_;
        QList<QStringList> cells;
        qsizetype rowLines = 1;
        for (int i = 0; i < def_.columns.size(); ++i) {
            const Column& c = def_.columns[i];
            if (!drawing && !c.wrap) {
                cells << QStringList();
                continue;
            }
            const QString text = c.isRunning ? s_.running[size_t(i)].format(c.pattern)
                                 : blank.contains(c.field, Qt::CaseInsensitive)
                                     ? QString()
                                     : formatValue(c, cell(row, f_.colField[size_t(i)]), row);
            const double in = c.indentable ? f_.mm(indent) : 0;
            cells << (c.wrap ? f_.wrapped(text, font, f_.colW[i] - f_.mm(2 * CellPad) - in) : QStringList{text});
            rowLines = std::max(rowLines, cells.back().size());
        }
        // A row is kept on one page unless it is higher than a whole page. The page it begins on
        // is found before the row is counted: a page's footer, and the next page's header, count
        // the rows printed up to the break.
        const bool splits = double(rowLines) * h > f_.height - f_.footerHeight() - s_.top;
        ensure(splits ? h : double(rowLines) * h);
        count(row, blank);
        for (qsizetype k = 0; k < rowLines; ++k) {
            if (splits && k > 0) ensure(h);
            if (p_) {
                p_->setPen(Qt::black);
                for (int i = 0; i < def_.columns.size(); ++i) {
                    if (k >= cells[i].size()) continue;
                    const Column& c = def_.columns[i];
                    const double in = c.indentable ? f_.mm(indent) : 0;
                    const bool figure = c.isRunning || c.format == Column::Format::Money || c.format == Column::Format::Integer;
                    drawText(f_.colX[i] + f_.mm(CellPad) + in, f_.colW[i] - f_.mm(2 * CellPad) - in, h, font, c.align,
                             cells[i][k], figure ? FigureSmallest : TextSmallest);
                }
            }
            s_.y += h;
        }
    }

    // Adds a row to the sums and counts of every level: each column's total as the column prints
    // it (a cell the row's style leaves empty adds nothing), each field's sums as its balance
    // columns print it.
    void count(qint64 row, const QStringList& blank)
    {
        const size_t at = size_t(row);
        for (int i = 0; i < def_.columns.size(); ++i) {
            const int key = f_.colSum[size_t(i)];
            if (key < 0) continue;
            const Column& c = def_.columns[i];
            if (blank.contains(c.field, Qt::CaseInsensitive)) continue;
            const core::Money stored = amountAt(at, f_.colField[size_t(i)]);
            const core::Money printed = shownAmount(c, stored.rounded(f_.colPlaces[size_t(i)])).value_or(core::Money());
            const core::Money whole = shownAmount(c, stored).value_or(core::Money());
            for (int level = 0; level < f_.levels(); ++level) {
                addTo(sum(level, key), printed, f_.colField[size_t(i)]);
                addTo(exact(level, key), whole, f_.colField[size_t(i)]);
            }
        }
        for (const auto& [key, field] : f_.extraSums) {
            const core::Money v = amountAt(at, field.field);
            for (int level = 0; level < f_.levels(); ++level) {
                addTo(sum(level, key), v.rounded(field.places), field.field);
                addTo(exact(level, key), v, field.field);
            }
        }
        for (int& n : s_.counts) ++n;
    }

    const Frame& f_;
    const ReportDefinition& def_;
    const RowCursor& rows_;
    int pages_;
    const std::vector<int>* docPagesIn_;
    State s_;
    QPainter* p_ = nullptr;
    double fontScale_ = 1.0;
    int target_ = 0;
    QPainter* targetPainter_ = nullptr;
};

}  // namespace

// The layout pass over one report on one device, and the page records it keeps.
class LayoutPass {
public:
    LayoutPass(const PreparedReport& report, QPagedPaintDevice& device, const RowCursor& cursor)
        : frame(report, device), rows(cursor), runner(frame, cursor, 0, nullptr), stepStart(runner.state())
    {
        runner.onPageStart = [this](int page) {
            // The page begins within the current step: drawing it starts from that step, with
            // what the steps carried when it began.
            if (page == static_cast<int>(pages.size()) + 1) pages.push_back({nextStep, stepStart});
        };
        runner.onDocumentEnd = [this](int n) { documentPages.push_back(n); };
    }

    struct PageStart {
        size_t step;
        State state;
    };

    // Runs the steps before `until` (the last step too once every row is read), stopping once
    // page `stopAfter` + 1 has begun.
    void run(size_t until, int stopAfter)
    {
        while (!done && nextStep < until && static_cast<int>(pages.size()) <= stopAfter) {
            stepStart = runner.state();
            runner.step(nextStep);
            if (nextStep == rows.size()) done = true;
            ++nextStep;
        }
    }

    Frame frame;
    const RowCursor& rows;
    Renderer runner;
    State stepStart;
    size_t nextStep = 0;
    bool done = false;
    std::vector<PageStart> pages;
    std::vector<int> documentPages;
};

ReportLayout::ReportLayout(const PreparedReport& report, QPagedPaintDevice& device, std::shared_ptr<RowCursor> rows)
    : report_(report), device_(device), rows_(rows ? std::move(rows) : report.rows().open())
{
    pass_ = std::make_unique<LayoutPass>(report_, device_, *rows_);
}

ReportLayout::~ReportLayout() = default;

bool ReportLayout::advance(int pages, int budgetMs, core::Progress* progress)
{
    QElapsedTimer clock;
    clock.start();
    constexpr size_t Chunk = 4096;
    const QString what = QStringLiteral("Laying out the pages...");
    while (!pass_->done && pagesKnown() < pages) {
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs) break;
        if (pass_->nextStep >= rows_->size() && !rows_->atEnd()) {
            const size_t had = rows_->size();
            rows_->fetch(Chunk);
            // The rows are being read by the work this turn interrupted: laid out on a later turn.
            if (rows_->size() == had && !rows_->atEnd()) break;
        }
        const size_t available = rows_->atEnd() ? rows_->size() + 1 : rows_->size();
        pass_->run(std::min(available, pass_->nextStep + Chunk), pages);
        if (progress) progress->step(what, qint64(pass_->nextStep), 0);
    }
    return pass_->done;
}

bool ReportLayout::complete() const { return pass_->done; }

int ReportLayout::pagesKnown() const
{
    // A page is complete once the next one has begun, or the pass is over.
    const int begun = static_cast<int>(pass_->pages.size());
    return pass_->done ? begun : std::max(0, begun - 1);
}

size_t ReportLayout::rowsRead() const { return rows_->size(); }

size_t ReportLayout::rowsLaidOut() const { return std::min(pass_->nextStep, rows_->size()); }

void ReportLayout::drawPage(int n, QPainter& painter) const
{
    if (n < 1 || n > pagesKnown()) throw core::Error(QStringLiteral("The report has no page %1 yet.").arg(n));
    const LayoutPass::PageStart& start = pass_->pages[size_t(n - 1)];
    Renderer r(pass_->frame, *rows_, pass_->done ? static_cast<int>(pass_->pages.size()) : -1, &pass_->documentPages);
    r.state() = start.state;
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : pass_->frame.dpi;
    r.drawOnly(n, &painter, pass_->frame.dpi / deviceDpi);
    painter.save();
    try {
        const size_t steps = rows_->atEnd() ? rows_->size() + 1 : rows_->size();
        for (size_t k = start.step; k < steps; ++k) r.step(k);
    } catch (const PageDrawn&) {
    } catch (...) {
        painter.restore();
        throw;
    }
    painter.restore();
}

QImage ReportLayout::pageImage(int n, double dpi) const
{
    const QPageLayout layout = device_.pageLayout();
    const double layoutDpi = pass_->frame.dpi;
    const QRect full = layout.fullRectPixels(int(layoutDpi));
    const QRect paint = layout.paintRectPixels(int(layoutDpi));
    const double scale = dpi / layoutDpi;
    QImage image(QSize(int(std::ceil(full.width() * scale)), int(std::ceil(full.height() * scale))), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.translate(paint.topLeft());
    drawPage(n, p);
    return image;
}

void ReportLayout::drawAll(QPainter& painter, QPagedPaintDevice& device, core::Progress* progress) const
{
    if (!pass_->done) throw core::Error(QStringLiteral("The report's pages are not all laid out."));
    const int total = static_cast<int>(pass_->pages.size());
    Renderer r(pass_->frame, *rows_, total, &pass_->documentPages);
    r.setPainter(&painter, 1.0);
    const QString what = QStringLiteral("Drawing the pages...");
    r.onPageStart = [&](int page) {
        if (page > 1) device.newPage();
        if (progress) progress->step(what, page - 1, total);
    };
    for (size_t k = 0; k <= rows_->size(); ++k) r.step(k);
}

bool ReportLayout::fits(const QPagedPaintDevice& device) const
{
    return device.logicalDpiX() == device_.logicalDpiX() && device.logicalDpiY() == device_.logicalDpiY() &&
           device.pageLayout().isEquivalentTo(device_.pageLayout());
}

QSizeF ReportLayout::paperPoints() const { return device_.pageLayout().fullRect(QPageLayout::Point).size(); }

size_t ReportLayout::memoryBytes() const
{
    size_t n = rows_->memoryBytes();
    for (const LayoutPass::PageStart& p : pass_->pages)
        n += sizeof p + (p.state.groupFirst.capacity() + p.state.counts.capacity()) * sizeof(qint64) +
             (p.state.sums.capacity() + p.state.exact.capacity() + p.state.groups.capacity() + p.state.running.capacity()) *
                 sizeof(core::Money);
    return n;
}

void PreparedReport::setUpPage(QPagedPaintDevice& device) const
{
    const Page& page = def_.page;
    if (page.paper.isEmpty())
        device.setPageSize(
            QPageSize(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    else
        device.setPageSize(QPageSize(page.paper == u"A5"       ? QPageSize::A5
                                     : page.paper == u"Letter" ? QPageSize::Letter
                                     : page.paper == u"Legal"  ? QPageSize::Legal
                                                               : QPageSize::A4));
    device.setPageOrientation(def_.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const double m = def_.page.margin;
    device.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

int PreparedReport::pageCount(QPagedPaintDevice& device, core::Progress* progress) const
{
    ReportLayout layout(*this, device);
    layout.advance(std::numeric_limits<int>::max(), -1, progress);
    return layout.pagesKnown();
}

namespace {

// Draws every page of a complete layout on the device with one painter. A drawing cancelled or
// failed halfway on a printer aborts the printer's job. A printer that cannot withdraw a job once
// it has begun (its abort() refused, as Qt's PDF and CUPS print engines refuse it) is given the
// rest of the pages after a Cancel instead: it prints the whole report, never a part of it.
void drawAllOn(const ReportLayout& layout, QPagedPaintDevice& device, core::Progress* progress)
{
    QPainter painter;
    if (!painter.begin(&device)) throw core::Error(QStringLiteral("The report could not be drawn on the printer."));
    auto* printer = dynamic_cast<QPrinter*>(&device);
    // The work's progress, and the page it was last told of (begun on the device, nothing on it).
    struct Pages : core::Progress {
        core::Progress* work = nullptr;
        int page = 1;
        void step(const QString& what, qint64 done, qint64 total) override
        {
            page = int(done) + 1;
            if (work) work->step(what, done, total);
        }
    } pages;
    pages.work = progress;
    try {
        layout.drawAll(painter, device, &pages);
    } catch (const core::Cancelled&) {
        if (printer && printer->outputFormat() == QPrinter::NativeFormat && !printer->abort()) {
            for (int n = pages.page; n <= layout.pagesKnown(); ++n) {
                if (n > pages.page) device.newPage();
                layout.drawPage(n, painter);
            }
        }
        painter.end();
        throw;
    } catch (...) {
        if (printer) printer->abort();
        painter.end();
        throw;
    }
    painter.end();
}

// A PDF file written by `render` on a writer set up as every report's PDF is, under a name of its
// own beside the chosen one until complete (FileBeside).
void pdfFile(const PreparedReport& report, const QString& path, const std::function<void(QPdfWriter&)>& render)
{
    FileBeside target(path);
    {
        QPdfWriter writer(&target.file());
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(PageDpi);
        writer.setTitle(report.context().title);
        writer.setCreator(QStringLiteral("korvana"));
        report.setUpPage(writer);
        render(writer);
    }
    target.complete();
}

}  // namespace

void PreparedReport::render(QPagedPaintDevice& device, core::Progress* progress, std::shared_ptr<RowCursor> rows) const
{
    // One pass lays the pages out and counts them (nothing drawn), the second draws them.
    ReportLayout layout(*this, device, std::move(rows));
    layout.advance(std::numeric_limits<int>::max(), -1, progress);
    drawAllOn(layout, device, progress);
}

void PreparedReport::render(QPagedPaintDevice& device, const ReportLayout& laidOut, core::Progress* progress) const
{
    if (!laidOut.complete()) throw core::Error(QStringLiteral("The report's pages are not all laid out."));
    // Another paper (or orientation, margins, resolution) breaks the pages elsewhere.
    if (!laidOut.fits(device)) {
        render(device, progress, laidOut.rows());
        return;
    }
    drawAllOn(laidOut, device, progress);
}

void PreparedReport::writePdf(const QString& path, core::Progress* progress, std::shared_ptr<RowCursor> rows) const
{
    pdfFile(*this, path, [&](QPdfWriter& writer) { render(writer, progress, std::move(rows)); });
}

void PreparedReport::writePdf(const QString& path, const ReportLayout& laidOut, core::Progress* progress) const
{
    pdfFile(*this, path, [&](QPdfWriter& writer) { render(writer, laidOut, progress); });
}

FileBeside::FileBeside(const QString& path) : path_(path)
{
    const QFileInfo info(path);
    file_ = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                             QStringLiteral(".XXXXXX"));
    if (!file_->open())
        throw core::Error(QStringLiteral("The PDF file \"%1\" cannot be written: %2").arg(path, file_->errorString()));
}

FileBeside::~FileBeside() = default;

QFile& FileBeside::file() { return *file_; }

QString FileBeside::writtenName() const { return file_->fileName(); }

void FileBeside::complete()
{
    if (!file_->flush() || file_->error() != QFileDevice::NoError)
        throw core::Error(QStringLiteral("The PDF file \"%1\" cannot be written: %2").arg(path_, file_->errorString()));
    file_->close();
    // A new file keeps the written file's permissions, its owner's only; a file written over
    // keeps the permissions its owner gave it.
    if (QFileInfo::exists(path_)) QFile::setPermissions(file_->fileName(), QFile::permissions(path_));
    // Renaming over an earlier file of the name replaces it in one step.
    if (std::rename(QFile::encodeName(file_->fileName()).constData(),
                    QFile::encodeName(QFileInfo(path_).absoluteFilePath()).constData()) != 0) {
        // The system's reason: another user's file in a shared folder, a folder of the name, ...
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        throw core::Error(QStringLiteral("The PDF file \"%1\" cannot be written: %2").arg(path_, why));
    }
    file_->setAutoRemove(false);
}

}  // namespace reports
