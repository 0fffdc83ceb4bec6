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

// Folder and file name as one path, the way the direction line shows it.
QString joined(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.endsWith(u'/')) path += u'/';
    return QDir::toNativeSeparators(path + name);
}

}  // namespace

a02frmOpenCompany::a02frmOpenCompany(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a02frmOpenCompany"));
    setWindowTitle(QStringLiteral("Open"));
    setFixedSize(580, 420);

    Shape3 = makeShape(this, "Shape3", {10, 50, 560, 310});
    Shape2 = makeShape(this, "Shape2", {10, 50, 560, 4});
    Shape1 = makeShape(this, "Shape1", {10, 356, 560, 4});
    Shape5 = makeShape(this, "Shape5", {10, 366, 560, 2});

    Label26 = new QLabel(this);
    Label26->setObjectName(QStringLiteral("Label26"));
    Label26->setGeometry(0, 0, 580, 8);
    Label23 = new QLabel(QStringLiteral("Open File"), this);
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
    lblDirection = new QLabel(this);
    lblDirection->setObjectName(QStringLiteral("lblDirection"));
    lblDirection->setGeometry(20, 324, 540, 24);
    txtDataBaseName = new QLineEdit(this);
    txtDataBaseName->setObjectName(QStringLiteral("txtDataBaseName"));
    txtDataBaseName->setVisible(false);  // holds the chosen path; never seen or typed in

    cmdCreatCompany = new QPushButton(QStringLiteral("&Open"), this);
    cmdCreatCompany->setObjectName(QStringLiteral("cmdCreatCompany"));
    cmdCreatCompany->setGeometry(370, 378, 90, 30);
    cmdCreatCompany->setEnabled(false);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(470, 378, 90, 30);

    setTabOrder(File1, Drive1);
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, cmdCreatCompany);
    setTabOrder(cmdCreatCompany, cmdExit);

    lists_ = new ui::FileLists(Drive1, Dir1, File1, this);
    connect(lists_, &ui::FileLists::folderChanged, this, [this] { showDirection(); });
    connect(lists_, &ui::FileLists::fileClicked, this, [this] { chooseFile(); });
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        // Moving through the list with the keys chooses as a click does.
        if (!lists_->chosenFileName().isEmpty()) chooseFile();
    });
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
    keys().enterRuns(cmdCreatCompany, [this] { cmdCreatCompany->click(); });
    keys().enterRuns(cmdExit, [this] { cmdExit->click(); });

    loadForm();
}

void a02frmOpenCompany::loadForm()
{
    const core::AppState& s = state();
    const QColor theme = ui::themeColor(s);
    for (QFrame* shape : {Shape2, Shape1, Shape5}) {
        ui::fillShape(shape, theme);
        ui::setTextColor(shape, theme);
    }
    ui::setBackColor(Label26, theme);
    ui::setTextColor(Label23, theme);
    ui::showPicture(Image2, s, s.LogoPicture());

    lists_->setPattern(QStringLiteral("*") + s.CompanyFileExt());
    // The lists start in the data folder's dt folder; without it, in the data folder, and
    // failing that in the home folder, so the window always opens somewhere the user can move on from.
    const QDir data(s.settings().resolvedDataDir());
    if (!lists_->setFolderPath(data.filePath(QStringLiteral("dt"))) && !lists_->setFolderPath(data.path()))
        lists_->setFolderPath(QDir::homePath());
    File1->setFocus(Qt::OtherFocusReason);
    showDirection();
}

void a02frmOpenCompany::showDirection()
{
    lblDirection->setText(joined(lists_->folderPath(), lists_->chosenFileName()));
}

void a02frmOpenCompany::chooseFile()
{
    const QString name = lists_->chosenFileName();
    if (name.isEmpty()) return;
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
    const QString path = txtDataBaseName->text();
    if (path.isEmpty()) return;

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
