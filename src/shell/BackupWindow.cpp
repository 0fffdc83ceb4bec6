/*
 * The backup window: it lays out a "From" and a "To" set of drive, folder and file lists, proposes
 * a backup name when a company file is clicked in "From", and on Save copies that file into the
 * "To" folder. The picked file's name lives in the hidden txtFileName, and the date for the
 * proposed name lives in the hidden DTFile. saveBackupCopy refuses a missing source or a taken
 * name itself. It then runs BackupCopy::copy with a reports::LongWork as its progress, refreshes
 * the "To" files, and clears the name only after a copy that succeeded.
 */
#include "shell/BackupWindow.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "reports/engine/LongWork.h"
#include "shell/BackupCopy.h"
#include "ui/FileLists.h"
#include "ui/Theme.h"
#include "ui/WaitCursor.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace shell {

a03Backup::a03Backup(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a03Backup"));
    setWindowTitle(QStringLiteral("Save as Backup"));

    Label26 = chrome_.band();
    Label23 = chrome_.title("Label23", QStringLiteral("Backup a copy"), 6);
    Shape1 = chrome_.shape("Shape1");
    Shape2 = chrome_.shape("Shape2");
    Shape4 = chrome_.shape("Shape4");
    Shape5 = ui::makeShape(this, "Shape5");
    Image2 = ui::named<QLabel>(this, "Image2");
    Image2->setVisible(false);

    Label1 = ui::named<QLabel>(this, "Label1", QStringLiteral("From"));
    DriveFrom = ui::named<QComboBox>(this, "DriveFrom");
    DirFrom = ui::named<QTreeView>(this, "DirFrom");
    FileFrom = ui::named<QListWidget>(this, "FileFrom");
    Label2 = ui::named<QLabel>(this, "Label2", QStringLiteral("To"));
    Driveto = ui::named<QComboBox>(this, "Driveto");
    DirTo = ui::named<QTreeView>(this, "DirTo");
    Fileto = ui::named<QListWidget>(this, "Fileto");
    Label3 = ui::named<QLabel>(this, "Label3", QStringLiteral("Type a backup  name"));
    txtDataBaseName = ui::named<QLineEdit>(this, "txtDataBaseName");
    cmdCreatCompany = ui::named<QPushButton>(this, "cmdCreatCompany", QStringLiteral("&Save a Backup Copy >>"));
    cmdCreatCompany->setEnabled(false);
    cmdExit = ui::named<QPushButton>(this, "cmdExit", QStringLiteral("E&xit"));

    txtFileName = ui::named<QLineEdit>(this, "txtFileName");
    DTFile = ui::named<QDateEdit>(this, "DTFile");
    cmdDelete = ui::named<QPushButton>(this, "cmdDelete", QStringLiteral("&Delete"));
    txtDelFile = ui::named<QLineEdit>(this, "txtDelFile");
    Command1 = ui::named<QPushButton>(this, "Command1", QStringLiteral("Command1"));
    // These widgets stay hidden but still hold state: txtFileName keeps the picked source name,
    // and DTFile the date that pickSource puts into the backup name.
    ui::hideAll({txtFileName, DTFile, cmdDelete, txtDelFile, Command1});

    auto* lists = new QGridLayout;
    lists->addWidget(Label1, 0, 0);
    lists->addWidget(DriveFrom, 1, 0);
    lists->addWidget(DirFrom, 2, 0);
    lists->addWidget(FileFrom, 3, 0);
    lists->addWidget(Label2, 0, 1);
    lists->addWidget(Driveto, 1, 1);
    lists->addWidget(DirTo, 2, 1);
    lists->addWidget(Fileto, 3, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label3);
    nameRow->addWidget(txtDataBaseName, 1);
    nameRow->addWidget(cmdCreatCompany);
    nameRow->addWidget(cmdExit);
    auto* hidden = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{txtFileName, DTFile, cmdDelete, txtDelFile, Command1}) hidden->addWidget(w);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label26);
    layout->addWidget(Label23);
    layout->addWidget(Shape1);
    layout->addLayout(lists);
    layout->addWidget(Shape2);
    layout->addLayout(nameRow);
    layout->addLayout(hidden);
    layout->addWidget(Shape4);
    layout->addWidget(Shape5);
    layout->addWidget(Image2);

    setTabOrder(txtDataBaseName, cmdCreatCompany);
    setTabOrder(cmdCreatCompany, cmdExit);

    listsFrom = new ui::FileLists(DriveFrom, DirFrom, FileFrom, this);
    listsTo = new ui::FileLists(Driveto, DirTo, Fileto, this);
    // Both lists show only files ending in the company file extension, so only company files can
    // be picked as a source.
    const QString pattern = QStringLiteral("*") + state().CompanyFileExt();
    listsFrom->setPattern(pattern);
    listsTo->setPattern(pattern);

    // Only clicks in the "From" file list pick a source; a click in the "To" list changes nothing
    // here.
    connect(listsFrom, &ui::FileLists::fileClicked, this, [this](const QString& name) { pickSource(name); });
    // The last change of either box decides whether the button is usable.
    connect(txtDataBaseName, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdCreatCompany->setEnabled(!t.isEmpty()); });
    connect(txtFileName, &QLineEdit::textChanged, this, [this](const QString& t) { cmdCreatCompany->setEnabled(!t.isEmpty()); });
    connect(cmdCreatCompany, &QPushButton::clicked, this, [this] { saveBackupCopy(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(nullptr, cmdExit);

    // Load: theme, today's date (not counted as a change), the starting folders.
    chrome_.apply(*this);
    DTFile->setDate(QDate::currentDate());
    // Connected after today's date is set, so loading never fills the name box. A later date
    // change writes the six digits followed by a fixed suffix, which differs from pickSource's
    // name built on the source file.
    connect(DTFile, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        txtDataBaseName->setText(d.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".KorvanaPrime"));
    });

    const QDir dataFolder(state().settings().resolvedDataDir());
    const QString fromFolder = dataFolder.filePath(QStringLiteral("dt"));
    const QString toFolder = dataFolder.filePath(QStringLiteral("dt/Backup"));
    // Both missing folders are gathered first, so a single notice names them, joined with " and ".
    QStringList missing;
    if (!listsFrom->setFolderPath(fromFolder)) missing << QDir::toNativeSeparators(fromFolder);
    if (!listsTo->setFolderPath(toFolder)) missing << QDir::toNativeSeparators(toFolder);
    if (!missing.isEmpty())
        messages().errorNotice(QStringLiteral("The folder %1 does not exist.").arg(missing.join(QStringLiteral(" and "))));
    txtDataBaseName->setFocus(Qt::OtherFocusReason);
}

