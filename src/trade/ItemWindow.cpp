/*
 * The item window lists the items of the category chosen in cboItem. It adds an item under the
 * next code of that category, edits a stored item, and deletes one that is not in use. Given a
 * pick request, it also serves as the modal item picker. The code box drives everything: whether
 * it is typed, filled by Quick Search or filled from a grid row, entry_ calls lookUpItem. That
 * call fills the boxes, and its apply records the loaded state that ButtonEna, readEntry, save and
 * deleteRecord read. When Save or Delete meets a change another user made meanwhile, reshowStored
 * reads the lists and the item again.
 */
#include "trade/ItemWindow.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/TextHelpers.h"
#include "trade/Catalogue.h"
#include "ui/PickList.h"

#include "ui/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace trade {
namespace {

// Each category entry holds its code as its item data and its name under NameRole; the items are
// listed by the name.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int ItemNameMaxLength = 50;
constexpr int NumberMaxLength = 20;

// Enter or Space on the focused grid row acts as a click (picker) or a double-click (edit).
class GridKeys : public QObject {
public:
    // The filter is parented to the grid, so it is destroyed along with the grid.
    GridKeys(QTableWidget* grid, c02frmNameItem* window) : QObject(grid), window_(window) { grid->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Any other key falls through to the grid's own handling.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        auto* grid = static_cast<QTableWidget*>(watched);
        if (grid->currentRow() < 0) return true;
        // The record grid counts its title row as row 0, so table row r is record row r + 1
        // (cellClicked below does the same).
        if (window_->picking()) window_->gridClicked(grid->currentRow() + 1);
        else window_->guarded([this] { window_->editCurrentRow(); });
        return true;
    }

private:
    c02frmNameItem* window_;
};

}  // namespace

c02frmNameItem::c02frmNameItem(ui::Env& env, QWidget* parent, std::optional<ItemPickRequest> pick)
    : ui::RecordListWindow(env, parent), pick_(std::move(pick))
{
    build();
    guarded([this] { load(); });
}

c02frmNameItem::~c02frmNameItem() = default;

