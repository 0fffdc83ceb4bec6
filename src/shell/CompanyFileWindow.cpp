/*
 * Builds the frame that the company file windows share. The constructor lays out widgets whose
 * vertical positions follow the frame's body height, joins the drive, folder and file lists into
 * one FileLists and binds Enter and Exit keys. Subclasses call applyFrameTheme and startInDtFolder
 * afterwards, once lists_ exists.
 */
#include "shell/CompanyFileWindow.h"

#include "core/AppState.h"
#include "ui/FileLists.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

namespace shell {

CompanyFileWindow::CompanyFileWindow(ui::Env& env, QWidget* parent, const Frame& frame) : ui::Form(env, parent)
{
    const int h = frame.bodyHeight;
    setObjectName(QString::fromLatin1(frame.objectName));
    setWindowTitle(frame.caption);
    // Everything below the lists moves down by the body height: with bodyHeight 270 the window is
    // 380 high, Shape1 sits at 316 and the buttons at 338, ending at 368.
    setFixedSize(580, 110 + h);

    Shape3 = ui::makeShape(this, "Shape3", {10, 50, 560, h});
    Shape2 = ui::makeShape(this, "Shape2", {10, 50, 560, 4});
    Shape1 = ui::makeShape(this, "Shape1", {10, 46 + h, 560, 4});
    Shape5 = ui::makeShape(this, "Shape5", {10, 56 + h, 560, 2});
    chrome_.outline({Shape1, Shape2, Shape5});

    Label26 = chrome_.band({0, 0, 580, 8});
    Label23 = ui::makeTitle(this, "Label23", frame.title);
    chrome_.colourText({Label23});
    Label23->setGeometry(20, 12, 300, 32);
    Image2 = ui::placed<QLabel>(this, "Image2", QRect(470, 10, 90, 36));

    Drive1 = ui::placed<QComboBox>(this, "Drive1", QRect(20, 64, 260, 26));
    Dir1 = ui::placed<QTreeView>(this, "Dir1", QRect(20, 96, 260, 220));
    File1 = ui::placed<QListWidget>(this, "File1", QRect(296, 64, 264, 252));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);

    txtDataBaseName = ui::named<QLineEdit>(this, "txtDataBaseName");
    lblDirection = ui::placed<QLabel>(this, "lblDirection", QRect(20, 14 + h, 540, 24));

    cmdCreatCompany = ui::placed<QPushButton>(this, "cmdCreatCompany", QRect(370, 68 + h, 90, 30), frame.mainButton);
    cmdCreatCompany->setEnabled(false);
    cmdExit = ui::placed<QPushButton>(this, "cmdExit", QRect(470, 68 + h, 90, 30), QStringLiteral("E&xit"));

    // The three widgets are driven together from here on: Drive1, Dir1 and File1 are not set
    // directly below.
    lists_ = new ui::FileLists(Drive1, Dir1, File1, this);
    keys().enterRuns(cmdCreatCompany, [this] { cmdCreatCompany->click(); });
    keys().enterRuns(cmdExit, [this] { cmdExit->click(); });
    keys().exits(nullptr, cmdExit);
}

void CompanyFileWindow::applyFrameTheme()
{
    chrome_.apply(*this);
    // With an extension of ".kpr" the file list shows only "*.kpr".
    lists_->setPattern(QStringLiteral("*") + state().CompanyFileExt());
}

bool CompanyFileWindow::startInDtFolder()
{
    const QDir dataFolder(state().settings().resolvedDataDir());
    // The dt folder wins whenever FileLists accepts it.
    if (lists_->setFolderPath(dataFolder.filePath(QStringLiteral("dt")))) return true;
    // Falls back to the data folder, then home. Both fallbacks return false, so callers can only
    // tell that dt was missing.
    if (!lists_->setFolderPath(dataFolder.path())) lists_->setFolderPath(QDir::homePath());
    return false;
}

}  // namespace shell
