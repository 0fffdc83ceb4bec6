// Create New File: the button and the path label follow the typed name, an existing name in
// any letter case is refused, a good copy equals the template, a failed one leaves no trace.
#include "Fixtures.h"
#include "WindowDriver.h"

#include "shell/NewCompanyWindow.h"
#include "ui/FileLists.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using shell::a01frmNewCompany;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NewCompany : public ::testing::Test {
protected:
    NewCompany() : f(false)
    {
        dt = QDir(f.dir.path()).filePath(QStringLiteral("dt"));
        const QString dtp = QDir(dt).filePath(QStringLiteral("DTP"));
        QDir().mkpath(dtp);
        templatePath = testing_support::makeCompanyFile(dtp, QStringLiteral("Accountant"), QStringLiteral(".sqlite"));
        shop = testing_support::makeCompanyFile(dt, QStringLiteral("Shop"));
    }

    // What a folder holds, hidden files included, with the bytes of each file.
    static QMap<QString, QByteArray> contents(const QString& folder)
    {
        QMap<QString, QByteArray> out;
        const QDir d(folder);
        for (const QString& n : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            out.insert(n, bytesOf(d.filePath(n)));
        return out;
    }

    static void type(a01frmNewCompany& w, const QString& text)
    {
        w.txtDataBaseName->clear();
        QTest::keyClicks(w.txtDataBaseName, text);
    }

    testing_support::AppFixture f;
    QString dt;
    QString templatePath;
    QString shop;
};

TEST_F(NewCompany, ButtonAndPathLabelFollowTheName)
{
    a01frmNewCompany w(*f.env);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Create New File"));
    // The theme colour on the bands and the title; Shape3 keeps its own colour.
    const QColor theme = ui::themeColor(*f.state);
    for (QWidget* shape : {static_cast<QWidget*>(w.Shape1), static_cast<QWidget*>(w.Shape2), static_cast<QWidget*>(w.Shape5),
                           static_cast<QWidget*>(w.Label26)})
        EXPECT_EQ(shape->palette().color(QPalette::Window), theme) << shape->objectName().toStdString();
    EXPECT_NE(w.Shape3->palette().color(QPalette::Window), theme);
    EXPECT_EQ(w.Label23->palette().color(QPalette::WindowText), theme);
    EXPECT_FALSE(w.cmdCreatCompany->isEnabled());
    EXPECT_TRUE(w.cmdCopy->isHidden());
    EXPECT_EQ(w.fileLists().folderPath(), QDir::cleanPath(dt));
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(dt) + u'/');
    EXPECT_EQ(w.lblDirection->text(), folder);
    // Only the company files of the edition are listed.
    EXPECT_EQ(w.File1->count(), 1);

    QTest::keyClicks(w.txtDataBaseName, QStringLiteral("Ne"));
    EXPECT_TRUE(w.cmdCreatCompany->isEnabled());
    EXPECT_EQ(w.lblDirection->text(), folder + QStringLiteral("Ne"));
    QTest::keyClick(w.txtDataBaseName, Qt::Key_Backspace);
    EXPECT_EQ(w.lblDirection->text(), folder + QStringLiteral("N"));
    QTest::keyClick(w.txtDataBaseName, Qt::Key_Backspace);
    EXPECT_FALSE(w.cmdCreatCompany->isEnabled());
    EXPECT_EQ(w.lblDirection->text(), folder);

    // A click on a listed file takes neither its name nor its path.
    type(w, QStringLiteral("Ne"));
    w.File1->setCurrentRow(0);
    emit w.File1->itemClicked(w.File1->item(0));
    EXPECT_EQ(w.txtDataBaseName->text(), QStringLiteral("Ne"));
    EXPECT_EQ(w.lblDirection->text(), folder + QStringLiteral("Ne"));

    // Another folder moves the target with it.
    const QString from = QDir(dt).filePath(QStringLiteral("from"));
    QDir().mkpath(from);
    ASSERT_TRUE(w.fileLists().setFolderPath(from));
    EXPECT_EQ(w.lblDirection->text(), QDir::toNativeSeparators(from + QStringLiteral("/Ne")));
}

