#pragma once
#include <QObject>
#include <QString>

class QComboBox;
class QEvent;
class QFileSystemModel;
class QListWidget;
class QModelIndex;
class QTreeView;

namespace ui {

// The drive, folder and file lists of the open, create and backup windows, working together:
// drives are the mounted volumes, folders a tree, files those of the chosen folder whose names
// match the pattern (case-sensitive, e.g. "*.kpr" or "*ksn"). The file list is read at once
// (not in the background), so what it shows is known as soon as the folder changes. The folder
// tree is read in the background; until the user moves in it, the chosen folder is kept in view
// as the tree's folders arrive and when the window shows.
class FileLists : public QObject {
    Q_OBJECT
public:
    // Any of the three widgets may be null (a window with only drive and folder lists).
    FileLists(QComboBox* drive, QTreeView* folder, QListWidget* file, QObject* parent = nullptr);

    void setPattern(const QString& pattern);
    QString pattern() const { return pattern_; }

    // The folder shown; setting it also moves the drive list. Returns false when the folder
    // does not exist (nothing changes then).
    bool setFolderPath(const QString& path);
    QString folderPath() const { return folder_; }
    // The file list's chosen name, or empty.
    QString chosenFileName() const;
    // Folder and chosen file joined as one path.
    QString chosenPath() const;
    // Reads the file list again (after a file was created in the folder).
    void refreshFiles();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void folderChanged(const QString& path);
    void fileClicked(const QString& name);
    void fileDoubleClicked(const QString& name);

private:
    void fillDrives();
    void onDriveChosen(int index);
    void onFolderActivated(const QModelIndex& index);
    // Scrolls the chosen folder into view while it is to be kept there.
    void keepFolderInView();
    void scheduleKeepFolderInView();

    QComboBox* drive_;
    QTreeView* folderView_;
    QListWidget* file_;
    QFileSystemModel* folders_ = nullptr;
    QString folder_;
    bool followFolder_ = false;  // the chosen folder is kept in view until the user moves the tree
    bool keepScheduled_ = false;
    QString pattern_ = QStringLiteral("*");
};

}  // namespace ui
