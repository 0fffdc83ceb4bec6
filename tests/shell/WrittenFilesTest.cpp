// What the file writers leave in a folder: each removes its own temporaries that a killed
// earlier run left behind, new company files are their owner's only, and a backup copy gets
// the permissions of the company file.
#include "Fixtures.h"

#include "core/Settings.h"
#include "shell/BackupCopy.h"
#include "shell/DataFolder.h"
#include "shell/NewCompanyFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

shell::DataFolder dataFolder(const QString& root)
{
    shell::DataFolder::Options o;
    o.root = root;
    o.companyFileExt = QStringLiteral(".kpr");
    o.dbPassword = core::Settings().CompanyDbPassword;
    o.programVersion = QStringLiteral("1.0.0");
    o.strength = core::PasswordHash::Strength::Fast;
    return shell::DataFolder(o);
}

// The file's permission bits as the system has them.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 07777;
    return st.st_mode & 0777;
}

void makeFile(const QString& path, bool stale)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("left over");
    f.flush();  // written now, so the time set below is the last change
    if (stale) f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

}  // namespace

TEST(WrittenFiles, EachWriterRemovesItsOwnStaleTemporaries)
{
    QTemporaryDir root;
    shell::DataFolder folder = dataFolder(root.path());
    folder.prepare();
    const QString dt = QDir(root.path()).filePath(QStringLiteral("dt"));
    const QString dtp = QFileInfo(folder.templatePath()).absolutePath();
    const QString other = QDir(root.path()).filePath(QStringLiteral("books"));
    ASSERT_TRUE(QDir().mkpath(other));

    struct Case {
        const char* writer;
        QString folder;
        QStringList stale;  // the writer's own leftovers from before this run: removed
        QStringList kept;   // stale files of other names
        QString fresh;      // one of the writer's own temporaries of this run (another window at work)
        std::function<void()> run;
    };
    int n = 0;
    const QList<Case> cases = {
        {"data folder set-up",
         dt,
         {".Practice.kpr.korvana-tmp-Ab12Cd", ".Practice.kpr.korvana-tmp-Ab12Cd-journal", ".01rptCOA.rpt.korvana-tmp-zzzzzz"},
         {".korvana-new-Ab12Cd", "notes.korvana-tmp-Ab12Cd", ".a.korvana-tmp-Ab12", "Practice.kpr"},
         ".Practice.kpr.korvana-tmp-RunNow",
         [&] { dataFolder(root.path()).prepare(); }},
        {"data folder set-up (template folder)",
         dtp,
         {".Template.kpr.korvana-tmp-Q1w2E3"},
         {"Template.kpr.keep"},
         ".Template.kpr.korvana-tmp-RunNow",
         [&] { dataFolder(root.path()).prepare(); }},
        {"create new file",
         other,
         {".korvana-new-Q1w2E3", ".korvana-new-Q1w2E3-journal"},
         {".Co261213-Q1w2E3.part", ".korvana-new-", "Keep.kpr"},
         ".korvana-new-RunNow",
         [&] { shell::NewCompanyFile::createFromTemplate(folder.templatePath(), other, QStringLiteral("New%1.kpr").arg(++n)); }},
        {"backup",
         other,
         {".Co261213-Q1w2E3.part", ".Old-aaaaaa.part-journal"},
         {".korvana-new-Q1w2E3", "Co.part", ".Co-abc.part"},
         ".Co261213-RunNow.part",
         [&] {
             shell::BackupCopy::copy(folder.practicePath(), other, QStringLiteral("Copy%1").arg(++n), QStringLiteral(".kpr"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        for (const QString& name : c.stale) makeFile(QDir(c.folder).filePath(name), true);
        for (const QString& name : c.kept)
            if (!QFileInfo::exists(QDir(c.folder).filePath(name))) makeFile(QDir(c.folder).filePath(name), true);
        makeFile(QDir(c.folder).filePath(c.fresh), false);
        c.run();
        for (const QString& name : c.stale) EXPECT_FALSE(QFileInfo::exists(QDir(c.folder).filePath(name))) << name.toStdString();
        for (const QString& name : c.kept) EXPECT_TRUE(QFileInfo::exists(QDir(c.folder).filePath(name))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(c.folder).filePath(c.fresh))) << c.fresh.toStdString();
        QFile::remove(QDir(c.folder).filePath(c.fresh));
    }
}

TEST(WrittenFiles, BackupGetsThePermissionsOfTheCompanyFile)
{
    QTemporaryDir root;
    shell::DataFolder folder = dataFolder(root.path());
    folder.prepare();
    using P = QFileDevice;
    const QList<QFileDevice::Permissions> cases = {
        P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther,
        P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup,
        P::ReadOwner | P::WriteOwner,
    };
    int n = 0;
    for (const QFileDevice::Permissions permissions : cases) {
        const QString source = QDir(root.path()).filePath(QStringLiteral("Source%1.kpr").arg(++n));
        ASSERT_TRUE(QFile::copy(folder.practicePath(), source));
        ASSERT_TRUE(QFile::setPermissions(source, permissions));
        shell::BackupCopy::copy(source, root.path(), QStringLiteral("Copy%1").arg(n), QStringLiteral(".kpr"));
        const QFileDevice::Permissions owner = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup |
                                               P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
        EXPECT_EQ(QFile::permissions(QDir(root.path()).filePath(QStringLiteral("Copy%1.kpr").arg(n))) & owner, permissions) << n;
    }
}

// The company files the program creates hold the books and the password hashes: the practice
// company, the template and a new company file are readable by their owner only, whatever the
// process's umask lets a new file have. A file that exists is never given other permissions.
TEST(WrittenFiles, CompanyFilesAreTheirOwnersOnlyAndExistingFilesKeepTheirPermissions)
{
    const mode_t umaskBefore = ::umask(022);
    QTemporaryDir root;
    shell::DataFolder folder = dataFolder(root.path());
    folder.prepare();
    const QString books = QDir(root.path()).filePath(QStringLiteral("books"));
    ASSERT_TRUE(QDir().mkpath(books));
    const QString created = shell::NewCompanyFile::createFromTemplate(folder.templatePath(), books, QStringLiteral("New.kpr"));
    for (const QString& path : {folder.practicePath(), folder.templatePath(), created})
        EXPECT_EQ(modeOf(path), 0600u) << path.toStdString();

    // A practice company its owner shared with a group stays shared when the folder is prepared again.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.practicePath()).constData(), 0640), 0);
    dataFolder(root.path()).prepare();
    EXPECT_EQ(modeOf(folder.practicePath()), 0640u);
    ::umask(umaskBefore);
}
