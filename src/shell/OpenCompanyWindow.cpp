#include "shell/OpenCompanyWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "shell/CompanyOpener.h"
#include "shell/MainWindow.h"
#include "ui/FileLists.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

namespace shell {
namespace {

// Folder and file name as one path, the way the direction line shows it.
QString joined(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.endsWith(u'/')) path += u'/';
    return QDir::toNativeSeparators(path + name);
}

}  // namespace

a02frmOpenCompany::a02frmOpenCompany(ui::Env& env, QWidget* parent)
    : CompanyFileWindow(env, parent,
                        {"a02frmOpenCompany", QStringLiteral("Open"), QStringLiteral("Open File"), QStringLiteral("&Open"), 310})
{
    txtDataBaseName->setVisible(false);  // holds the chosen path; never seen or typed in

    setTabOrder(File1, Drive1);
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, cmdCreatCompany);
    setTabOrder(cmdCreatCompany, cmdExit);

    connect(lists_, &ui::FileLists::folderChanged, this, [this] {
        // The list's first company file is chosen as it is shown, so the row the list highlights
        // is the one Open opens. A folder without one chooses nothing: Open is disabled.
        if (File1->count() > 0) File1->setCurrentRow(0);
        chooseFile();
    });
    connect(lists_, &ui::FileLists::fileClicked, this, [this] { chooseFile(); });
    // Moving through the list with the keys chooses as a click does.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] { chooseFile(); });
    connect(lists_, &ui::FileLists::fileDoubleClicked, this, [this] {
        chooseFile();
        openCompany();
    });
    connect(txtDataBaseName, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdCreatCompany->setEnabled(!t.isEmpty()); });
    connect(cmdCreatCompany, &QPushButton::clicked, this, [this] { openCompany(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });

    keys().enterMovesTo(Drive1, Dir1);
    keys().enterRuns(Dir1, [this] { enterInFolderList(); });
    keys().enterRuns(File1, [this] {
        if (!txtDataBaseName->text().isEmpty() && cmdCreatCompany->isEnabled()) cmdCreatCompany->setFocus();
        else cmdExit->setFocus();
    });

    loadForm();
}

void a02frmOpenCompany::loadForm()
{
    applyFrameTheme();
    ui::showPicture(Image2, state(), state().LogoPicture());
    // Without a dt folder the lists start in the data folder (or the home folder), so the
    // window always opens somewhere the user can move on from.
    startInDtFolder();
    File1->setFocus(Qt::OtherFocusReason);
    showDirection();
}

void a02frmOpenCompany::showDirection() { lblDirection->setText(joined(lists_->folderPath(), lists_->chosenFileName())); }

void a02frmOpenCompany::chooseFile()
{
    // The highlighted row, or nothing when none is.
    const QString path = lists_->chosenPath();
    // setText does not signal a change when the text is the same; the state of Open follows
    // the text in every case.
    txtDataBaseName->setText(path);
    cmdCreatCompany->setEnabled(!path.isEmpty());
    showDirection();
}

void a02frmOpenCompany::enterInFolderList()
{
    if (auto* model = qobject_cast<QFileSystemModel*>(Dir1->model())) {
        const QModelIndex i = Dir1->currentIndex();
        if (i.isValid()) lists_->setFolderPath(model->filePath(i));
    }
    File1->setFocus(Qt::OtherFocusReason);
}

void a02frmOpenCompany::showFailure(const QString& text)
{
    messages().notify(text, core::Style::Refusal);
    txtDataBaseName->clear();
}

void a02frmOpenCompany::resetMainWindowMenus()
{
    if (auto* main = qobject_cast<a00MDIPview*>(env().mainWindow())) main->showLoggedOut();
}

void a02frmOpenCompany::openCompany()
{
    // Open acts on the file the list highlights, never on one chosen in a folder left since.
    const QString path = txtDataBaseName->text();
    if (path.isEmpty() || path != lists_->chosenPath()) return;

    CompanyOpener::Opened opened;
    try {
        ui::WaitCursor wait;
        opened = CompanyOpener::open(state(), path);
    } catch (const std::exception& e) {
        // The company open before stays open; the user picks another file.
        showFailure(QString::fromUtf8(e.what()));
        return;
    }
    // A new company has nobody logged in: the menus go back to their design state and the
    // caption to the bare title.
    resetMainWindowMenus();
    state().LoginHint = CompanyOpener::hintFor(QFileInfo(path).fileName(), state().CompanyFileExt());
    // The upgrade that repaired names says so once, before anyone logs in.
    if (!opened.repaired.isEmpty()) messages().notify(opened.repaired, core::Style::Notice);

    try {
        if (opened.firstRun) {
            env().showModal(QStringLiteral("b00frmInformation"), this);
            env().showModal(QStringLiteral("a04frmGetPass"), this);
        } else {
            env().showModal(QStringLiteral("a03frmGate"), this);
        }
    } catch (const std::exception& e) {
        showFailure(QString::fromUtf8(e.what()));
        return;
    }
    closeForm(QDialog::Accepted);
}

}  // namespace shell
