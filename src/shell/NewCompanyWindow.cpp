#include "shell/NewCompanyWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "shell/DataFolder.h"
#include "shell/NewCompanyFile.h"
#include "ui/FileLists.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace shell {

a01frmNewCompany::a01frmNewCompany(ui::Env& env, QWidget* parent)
    : CompanyFileWindow(env, parent,
                        {"a01frmNewCompany", QStringLiteral("Create New File"), QStringLiteral("Create New File"),
                         QStringLiteral("Create File"), 350})
{
    txtDataBaseName->setGeometry(20, 326, 540, 26);
    cmdCopy = ui::named<QPushButton>(this, "cmdCopy", QStringLiteral("Copy"));
    cmdCopy->setGeometry(20, 418, 90, 30);
    cmdCopy->setVisible(false);

    setTabOrder(txtDataBaseName, cmdCreatCompany);
    setTabOrder(cmdCreatCompany, cmdExit);
    setTabOrder(cmdExit, Drive1);
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);

    // Drive and folder changes point the file list at the new folder (FileLists) and move the
    // target; a click on a file only refreshes the path label, it never takes the name.
    connect(lists_, &ui::FileLists::folderChanged, this, [this] { showDirection(); });
    connect(lists_, &ui::FileLists::fileClicked, this, [this] { showDirection(); });
    connect(Drive1, &QComboBox::activated, this, [this](int index) { driveChosen(index); });
    connect(txtDataBaseName, &QLineEdit::textChanged, this, [this](const QString& t) {
        showDirection();
        cmdCreatCompany->setEnabled(!t.isEmpty());
    });
    connect(cmdCreatCompany, &QPushButton::clicked, this, [this] { createFile(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });

    keys().enterRuns(txtDataBaseName, [this] { moveOnFromName(); });
    // Leaving the box inside the window moves on as Enter does; a click into the drive, folder
    // or file list does not, as it would take the list away from the user mid-choice.
    keys().onLeave(txtDataBaseName, [this](Qt::FocusReason reason) {
        QPointer<a01frmNewCompany> self(this);
        QTimer::singleShot(0, this, [self, reason] {
            if (!self || !self->isVisible()) return;
            QWidget* now = QApplication::focusWidget();
            if (reason == Qt::MouseFocusReason && now && (now == self->Drive1 || now == self->Dir1 || now == self->File1)) return;
            self->moveOnFromName();
        });
    });

    loadForm();
}

void a01frmNewCompany::loadForm()
{
    applyFrameTheme();
    // Without a dt folder the window says so and starts in the data folder (or the home
    // folder), so that the user can still choose a folder.
    if (!startInDtFolder()) {
        const QString dt = QDir(state().settings().resolvedDataDir()).filePath(QStringLiteral("dt"));
        messages().errorNotice(QStringLiteral("The folder '%1' does not exist. Choose the folder for the new file.")
                                   .arg(QDir::toNativeSeparators(dt)));
    }
    showDirection();
    txtDataBaseName->setFocus(Qt::OtherFocusReason);
}

void a01frmNewCompany::showDirection()
{
    lblDirection->setText(NewCompanyFile::shownPath(lists_->folderPath(), txtDataBaseName->text()));
}

void a01frmNewCompany::moveOnFromName()
{
    if (!txtDataBaseName->text().isEmpty() && cmdCreatCompany->isEnabled()) cmdCreatCompany->setFocus(Qt::OtherFocusReason);
    else cmdExit->setFocus(Qt::OtherFocusReason);
}

void a01frmNewCompany::driveChosen(int index)
{
    if (index < 0) return;
    const QString drive = Drive1->itemData(index).toString();
    if (QDir(drive).exists()) return;  // the lists have moved there
    messages().errorNotice(QStringLiteral("The drive '%1' is not ready.").arg(QDir::toNativeSeparators(drive)));
    lists_->setFolderPath(lists_->folderPath());
}

void a01frmNewCompany::createFile()
{
    const QString typed = txtDataBaseName->text();
    if (typed.isEmpty()) return;  // Create File is disabled then
    const QString folder = lists_->folderPath();
    const QString ext = state().CompanyFileExt();
    const QString fileName = NewCompanyFile::fileName(typed, ext);

    if (NewCompanyFile::nameInUse(folder, fileName)) {
        messages().notify(QStringLiteral("Existing FiLe. Please rename the File"), core::Style::Refusal);
        txtDataBaseName->clear();
        txtDataBaseName->setFocus(Qt::OtherFocusReason);
        return;
    }

    bool made = false;
    {
        ui::WaitCursor wait;
        made =
            guarded([&] { NewCompanyFile::createFromTemplate(DataFolder::forState(state()).templatePath(), folder, fileName); });
        // The lists show the folder again, with the new file when there is one.
        lists_->setFolderPath(folder);
    }
    if (!made) {
        // The error notice has been shown; the name stays for another try.
        txtDataBaseName->setFocus(Qt::OtherFocusReason);
        return;
    }
    messages().notify(QStringLiteral("Successfuly Created"), core::Style::Notice);
    txtDataBaseName->clear();
    exitForm();
}

}  // namespace shell
