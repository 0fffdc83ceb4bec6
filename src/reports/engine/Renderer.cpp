// Draws a prepared report page by page: page header (and the report header on the first page),
// column headings, group headers, detail rows with running values, group footers with totals,
// the report footer and a page footer on every page. One pass counts the pages (of the report and
// of each document), so that "{pages}" and "{docPages}" are known, a second pass paints. Rows are
// streamed from the report's row source.
#include "core/DateText.h"
#include "core/Error.h"
#include "core/Money.h"
#include "reports/engine/ReportEngine.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <map>

namespace reports {

namespace {

// Millimetres of blank on each side of a cell's text: neighbouring cells stand at least twice
// this apart, so that two amounts (or an amount and a text) never touch.
constexpr double CellPad = 1.0;

class Renderer {
public:
    Renderer(const PreparedReport& report, QPagedPaintDevice& device, QPainter* painter, int pages,
             const std::vector<int>* documentPages = nullptr)
        : r_(report), def_(report.definition()), device_(device), p_(painter), pages_(pages), docPagesIn_(documentPages)
    {
        for (int g = 0; g < def_.groups.size() && docGroup_ < 0; ++g)
            if (def_.groups[g].document) docGroup_ = g;
        const QStringList& cols = report.rows().columns();
        for (int i = 0; i < cols.size(); ++i) index_.insert(cols[i].toLower(), i);
        dpi_ = device.logicalDpiY();
        const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
        width_ = area.width();
        height_ = area.height();
        base_ = QFont(QStringLiteral("DejaVu Sans"));
        base_.setPointSizeF(def_.page.fontSize);
        pad_ = !def_.page.padFormula.isEmpty() &&
               report.formulaValues().value(def_.formula(def_.page.padFormula)->name) == def_.page.padOn;

        double totalMm = 0;
        for (const Column& c : def_.columns) totalMm += c.width;
        const double scale = std::min(1.0, width_ / mm(totalMm));
        double x = 0;
        for (const Column& c : def_.columns) {
            colX_ << x;
            colW_ << mm(c.width) * scale;
            x += mm(c.width) * scale;
        }
        for (const Group& g : def_.groups) groupCol_ << colIndex(g.by);
        sums_.resize(def_.groups.size() + 1);
        counts_.resize(def_.groups.size() + 1);
        groupFirst_.resize(def_.groups.size());
        running_.resize(def_.columns.size());

        static const QRegularExpression sumRx(QStringLiteral("\\{sum:([^{}]*)\\}"));
        static const QRegularExpression calcRx(QStringLiteral("\\{calc:([^{}]*)\\}"));
        auto scan = [&](const QList<Line>& ls) {
            const auto want = [&](const QString& field) {
                const QString f = field.toLower();
                if (!extraSums_.contains(f)) extraSums_ << f;
            };
            for (const Line& l : ls) {
                for (auto it = sumRx.globalMatch(l.text); it.hasNext();) want(it.next().captured(1));
                for (auto it = calcRx.globalMatch(l.text); it.hasNext();)
                    for (const CalcTerm& t : parseCalc(it.next().captured(1)))
                        if (t.kind == CalcTerm::Kind::Sum) want(t.name);
            }
        };
        scan(def_.reportFooter);
        scan(def_.pageFooter);
        for (const Group& g : def_.groups) {
            scan(g.header);
            scan(g.footer);
        }
        // Columns that detail() sums already.
        for (const Column& c : def_.columns)
            if (c.part == Column::Part::Whole &&
                (c.format == Column::Format::Money || c.format == Column::Format::Integer || c.total))
                extraSums_.removeAll(c.field.toLower());
    }