void c02frmNameItem::build()
{
    QGridLayout* f = beginFrame(QStringLiteral("c02frmNameItem"), QStringLiteral("Item Name"), QStringLiteral("Item Name"));
    Label1->setObjectName(QStringLiteral("Label4"));
    lblComName->setObjectName(QStringLiteral("lblCompanyName"));

    lblCategory = ui::label(this, "lblCategory", QStringLiteral("Category"));
    cboItem = ui::named<QComboBox>(this, "cboItem");
    lblCode = ui::label(this, "lblCode", QStringLiteral("Item Code"));
    txtCode = ui::box(this, "txtCode", 12);
    lblItem = ui::label(this, "lblItem", QStringLiteral("Item"));
    txtItem = ui::box(this, "txtItem", ItemNameMaxLength);
    lblUnit = ui::label(this, "lblUnit", QStringLiteral("Unit"));
    cboUnit = ui::named<QComboBox>(this, "cboUnit");
    cmdUnit = ui::button(this, "cmdUnit", QStringLiteral("Create Unit"));
    lblOpStock = ui::label(this, "lblOpStock", QStringLiteral("Opening Stock"));
    txtOpStock = ui::box(this, "txtOpStock", NumberMaxLength);
    lblPP = ui::label(this, "lblPP", QStringLiteral("Purchase Price"));
    txtPP = ui::box(this, "txtPP", NumberMaxLength);
    lblSellAmo = ui::label(this, "lblSellAmo", QStringLiteral("Selling Price"));
    txtsellAmo = ui::box(this, "txtsellAmo", NumberMaxLength);
    lblReOrWar = ui::label(this, "lblReOrWar", QStringLiteral("Re-Order Warning"));
    txtReOrWar = ui::box(this, "txtReOrWar", NumberMaxLength);
    lblReOrSi = ui::label(this, "lblReOrSi", QStringLiteral("Re-Order Size"));
    txtReOrSi = ui::box(this, "txtReOrSi", NumberMaxLength);
    lblStockPrice = ui::label(this, "lblStockPrice", QStringLiteral("Stock Price"));
    txtStockPrice = ui::box(this, "txtStockPrice", NumberMaxLength);
    lblDis = ui::label(this, "lblDis", QStringLiteral("Discount"));
    txtDis = ui::box(this, "txtDis", NumberMaxLength);
    lblQs = ui::label(this, "lblQs", QStringLiteral("Quick Search [ Item Code ]"));
    txtSearch = ui::box(this, "txtSearch", 12);

    f->addWidget(lblCategory, 0, 0);
    f->addWidget(cboItem, 0, 1, 1, 3);
    f->addWidget(lblCode, 1, 0);
    f->addWidget(txtCode, 1, 1);
    f->addWidget(lblQs, 1, 2);
    f->addWidget(txtSearch, 1, 3);
    f->addWidget(lblItem, 2, 0);
    f->addWidget(txtItem, 2, 1, 1, 3);
    f->addWidget(lblUnit, 3, 0);
    f->addWidget(cboUnit, 3, 1);
    f->addWidget(cmdUnit, 3, 2);
    f->addWidget(lblOpStock, 4, 0);
    f->addWidget(txtOpStock, 4, 1);
    f->addWidget(lblPP, 4, 2);
    f->addWidget(txtPP, 4, 3);
    f->addWidget(lblSellAmo, 5, 0);
    f->addWidget(txtsellAmo, 5, 1);
    f->addWidget(lblReOrWar, 5, 2);
    f->addWidget(txtReOrWar, 5, 3);
    f->addWidget(lblReOrSi, 6, 0);
    f->addWidget(txtReOrSi, 6, 1);
    // The stock price and discount boxes stay hidden, yet lookUpItem fills them and readEntry
    // reads them, so a stored item's figures in them travel through Save.
    ui::hideAll({lblStockPrice, txtStockPrice, lblDis, txtDis});
    endFrame(QString());
    GridList1->setObjectName(QStringLiteral("MSFlexGrid1"));
    new GridKeys(GridList1, this);

    // Design state.
    ui::setEnabledAll({txtCode, txtItem, cboUnit, txtOpStock, txtPP, txtsellAmo, txtReOrWar, txtReOrSi, txtStockPrice, txtDis},
                      false);

    new ui::FocusHighlight(this, {txtItem, txtOpStock, txtPP, txtsellAmo, txtReOrWar, txtReOrSi});
    const QString numeric = QString::fromLatin1(Msg::NumericRequired);
    using N = ui::KeyRules::Numeric;
    using D = ui::KeyRules::SecondDot;
    // These rules act on keys as they are typed; readEntry checks each box's number again at Save.
    keys().numeric(txtOpStock, N(numeric, core::Style::Notice, D::Accept));
    keys().numeric(txtPP, N(numeric, core::Style::Notice, D::Drop));
    keys().numeric(txtsellAmo, N(numeric, core::Style::Notice, D::Drop));
    keys().numeric(txtReOrWar, N(numeric, core::Style::Notice, D::Accept));
    keys().numeric(txtReOrSi, N(numeric, core::Style::Notice, D::Accept));
    keys().numeric(txtStockPrice, N(numeric, core::Style::Notice, D::Accept));
    keys().numeric(txtDis, N(numeric, core::Style::Notice, D::Refuse));
    keys().enterMovesTo(cboItem, cmdAdd);
    keys().chain({txtItem, cboUnit, txtOpStock, txtPP, txtsellAmo, txtReOrWar, txtReOrSi});
    // Enter in the last box moves on to Save only when Save could act.
    keys().enterRuns(txtReOrSi, [this] {
        if (!txtItem->text().isEmpty() && cmdSave->isEnabled()) cmdSave->setFocus();
    });

    connect(txtCode, &QLineEdit::textChanged, this, [this] { guarded([this] { codeChanged(); }); });
    connect(txtItem, &QLineEdit::textChanged, this, [this] { ButtonEna(); });
    // The code box drives the other boxes: lookUpItem's proposal fills them for a stored code.
    entry_.watch(txtCode, {txtItem, cboUnit, txtOpStock, txtPP, txtsellAmo, txtReOrWar, txtReOrSi, txtStockPrice, txtDis},
                 [this](const QString& code, ui::Proposals::By) { return lookUpItem(code); });
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& t) { guarded([&] { quickSearch(t); }); });
    connect(cboItem, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { fillGrid(); }); });
    // A category the user picks while a stored item is in the boxes is the one its Save files it
    // under; otherwise the item keeps its own.
    connect(cboItem, &QComboBox::activated, this, [this] { categoryChosen_ = true; });
    connect(cmdUnit, &QPushButton::clicked, this, [this] { guarded([this] { createUnit(); }); });
    connect(GridList1, &QTableWidget::cellClicked, this, [this](int row) { gridClicked(row + 1); });
}

