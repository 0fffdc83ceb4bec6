// Open File: which files are offered, what a good and a failed open change, the practice hint
// and the road to the first run or the log-in.
#include "Fixtures.h"
#include "WindowDriver.h"

#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "shell/BackupWindow.h"
#include "shell/CompanyOpener.h"
#include "shell/MainWindow.h"
#include "shell/NewCompanyWindow.h"
#include "shell/OpenCompanyWindow.h"
#include "ui/FileLists.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using shell::a02frmOpenCompany;

namespace {

class OpenCompany : public ::testing::Test {
protected:
    OpenCompany()
    {
        dt = QDir(f.dir.path()).filePath(QStringLiteral("dt"));
        QDir().mkpath(dt);
        // Every window the open window leads to is closed as soon as it shows.
        driver.onEveryShow = [this](const QString&, QDialog*) { hintWhenShown << f.state->LoginHint; };
    }

    // A company file in dt with a user besides the privileged one, so Open leads to the log-in.
    QString companyWithUser(const QString& baseName, const QString& ext = QStringLiteral(".kpr"))
    {
        const QString path = testing_support::makeCompanyFile(dt, baseName, ext);
        auto c = db::Connection::open(path, f.state->settings().CompanyDbPassword);
        c->exec(QStringLiteral("INSERT INTO tblPassword (tName, tpass, tStat) VALUES (:n, :p, 'Sale')"),
                {{QStringLiteral(":n"), QStringLiteral("Clerk")},
                 {QStringLiteral(":p"), core::PasswordHash::hash(QStringLiteral("9"), core::PasswordHash::Strength::Fast)}});
        return path;
    }

    // Clicks the named file in the window's file list.
    static void choose(a02frmOpenCompany& w, const QString& name)
    {
        const auto found = w.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        w.File1->setCurrentItem(found.first());
        emit w.File1->itemClicked(found.first());
    }

    // Opens a file through a fresh window; returns whether the window closed after the open.
    bool openThroughWindow(const QString& name)
    {
        a02frmOpenCompany w(*f.env);
        w.show();
        choose(w, name);
        w.openCompany();
        return !w.isVisible();
    }