void a03Backup::pickSource(const QString& fileName)
{
    txtFileName->setText(fileName);
    // For example, a picked "Shop" plus the company extension gives "Shop" followed by DTFile's
    // date as yyMMdd.
    txtDataBaseName->setText(BackupCopy::backupName(fileName, state().CompanyFileExt(), DTFile->date()));
}

void a03Backup::saveBackupCopy()
{
    const QString name = txtDataBaseName->text();
    const QString ext = state().CompanyFileExt();
    // Only the picked name is kept; the full source path is joined to the "From" folder as it is
    // at Save time, so a folder changed after the pick is the one used.
    if (txtFileName->text().isEmpty()) {
        messages().notify(QString::fromUtf8(BackupCopy::NoSourceText), core::Style::Refusal);
        return;
    }
    // Checked here before anything starts, so a taken name clears the box and takes focus.
    // BackupCopy::copy checks again, and its rename never replaces a file that appeared in
    // between.
    if (BackupCopy::nameTaken(listsTo->folderPath(), name, ext)) {
        messages().notify(QString::fromUtf8(BackupCopy::NameTakenText), core::Style::Refusal);
        txtDataBaseName->clear();
        txtDataBaseName->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString failure;
    bool cancelled = false;
    {
        ui::WaitCursor hourglass;
        const QString source = QDir(listsFrom->folderPath()).filePath(txtFileName->text());
        // The copy and its whole check of a large book take a while: after a second the window
        // shows how far they are, with Cancel.
        reports::LongWork work(&env(), this, nullptr, QString::fromUtf8(BackupCopy::CopyingText));
        try {
            // The LongWork is also copy's progress, so its Cancel comes back as core::Cancelled.
            // Any other failure derived from std::exception is kept as text; other exception types
            // pass on out of this method.
            work.run([&] { BackupCopy::copy(source, listsTo->folderPath(), name, ext, &work); });
        } catch (const core::Cancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    // Refreshed after every outcome, so the "To" list shows what the folder holds now.
    listsTo->refreshFiles();
    if (cancelled) return;  // nothing was copied; the name stays for another try
    if (!failure.isEmpty()) {
        messages().errorNotice(failure);  // the name stays for another try
        return;
    }
    // Clearing the name also disables the Save button through its textChanged connection, so the
    // next copy needs a new name.
    txtDataBaseName->clear();
}

}  // namespace shell