void c02frmNameItem::load()
{
    applyTheme();
    refillUnits();
    formatGrid(
        {QString(), QStringLiteral("Item Code"), QStringLiteral("Item Name"), QStringLiteral("Unit"), QStringLiteral("Price")},
        {500, 1000, 3500, 800, 0});
    // fillGrid returns early until items_ exists, so index changes made before this point list
    // nothing.
    categories_ = std::make_unique<CategoryStore>(state().db());
    items_ = std::make_unique<ItemStore>(state().db());
    fillCategories();
}

void c02frmNameItem::fillCategories()
{
    // The category chosen stays chosen while it is listed; the first one otherwise.
    const QString chosen = categoryCode();
    {
        // The blocker stops a grid refill at each change while the list is rebuilt; the one
        // fillGrid below does that work once.
        const QSignalBlocker block(cboItem);
        cboItem->clear();
        for (const Category& c : categories_->listByName()) {
            // The shown text is "name, code", for example "Cables, 003", with the code as the item
            // data.
            cboItem->addItem(c.name + QStringLiteral(", ") + c.code, c.code);
            cboItem->setItemData(cboItem->count() - 1, c.name, NameRole);
        }
        cboItem->setCurrentIndex(cboItem->count() > 0 ? 0 : -1);
        if (!chosen.isEmpty()) ui::selectCode(cboItem, chosen);
    }
    fillGrid();
}

QString c02frmNameItem::categoryName() const
{
    // With no category chosen the name is empty, and fillGrid lists no items.
    return cboItem->currentIndex() < 0 ? QString() : cboItem->currentData(NameRole).toString();
}

QString c02frmNameItem::categoryCode() const { return ui::pickedCode(cboItem); }

void c02frmNameItem::fillGrid()
{
    // Only the title row is left, so the grid is empty when there is no category or the category
    // has no items.
    grid().setRows(1);
    if (!items_ || cboItem->currentIndex() < 0) return;
    const QList<ItemListRow> rows = items_->listOf(categoryName(), sort.order());
    QList<QStringList> cells;
    for (const ItemListRow& r : rows) cells.append({r.code, r.name, r.unit, r.salePrice.toPlainString()});
    grid().setNumberedRows(cells);
    fitGridColumns();
}

void c02frmNameItem::ButtonEna()
{
    const bool both = !txtCode->text().isEmpty() && !txtItem->text().isEmpty();
    cmdSave->setEnabled(both);
    // Only a stored item can be deleted: never the new item being entered under the next code.
    cmdDelete->setEnabled(both && loaded_ && !adding_);
}

void c02frmNameItem::refillUnits()
{
    ui::RefillItemUnitList(cboUnit, state().db());
    // A null unlistedUnit_ means the list holds no extra unit beside the stored units.
    unlistedUnit_ = QString();
}

