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
    // the row's texts. The grid is repainted once, when every row stands, with its columns
    // fitted (fitColumns).
    void setNumberedRows(const QList<QStringList>& rows);
    // The column's width as the window lays it out, in pixels; 0 hides the column (its texts
    // stay). Fitting never makes a column narrower than this unless the grid lacks the room.
    void setColWidth(int col, int width);
    // Sizes the shown columns to what they hold, heading included, within the grid's width:
    // each takes its laid-out width or its widest text, whichever is more. When that is more
    // than the grid has, the columns first give back what they have beyond their texts, then
    // the widest texts are shortened (never below their heading, and a column of numbers never
    // below its numbers). Runs again whenever the grid changes size.
    void fitColumns();
    // The selected data row (1-based), or 0 when none is selected.
    int currentRow() const;
    void clear();

    QTableWidget* table() const { return t_; }

private:
    QTableWidget* t_;
};

}  // namespace ui
