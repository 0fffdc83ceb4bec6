#include "ui/FileLists.h"

#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

namespace ui {
namespace {

// Icons and type names of the folder tree's entries from what the file system says about them
// (folder or file), never from their contents. The model reads every entry of a folder it
// shows, files included, and a type guessed from the contents means reading each file: a file
// that never delivers data (such as /proc/kmsg) would block the window for good, and a large
// file or one on a slow share would stall it.
class FileSystemOnlyIcons : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};

QAbstractFileIconProvider* fileSystemOnlyIcons()
{
    // Outlives every model (and the model's background reader) that uses it.
    static FileSystemOnlyIcons provider;
    return &provider;
}

}  // namespace

FileLists::FileLists(QComboBox* drive, QTreeView* folder, QListWidget* file, QObject* parent)
    : QObject(parent), drive_(drive), folderView_(folder), file_(file)
{
    if (folderView_) {
        folders_ = new QFileSystemModel(this);
        folders_->setIconProvider(fileSystemOnlyIcons());
        folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        folders_->setRootPath(QString());
        folderView_->setModel(folders_);
        for (int c = 1; c < folders_->columnCount(); ++c) folderView_->hideColumn(c);
        folderView_->setHeaderHidden(true);
        connect(folderView_, &QTreeView::clicked, this, &FileLists::onFolderActivated);
        connect(folderView_, &QTreeView::activated, this, &FileLists::onFolderActivated);
        // Folders read (and sorted) in the background are inserted above the chosen one and push it down.
        connect(folders_, &QFileSystemModel::directoryLoaded, this, &FileLists::scheduleKeepFolderInView);
        connect(folders_, &QFileSystemModel::rowsInserted, this, &FileLists::scheduleKeepFolderInView);
        connect(folders_, &QFileSystemModel::layoutChanged, this, &FileLists::scheduleKeepFolderInView);
        // The user's own scrolling, clicking or typing in the tree leaves the view where they put it.
        connect(folderView_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { followFolder_ = false; });
        folderView_->installEventFilter(this);
        folderView_->viewport()->installEventFilter(this);
    }
    if (drive_) {
        fillDrives();
        connect(drive_, &QComboBox::activated, this, &FileLists::onDriveChosen);
    }
    if (file_) {
        connect(file_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { emit fileClicked(i->text()); });
        connect(file_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { emit fileDoubleClicked(i->text()); });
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

void FileLists::keepFolderInView()
{
    // Scrolling also opens the folders above the chosen one, which has them read. In a tree that
    // is not shown yet it has no size to go by; the Show event brings us back here.
    if (!followFolder_) return;
    const QModelIndex i = folders_->index(folder_);
    if (i.isValid()) folderView_->scrollTo(i, QAbstractItemView::EnsureVisible);
}

void FileLists::scheduleKeepFolderInView()
{
    // Once the model and the view have settled (sorting and layout run after the change).
    if (!followFolder_ || keepScheduled_) return;
    keepScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        keepScheduled_ = false;
        keepFolderInView();
    });
}

bool FileLists::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == folderView_) scheduleKeepFolderInView();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress: followFolder_ = false; break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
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
        folderView_->expand(i);
        followFolder_ = true;
        keepFolderInView();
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
