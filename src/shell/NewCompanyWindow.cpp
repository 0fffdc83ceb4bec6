#include "shell/NewCompanyWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "shell/DataFolder.h"
#include "shell/NewCompanyFile.h"
#include "ui/FileLists.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"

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
namespace {

QFrame* makeShape(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Plain);
    f->setGeometry(geometry);
    f->lower();
    return f;
}

}  // namespace

a01frmNewCompany::a01frmNewCompany(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a01frmNewCompany"));
    setWindowTitle(QStringLiteral("Create New File"));
    setFixedSize(580, 460);

    Shape3 = makeShape(this, "Shape3", {10, 50, 560, 350});
    Shape2 = makeShape(this, "Shape2", {10, 50, 560, 4});
    Shape1 = makeShape(this, "Shape1", {10, 396, 560, 4});
    Shape5 = makeShape(this, "Shape5", {10, 406, 560, 2});

    Label26 = new QLabel(this);
    Label26->setObjectName(QStringLiteral("Label26"));
    Label26->setGeometry(0, 0, 580, 8);
    Label23 = new QLabel(QStringLiteral("Create New File"), this);
    Label23->setObjectName(QStringLiteral("Label23"));
    Label23->setGeometry(20, 12, 300, 32);
    QFont title = Label23->font();
    title.setPointSize(16);
    title.setBold(true);
    Label23->setFont(title);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(470, 10, 90, 36);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(20, 64, 260, 26);
    Dir1 = new QTreeView(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(20, 96, 260, 220);
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(296, 64, 264, 252);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);

    txtDataBaseName = new QLineEdit(this);
    txtDataBaseName->setObjectName(QStringLiteral("txtDataBaseName"));
    txtDataBaseName->setGeometry(20, 326, 540, 26);
    lblDirection = new QLabel(this);
    lblDirection->setObjectName(QStringLiteral("lblDirection"));
    lblDirection->setGeometry(20, 360, 540, 24);

    cmdCopy = new QPushButton(QStringLiteral("Copy"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setGeometry(20, 418, 90, 30);
    cmdCopy->setVisible(false);
    cmdCreatCompany = new QPushButton(QStringLiteral("Create File"), this);
    cmdCreatCompany->setObjectName(QStringLiteral("cmdCreatCompany"));
    cmdCreatCompany->setGeometry(370, 418, 90, 30);
    cmdCreatCompany->setEnabled(false);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(470, 418, 90, 30);

    setTabOrder(txtDataBaseName, cmdCreatCompany);
    setTabOrder(cmdCreatCompany, cmdExit);
    setTabOrder(cmdExit, Drive1);
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);

    lists_ = new ui::FileLists(Drive1, Dir1, File1, this);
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
    keys().enterRuns(cmdCreatCompany, [this] { cmdCreatCompany->click(); });
    keys().enterRuns(cmdExit, [this] { cmdExit->click(); });
    txtDataBaseName->installEventFilter(this);

    loadForm();
}

void a01frmNewCompany::loadForm()
{
    const core::AppState& s = state();
    const QColor theme = ui::themeColor(s);
    for (QFrame* shape : {Shape1, Shape2, Shape5}) {
        ui::fillShape(shape, theme);
        ui::setTextColor(shape, theme);
    }
    ui::setBackColor(Label26, theme);
    ui::setTextColor(Label23, theme);

    lists_->setPattern(QStringLiteral("*") + s.CompanyFileExt());
    // The lists start in the data folder's dt folder. Without it the window says so and starts
    // in the data folder, or the home folder, so that the user can still choose a folder.
    const QDir data(s.settings().resolvedDataDir());
    const QString dt = data.filePath(QStringLiteral("dt"));
    if (!lists_->setFolderPath(dt)) {
        messages().errorNotice(
            QStringLiteral("The folder '%1' does not exist. Choose the folder for the new file.").arg(QDir::toNativeSeparators(dt)));
        if (!lists_->setFolderPath(data.path())) lists_->setFolderPath(QDir::homePath());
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

bool a01frmNewCompany::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDataBaseName && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the box inside the window moves on as Enter does; the window losing the
        // focus to another window does not, and neither does a click into the drive, folder
        // or file list, which would otherwise take the list away from the user mid-choice.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            QPointer<a01frmNewCompany> self(this);
            QTimer::singleShot(0, this, [self, reason] {
                if (!self || !self->isVisible()) return;
                QWidget* now = QApplication::focusWidget();
                if (reason == Qt::MouseFocusReason && now &&
                    (now == self->Drive1 || now == self->Dir1 || now == self->File1))
                    return;
                self->moveOnFromName();
            });
        }
    }
    return ui::Form::eventFilter(watched, event);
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
        made = guarded([&] {
            NewCompanyFile::createFromTemplate(DataFolder::forState(state()).templatePath(), folder, fileName);
        });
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
