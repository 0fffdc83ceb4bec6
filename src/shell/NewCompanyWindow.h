#pragma once
#include "shell/CompanyFileWindow.h"

class QPushButton;

namespace shell {

// Create New File: a new company file as a copy of the company template, in the folder chosen
// in the drive and folder lists, under the typed name and the edition's extension (see
// NewCompanyFile for the copy itself).
class a01frmNewCompany : public CompanyFileWindow {
    Q_OBJECT
public:
    explicit a01frmNewCompany(ui::Env& env, QWidget* parent = nullptr);

    // Create File.
    void createFile();

    QPushButton* cmdCopy;

private:
    void loadForm();
    void showDirection();
    // Enter in the name box, and the name box losing the focus: on to Create File when a name
    // is typed, else to Exit.
    void moveOnFromName();
    // A drive that cannot be read is reported; the lists stay in the folder they showed.
    void driveChosen(int index);
};

}  // namespace shell
