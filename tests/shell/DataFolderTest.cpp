// The data folder: first start on an empty folder, a folder that already holds the user's
// companies, refreshing what the program owns, and rebuilding an outdated template.
#include "Fixtures.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "shell/DataFolder.h"
#include "shell/PracticeCompany.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every file under a folder with its bytes, hidden files included.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(QDir(folder).relativeFilePath(p), bytesOf(p));
    }
    return out;
}

class DataFolderTest : public ::testing::Test {
protected:
    shell::DataFolder folder(const QString& version = QStringLiteral("1.0.0")) const
    {
        shell::DataFolder::Options o;
        o.root = dir.path();
        o.companyFileExt = QStringLiteral(".kpr");
        o.dbPassword = core::Settings().CompanyDbPassword;
        o.programVersion = version;
        o.strength = core::PasswordHash::Strength::Fast;
        return shell::DataFolder(o);
    }
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    QTemporaryDir dir;
};

TEST_F(DataFolderTest, FirstStartFillsAnEmptyFolder)
{
    shell::DataFolder f = folder();
    f.prepare();

    for (const char* sub : {"dt", "dt/DTP", "dt/Pic", "dt/from", "dt/Backup"})
        EXPECT_TRUE(QDir(path(QString::fromLatin1(sub))).exists()) << sub;

    // Every picture the editions name, equal to the embedded one.
    for (const core::EditionRow& e : core::editionTable())
        for (const QString& name : {e.backgroundPicture, e.logoPicture}) {
            ASSERT_TRUE(QFile::exists(path(QStringLiteral("dt/Pic/") + name))) << name.toStdString();
            EXPECT_EQ(bytesOf(path(QStringLiteral("dt/Pic/") + name)), bytesOf(QStringLiteral(":/pictures/") + name));
        }
    for (const char* side : {"right", "left"})
        for (const char* family : {"Blue", "Red", "green", "Black"})
            EXPECT_TRUE(QFile::exists(path(QStringLiteral("dt/Pic/%1-%2.jpg").arg(QLatin1String(family), QLatin1String(side)))));
    // Whatever report definitions the program carries land in dt/.
    QDirIterator reports(QStringLiteral(":/reports"), QDir::Files, QDirIterator::Subdirectories);
    while (reports.hasNext()) {
        const QString r = reports.next();
        EXPECT_EQ(bytesOf(path(QStringLiteral("dt/") + r.mid(QStringLiteral(":/reports/").size()))), bytesOf(r))
            << r.toStdString();
    }

    // The template and the practice company open as company files of the current schema.
    auto tmpl = db::Connection::open(f.templatePath(), core::Settings().CompanyDbPassword);
    EXPECT_EQ(db::Schema::versionOf(*tmpl), db::Schema::CurrentVersion);
    EXPECT_EQ(f.practicePath(), path(QStringLiteral("dt/Practice.kpr")));
    auto practice = db::Connection::open(f.practicePath(), core::Settings().CompanyDbPassword);
    EXPECT_EQ(practice->scalar(QStringLiteral("SELECT tName FROM tblComInfo")).toString(),
              QString::fromLatin1(shell::PracticeCompany::CompanyName));

    EXPECT_EQ(bytesOf(f.markerPath()).trimmed(), QByteArray("1.0.0"));
    // Nothing half-written is left beside the files.
    for (const QString& p : snapshot(dir.path()).keys())
        EXPECT_FALSE(p.contains(QStringLiteral(".XXXXXX")) || p.contains(QStringLiteral("korvana-tmp"))) << p.toStdString();
    EXPECT_EQ(QDir(path(QStringLiteral("dt/DTP"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Accountant.sqlite")});
}

TEST_F(DataFolderTest, PracticeCompanyHoldsTheDemoUserAndAFewParties)
{
    shell::DataFolder f = folder();
    f.prepare();
    auto c = db::Connection::open(f.practicePath(), core::Settings().CompanyDbPassword);

    const QString id = QString::fromLatin1(shell::PracticeCompany::DemoUserId);
    const QString password = QString::fromLatin1(shell::PracticeCompany::DemoPassword);
    EXPECT_EQ(id.size(), 1);
    ASSERT_EQ(password.size(), 1);
    EXPECT_TRUE(password.at(0).isDigit());
    db::Query u = c->query(QStringLiteral("SELECT tpass, tStat FROM tblPassword WHERE tName = :n"), {{QStringLiteral(":n"), id}});
    ASSERT_TRUE(u.next());
    EXPECT_EQ(u.text(QStringLiteral("tStat")), QStringLiteral("Admin"));
    EXPECT_TRUE(core::PasswordHash::verify(password, u.text(QStringLiteral("tpass"))));
    EXPECT_FALSE(core::PasswordHash::verify(QStringLiteral("2"), u.text(QStringLiteral("tpass"))));

    auto count = [&](const QString& where) {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount WHERE ") + where).toInt();
    };
    EXPECT_GE(count(QStringLiteral("nLevel = 0 AND nBuiltIn = 0")), 2);
    EXPECT_GE(count(QStringLiteral("nLevel = 1 AND nCustType = 7 AND nParCode = 'C' AND nBuiltIn = 0")), 2);
    EXPECT_GE(count(QStringLiteral("nLevel = 1 AND nCustType = 8 AND nParCode = 'S'")), 2);
    EXPECT_GE(count(QStringLiteral("nLevel = 1 AND nCustType = 0 AND nBuiltIn = 0")), 4);
    // Every account is filed under an existing head of its class and status.
    EXPECT_EQ(count(QStringLiteral("nLevel = 1 AND NOT EXISTS (SELECT 1 FROM tblChartOfAccount h WHERE h.nLevel = 0 "
                                   "AND h.tCustcode = tblChartOfAccount.nParCode AND h.tType = tblChartOfAccount.tType "
                                   "AND h.tStatus = tblChartOfAccount.tStatus)")),
              0);
}

TEST_F(DataFolderTest, NeverTouchesTheUsersFiles)
{
    // A folder of an earlier installation: companies, a practice file the user has worked in,
    // notes of their own, and no version marker.
    const QString dt = path(QStringLiteral("dt"));
    QDir().mkpath(path(QStringLiteral("dt/Backup")));
    testing_support::makeCompanyFile(dt, QStringLiteral("Shop"));
    testing_support::makeCompanyFile(path(QStringLiteral("dt/Backup")), QStringLiteral("Shop-2026"));
    writeBytes(path(QStringLiteral("dt/Practice.kpr")), "the user's own practice work");
    writeBytes(path(QStringLiteral("dt/notes.txt")), "notes");
    writeBytes(path(QStringLiteral("dt/from/from.korvana")), "transfer source");
    const auto before = snapshot(dt);

    folder().prepare();
    folder(QStringLiteral("2.0.0")).prepare();  // an update refreshes only the program's files

    const auto after = snapshot(dt);
    for (auto it = before.begin(); it != before.end(); ++it) {
        ASSERT_TRUE(after.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_TRUE(QFile::exists(folder().templatePath()));
}

TEST_F(DataFolderTest, RefreshesTheProgramsFilesOnlyWhenTheProgramIsNewer)
{
    folder().prepare();
    const QString picture = path(QStringLiteral("dt/Pic/01_Blue.jpg"));
    const QString tmpl = folder().templatePath();
    const QByteArray original = bytesOf(picture);
    const QByteArray originalTemplate = bytesOf(tmpl);

    // The same version: what exists stays, what is missing comes back.
    writeBytes(picture, "changed");
    QFile::remove(path(QStringLiteral("dt/Pic/Blue-right.jpg")));
    shell::DataFolder same = folder();
    same.prepare();
    EXPECT_EQ(bytesOf(picture), QByteArray("changed"));
    EXPECT_EQ(same.written(), QStringList{QStringLiteral("dt/Pic/Blue-right.jpg")});
    EXPECT_EQ(bytesOf(tmpl), originalTemplate);

    // An older program leaves everything and keeps the marker.
    folder(QStringLiteral("0.9.0")).prepare();
    EXPECT_EQ(bytesOf(picture), QByteArray("changed"));
    EXPECT_EQ(bytesOf(folder().markerPath()).trimmed(), QByteArray("1.0.0"));

    // A newer program writes its pictures and template again.
    folder(QStringLiteral("1.1.0")).prepare();
    EXPECT_EQ(bytesOf(picture), original);
    EXPECT_NE(bytesOf(tmpl), originalTemplate);  // rebuilt (a new password salt)
    EXPECT_EQ(bytesOf(folder().markerPath()).trimmed(), QByteArray("1.1.0"));
}

// A newer version replaces the report definitions it changed and loses none the user changed: a
// definition it ships as the earlier version did stays as the user left it; one the earlier
// version wrote and nobody changed is replaced; one the user changed is replaced and kept beside
// it under the earlier version's name (the next free one when that is taken); a folder that does
// not say what was shipped keeps every replaced definition that differs. The start says so once.
TEST_F(DataFolderTest, ANewerVersionKeepsTheDefinitionsItReplaces)
{
    const auto digest = [](const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); };
    const QString shipped = path(QStringLiteral("dt/.korvana-reports"));
    // The earlier version shipped `bytes` as `name` (instead of what this build carries).
    const auto earlierShipped = [&](const QString& name, const QByteArray& bytes) {
        QByteArray lines;
        for (const QByteArray& line : bytesOf(shipped).split('\n'))
            if (!line.isEmpty()) lines += line.endsWith(' ' + name.toUtf8()) ? digest(bytes) + ' ' + name.toUtf8() + '\n' : line + '\n';
        writeBytes(shipped, lines);
    };
    const auto resource = [](const QString& name) { return bytesOf(QStringLiteral(":/reports/") + name); };
    folder().prepare();

    const QString same = QStringLiteral("01rptCOA.rpt"), untouched = QStringLiteral("22rptLedgerDet.rpt"),
                  changed = QStringLiteral("12rptState.rpt");
    writeBytes(path(QStringLiteral("dt/") + same), "the user's chart");
    earlierShipped(untouched, "the earlier ledger details");
    writeBytes(path(QStringLiteral("dt/") + untouched), "the earlier ledger details");
    earlierShipped(changed, "the earlier statement");
    writeBytes(path(QStringLiteral("dt/") + changed), "the user's statement");
    writeBytes(path(QStringLiteral("dt/12rptState.1.0.0.rpt")), "a file of the user's");

    shell::DataFolder newer = folder(QStringLiteral("1.1.0"));
    newer.prepare();
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/") + same)), QByteArray("the user's chart"));
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/") + untouched)), resource(untouched));
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/") + changed)), resource(changed));
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/12rptState.1.0.0-2.rpt"))), QByteArray("the user's statement"));
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/12rptState.1.0.0.rpt"))), QByteArray("a file of the user's"));
    ASSERT_EQ(newer.kept().size(), 1);
    EXPECT_EQ(newer.kept()[0].definition, changed);
    EXPECT_EQ(newer.kept()[0].keptAs, QStringLiteral("12rptState.1.0.0-2.rpt"));
    const QString notice = newer.keptNotice();
    for (const QString& part : {QStringLiteral("1.1.0"), changed, QStringLiteral("12rptState.1.0.0-2.rpt"),
                                QDir::toNativeSeparators(path(QStringLiteral("dt")))})
        EXPECT_TRUE(notice.contains(part)) << notice.toStdString() << " lacks " << part.toStdString();

    // Once: the next start of that version replaces nothing.
    shell::DataFolder again = folder(QStringLiteral("1.1.0"));
    again.prepare();
    EXPECT_TRUE(again.kept().isEmpty());
    EXPECT_TRUE(again.keptNotice().isEmpty());

    // A folder from before the digests, without a version: whatever differs is kept.
    QFile::remove(shipped);
    QFile::remove(folder().markerPath());
    writeBytes(path(QStringLiteral("dt/") + same), "the user's chart");
    shell::DataFolder unknown = folder(QStringLiteral("1.2.0"));
    unknown.prepare();
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/") + same)), resource(same));
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/01rptCOA.earlier.rpt"))), QByteArray("the user's chart"));
    ASSERT_EQ(unknown.kept().size(), 1);
}

// What stands in a definition's place but is no plain file (a pipe, a link, a folder) is never
// opened by a newer version's start: nothing waits on a pipe nobody writes, a link's target is
// left as it was; it is kept beside under the earlier version's name, named in the notice, and
// the definition written in its place.
TEST_F(DataFolderTest, ANewerVersionOpensNothingButPlainFilesInTheDefinitionsPlace)
{
    folder().prepare();
    const QString elsewhere = path(QStringLiteral("elsewhere.rpt"));
    writeBytes(elsewhere, "a file outside dt");
    struct Case {
        const char* what;
        QString name;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        {"a pipe", QStringLiteral("12rptState.rpt"), [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link", QStringLiteral("01rptCOA.rpt"), [&](const QString& p) { return QFile::link(elsewhere, p); }},
        {"a folder", QStringLiteral("22rptLedgerDet.rpt"), [](const QString& p) { return QDir().mkdir(p); }},
    };
    for (const Case& c : cases) {
        const QString p = path(QStringLiteral("dt/") + c.name);
        ASSERT_TRUE(QFile::remove(p));
        ASSERT_TRUE(c.make(p)) << c.what;
    }
    writeBytes(path(QStringLiteral("dt/.korvana-reports")), "");  // the earlier version shipped other ones
    testing_support::PipeReaderCatcher pipe(path(QStringLiteral("dt/12rptState.rpt")));
    shell::DataFolder newer = folder(QStringLiteral("1.1.0"));
    newer.prepare();
    EXPECT_FALSE(pipe.held()) << "the start opened the pipe";
    ASSERT_EQ(newer.kept().size(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QFileInfo now(path(QStringLiteral("dt/") + c.name));
        EXPECT_TRUE(now.isFile() && !now.isSymLink());
        EXPECT_EQ(bytesOf(now.filePath()), bytesOf(QStringLiteral(":/reports/") + c.name));
        const QString keptAs = QFileInfo(c.name).completeBaseName() + QStringLiteral(".1.0.0.rpt");
        EXPECT_TRUE(newer.keptNotice().contains(keptAs)) << newer.keptNotice().toStdString();
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("dt/12rptState.1.0.0.rpt"))).exists());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("dt/01rptCOA.1.0.0.rpt"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("dt/22rptLedgerDet.1.0.0.rpt"))).isDir());
    EXPECT_EQ(bytesOf(elsewhere), QByteArray("a file outside dt"));
}

// The data folder's own files (the version marker, the digests of the shipped definitions) are
// read only when they are plain files: a pipe, a link or a folder in the place of either never
// holds the start and is never followed (the link's target stays as it was); it is set aside
// under a name of its own, named in the start's notice, and a plain file takes its place.
TEST_F(DataFolderTest, WhatIsNoPlainFileInThePlaceOfAMarkerFileIsSetAsideUnopened)
{
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    const struct {
        const char* what;
        bool pipe;
        std::function<bool(const QString&)> make;
    } shapes[] = {
        {"a pipe", true, [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link", false, [&](const QString& p) { return QFile::link(elsewhere, p); }},
        {"a folder", false, [](const QString& p) { return QDir().mkdir(p); }},
    };
    for (const char* marker : {".korvana-version", ".korvana-reports"})
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(marker) + ": " + shape.what);
            writeBytes(elsewhere, "0.0.1\n");
            folder().prepare();
            const QString p = path(QStringLiteral("dt/") + QLatin1String(marker));
            ASSERT_TRUE(QFile::remove(p));
            ASSERT_TRUE(shape.make(p));
            // Only a pipe can be caught being read; a writer would open a link's target.
            std::optional<testing_support::PipeReaderCatcher> pipe;
            if (shape.pipe) pipe.emplace(p);
            shell::DataFolder newer = folder(QStringLiteral("1.1.0"));
            newer.prepare();
            EXPECT_FALSE(pipe && pipe->held()) << "the start opened the pipe";
            const QString aside = QStringLiteral("dt/") + QLatin1String(marker) + QStringLiteral(".set-aside");
            ASSERT_EQ(newer.setAside().size(), 1);
            EXPECT_EQ(newer.setAside().first().keptAs, aside);
            EXPECT_TRUE(newer.keptNotice().contains(aside)) << newer.keptNotice().toStdString();
            EXPECT_FALSE(QFileInfo(path(aside)).isFile() && !QFileInfo(path(aside)).isSymLink()) << "the shape itself, set aside";
            EXPECT_TRUE(QFileInfo::exists(path(aside)));
            EXPECT_TRUE(QFileInfo(p).isFile() && !QFileInfo(p).isSymLink());
            EXPECT_EQ(bytesOf(elsewhere), QByteArray("0.0.1\n"));
            ASSERT_TRUE(QDir(path(QStringLiteral("dt"))).removeRecursively());
        }
}

// At start the program says once which definitions a newer version replaced and where the earlier
// ones are; a start that replaces none says nothing.
TEST_F(DataFolderTest, TheStartSaysOnceWhichDefinitionsWereKept)
{
    core::ScriptedMessageService messages;
    core::AppState state(testing_support::testSettings(dir.path()), messages);
    shell::prepareDataFolder(state);
    EXPECT_TRUE(messages.shown().isEmpty());

    writeBytes(path(QStringLiteral("dt/12rptState.rpt")), "the user's statement");
    writeBytes(shell::DataFolder::forState(state).markerPath(), "0.0.1\n");
    writeBytes(path(QStringLiteral("dt/.korvana-reports")), "");  // shipped nothing of that name
    shell::prepareDataFolder(state);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].style, core::Style::Notice);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("12rptState.0.0.1.rpt"))) << messages.shown()[0].text.toStdString();
    EXPECT_EQ(bytesOf(path(QStringLiteral("dt/12rptState.0.0.1.rpt"))), QByteArray("the user's statement"));

    shell::prepareDataFolder(state);
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(DataFolderTest, RebuildsATemplateThatIsMissingOutdatedOrForAnotherPassword)
{
    folder().prepare();
    const QString tmpl = folder().templatePath();
    const QByteArray practice = bytesOf(folder().practicePath());

    QFile::remove(tmpl);
    {
        auto old = db::Connection::openRaw(tmpl);
        old->exec(QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)"));
        old->exec(QStringLiteral("INSERT INTO meta (key, value) VALUES ('schema_version', '0')"));
    }
    folder().prepare();
    {
        auto c = db::Connection::open(tmpl, core::Settings().CompanyDbPassword);
        EXPECT_EQ(db::Schema::versionOf(*c), db::Schema::CurrentVersion);
    }

    QFile::remove(tmpl);
    folder().prepare();
    EXPECT_TRUE(QFile::exists(tmpl));
    EXPECT_EQ(bytesOf(folder().practicePath()), practice);

    // The database password setting changed: new companies must open with the new one.
    shell::DataFolder::Options o;
    o.root = dir.path();
    o.companyFileExt = QStringLiteral(".kpr");
    o.dbPassword = QStringLiteral("another password");
    o.programVersion = QStringLiteral("1.0.0");
    o.strength = core::PasswordHash::Strength::Fast;
    shell::DataFolder(o).prepare();
    EXPECT_NO_THROW(db::Connection::open(tmpl, o.dbPassword));
    EXPECT_EQ(bytesOf(folder().practicePath()), practice);
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsReported)
{
    writeBytes(path(QStringLiteral("file")), "x");
    shell::DataFolder::Options o;
    o.root = path(QStringLiteral("file/data"));
    o.companyFileExt = QStringLiteral(".kpr");
    o.programVersion = QStringLiteral("1.0.0");
    shell::DataFolder f(o);
    EXPECT_THROW(f.prepare(), core::Error);
}

// A program killed while it reads an older company file for a data transfer leaves that file's
// upgraded copy in the system's temporary folder: the next start removes it, and keeps the copies
// that programs still running read (this one's own included), which go when they are done.
TEST_F(DataFolderTest, AStartRemovesTheUpgradedCopiesOfKilledReaders)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray was = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restore = qScopeGuard([&] {
        if (was.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", was);
    });
    const QString password = core::Settings().CompanyDbPassword;
    const QString old = path(QStringLiteral("older.kpr"));
    {
        auto c = db::Connection::openRaw(old);
        db::Schema::createCompany(*c, password, core::PasswordHash::Strength::Fast, db::Schema::CurrentVersion - 1);
    }
    const auto copies = [&] { return QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };

    QProcess killed, running;
    for (QProcess* reader : {&killed, &running}) {
        reader->start(QStringLiteral(VOUCHERS_WRITER), {QStringLiteral("read"), old});
        ASSERT_TRUE(reader->waitForReadyRead(30000)) << reader->readAllStandardError().toStdString();
        ASSERT_EQ(reader->readLine().trimmed(), "open");
    }
    auto mine = db::Connection::openReadOnly(old, password);
    ASSERT_EQ(copies(), 3);
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));
    EXPECT_EQ(copies(), 3);

    folder().prepare();
    EXPECT_EQ(copies(), 2);
    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(30000));
    EXPECT_EQ(copies(), 1);
    mine.reset();
    EXPECT_EQ(copies(), 0);
}

}  // namespace
