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

// Create New File: a new company file as a copy of the company template, in the folder chosen
// in the drive and folder lists, under the typed name and the edition's extension (see
// NewCompanyFile for the copy itself).
class a01frmNewCompany : public ui::Form {
    Q_OBJECT
public:
    explicit a01frmNewCompany(ui::Env& env, QWidget* parent = nullptr);

    // Create File.
    void createFile();
    ui::FileLists& fileLists() { return *lists_; }

    QComboBox* Drive1;
    QTreeView* Dir1;
    QListWidget* File1;
    QLineEdit* txtDataBaseName;
    QLabel* lblDirection;
    QPushButton* cmdCreatCompany;
    QPushButton* cmdExit;
    QPushButton* cmdCopy;
    QLabel* Label23;
    QLabel* Label26;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape5;
    QLabel* Image2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadForm();
    void showDirection();
    // Enter in the name box, and the name box losing the focus: on to Create File when a name
    // is typed, else to Exit.
    void moveOnFromName();
    // A drive that cannot be read is reported; the lists stay in the folder they showed.
    void driveChosen(int index);

    ui::FileLists* lists_;
};

}  // namespace shell