TEST_F(NewCompany, EnterMovesOnToCreateFileOrExit)
{
    a01frmNewCompany w(*f.env);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The window opens in the name box, and Tab runs from it to Create File and Exit.
    EXPECT_EQ(QApplication::focusWidget(), w.txtDataBaseName);
    // The next control Tab reaches: the focus chain without controls that take no Tab focus.
    auto nextTabStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (next != from && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(from->window())))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextTabStop(w.txtDataBaseName), w.cmdCreatCompany);
    EXPECT_EQ(nextTabStop(w.cmdCreatCompany), w.cmdExit);
    testing_support::pressEnter(w.txtDataBaseName);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdExit);

    w.txtDataBaseName->setFocus();
    QTest::keyClicks(w.txtDataBaseName, QStringLiteral("Acme"));
    testing_support::pressEnter(w.txtDataBaseName);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdCreatCompany);

    // Leaving the name box another way moves on the same way, once the window's reaction to the
    // focus change has run.
    const auto focusMovesTo = [](QWidget* to) {
        return QTest::qWaitFor([to] { return QApplication::focusWidget() == to; }, 5000);
    };
    w.txtDataBaseName->setFocus();
    w.Dir1->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(focusMovesTo(w.cmdCreatCompany));
    w.txtDataBaseName->clear();
    w.txtDataBaseName->setFocus();
    w.Drive1->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(focusMovesTo(w.cmdExit));
    // A click into a list keeps the focus there, so the user can go on choosing: the reaction
    // (queued on a zero timer) has run once a zero timer queued after it has.
    w.txtDataBaseName->setFocus();
    w.Dir1->setFocus(Qt::MouseFocusReason);
    bool reacted = false;
    QTimer::singleShot(0, &w, [&reacted] { reacted = true; });
    ASSERT_TRUE(QTest::qWaitFor([&reacted] { return reacted; }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), w.Dir1);
    w.closeForm();
}

TEST_F(NewCompany, AnExistingNameInAnyLetterCaseIsRefused)
{
    const auto before = contents(dt);
    for (const QString& name : {QStringLiteral("Shop"), QStringLiteral("SHOP"), QStringLiteral("shop")}) {
        a01frmNewCompany w(*f.env);
        f.messages.clear();
        type(w, name);
        w.cmdCreatCompany->click();
        ASSERT_EQ(f.messages.shown().size(), 1) << name.toStdString();
        EXPECT_EQ(f.messages.lastText(), QStringLiteral("Existing FiLe. Please rename the File"));
        EXPECT_EQ(f.messages.shown().last().style, 16);
        EXPECT_TRUE(w.txtDataBaseName->text().isEmpty());
        EXPECT_FALSE(w.cmdCreatCompany->isEnabled());
        EXPECT_EQ(contents(dt), before);
    }
}

