/*
 * Runs the item category window: a code box and a name box over a grid of every category in code
 * order, all backed by one CategoryStore. Add draws the next free code; a double-click on a grid
 * row loads that row's code for editing. Any change to the code box looks the code up, which
 * refreshes the stored name and version. Save adds the category when loadedCode_ is empty and
 * renames it otherwise, and delete only works on a loaded code. Every action returns early if the
 * store could not be created in the constructor.
 */
#include "trade/CategoryWindow.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "trade/Catalogue.h"

#include "ui/Widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace trade {
namespace {
constexpr int GroupNameMaxLength = 50;
}

c01frmGroup::c01frmGroup(ui::Env& env, QWidget* parent) : ui::RecordListWindow(env, parent)
{
    QGridLayout* fields =
        beginFrame(QStringLiteral("c01frmGroup"), QStringLiteral("Item Category"), QStringLiteral("Item Category"));
    Label1->setObjectName(QStringLiteral("Label37"));
    lblComName->setObjectName(QStringLiteral("lblCompanyName"));
    lblCode = ui::label(this, "lblCode", QStringLiteral("Code"));
    txtCode = ui::box(this, "txtCode", 8);
    lblGroupName = ui::label(this, "lblGroupName", QStringLiteral("Category"));
    txtGroupName = ui::box(this, "txtGroupName", GroupNameMaxLength);
    fields->addWidget(lblCode, 0, 0);
    fields->addWidget(txtCode, 0, 1);
    fields->addWidget(lblGroupName, 1, 0);
    fields->addWidget(txtGroupName, 1, 1);
    endFrame(QString());
    GridList1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // The sort options are hidden because fillGrid always lists the categories in code order.
    ui::hideAll({sort.optcodeasc, sort.optcodeDesc, sort.optNameAsc, sort.optNameDesc});
    // The code box is never enabled here, so a code comes only from nextCode() or a grid row; add
    // and edit enable just the name box.
    ui::setEnabledAll({txtCode, txtGroupName}, false);
    new ui::FocusHighlight(this, {txtGroupName});

    // This fires on every setText and clear too, so add, edit and backToIdle all reload or reset
    // the name and version through codeChanged.
    connect(txtCode, &QLineEdit::textChanged, this, [this] { guarded([this] { codeChanged(); }); });
    connect(txtGroupName, &QLineEdit::textChanged, this, [this] { ButtonEna(); });
    keys().enterRuns(txtGroupName, [this] {
        if (!txtGroupName->text().isEmpty() && cmdSave->isEnabled()) cmdSave->setFocus();
    });

    // If creating the store fails, categories_ stays null and the grid keeps only its header row.
    guarded([this] {
        applyTheme();
        formatGrid({QString(), QStringLiteral("Code"), QStringLiteral("Category")}, {500, 800, 3500});
        categories_ = std::make_unique<CategoryStore>(state().db());
        fillGrid();
    });
}

c01frmGroup::~c01frmGroup() = default;

// Save is enabled only while both boxes are non-empty.
void c01frmGroup::ButtonEna() { cmdSave->setEnabled(!txtCode->text().isEmpty() && !txtGroupName->text().isEmpty()); }

void c01frmGroup::fillGrid()
{
    grid().setRows(1);
    if (!categories_) return;
    const QList<Category> rows = categories_->list();
    QList<QStringList> cells;
    for (const Category& c : rows) cells.append({c.code, c.name});
    grid().setNumberedRows(cells);
    fitGridColumns();
}

void c01frmGroup::codeChanged()
{
    // A code that is not stored, such as a fresh "005" from add(), gives an empty name and version
    // and clears the name box.
    const std::optional<Category> row =
        (categories_ && !txtCode->text().isEmpty()) ? categories_->find(txtCode->text()) : std::nullopt;
    StoredGroupName = row ? row->name : QString();
    // This version is what rename() and remove() compare against the stored row to refuse a stale
    // edit.
    loadedVersion_ = row ? row->version : QByteArray();
    txtGroupName->setText(StoredGroupName);
    ButtonEna();
}