void c02frmNameItem::dropUnlistedUnit()
{
    if (unlistedUnit_.isNull()) return;
    const int at = cboUnit->findText(unlistedUnit_, Qt::MatchExactly);
    const bool wasChosen = at >= 0 && at == cboUnit->currentIndex();
    if (at >= 0) cboUnit->removeItem(at);
    // When the removed unit was the one shown, the first listed unit is shown in its place, or
    // none when the list is empty.
    if (wasChosen) cboUnit->setCurrentIndex(cboUnit->count() > 0 ? 0 : -1);
    unlistedUnit_ = QString();
}

QString c02frmNameItem::listedUnit(const QString& unit) const
{
    for (int i = 0; i < cboUnit->count(); ++i)
        if (core::nameKey(cboUnit->itemText(i)) == core::nameKey(unit)) return cboUnit->itemText(i);
    return unit;
}

void c02frmNameItem::offerUnit(const QString& unit)
{
    dropUnlistedUnit();
    // A unit that is already listed, letter case aside, adds nothing.
    if (cboUnit->findText(listedUnit(unit), Qt::MatchExactly) >= 0) return;
    // A unit the list does not hold (deleted by another user, or empty): shown as stored, so
    // that saving the item keeps it.
    const QSignalBlocker block(cboUnit);
    cboUnit->addItem(unit);
    unlistedUnit_ = unit;
}

void c02frmNameItem::refillUnitsKeepingShown()
{
    // The unit shown stays while the list still offers it (the item's own unit, kept beside the
    // list, too); what the user chose stays theirs.
    ui::Proposals::keepTyping(cboUnit, [this] {
        // The shown unit is read before the refill, because refillUnits drops the unlisted unit.
        const QString shown = cboUnit->currentText();
        const bool ownUnit = !unlistedUnit_.isNull() && shown == unlistedUnit_;
        refillUnits();
        const int at = cboUnit->findText(listedUnit(shown), Qt::MatchExactly);
        if (at >= 0) {
            cboUnit->setCurrentIndex(at);
        } else if (ownUnit) {
            offerUnit(shown);
            cboUnit->setCurrentIndex(cboUnit->count() - 1);
        }
    });
}

ui::Proposals::Found c02frmNameItem::lookUpItem(const QString& code)
{
    ui::Proposals::Found found;
    // An empty code, or a window whose stores are not built yet, finds no row; apply then clears
    // the loaded state.
    const std::optional<Item> row = (items_ && !code.isEmpty()) ? items_->find(code) : std::nullopt;
    // apply keeps what later steps need: loaded_ for Delete, the version for Save's check, and the
    // group for keepsOwnCategory. It also resets categoryChosen_, so each lookup starts from the
    // item's own category.
    found.apply = [this, row] {
        loaded_ = row.has_value();
        loadedVersion_ = row ? row->version : std::nullopt;
        loadedGroup_ = row ? row->group : QString();
        categoryChosen_ = false;
        if (row) offerUnit(row->unit);
        else dropUnlistedUnit();
    };
    if (!row) return found;
    found.row = row->code;
    // The unit goes through listedUnit so that the proposal matches the spelling the list holds.
    found.proposal = {{txtItem, row->name},
                      {cboUnit, listedUnit(row->unit)},
                      {txtOpStock, row->openingStock.toPlainString()},
                      {txtPP, row->purchasePrice.toPlainString()},
                      {txtsellAmo, row->salePrice.toPlainString()},
                      {txtReOrWar, row->reorderLevel.toPlainString()},
                      {txtReOrSi, row->reorderSize.toPlainString()},
                      {txtStockPrice, row->stockPrice.toPlainString()},
                      {txtDis, row->discount.toPlainString()}};
    return found;
}

void c02frmNameItem::codeChanged()
{
    // The code is looked up again first, and then ButtonEna sets Save and Delete from the result.
    entry_.refresh();
    ButtonEna();
}