    // Lays out (and paints, with a painter) every page; returns the number of pages.
    int run()
    {
        bool any = false;
        QVariantList previous;
        r_.rows().forEach([&](const QVariantList& row) {
            if (!any) {
                if (docGroup_ >= 0) beginDocument(row);
                startPage();
                for (int g = 0; g < def_.groups.size(); ++g) openGroup(g, row);
                any = true;
            } else {
                int changed = -1;
                for (int g = 0; g < def_.groups.size(); ++g) {
                    if (cell(previous, groupCol_[g]) != cell(row, groupCol_[g])) {
                        changed = g;
                        break;
                    }
                }
                if (changed >= 0) {
                    for (int g = static_cast<int>(def_.groups.size()) - 1; g >= changed; --g) closeGroup(g, previous);
                    for (int g = changed; g < def_.groups.size(); ++g) openGroup(g, row);
                }
            }
            detail(row);
            previous = row;
        });
        if (!any) {
            startPage();
            lines(def_.reportFooter, nullptr, sums_.size() - 1);
        } else {
            for (int g = static_cast<int>(def_.groups.size()) - 1; g >= 0; --g) closeGroup(g, previous);
            if (def_.grandTotals) totalsRow(static_cast<int>(sums_.size()) - 1, QStringLiteral("Grand Total"));
            lines(def_.reportFooter, &previous, sums_.size() - 1);
        }
        endPage();
        if (inDoc_) docPagesOut_.push_back(page_ - docStart_ + 1);
        return page_;
    }

    // Pages of each document, in order (after run()).
    const std::vector<int>& documentPages() const { return docPagesOut_; }

private:
    double mm(double v) const { return v * dpi_ / 25.4; }

    int colIndex(const QString& name) const { return index_.value(name.toLower(), -1); }
    static QVariant cell(const QVariantList& row, int i) { return i >= 0 && i < row.size() ? row[i] : QVariant(); }

    QFont font(double size, bool bold) const
    {
        QFont f = base_;
        if (size > 0) f.setPointSizeF(size);
        f.setBold(bold);
        return f;
    }
    // Font metrics per (size, bold), made once: measuring is most of the drawing time.
    const QFontMetricsF& metrics(const QFont& f) const
    {
        const auto key = std::make_pair(f.pointSizeF(), f.bold());
        auto it = metrics_.find(key);
        if (it == metrics_.end()) it = metrics_.emplace(key, QFontMetricsF(f, &device_)).first;
        return it->second;
    }
    double lineHeight(const QFont& f) const { return metrics(f).height() * 1.15; }

    bool conditionHolds(const Condition& c, const QVariantList* row) const
    {
        if (!formulaTestHolds(def_, c, r_.formulaValues())) return false;
        if (!c.when.isEmpty()) {
            if (!row) return false;
            const auto sel = conditions().value(c.when);
            if (sel && !sel->matches([&](const QString& col) { return cell(*row, colIndex(col)); })) return false;
        }
        return true;
    }

    const QHash<QString, std::shared_ptr<Selection>>& conditions() const { return r_.conditions(); }

    // The key of a column's sums: its field, or the field and the side it shows.
    static QString sumKey(const Column& c)
    {
        switch (c.part) {
        case Column::Part::Debit: return c.field.toLower() + QStringLiteral("#debit");
        case Column::Part::Credit: return c.field.toLower() + QStringLiteral("#credit");
        case Column::Part::Whole: break;
        }
        return c.field.toLower();
    }

    // The amount a column shows: the whole value, or its debit (positive) or credit (negative,
    // shown positive) side, zero on the other side.
    static core::Money shownAmount(const Column& c, const QVariant& v)
    {
        const core::Money m = core::Money::fromVariant(v);
        switch (c.part) {
        case Column::Part::Debit: return m.isNegative() || m.isZero() ? core::Money() : m;
        case Column::Part::Credit: return m.isNegative() ? -m : core::Money();
        case Column::Part::Whole: break;
        }
        return m;
    }