    testing_support::AppFixture f;
    testing_support::WindowDriver driver{*f.env};
    QStringList& shown = driver.shown;
    QStringList hintWhenShown;
    QString dt;
};

TEST_F(OpenCompany, FileListShowsOnlyTheEditionsExtensionWithItsLetterCase)
{
    for (const char* name : {"Acme.kpr", "Upper.KPR", "Longer.kprx", "notes.txt", "kpr"}) {
        QFile file(QDir(dt).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dt).mkdir(QStringLiteral("Folder.kpr"));

    a02frmOpenCompany w(*f.env);
    QStringList listed;
    for (int i = 0; i < w.File1->count(); ++i) listed << w.File1->item(i)->text();
    EXPECT_EQ(listed, QStringList{QStringLiteral("Acme.kpr")});

    // The lists start in the data folder's dt folder.
    EXPECT_EQ(w.fileLists().folderPath(), QDir(dt).absolutePath());
    EXPECT_FALSE(w.txtDataBaseName->isVisibleTo(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(w.focusWidget(), w.File1);
}

TEST_F(OpenCompany, EnterMovesThroughTheListsAndDoubleClickOpens)
{
    const QString sub = QDir(dt).filePath(QStringLiteral("Branch"));
    QDir().mkpath(sub);
    const QString path = companyWithUser(QStringLiteral("Branch/Shop"));
    a02frmOpenCompany w(*f.env);
    w.show();

    testing_support::pressEnter(w.File1);
    EXPECT_EQ(w.focusWidget(), w.cmdExit);  // nothing chosen yet
    testing_support::pressEnter(w.Drive1);
    EXPECT_EQ(w.focusWidget(), w.Dir1);
    auto* model = qobject_cast<QFileSystemModel*>(w.Dir1->model());
    ASSERT_NE(model, nullptr);
    w.Dir1->setCurrentIndex(model->index(sub));
    testing_support::pressEnter(w.Dir1);
    EXPECT_EQ(w.focusWidget(), w.File1);
    ASSERT_EQ(w.File1->count(), 1);
    EXPECT_EQ(w.lblDirection->text(), QDir::toNativeSeparators(path));  // its one file is chosen
    testing_support::pressEnter(w.File1);
    EXPECT_EQ(w.focusWidget(), w.cmdCreatCompany);

    emit w.File1->itemDoubleClicked(w.File1->item(0));
    EXPECT_EQ(f.state->CompanyDbPath, path);
    EXPECT_EQ(shown, QStringList{QStringLiteral("a03frmGate")});
    EXPECT_FALSE(w.isVisible());
}

// The file list chooses its first company file whenever it is filled: the row it highlights is
// the one Enter and Open open, at the window's start and in every folder moved to. A folder
// without company files chooses nothing: Open is disabled and opens nothing.
TEST_F(OpenCompany, TheHighlightedFirstFileIsTheOneOpenOpens)
{
    const QString sub = QDir(dt).filePath(QStringLiteral("Branch"));
    QDir().mkpath(sub);
    const QString empty = QDir(dt).filePath(QStringLiteral("Empty"));
    QDir().mkpath(empty);
    const QString first = companyWithUser(QStringLiteral("Acme"));
    companyWithUser(QStringLiteral("Zeta"));
    const QString branch = companyWithUser(QStringLiteral("Branch/Shop"));
    {
        a02frmOpenCompany w(*f.env);
        w.show();
        ASSERT_EQ(w.File1->count(), 2);
        EXPECT_EQ(w.File1->currentRow(), 0);
        EXPECT_TRUE(w.File1->item(0)->isSelected());
        EXPECT_EQ(w.lblDirection->text(), QDir::toNativeSeparators(first));
        EXPECT_TRUE(w.cmdCreatCompany->isEnabled());

        w.fileLists().setFolderPath(empty);
        EXPECT_EQ(w.lblDirection->text(), QDir::toNativeSeparators(QDir(empty).absolutePath() + QStringLiteral("/")));
        EXPECT_FALSE(w.cmdCreatCompany->isEnabled());
        testing_support::pressEnter(w.File1);
        EXPECT_EQ(w.focusWidget(), w.cmdExit);
        const QString before = f.state->CompanyDbPath;
        w.openCompany();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(f.state->CompanyDbPath, before);
        w.fileLists().setFolderPath(sub);
        EXPECT_EQ(w.txtDataBaseName->text(), branch);
        w.fileLists().setFolderPath(dt);

        testing_support::pressEnter(w.File1);
        ASSERT_EQ(w.focusWidget(), w.cmdCreatCompany);
        w.cmdCreatCompany->click();
        EXPECT_EQ(f.state->CompanyDbPath, first);
        EXPECT_FALSE(w.isVisible());
    }
    // An arrow key moves the choice with the highlight.
    a02frmOpenCompany w(*f.env);
    w.show();
    QTest::keyClick(w.File1, Qt::Key_Down);
    EXPECT_EQ(w.txtDataBaseName->text(), QDir(dt).filePath(QStringLiteral("Zeta.kpr")));
}

TEST_F(OpenCompany, GoodFileReplacesTheCompanyClearsTheUserAndLeadsToTheLogIn)
{
    const QString path = companyWithUser(QStringLiteral("Acme"));
    f.state->CurrentUser = QStringLiteral("Boss");
    f.state->UserRole = QStringLiteral("Admin");
    f.state->OpenCompanyName = QStringLiteral("Old Company");
    const auto previous = f.state->CompanyDb;

    a02frmOpenCompany w(*f.env);
    w.show();
    choose(w, QStringLiteral("Acme.kpr"));
    EXPECT_TRUE(w.cmdCreatCompany->isEnabled());
    EXPECT_EQ(w.txtDataBaseName->text(), path);
    w.openCompany();

    EXPECT_NE(f.state->CompanyDb, previous);
    EXPECT_EQ(f.state->CompanyDbPath, path);
    EXPECT_EQ(f.state->CompanyDb->path(), path);
    EXPECT_EQ(f.state->TransferSourcePath, QDir(f.dir.path()).filePath(QStringLiteral("dt/from/from.korvana")));
    EXPECT_TRUE(f.state->CurrentUser.isEmpty());
    EXPECT_TRUE(f.state->UserRole.isEmpty());
    EXPECT_TRUE(f.state->OpenCompanyName.isEmpty());
    EXPECT_EQ(shown, QStringList{QStringLiteral("a03frmGate")});
    EXPECT_TRUE(f.messages.shown().isEmpty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Each failure keeps the company open before, shows one refusal that says what is true of the
// file, in the program's words, and leaves the window usable with nothing chosen.
TEST_F(OpenCompany, FailedOpenKeepsThePreviousCompany)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;  // writes the file in dt
        bool removeAfterChoosing;
        QString says;  // what the notice says, with %1 the file
    };
    const QString password = f.state->settings().CompanyDbPassword;
    const Case cases[] = {
        {"another database password",
         [](const QString& path) {
             auto c = db::Connection::openRaw(path);
             db::Schema::createCompany(*c, QStringLiteral("another password"), core::PasswordHash::Strength::Fast);
         },
         false, QStringLiteral("Not a valid password.")},
        {"a file that is not a database",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("Plain text, not a company.\n");
         },
         false, QStringLiteral("'%1' is not a company file.")},
        {"an SQLite file that is not a company",
         [](const QString& path) {
             auto c = db::Connection::openRaw(path);
             c->exec(QStringLiteral("CREATE TABLE other (x INTEGER)"));
         },
         false, QStringLiteral("'%1' is not a company file.")},
        {"a file holding only a meta table with the right hash",
         [&](const QString& path) {
             auto c = db::Connection::openRaw(path);
             c->exec(QStringLiteral("CREATE TABLE meta (\"key\" TEXT PRIMARY KEY, \"value\" TEXT)"));
             c->exec(QStringLiteral("INSERT INTO meta VALUES ('schema_version', :v), ('db_password_hash', :h)"),
                     {{QStringLiteral(":v"), db::Schema::CurrentVersion},
                      {QStringLiteral(":h"), core::PasswordHash::hash(password, core::PasswordHash::Strength::Fast)}});
         },
         false, QStringLiteral("'%1' is not a company file: it holds no table tblComInfo.")},
        {"a newer program's file without a password hash",
         [&](const QString& path) {
             QFile::copy(testing_support::makeCompanyFile(f.dir.path(), QStringLiteral("Newer")), path);
             auto c = db::Connection::openRaw(path);
             c->exec(QStringLiteral("UPDATE meta SET \"value\" = :v WHERE \"key\" = 'schema_version'"),
                     {{QStringLiteral(":v"), db::Schema::CurrentVersion + 1}});
             c->exec(QStringLiteral("DELETE FROM meta WHERE \"key\" = 'db_password_hash'"));
         },
         false,
         QStringLiteral("This company file was made by a newer version of the program (schema version %1; this program "
                        "knows version %2).")
             .arg(db::Schema::CurrentVersion + 1)
             .arg(db::Schema::CurrentVersion)},
        // A tool dropped a column this version reads: refused at open, naming the table and the
        // column, instead of every window failing on it later.
        {"a table without a column this version reads",
         [&](const QString& path) {
             QFile::copy(testing_support::makeCompanyFile(f.dir.path(), QStringLiteral("Dropped")), path);
             auto c = db::Connection::openRaw(path);
             c->exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
             QStringList kept;
             for (db::Query q = c->query(QStringLiteral("SELECT name FROM pragma_table_info('tblChartOfAccount') "
                                                        "WHERE name <> 'tName'"));
                  q.next();)
                 kept << q.value(0).toString();
             c->exec(QStringLiteral("CREATE TABLE chart AS SELECT %1 FROM tblChartOfAccount").arg(kept.join(u',')));
             c->exec(QStringLiteral("DROP TABLE tblChartOfAccount"));
             c->exec(QStringLiteral("ALTER TABLE chart RENAME TO tblChartOfAccount"));
         },
         false,
         QStringLiteral("The company file '%1' is not opened: its table tblChartOfAccount has no column tName, which this "
                        "version of the program reads. Nothing was changed.")},
        // A view the vouchers' prints read, dropped: refused at open the same way.
        {"a view this version reads dropped",
         [&](const QString& path) {
             QFile::copy(testing_support::makeCompanyFile(f.dir.path(), QStringLiteral("NoView")), path);
             db::Connection::openRaw(path)->exec(QStringLiteral("DROP VIEW QrVOUCHER"));
         },
         false,
         QStringLiteral("The company file '%1' is not opened: it holds no view QrVOUCHER, which this version of the "
                        "program reads. Nothing was changed.")},
        {"a password check this program did not make",
         [&](const QString& path) {
             QFile::copy(testing_support::makeCompanyFile(f.dir.path(), QStringLiteral("Foreign")), path);
             auto c = db::Connection::openRaw(path);
             c->exec(QStringLiteral("UPDATE meta SET \"value\" = 'made elsewhere' WHERE \"key\" = 'db_password_hash'"));
         },
         false, QStringLiteral("The password check stored in '%1' is not one this program made, so the file is not opened.")},
        // The folder copied with hard links: the file is the same file under two names.
        {"a file with a second name",
         [&](const QString& path) {
             const QString other = testing_support::makeCompanyFile(f.dir.path(), QStringLiteral("Linked"));
             ASSERT_TRUE(QFile::exists(other));
             ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         },
         false, db::Connection::secondNameText(QStringLiteral("%1"))},
        {"a file gone after it was chosen",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         true, QStringLiteral("Could not find file '%1'.")},
    };
    const auto previous = f.state->CompanyDb;
    const QString previousPath = f.state->CompanyDbPath;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(dt).filePath(QStringLiteral("Bad.kpr"));
        QFile::remove(path);
        c.make(path);
        f.messages.clear();
        f.state->CurrentUser = QStringLiteral("Boss");
        f.state->TransferSourcePath = QStringLiteral("before");

        a02frmOpenCompany w(*f.env);
        w.show();
        choose(w, QStringLiteral("Bad.kpr"));
        if (c.removeAfterChoosing) {
            ASSERT_TRUE(QFile::remove(path));
        }
        w.openCompany();

        EXPECT_EQ(f.state->CompanyDb, previous);
        EXPECT_EQ(f.state->CompanyDbPath, previousPath);
        EXPECT_EQ(f.state->TransferSourcePath, QStringLiteral("before"));
        EXPECT_EQ(f.state->CurrentUser, QStringLiteral("Boss"));
        EXPECT_NO_THROW(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tblPassword")));
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.shown().first().style, 16);
        EXPECT_EQ(f.messages.lastText(),
                  c.says.contains(QStringLiteral("%1")) ? c.says.arg(QDir::toNativeSeparators(path)) : c.says);
        EXPECT_TRUE(w.txtDataBaseName->text().isEmpty());
        EXPECT_FALSE(w.cmdCreatCompany->isEnabled());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(shown.isEmpty());

        // Clicking a file again makes Open usable again.
        if (!c.removeAfterChoosing) {
            choose(w, QStringLiteral("Bad.kpr"));
            EXPECT_TRUE(w.cmdCreatCompany->isEnabled());
        }
    }
}

TEST_F(OpenCompany, FailedOpenLeavesTheMainWindowMenusAndAGoodOneResetsThem)
{
    companyWithUser(QStringLiteral("Acme"));
    QFile junk(QDir(dt).filePath(QStringLiteral("Junk.kpr")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.close();
    f.state->OpenCompanyName = QStringLiteral("Old Company");
    f.state->CurrentUser = QStringLiteral("Boss");
    shell::a00MDIPview main(*f.env);
    f.env->setMainWindow(&main);
    ASSERT_TRUE(main.showLoggedIn(QStringLiteral("Admin")));
    ASSERT_TRUE(main.item(QStringLiteral("mnuMaintain"))->isEnabled());
    const QString loggedInCaption = main.windowTitle();

    EXPECT_FALSE(openThroughWindow(QStringLiteral("Junk.kpr")));
    EXPECT_TRUE(main.item(QStringLiteral("mnuMaintain"))->isEnabled());
    EXPECT_EQ(main.windowTitle(), loggedInCaption);

    EXPECT_TRUE(openThroughWindow(QStringLiteral("Acme.kpr")));
    EXPECT_FALSE(main.item(QStringLiteral("mnuMaintain"))->isEnabled());
    EXPECT_TRUE(main.item(QStringLiteral("mnuClose"))->isEnabled());  // nobody logged in, yet the company can be closed
    EXPECT_TRUE(main.item(QStringLiteral("mnuGate"))->isEnabled());   // ... or logged in to again
    EXPECT_TRUE(main.item(QStringLiteral("MnuOpen"))->isEnabled());
    EXPECT_EQ(main.windowTitle(), f.state->AppTitle());
    f.env->setMainWindow(nullptr);
}

TEST_F(OpenCompany, PracticeHintOnlyForExactlyPracticeWithTheExtension)
{
    companyWithUser(QStringLiteral("Practice"));
    companyWithUser(QStringLiteral("practice"));
    companyWithUser(QStringLiteral("Other"));
    const QString hint = shell::CompanyOpener::practiceHint();
    EXPECT_TRUE(hint.contains(QStringLiteral("\"A\"")) && hint.contains(QStringLiteral("\"1\""))) << hint.toStdString();

    const struct {
        const char* file;
        bool hinted;
    } steps[] = {{"Practice.kpr", true}, {"practice.kpr", false}, {"Practice.kpr", true}, {"Other.kpr", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.file);
        shown.clear();
        hintWhenShown.clear();
        ASSERT_TRUE(openThroughWindow(QString::fromLatin1(step.file)));
        ASSERT_EQ(shown, QStringList{QStringLiteral("a03frmGate")});
        // The log-in window finds the hint (or its absence) already set when it shows.
        EXPECT_EQ(hintWhenShown.first(), step.hinted ? hint : QString());
    }
}

TEST_F(OpenCompany, OnlyThePrivilegedUserMeansFirstRunAnyOtherUserTheLogIn)
{
    // A company fresh from the template holds only the privileged user: first run, every time.
    testing_support::makeCompanyFile(dt, QStringLiteral("Fresh"));
    for (int time = 0; time < 2; ++time) {
        shown.clear();
        EXPECT_TRUE(openThroughWindow(QStringLiteral("Fresh.kpr")));
        EXPECT_EQ(shown, (QStringList{QStringLiteral("b00frmInformation"), QStringLiteral("a04frmGetPass")}));
    }

    // Once the privileged user has a password somebody can log in: the log-in follows, and the
    // company details are not open to whoever opens the file.
    {
        auto c = db::Connection::open(QDir(dt).filePath(QStringLiteral("Fresh.kpr")), f.state->settings().CompanyDbPassword);
        c->exec(QStringLiteral("UPDATE tblPassword SET tpass = :h WHERE tName = :n"),
                {{QStringLiteral(":h"), core::PasswordHash::hash(QStringLiteral("9"), core::PasswordHash::Strength::Fast)},
                 {QStringLiteral(":n"), f.state->settings().PrivilegedUser}});
    }
    shown.clear();
    EXPECT_TRUE(openThroughWindow(QStringLiteral("Fresh.kpr")));
    EXPECT_EQ(shown, QStringList{QStringLiteral("a03frmGate")});

    // The privileged user is a setting: with another ID set, the template's row (no password) is
    // still nobody who can log in, and a new company reaches its first run.
    testing_support::makeCompanyFile(dt, QStringLiteral("Fresh"));
    f.state->settings().PrivilegedUser = QStringLiteral("SOMEONE");
    shown.clear();
    EXPECT_TRUE(openThroughWindow(QStringLiteral("Fresh.kpr")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("b00frmInformation"), QStringLiteral("a04frmGetPass")}));
}

// The folder tree is read in the background and the window is laid out when it shows: the
// starting folder must be in view all the same, whether the tree's folders arrive after the
// window shows or before. Folders sorted ahead of it push it far down its tree.
TEST_F(OpenCompany, StartingFolderIsInViewInEveryWindowWithFolderLists)
{
    QDir().mkpath(QDir(dt).filePath(QStringLiteral("Backup")));
    for (int i = 0; i < 80; ++i) {
        const QString name = QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'));
        QDir(f.dir.path()).mkdir(name);
        QDir(dt).mkdir(name);
    }
    const auto inView = [](QTreeView* v) {
        const QModelIndex i = v->currentIndex();
        return i.isValid() && v->viewport()->rect().contains(v->visualRect(i));
    };
    const auto loaded = [](QTreeView* v) {
        const QModelIndex parent = v->currentIndex().parent();
        return v->model()->rowCount(parent) > 80;
    };
    using Make = std::function<std::pair<std::unique_ptr<QDialog>, QList<QTreeView*>>()>;
    const std::pair<const char*, Make> windows[] = {
        {"a02frmOpenCompany",
         [this] {
             auto w = std::make_unique<a02frmOpenCompany>(*f.env);
             QList<QTreeView*> trees{w->Dir1};
             return std::make_pair(std::unique_ptr<QDialog>(std::move(w)), trees);
         }},
        {"a01frmNewCompany",
         [this] {
             auto w = std::make_unique<shell::a01frmNewCompany>(*f.env);
             QList<QTreeView*> trees{w->Dir1};
             return std::make_pair(std::unique_ptr<QDialog>(std::move(w)), trees);
         }},
        {"a03Backup",
         [this] {
             auto w = std::make_unique<shell::a03Backup>(*f.env);
             QList<QTreeView*> trees{w->DirFrom, w->DirTo};
             return std::make_pair(std::unique_ptr<QDialog>(std::move(w)), trees);
         }},
    };
    for (const auto& [name, make] : windows) {
        for (const bool showFirst : {true, false}) {
            SCOPED_TRACE(std::string(name) + (showFirst ? ", shown at once" : ", shown after the tree was read"));
            auto [w, trees] = make();
            if (showFirst) w->show();
            for (QTreeView* v : trees) ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(v); }, 5000));
            if (!showFirst) w->show();
            for (QTreeView* v : trees) {
                EXPECT_EQ(v->currentIndex().data().toString(),
                          v == trees.last() && trees.size() == 2 ? QStringLiteral("Backup") : QStringLiteral("dt"));
                EXPECT_TRUE(QTest::qWaitFor([&] { return inView(v); }, 2000)) << v->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(f.messages.shown().isEmpty());

    // Once the user scrolls the tree, folders read later leave it where the user put it.
    a02frmOpenCompany w(*f.env);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(w.Dir1) && inView(w.Dir1); }, 5000));
    w.Dir1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    auto* model = qobject_cast<QFileSystemModel*>(w.Dir1->model());
    ASSERT_NE(model, nullptr);
    // dt's own folders are read and sorted before one of them is opened: "a00" leads them once
    // the model has sorted what it read. An index taken from rows not yet sorted would name
    // whichever folder arrived first.
    const QString firstPath = QDir(dt).filePath(QStringLiteral("a00"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QModelIndex dtIndex = model->index(dt);
            return model->rowCount(dtIndex) > 80 && model->filePath(model->index(0, 0, dtIndex)) == firstPath;
        },
        10000));
    QSignalSpy read(model, &QFileSystemModel::directoryLoaded);
    const QModelIndex first = model->index(firstPath);
    w.Dir1->expand(first);  // read dt's first folder
    const auto readPaths = [&] {
        QStringList paths;
        for (const QList<QVariant>& args : std::as_const(read)) paths << args.at(0).toString();
        return paths;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return readPaths().contains(firstPath); }, 10000))
        << "read: " << readPaths().join(u',').toStdString() << "; expanded " << w.Dir1->isExpanded(model->index(firstPath))
        << ", still to read " << model->canFetchMore(model->index(firstPath));
    // What the read set off (the model's sort, the lists' reaction to it) runs on zero timers,
    // each queued by the one before: two more zero timers have run once it is all done.
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        QTimer::singleShot(0, &w, [&ran] { ran = true; });
        ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 5000));
    }
    EXPECT_EQ(w.Dir1->verticalScrollBar()->value(), 0);
}

}  // namespace
