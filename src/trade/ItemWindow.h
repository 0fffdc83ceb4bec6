#pragma once
#include "trade/ItemPicker.h"
#include "ui/Proposals.h"
#include "ui/RecordListWindow.h"

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace trade {

class CategoryStore;
class ItemStore;
struct Item;

// The item window: the items of one category at a time in four sort orders, a quick search by
// exact code, new items under the next free code of their category, edits and deletes, and the
// unit window through "Create Unit". Opened with a pick request it is also the item picker: a
// click on an item row hands its code to the requesting window and closes.
class c02frmNameItem : public ui::RecordListWindow {
    Q_OBJECT
public:
    explicit c02frmNameItem(ui::Env& env, QWidget* parent = nullptr, std::optional<ItemPickRequest> pick = std::nullopt);
    ~c02frmNameItem() override;

    void add() override;
    void save() override;
    void deleteRecord() override;
    void cancel() override;
    void editCurrentRow() override;
    // FillItemGrid: the chosen category's items in the chosen order.
    void fillGrid() override;
    // Save and Delete follow whether both the code and the name box hold text.
    void ButtonEna();
    // Create Unit: the unit window, then the unit list reloaded.
    void createUnit();
    // A click on grid row `row` (1-based; 0 is the header row): in picker mode the pick.
    void gridClicked(int row);
    bool picking() const { return pick_.has_value(); }

    QLabel* lblCategory;
    QComboBox* cboItem;
    QLabel* lblCode;
    QLineEdit* txtCode;
    QLabel* lblItem;
    QLineEdit* txtItem;
    QLabel* lblUnit;
    QComboBox* cboUnit;
    QPushButton* cmdUnit;
    QLabel* lblOpStock;
    QLineEdit* txtOpStock;
    QLabel* lblPP;
    QLineEdit* txtPP;
    QLabel* lblSellAmo;
    QLineEdit* txtsellAmo;
    QLabel* lblReOrWar;
    QLineEdit* txtReOrWar;
    QLabel* lblReOrSi;
    QLineEdit* txtReOrSi;
    QLabel* lblStockPrice;
    QLineEdit* txtStockPrice;
    QLabel* lblDis;
    QLineEdit* txtDis;
    QLabel* lblQs;
    QLineEdit* txtSearch;

private:
    void build();
    void load();
    // The category list read again, then the grid.
    void fillCategories();
    // True when a Save keeps the loaded item in the category it is stored under.
    bool keepsOwnCategory() const;
    // The code box changed: the entry shows its item (ui::Proposals), and Save and Delete follow.
    void codeChanged();
    // What a code proposes: the stored item, whole, with its version; empty boxes for a code of
    // no item.
    ui::Proposals::Found lookUpItem(const QString& code);
    // A change of the Quick Search box: its text goes into the code box. While an edit holds what
    // the user typed, the user is asked first; No keeps the edit and the search box as they were.
    void quickSearch(const QString& text);
    void reshowStored();
    void setEntryEnabled(bool on);
    // The unit list as stored, its first unit chosen.
    void refillUnits();
    // The same, keeping the unit shown while the list offers it.
    void refillUnitsKeepingShown();
    // The list's own text of a unit, compared by its key; the unit itself when the list lacks it.
    QString listedUnit(const QString& unit) const;
    // Makes the list offer a stored item's unit, kept beside the list when it lacks it.
    void offerUnit(const QString& unit);
    // Takes out of the unit list the unit offerUnit() added for the item it showed (one the
    // unit list does not hold): no other item is saved or added under it.
    void dropUnlistedUnit();
    QString categoryName() const;
    QString categoryCode() const;
    // Reads the boxes; a box that does not hold a number gets the refusal and the focus.
    std::optional<Item> readEntry();

    std::unique_ptr<CategoryStore> categories_;
    std::unique_ptr<ItemStore> items_;
    std::optional<ItemPickRequest> pick_;
    // True from Add to Save or Cancel: Save adds a new item; otherwise it updates the item in
    // the code box.
    bool adding_ = false;
    // The code box names a stored item (its lookup found the row).
    bool loaded_ = false;
    // The item in the boxes as read (Item::version): Save and Delete go ahead only over it.
    std::optional<QByteArray> loadedVersion_;
    // The category name the loaded item is stored under.
    QString loadedGroup_;
    // The unit offerUnit() added to the list for the item shown (not a listed unit), or empty.
    QString unlistedUnit_;
    // The user picked a category since the item was loaded.
    bool categoryChosen_ = false;
    // The entry boxes the code lookup fills.
    ui::Proposals entry_{this};
    // The Quick Search text the code box took last.
    QString searched_;
};

}  // namespace trade