    QString formatValue(const Column& c, const QVariant& v) const
    {
        switch (c.format) {
        case Column::Format::Money: {
            if (c.part != Column::Part::Whole) {
                const core::Money m = shownAmount(c, v);
                return m.isZero() ? QString() : m.format(c.pattern);
            }
            const core::Money m = core::Money::fromVariant(v);
            if (c.blankZero && m.isZero()) return {};
            return m.format(c.pattern);
        }
        case Column::Format::Integer: return v.isNull() ? QString() : core::Money::fromVariant(v).format(u"0");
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
        const core::Money m = sums_[level].value(field.toLower());
        for (const Column& c : def_.columns)
            if (c.field.compare(field, Qt::CaseInsensitive) == 0 && c.format == Column::Format::Money) return m.format(c.pattern);
        return m.format(u"#,##0.00");
    }

    QString expand(const QString& text, const QVariantList* row, int level) const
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
            if (kind == u"title") out += r_.context().title;
            else if (kind == u"company") out += r_.context().company;
            else if (kind == u"user") out += r_.context().user;
            else if (kind == u"today") out += core::DateText::toShown(r_.context().today, u"dd-MMM-yyyy");
            else if (kind == u"page") out += QString::number(page_);
            else if (kind == u"pages") out += pages_ > 0 ? QString::number(pages_) : QString::number(page_);
            else if (kind == u"docPage") out += QString::number(inDoc_ ? page_ - docStart_ + 1 : page_);
            else if (kind == u"docPages") out += QString::number(documentPageCount());
            else if (kind == u"count") out += QString::number(counts_[level]);
            else if (kind == u"sum") out += sumText(arg, level);
            else if (kind == u"calc") out += calc(arg, row, level).format(u"#,##0.00");
            else if (kind == u"formula") {
                const FormulaField* f = def_.formula(arg);
                const QString v = r_.formulaValues().value(f->name);
                out += f->choices.value(v, v);
            } else if (kind == u"field" && row) {
                // {field:column} shows the value as its column does; {field:column:money|date|
                // integer|text} names the format, for values that are no column of the report.
                const qsizetype colon = arg.indexOf(u':');
                const QString name = colon < 0 ? arg : arg.left(colon);
                const QVariant v = cell(*row, colIndex(name));
                if (colon >= 0) {
                    Column as;
                    as.format = fieldFormat(arg.mid(colon + 1));
                    as.pattern = as.format == Column::Format::Date ? QStringLiteral("dd-MMM-yy") : QStringLiteral("#,##0.00");
                    out += formatValue(as, v);
                } else {
                    const Column* shown = nullptr;
                    for (const Column& c : def_.columns)
                        if (c.field.compare(name, Qt::CaseInsensitive) == 0) shown = &c;
                    out += shown ? formatValue(*shown, v) : v.toString();
                }
            }
        }
        out += text.mid(last);
        return out;
    }

    core::Money calc(const QString& text, const QVariantList* row, int level) const
    {
        core::Money total;
        for (const CalcTerm& t : parseCalc(text)) {
            core::Money v;
            switch (t.kind) {
            case CalcTerm::Kind::Sum: v = sums_[level].value(t.name.toLower()); break;
            case CalcTerm::Kind::Field: v = row ? core::Money::fromVariant(cell(*row, colIndex(t.name))) : core::Money(); break;
            case CalcTerm::Kind::Formula:
                v = core::Money::parseOrZero(r_.formulaValues().value(def_.formula(t.name)->name)).value_or(core::Money());
                break;
            case CalcTerm::Kind::Number: v = core::Money::parse(t.number).value_or(core::Money()); break;
            }
            total = t.minus ? total - v : total + v;
        }
        return total;
    }

    double footerHeight() const
    {
        if (footerHeight_ >= 0) return footerHeight_;
        double& h = footerHeight_;
        h = 0;
        for (const Line& l : def_.pageFooter)
            if (!(pad_ && l.letterhead)) h += lineHeight(font(l.size, l.bold));
        return h;
    }

    // A text wider than w is cut with "…"; a figure (`figure`) is never cut but drawn in a
    // smaller font that fits, down to half its size.
    void drawText(double x, double w, double h, const QFont& f, Qt::Alignment a, const QString& text, bool figure = false)
    {
        if (!p_ || text.isEmpty()) return;
        QFont font = f;
        for (double advance = metrics(font).horizontalAdvance(text);
             figure && advance > w && font.pointSizeF() > f.pointSizeF() / 2; advance = metrics(font).horizontalAdvance(text))
            font.setPointSizeF(std::max(f.pointSizeF() / 2, font.pointSizeF() * std::min(0.95, w / advance)));
        p_->setFont(font);
        const QFontMetricsF& fm = metrics(font);
        const QString shown = fm.horizontalAdvance(text) <= w ? text : fm.elidedText(text, Qt::ElideRight, w);
        p_->drawText(QRectF(x, y_, w, h), static_cast<int>(a | Qt::AlignVCenter), shown);
    }