void c02frmNameItem::quickSearch(const QString& text)
{
    // When something was typed and the user declines, the previous search text comes back; the
    // blocker keeps that restore from starting another search.
    if (entry_.anyTyped()) {
        const QString question = QStringLiteral("Drop the changes to the item %1 and search?").arg(txtCode->text());
        if (messages().ask(question, core::Style::Question | core::Style::SecondDefault) != core::Answer::Yes) {
            const QSignalBlocker block(txtSearch);
            txtSearch->setText(searched_);
            return;
        }
        entry_.startEntry();
    }
    searched_ = text;
    // The search text becomes the code, so a match loads the item whatever category it is filed
    // under.
    txtCode->setText(text);
    codeChanged();
}

void c02frmNameItem::setEntryEnabled(bool on)
{
    ui::setEnabledAll({txtItem, cboUnit, txtOpStock, txtStockPrice, txtPP, txtsellAmo, txtReOrSi, txtReOrWar, txtDis}, on);
}

void c02frmNameItem::add()
{
    if (!items_) return;
    QString code;
    // When no next code can be drawn for the chosen category, Add stops here.
    if (refused([&] { code = items_->nextCode(categoryCode()); })) return;
    dropUnlistedUnit();
    // Quick Search is hidden while adding, so it cannot replace the new code.
    lblQs->hide();
    txtSearch->hide();
    txtSearch->clear();
    // adding_ is set before the code goes into the box, so ButtonEna keeps Delete off for the new
    // item.
    adding_ = true;
    txtCode->setText(code);
    setEntryEnabled(true);
    cmdAdd->setEnabled(false);
    cmdCancel->setEnabled(true);
    GridList1->setEnabled(false);
    cboItem->setEnabled(false);
    txtItem->setFocus();
}

void c02frmNameItem::editCurrentRow()
{
    if (!items_ || picking()) return;
    const int row = pickedRecordRow();
    // Row 0 is the title row; a declined confirmation also leaves the window idle.
    if (row == 0 || !confirmEdit(grid().text(row, 2))) return;
    adding_ = false;
    entry_.startEntry();
    txtCode->setText(grid().text(row, 1));
    codeChanged();
    setEntryEnabled(true);
    cboItem->setEnabled(false);
    txtItem->setFocus();
    cmdAdd->setEnabled(false);
    cmdCancel->setEnabled(true);
    cmdDelete->setEnabled(true);
    GridList1->setEnabled(false);
}

std::optional<Item> c02frmNameItem::readEntry()
{
    Item e;
    e.code = txtCode->text();
    // The version as it was loaded goes with the entry, so the store can refuse a Save over a
    // change made meanwhile.
    e.version = loadedVersion_;
    e.name = txtItem->text();
    // A stored item keeps its own category (a Quick Search finds an item of any category) unless
    // the user chose another for it; a new item goes under the category chosen.
    e.group = keepsOwnCategory() ? loadedGroup_ : categoryName();
    // With no unit chosen, the item is saved with an empty unit.
    e.unit = cboUnit->currentIndex() < 0 ? QString() : cboUnit->currentText();
    const std::pair<QLineEdit*, core::Money*> boxes[] = {
        {txtOpStock, &e.openingStock}, {txtPP, &e.purchasePrice},      {txtsellAmo, &e.salePrice}, {txtReOrWar, &e.reorderLevel},
        {txtReOrSi, &e.reorderSize},   {txtStockPrice, &e.stockPrice}, {txtDis, &e.discount}};
    for (const auto& [box, value] : boxes) {
        if (refused([&, box = box, value = value] { *value = readNumberBox(box->text()); }, core::Style::Notice)) {
            // The first box that is refused gets the focus only when the user can reach it; the
            // hidden boxes never get it.
            if (box->isVisible() && box->isEnabled()) box->setFocus();
            return std::nullopt;
        }
    }
    return e;
}

