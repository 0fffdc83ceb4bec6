#pragma once
#include "ui/Form.h"
#include "ui/Grid.h"

#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace trade {

class UnitStore;

// The unit window: units of measure are typed and saved, or picked from the grid and deleted
// while no item uses them. Opened by the item window's "Create Unit", which reloads its unit
// list when this window has closed.
class c00frmUnit : public ui::Form {
    Q_OBJECT
public:
    explicit c00frmUnit(ui::Env& env, QWidget* parent = nullptr);
    ~c00frmUnit() override;

    // ButtonEna: Save and Delete follow whether the unit box holds text.
    void ButtonEna();
    void FillUnitGrid();
    void save();
    void deleteUnit();

    QGroupBox* Frame1;
    QLineEdit* txtUnit;
    QTableWidget* MSFlexGrid1;
    QPushButton* cmdSave;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;
    // Present and never shown.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QRadioButton* optCash;
    QRadioButton* optCheck;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLabel* lblCompanyName;

private:
    void gridClicked(int row);
    // The version of the unit the box names, as read when it was picked from the grid; nothing
    // for a name typed afresh (a new unit).
    std::optional<QByteArray> loadedVersion() const;
    // After a refusal over a unit changed or removed meanwhile: the grid as stored now, and the
    // unit picked again when it is still there.
    void reshowStored();
    QString loadedUnit_;
    QByteArray loadedVersion_;

    std::unique_ptr<ui::Grid> grid_;
    std::unique_ptr<UnitStore> units_;
};

}  // namespace trade
