#pragma once
#include "db/SortOrder.h"
#include "ui/Chrome.h"
#include "ui/Form.h"
#include "ui/Grid.h"

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace ui {

// The four sort options of a list ("Code ASC." chosen at first); a click refills at once.
struct SortOptions {
    QRadioButton* optcodeasc = nullptr;
    QRadioButton* optcodeDesc = nullptr;
    QRadioButton* optNameAsc = nullptr;
    QRadioButton* optNameDesc = nullptr;

    void create(QWidget* parent, QGridLayout* layout, int row, const std::function<void()>& onChange);
    db::SortOrder order() const;
};

// A window that keeps one list of records: the themed title, the company label, the entry
// fields between them and the list, the sort options, the grid and the five record buttons
// (Add, Save, Delete, Cancel, Exit) wired to the window's actions. A double-click on a row
// edits it. The heads and account windows are made from it, and so is every later code list.
class RecordListWindow : public Form {
    Q_OBJECT
public:
    RecordListWindow(Env& env, QWidget* parent);

    // The window's actions; the buttons run them with the error notice around them.
    virtual void add() = 0;
    virtual void save() = 0;
    virtual void deleteRecord() = 0;
    virtual void cancel() = 0;
    // The grid double-click: edit the current row (the header row is not a record).
    virtual void editCurrentRow() = 0;
    virtual void fillGrid() = 0;

    QLabel* Label26 = nullptr;
    QLabel* Label1 = nullptr;  // the title
    QWidget* Shape2 = nullptr;
    QWidget* Shape4 = nullptr;
    QWidget* Shape5 = nullptr;
    QLabel* lblComName = nullptr;
    SortOptions sort;
    QTableWidget* GridList1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    // Builds the top of the window (band, title, company label) and returns the layout that
    // takes the window's entry fields, so that they come before the list in tab order.
    QGridLayout* beginFrame(const QString& windowName, const QString& caption, const QString& title);
    // Builds the sort options, the grid and the buttons below the fields and wires them.
    void endFrame(const QString& exitTip);
    // The theme colours and the company name, at load.
    void applyTheme();
    // Header texts and widths (twips) of the grid; leaves it with the header row only.
    void formatGrid(const QStringList& headers, const QList<int>& widthsInTwips);
    // Fits the grid's columns to their texts within the grid (Grid::fitColumns), so that a status
    // such as "InActive" or a long typed code is shown whole.
    void fitGridColumns();
    // Save, Delete and Cancel enabled = flag; Exit = not flag.
    void setRecordButtons(bool flag);
    // The row a double-click edits: the current grid row when the list is enabled and the row is
    // a record (not the header, a code in the first column); 0 when there is none.
    int pickedRecordRow();
    // The confirmations of the record buttons, true on Yes: "Are you Sure to Edit this Record
    // (name)?" and "Are you Sure to Delete this Record (name)?".
    bool confirmEdit(const QString& name);
    bool confirmDelete(const QString& name);

    Grid& grid() { return *grid_; }

private:
    Chrome chrome_{this};
    QVBoxLayout* outer_ = nullptr;
    std::unique_ptr<Grid> grid_;
};

}  // namespace ui