void c02frmNameItem::save()
{
    if (!items_ || txtCode->text().isEmpty() || txtItem->text().isEmpty()) return;
    const std::optional<Item> e = readEntry();
    if (!e) return;
    // A failed check of the entry puts the focus on the purchase price box.
    if (refused([&] { ItemStore::checkEntry(*e); })) {
        txtPP->setFocus();
        return;
    }
    // A new item is added (its code drawn again if another user took it meanwhile); any other
    // Save updates the item whose code the box holds.
    // Either files the item under what still stands only: a category renamed or removed, or a
    // unit removed meanwhile is refused, and the lists are read again.
    if (refusedOverStored(
            [&] {
                // save gets an empty category code when the item keeps its own category, and the
                // chosen code otherwise.
                if (adding_) items_->add(*e, categoryCode());
                else items_->save(*e, keepsOwnCategory() ? QString() : categoryCode());
            },
            [this] { reshowStored(); }))
        return;
    fillGrid();
    cancel();
}

// Example: Quick Search loads an item filed under A while B is chosen, so it stays under A. If the
// user then picks C in the list, it is saved under C. A new item always goes under the chosen
// category.
bool c02frmNameItem::keepsOwnCategory() const { return !adding_ && loaded_ && !categoryChosen_; }

void c02frmNameItem::reshowStored()
{
    // Another user changed or removed the item, its category or its unit meanwhile: the
    // categories, the units and the item as stored now; the edit goes on from there, an add (its
    // category renamed or removed, its unit removed) or the edit of an item that is gone ends.
    fillCategories();
    refillUnits();
    entry_.startEntry();
    codeChanged();
    // An add, or the edit of an item that is now gone, cannot go on and ends here.
    if (adding_ || !loaded_) cancel();
}

void c02frmNameItem::deleteRecord()
{
    if (!items_ || txtCode->text().isEmpty()) return;
    const QString code = txtCode->text();
    const std::optional<Item> row = items_->find(code);
    // The message names the stored item when there is one, and otherwise uses the name in the box.
    const QString name = row ? row->name : txtItem->text();
    const QString refusal = QStringLiteral("You cannot Delete '%1' because it is enlisted as your Inventory").arg(name);
    bool deleted = false;
    if (!whileStillStored(
            [&] {
                // When remove reports the item in use because it was used meanwhile, the item
                // counts as not deleted.
                deleted = deleteUnlessInUse(items_->inUse(code), refusal,
                                            QStringLiteral("Are you Sure, You want to Delete '%1'?").arg(name),
                                            [&] { return items_->remove(code, loadedVersion_) != ItemStore::Delete::InUse; });
            },
            [this] { reshowStored(); }) ||
        !deleted)
        return;
    // The grid is refilled only after an actual delete.
    fillGrid();
    cancel();
}

void c02frmNameItem::cancel()
{
    adding_ = false;
    entry_.startEntry();
    dropUnlistedUnit();
    txtCode->clear();
    for (QLineEdit* b : {txtItem, txtOpStock, txtsellAmo, txtReOrSi, txtReOrWar}) b->clear();
    lblQs->show();
    txtSearch->show();
    ui::setEnabledAll({cmdAdd, GridList1, cboItem}, true);
    ui::setEnabledAll({cmdCancel, cmdDelete}, false);
    setEntryEnabled(false);
    cboItem->setFocus();
}

void c02frmNameItem::createUnit()
{
    // showModal returns once the unit window has closed.
    env().showModal(QStringLiteral("c00frmUnit"), this);
    // The unit window's Exit: the unit list reloaded.
    refillUnitsKeepingShown();
    if (cboUnit->isEnabled()) cboUnit->setFocus();
}

void c02frmNameItem::gridClicked(int row)
{
    // Nothing happens outside picker mode, on the title row, past the last row, or while the grid
    // is off during an add or an edit.
    if (!pick_ || row <= 0 || row >= grid().rows() || !GridList1->isEnabled()) return;
    const QString code = grid().text(row, 1);
    if (code.isEmpty()) return;
    // The picker closes first, so whatever the requester does with the code (look-ups, messages)
    // happens in the requester alone. Picked or not (the requester has gone), its work is over.
    const bool open = pick_->open();
    // The window closes as Accepted only while the request is still open, so requestItemPick
    // returns Picked only in that case.
    closeForm(open ? QDialog::Accepted : QDialog::Rejected);
    if (open) pick_->deliver(code);
}

}  // namespace trade
