#pragma once
#include "shell/CompanyFileWindow.h"

class QPushButton;

namespace shell {

// Open File: pick a company file of the edition's extension in the drive, folder and file lists;
// Open makes it the open company (see CompanyOpener) and leads on to the first run or the log-in.
class a02frmOpenCompany : public CompanyFileWindow {
    Q_OBJECT
public:
    explicit a02frmOpenCompany(ui::Env& env, QWidget* parent = nullptr);

    // Open (the button, Enter on it, a double-click on a file).
    void openCompany();

private:
    void loadForm();
    void chooseFile();
    void showDirection();
    void enterInFolderList();
    void showFailure(const QString& text);
    void resetMainWindowMenus();
};

}  // namespace shell
