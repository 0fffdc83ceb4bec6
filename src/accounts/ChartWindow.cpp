/*
 * Builds the frame that the chart-of-accounts windows share. beginFrame lays out the themed title
 * area and the company name, then returns a grid for the window's own fields. The caller fills
 * that grid before endFrame appends the sort row, the list grid and the Add, Save, Delete, Cancel
 * and Exit buttons to the same outer layout, so beginFrame must run first. Clicks and a grid
 * double-click call the window's add, save, deleteRecord, cancel and editCurrentRow through
 * guarded, and a sort change refills the list through fillGrid.
 */
#include "accounts/ChartWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounts {

ChartWindow::ChartWindow(ui::Env& env, QWidget* parent) : ui::Form(env, parent) {}

QGridLayout* ChartWindow::beginFrame(const QString& windowName, const QString& caption, const QString& title)
{
    setObjectName(windowName);
    setWindowTitle(caption);
    outer_ = new QVBoxLayout(this);
    theme.create(this, title);
    outer_->addWidget(theme.Label26);
    outer_->addWidget(theme.Label1);
    outer_->addWidget(theme.Shape2);
    lblComName = makeLabel(this, "lblComName", QStringLiteral("Company Name"));
    outer_->addWidget(lblComName);
    auto* fields = new QGridLayout;
    outer_->addLayout(fields);
    return fields;
}

void ChartWindow::endFrame(const QString& exitTip)
{
    outer_->addWidget(theme.Shape4);
    auto* sortRow = new QGridLayout;
    outer_->addLayout(sortRow);
    // A change of sort order reloads the list through the window's own fillGrid.
    sort.create(this, sortRow, 0, [this] { guarded([this] { fillGrid(); }); });
    GridList1 = named<QTableWidget>(this, "GridList1");
    grid_ = std::make_unique<ui::Grid>(GridList1);
    outer_->addWidget(GridList1);
    outer_->addWidget(theme.Shape5);

    auto* buttons = new QHBoxLayout;
    outer_->addLayout(buttons);
    cmdAdd = makeButton(this, "cmdAdd", QStringLiteral("&Add"), QStringLiteral("To Add"));
    cmdSave = makeButton(this, "cmdSave", QStringLiteral("&Save"), QStringLiteral("To Save "));
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("&Delete"), QStringLiteral("To Remove"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("To Cancel"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("E&xit"), exitTip);
    for (QPushButton* b : {cmdAdd, cmdSave, cmdDelete, cmdCancel, cmdExit}) buttons->addWidget(b);
    // Only Add and Exit start enabled; the window turns the others on once a record is in the
    // boxes.
    setEnabledAll({cmdSave, cmdDelete, cmdCancel}, false);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { add(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteRecord(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
    // Exit is the one button not run through guarded.
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    connect(GridList1, &QTableWidget::cellDoubleClicked, this, [this] { guarded([this] { editCurrentRow(); }); });
    // Room for the list: the grid takes what the fields leave.
    resize(std::max(760, sizeHint().width()), std::max(640, sizeHint().height()));
}

void ChartWindow::applyTheme()
{
    theme.apply(*this);
    showCompanyName(lblComName);
}

void ChartWindow::formatGrid(const QStringList& headers, const QList<int>& widthsInTwips)
{
    grid_->setCols(headers.size());
    for (int c = 0; c < headers.size(); ++c) {
        grid_->setText(0, c, headers[c]);
        // A missing width gives value(c) == 0, so that column starts with no width.
        grid_->setColWidth(c, twipsToPixels(widthsInTwips.value(c)));
    }
    // Only the header row is left; fillGrid adds the data rows.
    grid_->setRows(1);
}

void ChartWindow::fitGridColumns()
{
    for (int c = 0; c < GridList1->columnCount(); ++c) {
        if (GridList1->isColumnHidden(c)) continue;
        const int set = GridList1->columnWidth(c);
        GridList1->resizeColumnToContents(c);
        // The width set by formatGrid is kept as a minimum: a column grows to fit its contents but
        // never shrinks below it.
        if (GridList1->columnWidth(c) < set) GridList1->setColumnWidth(c, set);
    }
}

void ChartWindow::setRecordButtons(bool flag)
{
    setEnabledAll({cmdSave, cmdDelete, cmdCancel}, flag);
    // Exit is disabled whenever the record buttons are on, so an open add or edit has to be saved,
    // deleted or cancelled first.
    cmdExit->setEnabled(!flag);
}

}  // namespace accounts
