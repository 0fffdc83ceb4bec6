#pragma once
#include "ui/RecordListWindow.h"

#include <memory>

class QLabel;
class QLineEdit;

namespace trade {

class CategoryStore;

// The item category window: lists the categories, gives a new one the next three-digit code,
// renames a category together with its items and deletes a category that no item uses.
class c01frmGroup : public ui::RecordListWindow {
    Q_OBJECT
public:
    explicit c01frmGroup(ui::Env& env, QWidget* parent = nullptr);
    ~c01frmGroup() override;

    void add() override;
    void save() override;
    void deleteRecord() override;
    void cancel() override;
    void editCurrentRow() override;
    // FillCategoryGrid.
    void fillGrid() override;
    // Save follows whether both the code and the name box hold text.
    void ButtonEna();

    QLabel* lblCode;
    QLineEdit* txtCode;
    QLabel* lblGroupName;
    QLineEdit* txtGroupName;

    // The name the category with the code in the code box had when the code was looked up.
    QString StoredGroupName;

private:
    void codeChanged();
    void backToIdle();

    std::unique_ptr<CategoryStore> categories_;
    // The category loaded by a confirmed double-click; empty while adding or idle.
    QString loadedCode_;
    // The category in the boxes as read (Category::version): Save and Delete go ahead only over it.
    QByteArray loadedVersion_;
    void reshowStored();
};

}  // namespace trade
