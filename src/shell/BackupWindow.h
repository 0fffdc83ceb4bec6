#pragma once
#include "ui/Chrome.h"
#include "ui/Form.h"

class QComboBox;
class QDateEdit;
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

// The backup window: copies a company file picked in the "From" lists whole into the folder of
// the "To" lists, named after the file and today's date ("yymmdd"). An existing copy is never
// replaced. The menu item that shows it is hidden.
class a03Backup : public ui::Form {
    Q_OBJECT
public:
    explicit a03Backup(ui::Env& env, QWidget* parent = nullptr);

    void pickSource(const QString& fileName);
    void saveBackupCopy();

    ui::FileLists* listsFrom;
    ui::FileLists* listsTo;

    QComboBox* DriveFrom;
    QTreeView* DirFrom;
    QListWidget* FileFrom;
    QComboBox* Driveto;
    QTreeView* DirTo;
    QListWidget* Fileto;
    QLineEdit* txtDataBaseName;
    QPushButton* cmdCreatCompany;
    QPushButton* cmdExit;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label23;
    QLabel* Label26;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape4;
    QFrame* Shape5;
    QLabel* Image2;
    // Present and hidden.
    QLineEdit* txtFileName;
    QDateEdit* DTFile;
    QPushButton* cmdDelete;
    QLineEdit* txtDelFile;
    QPushButton* Command1;

private:
    ui::Chrome chrome_{this};
};

}  // namespace shell