    // The lines a text breaks into within the width w: at word boundaries, and inside a word
    // only where the word alone is wider than w. A line break in the text starts a new line.
    QStringList wrapped(const QString& text, const QFont& f, double w) const
    {
        if (!text.contains(u'\n') && metrics(f).horizontalAdvance(text) <= w) return {text};
        QString flowing = text;
        flowing.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(flowing, f, &device_);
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

    void rule(double thickness = 0.2)
    {
        if (!p_) return;
        QPen pen(Qt::black);
        pen.setWidthF(mm(thickness));
        p_->setPen(pen);
        p_->drawLine(QPointF(0, y_), QPointF(width_, y_));
    }

    // Makes room for h; starts a new page when the current one is full.
    void ensure(double h)
    {
        if (y_ + h > height_ - footerHeight() && y_ > top_ + 0.5) {
            endPage();
            startPage();
        }
    }

    void startPage()
    {
        if (page_ > 0 && p_) device_.newPage();
        ++page_;
        y_ = pad_ ? mm(def_.page.padSpace) : 0;
        if (p_) p_->setPen(Qt::black);
        const QVariantList* none = nullptr;
        if (page_ == 1) rawLines(def_.reportHeader, none, static_cast<int>(sums_.size()) - 1);
        rawLines(def_.pageHeader, none, static_cast<int>(sums_.size()) - 1);
        // The document's header block on each of its pages, above the column titles.
        if (inDoc_) rawLines(def_.groups[docGroup_].header, &docRow_, docGroup_);
        if (def_.columnHeadings) {
            const QFont f = font(0, true);
            const double h = lineHeight(f);
            y_ += mm(1);
            rule();
            for (int i = 0; i < def_.columns.size(); ++i)
                drawText(colX_[i] + mm(CellPad), colW_[i] - mm(2 * CellPad), h, f, def_.columns[i].align, def_.columns[i].title);
            y_ += h;
            rule();
            y_ += mm(1);
        }
        top_ = y_;
    }

    void endPage()
    {
        y_ = height_ - footerHeight();
        rawLines(def_.pageFooter, nullptr, static_cast<int>(sums_.size()) - 1);
    }

    // Band lines without page-break checks (page header and footer).
    void rawLines(const QList<Line>& ls, const QVariantList* row, int level)
    {
        for (const Line& l : ls) {
            if (pad_ && l.letterhead) continue;
            if (!conditionHolds(l.condition, row)) continue;
            const QFont f = font(l.size, l.bold);
            const double h = lineHeight(f);
            if (p_) p_->setPen(Qt::black);
            const QString text = expand(l.text, row, level);
            for (const QString& piece : l.wrap ? wrapped(text, f, width_) : QStringList{text}) {
                drawText(0, width_, h, f, l.align, piece);
                y_ += h;
            }
        }
    }

    void lines(const QList<Line>& ls, const QVariantList* row, qsizetype level)
    {
        for (const Line& l : ls) {
            if (pad_ && l.letterhead) continue;
            if (!conditionHolds(l.condition, row)) continue;
            const QFont f = font(l.size, l.bold);
            const double h = lineHeight(f);
            const QString text = expand(l.text, row, static_cast<int>(level));
            // A wrapped text may continue on the next page, line by line.
            for (const QString& piece : l.wrap ? wrapped(text, f, width_) : QStringList{text}) {
                ensure(h);
                if (p_) p_->setPen(Qt::black);
                drawText(0, width_, h, f, l.align, piece);
                y_ += h;
            }
        }
    }

    void beginDocument(const QVariantList& row)
    {
        docRow_ = row;
        inDoc_ = true;
        ++docIndex_;
        docStart_ = page_ + 1;
    }

    int documentPageCount() const
    {
        if (!inDoc_) return pages_ > 0 ? pages_ : page_;
        if (docPagesIn_ && docIndex_ < static_cast<int>(docPagesIn_->size())) return (*docPagesIn_)[size_t(docIndex_)];
        return page_ - docStart_ + 1;
    }

    void openGroup(int g, const QVariantList& row)
    {
        if (g == docGroup_ && !groupFirst_[g].isEmpty()) {
            // A document after the first ends the page of the one before and opens its own.
            endPage();
            docPagesOut_.push_back(page_ - docStart_ + 1);
            beginDocument(row);
            startPage();
        }
        if (g != docGroup_ && def_.groups[g].newPage && y_ > top_ + 0.5) {
            endPage();
            startPage();
        }
        sums_[g].clear();
        counts_[g] = 0;
        groupFirst_[g] = row;
        if (g == 0)
            for (int i = 0; i < def_.columns.size(); ++i)
                if (def_.columns[i].running.resetAtGroup) running_[i] = core::Money();
        // A document's header block is drawn by startPage(), on each of its pages.
        if (g != docGroup_) lines(def_.groups[g].header, &row, g);
    }

    // The height of the lines of a band that a row shows.
    // The height band lines take, a wrapped line with all the lines its text breaks into.
    double linesHeight(const QList<Line>& ls, const QVariantList* row, int level) const
    {
        double h = 0;
        for (const Line& l : ls) {
            if ((pad_ && l.letterhead) || !conditionHolds(l.condition, row)) continue;
            const QFont f = font(l.size, l.bold);
            const qsizetype n = l.wrap ? wrapped(expand(l.text, row, level), f, width_).size() : 1;
            h += double(n) * lineHeight(f);
        }
        return h;
    }

    void closeGroup(int g, const QVariantList& last)
    {
        Q_UNUSED(last);
        // A document's footer (its totals and signatures) stays together: when it does not fit
        // below the last line it starts the next page, under the document's header block.
        if (g == docGroup_) ensure(linesHeight(def_.groups[g].footer, &groupFirst_[g], g));
        lines(def_.groups[g].footer, &groupFirst_[g], g);
        if (def_.groups[g].totals) totalsRow(g, QString());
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
        const QFont f = font(0, true);
        const double h = lineHeight(f);
        ensure(h + mm(1));
        if (p_) {
            QPen pen(Qt::black);
            pen.setWidthF(mm(0.2));
            p_->setPen(pen);
            for (int i = 0; i < def_.columns.size(); ++i)
                if (def_.columns[i].total) p_->drawLine(QPointF(colX_[i] + mm(1), y_), QPointF(colX_[i] + colW_[i], y_));
        }
        y_ += mm(0.5);
        bool labelled = label.isEmpty();
        for (int i = 0; i < def_.columns.size(); ++i) {
            const Column& c = def_.columns[i];
            if (c.total) {
                const core::Money m = sums_[level].value(sumKey(c));
                drawText(colX_[i] + mm(CellPad), colW_[i] - mm(2 * CellPad), h, f, c.align,
                         c.format == Column::Format::Money ? m.format(c.pattern) : m.format(u"0"), true);
            } else if (!labelled) {
                // The label may run on over the columns up to the first total.
                int next = i + 1;
                while (next < def_.columns.size() && !def_.columns[next].total) ++next;
                const double end = next < def_.columns.size() ? colX_[next] : colX_[i] + colW_[i];
                drawText(colX_[i] + mm(CellPad), end - colX_[i] - mm(2 * CellPad), h, f, Qt::AlignLeft, label);
                labelled = true;
            }
        }
        y_ += h + mm(0.5);
    }

    void detail(const QVariantList& row)
    {
        bool bold = false;
        double indent = 0;
        QStringList blank;
        for (const RowStyle& s : def_.rowStyles) {
            if (!conditionHolds(s.condition, &row)) continue;
            bold = bold || s.bold;
            indent = std::max(indent, s.indent);
            blank << s.blank;
        }
        // Running values and totals.
        for (int i = 0; i < def_.columns.size(); ++i) {
            const Column& c = def_.columns[i];
            if (!c.isRunning) continue;
            for (const QString& a : c.running.add) running_[i] += core::Money::fromVariant(cell(row, colIndex(a)));
            for (const QString& s : c.running.subtract) running_[i] -= core::Money::fromVariant(cell(row, colIndex(s)));
        }
        for (auto& level : sums_) {
            for (int i = 0; i < def_.columns.size(); ++i) {
                const Column& c = def_.columns[i];
                if (c.field.isEmpty() || (c.format != Column::Format::Money && c.format != Column::Format::Integer && !c.total))
                    continue;
                level[sumKey(c)] += shownAmount(c, cell(row, colIndex(c.field)));
            }
            for (const QString& f : extraSums_) level[f] += core::Money::fromVariant(cell(row, colIndex(f)));
        }
        for (int& n : counts_) ++n;

        const QFont f = font(0, bold);
        const double h = lineHeight(f);
        // Each cell's lines: one, or as many as a wrapping column's text needs; the row is as
        // high as its tallest cell.
        QList<QStringList> cells;
        qsizetype rowLines = 1;
        for (int i = 0; i < def_.columns.size(); ++i) {
            const Column& c = def_.columns[i];
            const QString text = c.isRunning                                    ? running_[i].format(c.pattern)
                                 : blank.contains(c.field, Qt::CaseInsensitive) ? QString()
                                                                                : formatValue(c, cell(row, colIndex(c.field)));
            const double in = c.indentable ? mm(indent) : 0;
            cells << (c.wrap ? wrapped(text, f, colW_[i] - mm(2 * CellPad) - in) : QStringList{text});
            rowLines = std::max(rowLines, cells.back().size());
        }
        // A row is kept on one page unless it is higher than a whole page.
        const bool splits = double(rowLines) * h > height_ - footerHeight() - top_;
        if (!splits) ensure(double(rowLines) * h);
        for (qsizetype k = 0; k < rowLines; ++k) {
            if (splits) ensure(h);
            if (p_) p_->setPen(Qt::black);
            for (int i = 0; i < def_.columns.size(); ++i) {
                if (k >= cells[i].size()) continue;
                const Column& c = def_.columns[i];
                const double in = c.indentable ? mm(indent) : 0;
                const bool figure = c.isRunning || c.format == Column::Format::Money || c.format == Column::Format::Integer;
                drawText(colX_[i] + mm(CellPad) + in, colW_[i] - mm(2 * CellPad) - in, h, f, c.align, cells[i][k], figure);
            }
            y_ += h;
        }
    }

public:
    QStringList extraSums_;

private:
    const PreparedReport& r_;
    const ReportDefinition& def_;
    QPagedPaintDevice& device_;
    QPainter* p_;
    int pages_;
    const std::vector<int>* docPagesIn_;
    std::vector<int> docPagesOut_;
    int docGroup_ = -1;  // the group whose groups are documents, or none
    bool inDoc_ = false;
    int docIndex_ = -1;
    int docStart_ = 0;  // the page the current document began on
    QVariantList docRow_;
    int page_ = 0;
    double y_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    double dpi_ = 96;
    bool pad_ = false;
    QFont base_;
    mutable std::map<std::pair<double, bool>, QFontMetricsF> metrics_;
    mutable double footerHeight_ = -1;
    QHash<QString, int> index_;
    QList<double> colX_, colW_;
    QList<int> groupCol_;
    QList<QHash<QString, core::Money>> sums_;  // per group level, then the report (last)
    QList<int> counts_;
    QList<QVariantList> groupFirst_;
    QList<core::Money> running_;
};

}  // namespace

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

int PreparedReport::pageCount(QPagedPaintDevice& device) const
{
    Renderer counter(*this, device, nullptr, 0);
    return counter.run();
}

void PreparedReport::render(QPagedPaintDevice& device) const
{
    // First pass: count the pages (nothing drawn). Second pass: paint.
    Renderer counter(*this, device, nullptr, 0);
    const int pages = counter.run();
    QPainter painter;
    if (!painter.begin(&device)) throw core::Error(QStringLiteral("The report could not be drawn on the printer."));
    try {
        Renderer painterPass(*this, device, &painter, pages, &counter.documentPages());
        painterPass.run();
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
}

void PreparedReport::writePdf(const QString& path) const
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(ctx_.title);
    writer.setCreator(QStringLiteral("korvana"));
    setUpPage(writer);
    render(writer);
}

}  // namespace reports