void c01frmGroup::add()
{
    if (!categories_) return;
    QString code;
    if (refused([&] { code = categories_->nextCode(); })) return;
    // An empty loadedCode_ marks a new category, so save() calls add() rather than rename().
    loadedCode_.clear();
    txtCode->setText(code);
    txtGroupName->setEnabled(true);
    txtGroupName->setFocus();
    cmdAdd->setEnabled(false);
    cmdCancel->setEnabled(true);
    GridList1->setEnabled(false);
}

void c01frmGroup::editCurrentRow()
{
    if (!categories_) return;
    const int row = pickedRecordRow();
    // Row 0 is the header; column 1 holds the code and column 2 the name.
    if (row == 0 || !confirmEdit(grid().text(row, 2))) return;
    loadedCode_ = grid().text(row, 1);
    txtCode->setText(loadedCode_);
    txtGroupName->setEnabled(true);
    cmdAdd->setEnabled(false);
    cmdCancel->setEnabled(true);
    cmdDelete->setEnabled(true);
    GridList1->setEnabled(false);
    txtGroupName->setFocus();
}

void c01frmGroup::save()
{
    // A name is taken as names are stored (core::nameText): the store refuses blanks and invisible
    // characters alone, saying so.
    if (!categories_ || txtCode->text().isEmpty() || txtGroupName->text().isEmpty()) return;
    // A new category is added (its code drawn again if another user took it meanwhile); an
    // edited one is renamed with its items in one transaction.
    const bool failed = refusedOverStored(
        [&] {
            if (loadedCode_.isEmpty()) categories_->add(txtCode->text(), txtGroupName->text());
            else categories_->rename(loadedCode_, txtGroupName->text(), loadedVersion_);
        },
        [this] { reshowStored(); });
    if (failed) return;
    fillGrid();
    backToIdle();
}

void c01frmGroup::reshowStored()
{
    // Another user changed or removed the category meanwhile: the box shows its name as stored
    // now (the edit goes on from there), or the window leaves an edit of a category that is gone.
    fillGrid();
    codeChanged();
    if (StoredGroupName.isEmpty()) backToIdle();
}

void c01frmGroup::deleteRecord()
{
    if (!categories_ || loadedCode_.isEmpty()) return;
    // The category loaded by the double-click, under its stored name.
    const std::optional<Category> row = categories_->find(loadedCode_);
    // When the category is already gone, the name loaded earlier is shown and the in-use check is
    // skipped.
    const QString name = row ? row->name : StoredGroupName;
    const QString refusal = QStringLiteral("You cannot Delete '%1' because it is declared as a Unit.").arg(name);
    bool deleted = false;
    if (!whileStillStored(
            [&] {
                deleted =
                    deleteUnlessInUse(row && categories_->inUse(loadedCode_), refusal,
                                      QStringLiteral("Are you Sure, You want to Delete '%1' Category ?").arg(name), [&] {
                                          // Only InUse counts as refused, so a Gone result still
                                          // ends the edit as deleted.
                                          return categories_->remove(loadedCode_, loadedVersion_) != CategoryStore::Delete::InUse;
                                      });
            },
            [this] { reshowStored(); }) ||
        !deleted)
        return;
    fillGrid();
    backToIdle();
}

void c01frmGroup::cancel() { backToIdle(); }

void c01frmGroup::backToIdle()
{
    // Clearing loadedCode_ before the code box matters: the clear triggers codeChanged, which also
    // resets StoredGroupName and loadedVersion_.
    loadedCode_.clear();
    txtCode->clear();
    txtGroupName->clear();
    cmdAdd->setEnabled(true);
    cmdCancel->setEnabled(false);
    cmdDelete->setEnabled(false);
    GridList1->setEnabled(true);
    cmdAdd->setFocus();
}

}  // namespace trade
