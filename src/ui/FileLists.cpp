#include "ui/FileLists.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTreeView>

namespace ui {

FileLists::FileLists(QComboBox* drive, QTreeView* folder, QListWidget* file, QObject* parent)
    : QObject(parent), drive_(drive), folderView_(folder), file_(file)
{
    if (folderView_) {
        folders_ = new QFileSystemModel(this);
        folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        folders_->setRootPath(QString());
        folderView_->setModel(folders_);
        for (int c = 1; c < folders_->columnCount(); ++c) folderView_->hideColumn(c);
        folderView_->setHeaderHidden(true);
        connect(folderView_, &QTreeView::clicked, this, &FileLists::onFolderActivated);
        connect(folderView_, &QTreeView::activated, this, &FileLists::onFolderActivated);
    }
    if (drive_) {
        fillDrives();
        connect(drive_, &QComboBox::activated, this, &FileLists::onDriveChosen);
    }
    if (file_) {
        connect(file_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { emit fileClicked(i->text()); });
        connect(file_, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* i) { emit fileDoubleClicked(i->text()); });
    }
}

void FileLists::fillDrives()
{
    const QSignalBlocker block(drive_);
    drive_->clear();
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        drive_->addItem(v.rootPath(), v.rootPath());
    }
}

void FileLists::onDriveChosen(int index)
{
    if (index < 0) return;
    setFolderPath(drive_->itemData(index).toString());
}

void FileLists::onFolderActivated(const QModelIndex& index)
{
    if (!folders_) return;
    setFolderPath(folders_->filePath(index));
}

void FileLists::setPattern(const QString& pattern)
{
    pattern_ = pattern;
    refreshFiles();
}

bool FileLists::setFolderPath(const QString& path)
{
    QDir dir(path);
    if (!dir.exists()) return false;
    folder_ = QDir::cleanPath(dir.absolutePath());
    if (folderView_ && folders_) {
        const QModelIndex i = folders_->index(folder_);
        folderView_->setCurrentIndex(i);
        folderView_->scrollTo(i);
        folderView_->expand(i);
    }
    if (drive_) {
        const QString root = QStorageInfo(folder_).rootPath();
        const QSignalBlocker block(drive_);
        int i = drive_->findData(root);
        if (i < 0) {
            drive_->addItem(root, root);
            i = drive_->count() - 1;
        }
        drive_->setCurrentIndex(i);
    }
    refreshFiles();
    emit folderChanged(folder_);
    return true;
}

void FileLists::refreshFiles()
{
    if (!file_) return;
    const QSignalBlocker block(file_);
    file_->clear();
    if (folder_.isEmpty()) return;
    QDir dir(folder_);
    dir.setNameFilters({pattern_});
    dir.setFilter(QDir::Files | QDir::CaseSensitive);
    dir.setSorting(QDir::Name);
    file_->addItems(dir.entryList());
    file_->setCurrentRow(-1);
}

QString FileLists::chosenFileName() const
{
    if (!file_ || !file_->currentItem() || !file_->currentItem()->isSelected()) return {};
    return file_->currentItem()->text();
}

QString FileLists::chosenPath() const
{
    const QString name = chosenFileName();
    return name.isEmpty() ? QString() : QDir(folder_).filePath(name);
}

}  // namespace ui
