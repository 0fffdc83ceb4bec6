/*
 * Builds the unit window and drives it. The constructor lays out the unit box, the grid and the
 * buttons, hides the controls the window never uses, and fills the grid from a UnitStore opened on
 * the company database. Picking a grid row reads that unit again and keeps its stored version.
 * Save and Delete pass that version back to the store, and when whileStillStored refuses the step,
 * reshowStored shows the rows as they are now. After a save or a delete the box is cleared and the
 * grid refilled.
 */
#include "trade/UnitWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "core/TextHelpers.h"
#include "trade/Catalogue.h"
#include "ui/LengthLimit.h"
#include "ui/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace trade {
namespace {

constexpr int UnitMaxLength = 50;
}  // namespace

c00frmUnit::c00frmUnit(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("c00frmUnit"));
    setWindowTitle(QStringLiteral("Unit"));
    auto* outer = new QVBoxLayout(this);
    Frame1 = ui::named<QGroupBox>(this, "Frame1");
    outer->addWidget(Frame1);
    auto* frame = new QVBoxLayout(Frame1);

    Label3 = ui::named<QLabel>(Frame1, "Label3", QStringLiteral("Unit"));
    txtUnit = ui::named<QLineEdit>(Frame1, "txtUnit");
    ui::limitLength(txtUnit, UnitMaxLength);
    frame->addWidget(txtUnit);
    MSFlexGrid1 = ui::named<QTableWidget>(Frame1, "MSFlexGrid1");
    grid_ = std::make_unique<ui::Grid>(MSFlexGrid1);
    frame->addWidget(MSFlexGrid1);
    auto* buttons = new QHBoxLayout;
    frame->addLayout(buttons);
    cmdSave = ui::button(Frame1, "cmdSave", QStringLiteral("&Save"));
    cmdDelete = ui::button(Frame1, "cmdDelete", QStringLiteral("&Delete"));
    cmdExit = ui::button(Frame1, "cmdExit", QStringLiteral("E&xit"));
    for (QPushButton* b : {cmdSave, cmdDelete, cmdExit}) buttons->addWidget(b);

    Label1 = ui::named<QLabel>(Frame1, "Label1", QStringLiteral("Code"));
    Label2 = ui::named<QLabel>(Frame1, "Label2", QStringLiteral("Name"));
    optCash = ui::named<QRadioButton>(Frame1, "optCash", QStringLiteral("Cash"));
    optCheck = ui::named<QRadioButton>(Frame1, "optCheck", QStringLiteral("Check"));
    Text1 = ui::named<QLineEdit>(Frame1, "Text1");
    Text2 = ui::named<QLineEdit>(Frame1, "Text2");
    lblCompanyName = ui::named<QLabel>(this, "lblCompanyName");
    ui::hideAll({Label1, Label2, Label3, optCash, optCheck, Text1, Text2, lblCompanyName});
    // Both buttons start disabled; ButtonEna enables them once the box holds text.
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(false);
    resize(480, 440);

    connect(txtUnit, &QLineEdit::textChanged, this, [this] { ButtonEna(); });
    keys().enterRuns(txtUnit, [this] {
        // Enter moves to Save only when the box holds text; on an empty box the focus stays.
        if (!txtUnit->text().isEmpty()) cmdSave->setFocus();
    });
    // The table's row plus one is the row gridClicked expects, which ignores row 0 and rows past
    // the last one.
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row) { gridClicked(row + 1); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteUnit(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(nullptr, cmdExit);

    // FormatUnitGrid.
    grid_->setCols(2);
    grid_->setText(0, 0, QString());
    // Column 1 holds the unit names that gridClicked reads back.
    grid_->setText(0, 1, QStringLiteral("Unit"));
    grid_->setColWidth(0, ui::twipsToPixels(500));
    grid_->setColWidth(1, ui::twipsToPixels(5200));
    // When the store cannot be made, units_ stays null. FillUnitGrid, save and deleteUnit then do
    // nothing beyond showing the heading row.
    guarded([this] {
        units_ = std::make_unique<UnitStore>(state().db());
        FillUnitGrid();
    });
    showCompanyName(lblCompanyName);
}

c00frmUnit::~c00frmUnit() = default;

void c00frmUnit::ButtonEna()
{
    const bool any = !txtUnit->text().isEmpty();
    cmdSave->setEnabled(any);
    cmdDelete->setEnabled(any);
}

void c00frmUnit::FillUnitGrid()
{
    // Keeping one row drops every unit row before the refill.
    grid_->setRows(1);
    if (!units_) return;
    QList<QStringList> rows;
    for (const QString& unit : units_->list()) rows.append({unit});
    grid_->setNumberedRows(rows);
}

void c00frmUnit::gridClicked(int row)
{
    if (row <= 0 || row >= grid_->rows()) return;
    // The unit looked up again: the name shown and the version kept come from one read.
    loadedUnit_ = grid_->text(row, 1);
    loadedVersion_.clear();
    // find also fills loadedVersion_. A unit no longer stored gives an empty name, which empties
    // the box, and loadedVersion() then gives nothing.
    if (units_) loadedUnit_ = units_->find(loadedUnit_, loadedVersion_).value_or(QString());
    txtUnit->setText(loadedUnit_);
}

std::optional<QByteArray> c00frmUnit::loadedVersion() const
{
    // The names are compared by their keys. A retyped spelling with the picked unit's key still
    // carries its version, while another key counts as a new unit.
    if (loadedUnit_.isEmpty() || core::nameKey(txtUnit->text()) != core::nameKey(loadedUnit_)) return std::nullopt;
    return loadedVersion_;
}

void c00frmUnit::reshowStored()
{
    FillUnitGrid();
    // After the refill, the picked unit is read again; if it is gone, the box is emptied.
    loadedUnit_ = units_->find(loadedUnit_, loadedVersion_).value_or(QString());
    txtUnit->setText(loadedUnit_);
}

void c00frmUnit::save()
{
    if (!units_ || txtUnit->text().isEmpty()) return;
    // When whileStillStored reports false, the box keeps what reshowStored put there and nothing
    // below runs.
    if (!whileStillStored([this] { units_->save(txtUnit->text(), loadedVersion()); }, [this] { reshowStored(); })) return;
    // Cleared so that the next name typed is saved as a new unit, without a version.
    loadedUnit_.clear();
    FillUnitGrid();
    txtUnit->clear();
    txtUnit->setFocus();
}

void c00frmUnit::deleteUnit()
{
    if (!units_ || txtUnit->text().isEmpty()) return;
    const QString unit = txtUnit->text();
    const QString refusal = QStringLiteral("You cannot Delete '%1' because it is declared as a Unit.").arg(unit);
    // The check runs again with the delete: an item may have taken the unit meanwhile.
    const std::optional<QByteArray> loaded = loadedVersion();
    bool deleted = false;
    if (!whileStillStored(
            [&] {
                // If remove reports InUse because an item took the unit after the check, deleted
                // stays false and the box is left as it is.
                deleted = deleteUnlessInUse(units_->inUse(unit), refusal,
                                            QStringLiteral("Are you Sure, You want to Delete this Category ?"),
                                            [&] { return units_->remove(unit, loaded) != UnitStore::Delete::InUse; });
            },
            [this] { reshowStored(); }) ||
        !deleted)
        return;
    loadedUnit_.clear();
    txtUnit->clear();
    FillUnitGrid();
    txtUnit->setFocus();
}

}  // namespace trade
