/*
 * Wraps a QTableWidget so that rows are addressed from 1, with row 0 reading and writing the
 * header texts. A hidden helper object, parented to the table, keeps each column's laid-out width
 * and refits the shown columns whenever the table is resized or shown. setColWidth records
 * laid-out widths there, setNumberedRows fills the rows and then fits, and fit widens each column
 * to its text or laid-out width and shrinks the widest ones when the viewport lacks room.
 */
#include "ui/Grid.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace ui {

// Integer division truncates: 1440 twips give 96 pixels, 20 twips give 1.
int twipsToPixels(int twips) { return twips / 15; }

namespace {

// What a grid keeps beyond its table: the laid-out column widths, and the fitting again when the
// table changes size. A Grid is made where it is used; this lives with the table.
class ColumnFit : public QObject {
public:
    explicit ColumnFit(QTableWidget* table) : QObject(table), t_(table)
    {
        setObjectName(QStringLiteral("korvanaColumnFit"));
        t_->installEventFilter(this);
    }

    static ColumnFit& of(QTableWidget* table)
    {
        // Found by object name among direct children, so every Grid made over the same table
        // shares one ColumnFit; a new one is owned by the table and dies with it.
        auto* found = table->findChild<ColumnFit*>(QStringLiteral("korvanaColumnFit"), Qt::FindDirectChildrenOnly);
        return found ? *found : *new ColumnFit(table);
    }

    QHash<int, int> laidOut;

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == t_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) fit();
        // The event is never consumed: the table still handles its own resize and show.
        return QObject::eventFilter(watched, event);
    }

private:
    // True when every text of the column reads as a number (amounts, quantities, running numbers).
    bool numbers(int col) const
    {
        const QLocale c = QLocale::c();
        bool any = false;
        for (int r = 0; r < t_->rowCount(); ++r) {
            const QTableWidgetItem* item = t_->item(r, col);
            const QString text = item ? item->text().trimmed() : QString();
            // Empty cells neither count for nor against numbers, so a column with no text at all
            // is not a number column.
            if (text.isEmpty()) continue;
            bool ok = false;
            // Thousands commas are removed first, so "1,234.50" reads as a number in the C locale.
            c.toDouble(QString(text).remove(u','), &ok);
            if (!ok) return false;
            any = true;
        }
        return any;
    }

    QTableWidget* t_;
    bool fitting_ = false;
};

void ColumnFit::fit()
{
    // Stops fit from running again inside itself while it is setting widths.
    if (fitting_) return;
    fitting_ = true;
    struct Column {
        int index, want, text, floor;
    };
    std::vector<Column> columns;
    QHeaderView* header = t_->horizontalHeader();
    for (int c = 0; c < t_->columnCount(); ++c) {
        if (t_->isColumnHidden(c)) continue;
        const int heading = header->isHidden() ? 0 : header->sectionSizeHint(c);
        const int text = std::max(heading, static_cast<const QAbstractItemView*>(t_)->sizeHintForColumn(c));
        const int want = std::max(text, laidOut.value(c, 0));
        // The floor is how far shrinking may go: a number column keeps its widest text, any other
        // column keeps the narrower of its text and its heading.
        columns.push_back({c, want, text, numbers(c) ? text : std::min(text, heading)});
    }
    // The room the grid has: its viewport, less the vertical scroll bar its rows are about to need.
    int room = 0;
    // A hidden table leaves room at 0, so every column simply takes its wanted width.
    if (t_->isVisible()) {
        room = t_->viewport()->width();
        const bool needsBar = t_->verticalHeader()->length() > t_->viewport()->height();
        if (needsBar && !t_->verticalScrollBar()->isVisible()) room -= t_->verticalScrollBar()->sizeHint().width();
    }
    int total = 0;
    for (const Column& col : columns) total += col.want;
    if (room > 0 && total > room) {
        // First what each column has beyond its text, then the widest texts, a pixel at a time
        // from the widest column down to the next.
        int excess = total - room;
        for (Column& col : columns) {
            const int back = std::min(excess, col.want - col.text);
            col.want -= back;
            excess -= back;
        }
        while (excess > 0) {
            Column* widest = nullptr;
            for (Column& col : columns)
                if (col.want > col.floor && (!widest || col.want > widest->want)) widest = &col;
            // Every column is at its floor; the total then stays wider than the room.
            if (!widest) break;
            --widest->want;
            --excess;
        }
    }
    for (const Column& col : columns)
        if (t_->columnWidth(col.index) != col.want) t_->setColumnWidth(col.index, col.want);
    fitting_ = false;
}

}  // namespace

Grid::Grid(QTableWidget* table) : t_(table)
{
    t_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t_->setSelectionBehavior(QAbstractItemView::SelectRows);
    t_->setSelectionMode(QAbstractItemView::SingleSelection);
    t_->verticalHeader()->setVisible(false);
    ColumnFit::of(t_);
}

// The count includes the header row, so 0 or 1 both leave no data rows.
void Grid::setRows(int rows) { t_->setRowCount(std::max(rows, 1) - 1); }

int Grid::rows() const { return t_->rowCount() + 1; }

void Grid::setCols(int cols)
{
    t_->setColumnCount(cols);
    for (int c = 0; c < cols; ++c)
        if (!t_->horizontalHeaderItem(c)) t_->setHorizontalHeaderItem(c, new QTableWidgetItem());
}

int Grid::cols() const { return t_->columnCount(); }

void Grid::setText(int row, int col, const QString& text)
{
    if (col >= t_->columnCount()) setCols(col + 1);
    if (row == 0) {
        t_->horizontalHeaderItem(col)->setText(text);
        return;
    }
    // Writing past the last data row adds rows up to it.
    if (row > t_->rowCount()) t_->setRowCount(row);
    QTableWidgetItem* item = t_->item(row - 1, col);
    if (!item) {
        item = new QTableWidgetItem();
        t_->setItem(row - 1, col, item);
    }
    item->setText(text);
}

QString Grid::text(int row, int col) const
{
    if (row == 0) {
        const QTableWidgetItem* h = t_->horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* item = t_->item(row - 1, col);
    return item ? item->text() : QString();
}

void Grid::setColWidth(int col, int width)
{
    if (col >= t_->columnCount()) setCols(col + 1);
    // Width 0 hides the column; fit skips hidden columns, so their texts keep whatever width they
    // had.
    t_->setColumnHidden(col, width == 0);
    ColumnFit::of(t_).laidOut.insert(col, width);
    if (width > 0) t_->setColumnWidth(col, width);
}

void Grid::fitColumns() { ColumnFit::of(t_).fit(); }

int Grid::currentRow() const
{
    const int r = t_->currentRow();
    // Qt gives -1 for no current row, which maps to 0.
    return r < 0 ? 0 : r + 1;
}

void Grid::setNumberedRows(const QList<QStringList>& rows)
{
    // The previous update state is restored at the end, so a caller that already disabled updates
    // keeps them off.
    const bool updating = t_->updatesEnabled();
    t_->setUpdatesEnabled(false);
    // The extra 1 is the header row; rows left from an earlier fill beyond the new count are
    // dropped.
    setRows(static_cast<int>(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        setText(i + 1, 0, QString::number(i + 1));
        for (int c = 0; c < rows[i].size(); ++c) setText(i + 1, c + 1, rows[i][c]);
    }
    fitColumns();
    t_->setUpdatesEnabled(updating);
}

// Only data rows go; columns, headers and laid-out widths stay.
void Grid::clear() { t_->setRowCount(0); }

}  // namespace ui
