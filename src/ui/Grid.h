#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace ui {

// Widths the grids are given in twips; the screen takes pixels.
int twipsToPixels(int twips);

// Row/column access to a list grid the way the windows use it: row 0 is the header row,
// data rows count from 1; a column of width 0 is a hidden column that still holds its text.
class Grid {
public:
    explicit Grid(QTableWidget* table);

    // Total rows including the header row (at least 1).
    void setRows(int rows);
    int rows() const;
    void setCols(int cols);
    int cols() const;

    // Row 0 reads and writes the header texts.
    void setText(int row, int col, const QString& text);
    QString text(int row, int col) const;
    // The data rows, and no others: row n (from 1) holds its running number n in column 0, then
    // the row's texts. The grid is repainted once, when every row stands.
    void setNumberedRows(const QList<QStringList>& rows);
    void setColWidth(int col, int width);
    // The selected data row (1-based), or 0 when none is selected.
    int currentRow() const;
    void clear();

    QTableWidget* table() const { return t_; }

private:
    QTableWidget* t_;
};

}  // namespace ui
