#pragma once
#include "ui/Chrome.h"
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

// What the Create New File and Open File windows share: the themed frame, the drive, folder
// and file lists of company files of the edition's extension, the path line, the hidden or
// typed name box, the main button and Exit.
class CompanyFileWindow : public ui::Form {
    Q_OBJECT
public:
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

protected:
    struct Frame {
        const char* objectName;
        QString caption;     // the window's caption
        QString title;       // Label23
        QString mainButton;  // cmdCreatCompany's caption
        int bodyHeight;      // height of the framed body holding the lists
    };
    CompanyFileWindow(ui::Env& env, QWidget* parent, const Frame& frame);

    // The theme on Shape1, Shape2, Shape5, Label26 and Label23; the file pattern "*" + extension.
    void applyFrameTheme();
    // Points the lists at the data folder's dt folder; without it at the data folder, and
    // failing that at the home folder. Returns false when dt was missing.
    bool startInDtFolder();

    ui::FileLists* lists_;

private:
    ui::Chrome chrome_{this};
};

}  // namespace shell
