#pragma once
#include "ui/Form.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace ui {
class FileLists;
}

namespace shell {

// Open File: pick a company file of the edition's extension in the drive, folder and file lists;
// Open makes it the open company (see CompanyOpener) and leads on to the first run or the log-in.
class a02frmOpenCompany : public ui::Form {
    Q_OBJECT
public:
    explicit a02frmOpenCompany(ui::Env& env, QWidget* parent = nullptr);

    // Open (the button, Enter on it, a double-click on a file).
    void openCompany();
    ui::FileLists& fileLists() { return *lists_; }

    QComboBox* Drive1;
    QTreeView* Dir1;
    QListWidget* File1;
    QLineEdit* txtDataBaseName;
    QLabel* lblDirection;
    QPushButton* cmdCreatCompany;
    QPushButton* cmdExit;
    QLabel* Label23;
    QLabel* Label26;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape5;
    QLabel* Image2;

private:
    void loadForm();
    void chooseFile();
    void showDirection();
    void enterInFolderList();
    void showFailure(const QString& text);
    void resetMainWindowMenus();

    ui::FileLists* lists_;
};

}  // namespace shell
