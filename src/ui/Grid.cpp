#include "ui/Grid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace ui {

int twipsToPixels(int twips) { return twips / 15; }

Grid::Grid(QTableWidget* table) : t_(table)
{
    t_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t_->setSelectionBehavior(QAbstractItemView::SelectRows);
    t_->setSelectionMode(QAbstractItemView::SingleSelection);
    t_->verticalHeader()->setVisible(false);
}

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
    t_->setColumnHidden(col, width == 0);
    if (width > 0) t_->setColumnWidth(col, width);
}

int Grid::currentRow() const
{
    const int r = t_->currentRow();
    return r < 0 ? 0 : r + 1;
}

void Grid::setNumberedRows(const QList<QStringList>& rows)
{
    const bool updating = t_->updatesEnabled();
    t_->setUpdatesEnabled(false);
    setRows(static_cast<int>(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        setText(i + 1, 0, QString::number(i + 1));
        for (int c = 0; c < rows[i].size(); ++c) setText(i + 1, c + 1, rows[i][c]);
    }
    t_->setUpdatesEnabled(updating);
}

void Grid::clear() { t_->setRowCount(0); }

}  // namespace ui