TEST_F(NewCompany, CreateFileCopiesTheTemplateIntoTheFolderShownAndCloses)
{
    // The folder is chosen after the name: the copy goes where the path label points. A file
    // of the same base name with another extension does not block the name.
    const QString from = QDir(dt).filePath(QStringLiteral("from"));
    QDir().mkpath(from);
    for (const char* other : {"Acme.txt", "Acme.sqlite"}) {
        QFile file(QDir(from).filePath(QLatin1String(other)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto dtBefore = contents(dt);

    a01frmNewCompany w(*f.env);
    w.show();
    type(w, QStringLiteral("Acme"));
    ASSERT_TRUE(w.fileLists().setFolderPath(from));
    QSignalSpy finished(&w, &QDialog::finished);
    w.cmdCreatCompany->click();

    EXPECT_EQ(f.messages.texts(), QStringList{QStringLiteral("Successfuly Created")});
    EXPECT_EQ(f.messages.shown().last().style, 64);
    const QString made = QDir(from).filePath(QStringLiteral("Acme.kpr"));
    ASSERT_TRUE(QFile::exists(made));
    EXPECT_EQ(bytesOf(made), bytesOf(templatePath));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(f.state->hasCompany());
    // Only the new file joined the folder (no temporary file left behind); dt is untouched.
    QStringList names = QDir(from).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Acme.kpr"), QStringLiteral("Acme.sqlite"), QStringLiteral("Acme.txt")}));
    EXPECT_EQ(contents(dt), dtBefore);
}

TEST_F(NewCompany, ADriveThatIsNotReadyIsReportedAndTheListsStay)
{
    a01frmNewCompany w(*f.env);
    type(w, QStringLiteral("Acme"));
    const QString label = w.lblDirection->text();
    const QString drive = QDir(f.dir.path()).filePath(QStringLiteral("gone-drive"));
    w.Drive1->addItem(drive, drive);
    const int index = w.Drive1->count() - 1;
    w.Drive1->setCurrentIndex(index);
    f.messages.clear();
    emit w.Drive1->activated(index);

    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_TRUE(f.messages.lastText().contains(QStringLiteral("not ready")));
    EXPECT_EQ(w.fileLists().folderPath(), QDir::cleanPath(dt));
    EXPECT_NE(w.Drive1->currentIndex(), index);
    EXPECT_EQ(w.lblDirection->text(), label);
    EXPECT_TRUE(w.cmdCreatCompany->isEnabled());
}

TEST_F(NewCompany, AFailedCopyIsReportedAndLeavesTheFolderAsItWas)
{
    struct Case {
        const char* what;
        QString name;
        bool removeTemplate;
        QString folder;  // another target folder than dt
    };
    const Case cases[] = {
        {"template missing", QStringLiteral("Acme"), true, {}},
        {"name too long for the file system", QString(300, u'x'), false, {}},
        {"name that is a path", QStringLiteral("../Acme"), false, {}},
        {"folder nobody may write to", QStringLiteral("Acme"), false, QStringLiteral("/proc")},
    };
    for (const Case& c : cases) {
        if (c.removeTemplate) QFile::rename(templatePath, templatePath + QStringLiteral(".away"));
        const auto before = contents(dt);
        const auto parent = contents(f.dir.path());
        a01frmNewCompany w(*f.env);
        w.show();
        f.messages.clear();
        if (!c.folder.isEmpty()) {
            ASSERT_TRUE(w.fileLists().setFolderPath(c.folder));
        }
        type(w, c.name);
        w.cmdCreatCompany->click();
        if (!c.folder.isEmpty()) {
            EXPECT_FALSE(QFile::exists(QDir(c.folder).filePath(c.name + QStringLiteral(".kpr"))));
        }

        ASSERT_EQ(f.messages.shown().size(), 1) << c.what;
        EXPECT_TRUE(f.messages.lastText().startsWith(QStringLiteral("The company file could not be created"))) << c.what;
        EXPECT_TRUE(w.isVisible()) << c.what;
        EXPECT_EQ(w.txtDataBaseName->text(), c.name) << c.what;
        EXPECT_TRUE(w.cmdCreatCompany->isEnabled()) << c.what;
        EXPECT_EQ(contents(dt), before) << c.what;
        EXPECT_EQ(contents(f.dir.path()), parent) << c.what;
        w.closeForm();
        if (c.removeTemplate) QFile::rename(templatePath + QStringLiteral(".away"), templatePath);
    }
}

TEST_F(NewCompany, WithoutTheDtFolderTheWindowSaysSoAndStaysUsable)
{
    QDir(dt).removeRecursively();
    a01frmNewCompany w(*f.env);
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_TRUE(f.messages.lastText().contains(QDir::toNativeSeparators(dt)));
    EXPECT_EQ(w.fileLists().folderPath(), QDir::cleanPath(f.dir.path()));
    type(w, QStringLiteral("Acme"));
    EXPECT_TRUE(w.cmdCreatCompany->isEnabled());
}

}  // namespace
