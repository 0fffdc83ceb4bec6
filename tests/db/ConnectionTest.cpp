#include "db/Connection.h"
#include "Deadline.h"
#include "Fixtures.h"
#include "OtherUser.h"
#include "core/DateText.h"
#include "core/PasswordHash.h"
#include "db/CompanyInfo.h"
#include "db/DamagedFile.h"
#include "db/Mounts.h"
#include "db/Schema.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/ValueSets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace db;
using testing_support::fileHash;
using testing_support::makeCompanyFile;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

QString openError(const QString& path, const QString& password = Password)
{
    try {
        Connection::open(path, password);
    } catch (const DbError& e) {
        return e.text();
    }
    return QString();
}

// A company file with a scratch table for the statement tests.
struct Company {
    Company()
    {
        path = makeCompanyFile(dir.path());
        c = Connection::open(path, Password);
        c->exec(QStringLiteral(
            "CREATE TABLE scratch (tCode TEXT PRIMARY KEY, tName TEXT, nAmount NUMERIC(19,4) DEFAULT 0, dDate TEXT)"));
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Connection> c;
};

}  // namespace

TEST(Connection, RefusesFilesThatAreNotCompanyFilesAndLeavesThemAlone)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.kpr"));
    EXPECT_TRUE(openError(missing).startsWith(QStringLiteral("Could not find file")));
    EXPECT_FALSE(QFile::exists(missing));  // the driver would have created it

    const QString empty = dir.filePath(QStringLiteral("empty.kpr"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString junk = dir.filePath(QStringLiteral("junk.kpr"));
    {
        QFile f(junk);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, '\x5a'));
    }
    const QString plainDb = dir.filePath(QStringLiteral("plain.kpr"));
    Connection::openRaw(plainDb)->exec(QStringLiteral("CREATE TABLE x (a TEXT)"));
    for (const QString& p : {empty, junk, plainDb}) {
        const QByteArray before = fileHash(p);
        EXPECT_TRUE(openError(p).contains(QStringLiteral("is not a company file"))) << p.toStdString();
        EXPECT_EQ(fileHash(p), before);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // no journal or other file left
}

// Each refusal says what is true: a folder, a damaged company file, a file that another program
// holds (after the wait, during which the windows show the wait cursor).
TEST(Connection, SaysWhatIsTrueOfAFileItCannotOpen)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("x.kpr"));
    const QString folder = dir.filePath(QStringLiteral("x.kpr"));
    EXPECT_EQ(openError(folder), QStringLiteral("'%1' is a folder, not a company file.").arg(QDir::toNativeSeparators(folder)));

    struct Damage {
        const char* name;
        qint64 at;
        QByteArray bytes;
    };
    const Damage damages[] = {
        {"BadHeader", 16, QByteArray(8, '\xff')},      // page size and format bytes
        {"BadSchema", 100, QByteArray(3000, '\x5a')},  // the first page's table of tables
    };
    for (const Damage& d : damages) {
        const QString path = makeCompanyFile(dir.path(), QString::fromLatin1(d.name));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(d.at);
            f.write(d.bytes);
        }
        EXPECT_EQ(openError(path), DamagedFile::notice(path)) << d.name;
    }
}

// The company file names the cost of its own password hash: a cost above the program's is refused
// at once, as a wrong password is, when the file is opened as the company or as a data-transfer
// source (four billion passes froze either for good).
TEST(Connection, AStoredHashAboveTheProgramsCostIsRefusedAtOnce)
{
    const testing_support::Deadline deadline("the stored hash's check");
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    {
        auto c = Connection::openRaw(path);
        const QString own = c->scalar(QStringLiteral("SELECT \"value\" FROM meta WHERE \"key\" = 'db_password_hash'")).toString();
        c->exec(QStringLiteral("UPDATE meta SET \"value\" = :h WHERE \"key\" = 'db_password_hash'"),
                {{QStringLiteral(":h"), QStringLiteral("$argon2id$v=19$m=8,t=4000000000,p=1$") + own.section(u'$', 4)}});
    }
    // No password was typed: the notice names the file and what is wrong with it.
    const QString notice =
        QStringLiteral("The password check stored in '%1' is not one this program made, so the file is not opened.")
            .arg(QDir::toNativeSeparators(path));
    EXPECT_EQ(openError(path), notice);
    try {
        Connection::openReadOnly(path, Password);
        ADD_FAILURE() << "opened as a source";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), notice);
    }
}

namespace {

// The openings of a company file: as the company, and as a transfer source.
const std::function<void(const QString&)> openings[] = {
    [](const QString& p) { Connection::open(p, Password); },
    [](const QString& p) { Connection::openReadOnly(p, Password); },
};

// Each name of a file with two is refused by every opening, and the file stays as it was: a
// journal that a write broken off through the second name left beside it is not rolled back into
// the file (the refusal comes before the opening; one after it would come too late).
void expectRefusedThroughBothNames(const QString& path, const QString& second)
{
    ASSERT_NO_FATAL_FAILURE(testing_support::leaveHalfDoneWrite(path, second + QStringLiteral("-journal")));
    const QByteArray before = fileHash(path);
    for (const auto& open : openings)
        for (const QString& name : {path, second}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(testing_support::refusalOf([&] { open(name); }), Connection::secondNameText(name));
        }
    EXPECT_EQ(fileHash(path), before);
    EXPECT_TRUE(QFile::exists(second + QStringLiteral("-journal")));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

// A file or folder mounted onto another path (the system's bind mount), or with a file system
// type a new file system of that type (`from` names no file then), while the guard lives.
class BindMount {
public:
    BindMount(const QString& from, const QString& onto, const char* type = nullptr) : onto_(QFile::encodeName(onto))
    {
        mounted_ = ::mount(QFile::encodeName(from).constData(), onto_.constData(), type, type ? 0 : MS_BIND, nullptr) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }
    ~BindMount()
    {
        if (mounted_) ::umount2(onto_.constData(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

private:
    QByteArray onto_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace

// A company file with two names (its folder copied with hard links) is opened through neither, as
// the company or as a transfer source: each name would keep its own journal. Nothing is written
// beside either name; once the second name is gone, the file opens (and its journal, put beside
// it, is rolled back).
TEST(Connection, AFileWithASecondNameIsNotOpened)
{
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    const int vouchers = Connection::open(path, Password)->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt();
    QDir().mkpath(dir.filePath(QStringLiteral("copy")));
    const QString second = dir.filePath(QStringLiteral("copy/Test.kpr"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    expectRefusedThroughBothNames(path, second);
    EXPECT_TRUE(Connection::secondNameText(path).contains(QStringLiteral("Copy the folder without links")));
    ASSERT_TRUE(QFile::remove(second));
    ASSERT_TRUE(QFile::rename(second + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
    EXPECT_EQ(Connection::open(path, Password)->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(), vouchers);
}

// A company file mounted onto another path (as a container given the file alone has it) is one
// file of one link under two names: it is opened through neither, the mount point (whose name the
// list of mounts writes escaped: a blank here) nor the name it came from. A folder mounted
// elsewhere is one folder with one journal for its file: the file opens through both names.
TEST(Connection, AFileMountedOntoAnotherPathIsNotOpened)
{
    QTemporaryDir dir;
    for (const char* folder : {"a", "c", "d"}) ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));
    const QString path = makeCompanyFile(dir.filePath(QStringLiteral("a")));
    {
        BindMount folder(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("d")));
        if (!folder.mounted()) GTEST_SKIP() << "skipped: mounting is not allowed here (" << folder.error() << ")";
        for (const auto& open : openings)
            for (const QString& name : {path, dir.filePath(QStringLiteral("d/Test.kpr"))}) {
                SCOPED_TRACE(name.toStdString());
                EXPECT_NO_THROW(open(name));
            }
    }
    const QString second = dir.filePath(QStringLiteral("c/Test copy.kpr"));
    {
        QFile place(second);
        ASSERT_TRUE(place.open(QIODevice::WriteOnly));
    }
    BindMount file(path, second);
    ASSERT_TRUE(file.mounted()) << file.error();
    expectRefusedThroughBothNames(path, second);
}

namespace {

// The list of mounts cannot be read while the guard lives, as where the system's is not there.
class NoMountList {
public:
    explicit NoMountList(const QTemporaryDir& dir)
        : before_(mounts::setListPath(dir.filePath(QStringLiteral("no list of mounts"))))
    {}
    ~NoMountList() { mounts::setListPath(before_); }
    NoMountList(const NoMountList&) = delete;
    NoMountList& operator=(const NoMountList&) = delete;

private:
    QString before_;
};

// An empty file at `path`, for a file to be mounted onto.
void makePlace(const QString& path)
{
    QFile place(path);
    ASSERT_TRUE(place.open(QIODevice::WriteOnly)) << path.toStdString();
}

}  // namespace

// Without a readable list of mounts, a company file mounted onto a path is still refused there,
// by every opening: one bound from another file system (its device differs from its folder's) or
// from its own (the system's mark of a mount's root). Where the system puts no such mark, the
// devices decide: a name that is a link leads to the file's own folder, not the link's.
TEST(Connection, WithoutTheListOfMountsAFileMountedOntoItsPathIsNotOpened)
{
    QTemporaryDir dir;
    for (const char* folder : {"a", "c", "t"}) ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));
    BindMount otherDisk(QStringLiteral("tmpfs"), dir.filePath(QStringLiteral("t")), "tmpfs");
    if (!otherDisk.mounted()) GTEST_SKIP() << "skipped: mounting is not allowed here (" << otherDisk.error() << ")";
    const QString path = makeCompanyFile(dir.filePath(QStringLiteral("a")));
    const QString fromOtherDisk = makeCompanyFile(dir.filePath(QStringLiteral("t")), QStringLiteral("Other"));
    const QString boundHere = dir.filePath(QStringLiteral("c/Test.kpr"));
    const QString boundAcross = dir.filePath(QStringLiteral("c/Other.kpr"));
    ASSERT_NO_FATAL_FAILURE(makePlace(boundHere));
    ASSERT_NO_FATAL_FAILURE(makePlace(boundAcross));
    BindMount here(path, boundHere);
    BindMount across(fromOtherDisk, boundAcross);
    ASSERT_TRUE(here.mounted() && across.mounted()) << here.error() << across.error();
    const QString link = dir.filePath(QStringLiteral("c/Link.kpr"));
    ASSERT_TRUE(QFile::link(fromOtherDisk, link));

    const NoMountList none(dir);
    for (const auto& open : openings)
        for (const QString& name : {boundHere, boundAcross}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(testing_support::refusalOf([&] { open(name); }), Connection::secondNameText(name));
        }

    const struct {
        QString path;
        bool differs;
    } byDevice[] = {{path, false}, {boundAcross, true}, {link, false}};
    for (const auto& c : byDevice) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &st), 0);
        EXPECT_EQ(mounts::deviceDiffersFromFolder(c.path, st), c.differs) << c.path.toStdString();
    }
}

// A file of the company file's disk bound onto another path has the company file's device in the
// list of mounts, but not its inode: every company file still opens, with the list read or not.
TEST(Connection, AnotherFileMountedOnTheSameDiskLeavesTheCompanyFileOpenable)
{
    QTemporaryDir dir;
    for (const char* folder : {"a", "b"}) ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));
    const QString path = makeCompanyFile(dir.filePath(QStringLiteral("a")));
    const QString notes = dir.filePath(QStringLiteral("a/notes.txt"));
    const QString place = dir.filePath(QStringLiteral("b/notes.txt"));
    ASSERT_NO_FATAL_FAILURE(makePlace(notes));
    ASSERT_NO_FATAL_FAILURE(makePlace(place));
    BindMount bound(notes, place);
    if (!bound.mounted()) GTEST_SKIP() << "skipped: mounting is not allowed here (" << bound.error() << ")";
    for (const bool listRead : {true, false}) {
        std::optional<NoMountList> none;
        if (!listRead) none.emplace(dir);
        SCOPED_TRACE(listRead ? "list of mounts read" : "no list of mounts");
        for (const auto& open : openings) EXPECT_NO_THROW(open(path));
    }
}

// A name in the list of mounts writes a blank, a tab, a line break and a backslash as three
// octal digits after a backslash; anything else, and a backslash the list wrote, stays as written.
TEST(MountList, NamesAreDecoded)
{
    const struct {
        QByteArray written;
        QByteArray name;
    } cases[] = {
        {"/srv/Test\\040copy.kpr", "/srv/Test copy.kpr"},
        {"/srv/Test.kpr\\040", "/srv/Test.kpr "},
        {"/srv/a\\134b.kpr", "/srv/a\\b.kpr"},
        {"/srv/a\\011b\\012c", "/srv/a\tb\nc"},
        {"/srv/a\\134040", "/srv/a\\040"},
        {"/srv/a\\04", "/srv/a\\04"},
        {"/srv/a\\089", "/srv/a\\089"},
    };
    for (const auto& c : cases) EXPECT_EQ(mounts::decodedName(c.written), c.name) << c.written.constData();
}

TEST(Connection, AFileHeldByAnotherProgramIsInUseAfterTheWait)
{
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    auto mine = Connection::open(path, Password);
    QList<bool> waits;
    Connection::setLockWaitHook([&waits](bool waiting) { waits << waiting; });
    const int ceiling = Connection::waitCeilingMs();
    Connection::setWaitCeilingMs(500);

    auto other = Connection::openRaw(path);
    other->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    const auto failure = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const DbError& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(failure([&] { Connection::open(path, Password); }), QString::fromLatin1(InUseText));  // the open
    EXPECT_EQ(waits, QList<bool>({true, false}));
    waits.clear();
    EXPECT_EQ(failure([&] { mine->exec(QStringLiteral("INSERT INTO tblComInfo (tName) VALUES ('x')")); }),
              QString::fromLatin1(InUseText));  // a save
    EXPECT_EQ(waits, QList<bool>({true, false}));
    other->exec(QStringLiteral("ROLLBACK"));

    waits.clear();
    mine->exec(QStringLiteral("INSERT INTO tblComInfo (tName) VALUES ('x')"));  // free again: no wait
    EXPECT_TRUE(waits.isEmpty());
    Connection::setLockWaitHook({});
    Connection::setWaitCeilingMs(ceiling);
}

// A wait ends at its ceiling, whatever holds the file: the opening of the file, and a store on a
// connection opened before, are refused as in use. Each waits in a thread of its own: a wait that
// went on past its ceiling fails this test within seconds (the holder then lets go) instead of
// holding the test program up until its time limit.
TEST(Connection, AWaitEndsAtItsCeiling)
{
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    const int ceiling = Connection::waitCeilingMs();
    Connection::setWaitCeilingMs(300);
    const auto restore = qScopeGuard([ceiling] { Connection::setWaitCeilingMs(ceiling); });
    auto holder = Connection::openRaw(path);
    for (const bool openedBefore : {false, true}) {
        SCOPED_TRACE(openedBefore ? "a store on a connection opened before" : "the opening");
        std::promise<void> opened, held;
        testing_support::OtherUser other(path, Password, [&](Connection& c) {
            if (!openedBefore) return;
            opened.set_value();
            held.get_future().wait();
            c.exec(QStringLiteral("INSERT INTO tblComInfo (tName) VALUES ('x')"));
        });
        if (!openedBefore) holder->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        other.start();
        if (openedBefore) {
            opened.get_future().wait();
            holder->exec(QStringLiteral("BEGIN EXCLUSIVE"));
            held.set_value();
        }
        const bool ended = other.endsWithin(10000);
        holder->exec(QStringLiteral("ROLLBACK"));
        EXPECT_TRUE(ended) << "the wait went on past its ceiling";
        EXPECT_EQ(other.finish(), QString::fromLatin1(InUseText));
    }
}

// Two copies of the program open a file of an older schema at once: the one that waited for the
// other's upgrade finds the file up to date and runs no upgrade script a second time.
TEST(Connection, TwoCopiesOpeningAnOldFileUpgradeItOnce)
{
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    auto first = Connection::openRaw(path);
    const QString setVersion = QStringLiteral("UPDATE meta SET value = :v WHERE key = 'schema_version'");
    first->exec(setVersion, {{QStringLiteral(":v"), QStringLiteral("1")}});
    {
        // The first copy is inside its upgrade when the second opens the file. What it leaves is
        // marked: an upgrade script run again would replace the marked view.
        DbTransaction upgrading(*first);
        first->exec(QStringLiteral("DROP VIEW \"5qrSaleMemo\""));
        first->exec(QStringLiteral("CREATE VIEW \"5qrSaleMemo\" AS SELECT 'upgraded once' AS mark"));
        first->exec(setVersion, {{QStringLiteral(":v"), QString::number(Schema::CurrentVersion)}});
        testing_support::OtherUser second(path, Password, [](Connection&) {});
        ASSERT_TRUE(second.startAndAwaitLockWait());
        upgrading.commit();
        EXPECT_EQ(second.finish().toStdString(), "");
    }
    EXPECT_EQ(first->scalar(QStringLiteral("SELECT mark FROM \"5qrSaleMemo\"")).toString(), "upgraded once");
}

TEST(Connection, ChecksTheDatabasePasswordHash)
{
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    EXPECT_EQ(openError(path, QStringLiteral("wrong")), "Not a valid password.");
    EXPECT_TRUE(openError(path).isEmpty());
}

TEST(Connection, RefusesANewerSchemaAndAReadOnlyFolder)
{
    QTemporaryDir dir;
    const QString path = makeCompanyFile(dir.path());
    {
        auto c = Connection::open(path, Password);
        c->exec(QStringLiteral("UPDATE meta SET value = :v WHERE key = 'schema_version'"),
                {{QStringLiteral(":v"), QString::number(Schema::CurrentVersion + 1)}});
    }
    EXPECT_TRUE(openError(path).contains(QStringLiteral("newer version of the program")));

    const QString ro = makeCompanyFile(dir.path(), QStringLiteral("ReadOnly"));
    QFile::setPermissions(ro, QFile::ReadOwner);
    if (QFileInfo(ro).isWritable()) GTEST_SKIP() << "running as a user who can write read-only files";
    EXPECT_TRUE(openError(ro).contains(QStringLiteral("read-only")));
}

TEST(Connection, ApostrophesAreStoredAndFoundAsTyped)
{
    Company co;
    const QString name = QStringLiteral("O'Brien's \"Cash\" x' or '1'='1");
    co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("A'1")}, {QStringLiteral("tName"), name}});
    co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("B")}, {QStringLiteral("tName"), QStringLiteral("Other")}});
    EXPECT_EQ(co.c->scalar(QStringLiteral("SELECT tName FROM scratch WHERE tCode = :c"),
                           {{QStringLiteral(":c"), QStringLiteral("A'1")}})
                  .toString(),
              name);
    EXPECT_FALSE(co.c->exists(QStringLiteral("SELECT 1 FROM scratch WHERE tCode = :c"),
                              {{QStringLiteral(":c"), QStringLiteral("x' or '1'='1")}}));
    EXPECT_EQ(co.c->deleteWhere("scratch", {{QStringLiteral("tCode"), QStringLiteral("x' or '1'='1")}}), 0);
    EXPECT_EQ(co.c->scalar(QStringLiteral("SELECT COUNT(*) FROM scratch")).toInt(), 2);
    EXPECT_THROW(co.c->insert("scratch; DROP TABLE meta", {{QStringLiteral("tCode"), 1}}), DbError);
}

TEST(Connection, UpsertAddsOrOverwritesAndKeepsUnnamedColumns)
{
    Company co;
    const Row key{{QStringLiteral("tCode"), QStringLiteral("007")}};
    co.c->upsert("scratch", key,
                 {{QStringLiteral("tName"), QStringLiteral("First")},
                  {QStringLiteral("nAmount"), core::Money::parse(u"12.5")->toVariant()}});
    co.c->upsert("scratch", key, {{QStringLiteral("tName"), QStringLiteral("Second")}});
    Query q = co.c->query(QStringLiteral("SELECT tCode, tName, nAmount FROM scratch"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("tCode")).toString(), "007");  // text key stays text
    EXPECT_EQ(q.text(QStringLiteral("TNAME")), "Second");           // column names read without regard to case
    EXPECT_EQ(q.money(QStringLiteral("nAmount")), *core::Money::parse(u"12.5"));
    EXPECT_FALSE(q.next());
    EXPECT_THROW(q.value(QStringLiteral("nope")), DbError);
    EXPECT_THROW(co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("007")}}), DbError);
}

// The row writes store a text that was never set as the empty text (an optional code into a NOT
// NULL column), in a key as well; an empty QVariant stays NULL.
TEST(Connection, AnUnsetTextIsWrittenAsEmptyText)
{
    Company co;
    co.c->exec(QStringLiteral("CREATE TABLE strict (tCode TEXT NOT NULL, tName TEXT NOT NULL, tNote TEXT)"));
    co.c->insert("strict", {{QStringLiteral("tCode"), QString()}, {QStringLiteral("tName"), QString()}});
    EXPECT_EQ(co.c->update("strict", {{QStringLiteral("tCode"), QString()}},
                           {{QStringLiteral("tName"), QString()}, {QStringLiteral("tNote"), QString()}}),
              1);
    co.c->upsert("strict", {{QStringLiteral("tCode"), QString()}}, {{QStringLiteral("tNote"), QVariant()}});
    EXPECT_THROW(co.c->insert("strict", {{QStringLiteral("tCode"), QVariant()}, {QStringLiteral("tName"), QString()}}), DbError);
    Query q = co.c->query(QStringLiteral("SELECT tCode, tName, tNote FROM strict"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0), QVariant(QStringLiteral("")));
    EXPECT_EQ(q.value(1), QVariant(QStringLiteral("")));
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_FALSE(q.next());
}

// The row writes write a name with its key (db/NameKeys.h) unless the row writes the key itself;
// no statement takes a text with half of a character, and nothing is written then.
TEST(Connection, NamesAreWrittenWithTheirKeysAndTextsWhole)
{
    Company co;
    const auto units = [&] {
        QStringList out;
        Query q = co.c->query(QStringLiteral("SELECT tuNit, tuNitKey FROM tblUnit ORDER BY tuNitKey"));
        while (q.next()) out << q.text(QStringLiteral("tuNit")) + u'|' + q.text(QStringLiteral("tuNitKey"));
        return out;
    };
    co.c->insert(tables::Unit, {{QStringLiteral("tuNit"), QString::fromUtf16(u"\tSt\u00FCck\u200B")}});
    co.c->upsert(tables::Unit, {{QStringLiteral("tuNit"), QStringLiteral("BOX")}}, {});
    EXPECT_EQ(units(), QStringList({QStringLiteral("BOX|box"), QString::fromUtf16(u"\tSt\u00FCck\u200B|st\u00FCck")}));
    co.c->update(tables::Unit, {{QStringLiteral("tuNit"), QStringLiteral("BOX")}},
                 {{QStringLiteral("tuNit"), QStringLiteral("KG")}});
    co.c->insert(tables::Unit,
                 {{QStringLiteral("tuNit"), QStringLiteral("PCS")}, {QStringLiteral("tuNitKey"), QStringLiteral("own")}});
    EXPECT_EQ(units(), QStringList({QStringLiteral("KG|kg"), QStringLiteral("PCS|own"),
                                    QString::fromUtf16(u"\tSt\u00FCck\u200B|st\u00FCck")}));

    const QString half = QStringLiteral("PCS") + QString::fromUtf16(u"\U0001F600").left(1);
    const QStringList before = units();
    EXPECT_THROW(co.c->insert(tables::Unit, {{QStringLiteral("tuNit"), half}}), DbError);
    EXPECT_THROW(co.c->exec(QStringLiteral("UPDATE tblUnit SET tuNit = :u"), {{QStringLiteral(":u"), half}}), DbError);
    EXPECT_EQ(units(), before);
    // A statement compares key columns, never a bound value turned into a key by SQL.
    EXPECT_EQ(db::sql::nameKey("l.tDesc"), QStringLiteral("l.tDescKey"));
    EXPECT_THROW(db::sql::nameKey(":d"), std::logic_error);
}

TEST(Connection, SumOverNoRowsIsZero)
{
    Company co;
    EXPECT_EQ(co.c->sum(QStringLiteral("SELECT SUM(nAmount) AS ppp FROM scratch")), core::Money());
    co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("a")}, {QStringLiteral("nAmount"), QStringLiteral("0.1")}});
    co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("b")}, {QStringLiteral("nAmount"), QStringLiteral("0.2")}});
    EXPECT_EQ(co.c->sum(QStringLiteral("SELECT SUM(nAmount) AS ppp FROM scratch")), *core::Money::parse(u"0.3"));
    // A bound amount compares with a sum as a number, not as text.
    EXPECT_TRUE(co.c->exists(QStringLiteral("SELECT 1 WHERE (SELECT SUM(nAmount) FROM scratch) > :m"),
                             {{QStringLiteral(":m"), core::Money::parse(u"0.25")->toVariant()}}));
    EXPECT_FALSE(co.c->exists(QStringLiteral("SELECT 1 WHERE (SELECT SUM(nAmount) FROM scratch) > :m"),
                              {{QStringLiteral(":m"), core::Money::parse(u"100")->toVariant()}}));
}

// A row's version tells two rows apart whenever a stored value differs: each value's kind, length
// and bytes count, so no text passes for a run of columns (a pasted U+001F), NULL is no text, a
// number no text and an integer no real; read twice, the same values give the same version.
TEST(Connection, RowVersionsDifferWheneverAStoredValueDoes)
{
    Company co;
    const auto version = [&](const char* values, int first = 0) {
        Query q = co.c->query(QStringLiteral("SELECT ") + QString::fromUtf8(values));
        EXPECT_TRUE(q.next());
        return rowDigest(q, first);
    };
    const auto rowsVersion = [&](const char* sql) {
        Query q = co.c->query(QLatin1String(sql));
        return rowsDigest(q);
    };
    const std::pair<const char*, const char*> differ[] = {
        {"'ab' || char(31) || 'c', 'd'", "'ab', 'c' || char(31) || 'd'"},
        {"'a', 'bc'", "'ab', 'c'"},
        {"NULL", "''"},
        {"NULL", "char(1)"},
        {"'a', NULL", "'a', ''"},
        {"'ab'", "'ab', NULL"},
        {"1", "1.0"},
        {"1", "'1'"},
        {"1.5", "'1.5'"},
        {"0.1 + 0.2", "0.3"},
        {"x'6162'", "'ab'"},
        {"'\u00e9'", "'e' || char(769)"},
        // Of one length, differing only towards their end: every byte counts, not a prefix.
        {"'account 1234'", "'account 1235'"},
        {"x'00010203'", "x'00010204'"},
        // Integers that differ only above their low 32 bits, and a real that does.
        {"1", "4294967297"},
        {"-1", "4294967295"},
        {"4294967296.5", "8589934592.5"},
    };
    for (const auto& [a, b] : differ) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        EXPECT_NE(version(a), version(b));
        EXPECT_EQ(version(a), version(a));
        EXPECT_EQ(version(b), version(b));
    }
    // From a column on: the columns before it do not count.
    EXPECT_EQ(version("'x', 'a', 2", 1), version("'y', 'a', 2", 1));
    EXPECT_NE(version("'x', 'a', 2", 1), version("'x', 'a', 3", 1));
    // A run of rows: each row whole, in its order.
    EXPECT_NE(rowsVersion("SELECT 'ab' UNION ALL SELECT 'c'"), rowsVersion("SELECT 'a' UNION ALL SELECT 'bc'"));
    EXPECT_NE(rowsVersion("SELECT 'a' UNION ALL SELECT 'b'"), rowsVersion("SELECT 'b' UNION ALL SELECT 'a'"));
    EXPECT_NE(rowsVersion("SELECT 'a' WHERE 0"), rowsVersion("SELECT ''"));
    EXPECT_EQ(rowsVersion("SELECT 'a', 1 UNION ALL SELECT NULL, 2.5"), rowsVersion("SELECT 'a', 1 UNION ALL SELECT NULL, 2.5"));
}

TEST(Connection, PeriodIsATextComparisonOfStoredDates)
{
    Company co;
    int i = 0;
    for (QDate d : {QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2025, 1, 15), QDate(2025, 1, 31), QDate(2025, 2, 1)})
        co.c->insert("scratch",
                     {{QStringLiteral("tCode"), QString::number(i++)}, {QStringLiteral("dDate"), core::DateText::toStored(d)}});
    const QString from = core::DateText::toStored(QDate(2025, 1, 1));
    const QString to = core::DateText::toStored(QDate(2025, 1, 31));
    EXPECT_EQ(co.c->scalar(QStringLiteral("SELECT COUNT(*) FROM scratch WHERE dDate BETWEEN :a AND :b"),
                           {{QStringLiteral(":a"), from}, {QStringLiteral(":b"), to}})
                  .toInt(),
              3);
}

TEST(Transaction, RollsBackUnlessCommittedAndNests)
{
    Company co;
    {
        DbTransaction t(*co.c);
        co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("gone")}});
    }
    EXPECT_FALSE(co.c->exists(QStringLiteral("SELECT 1 FROM scratch")));
    {
        DbTransaction outer(*co.c, DbTransaction::Mode::Immediate);
        co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("kept")}});
        {
            DbTransaction inner(*co.c);
            co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("inner")}});
        }
        // A failing statement inside the transaction does not undo what came before it.
        EXPECT_THROW(co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("kept")}}), DbError);
        outer.commit();
    }
    EXPECT_EQ(co.c->scalar(QStringLiteral("SELECT group_concat(tCode) FROM scratch")).toString(), "kept");
    EXPECT_EQ(co.c->transactionDepth(), 0);
}

// Two users whose transactions read and then write: the second waits while the first holds its
// transaction open and stores its row once the first has committed, instead of being refused at
// once (a transaction begun as a reader cannot wait for a writer's commit). The same for a
// transaction that only fills work rows and rolls back, as a report preview does.
TEST(Transaction, AReaderThatWritesWaitsForAnotherUsersCommit)
{
    const auto readThenWrite = [](const char* code, bool keep) {
        return [code, keep](Connection& c) {
            DbTransaction t(c);
            const int before = c.scalar(QStringLiteral("SELECT COUNT(*) FROM scratch")).toInt();
            c.insert("scratch", {{QStringLiteral("tCode"), QString::fromLatin1(code)}, {QStringLiteral("nAmount"), before}});
            if (keep) t.commit();
        };
    };
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "stored" : "rolled back");
        Company co;
        {
            DbTransaction first(*co.c);
            co.c->insert("scratch", {{QStringLiteral("tCode"), QStringLiteral("first")}});
            testing_support::OtherUser second(co.path, Password, readThenWrite("second", keep));
            ASSERT_TRUE(second.startAndAwaitLockWait());
            first.commit();
            EXPECT_EQ(second.finish().toStdString(), "");
            EXPECT_TRUE(second.waited());
        }
        // The second read the first's committed row before it wrote.
        EXPECT_EQ(co.c->scalar(QStringLiteral("SELECT group_concat(tCode || '=' || nAmount) FROM scratch")).toString(),
                  keep ? "first=0,second=1" : "first=0");
    }
}

// Statements are prepared once per text and reused with new values; a reuse must never see
// the last call's values, a nested read of the same text, a stale column list or a lock.
TEST(Connection, StatementsArePreparedOncePerTextAndReusedSafely)
{
    Company co;
    Connection& c = *co.c;
    for (const char* code : {"A", "B", "C"})
        c.exec(QStringLiteral("INSERT INTO scratch (tCode, tName) VALUES (:c, :n)"),
               {{QStringLiteral(":c"), QString::fromLatin1(code)},
                {QStringLiteral(":n"), QStringLiteral("name ") + QString::fromLatin1(code)}});
    const QString byCode = QStringLiteral("SELECT tName FROM scratch WHERE tCode = :c");
    const auto nameOf = [&](const char* code) {
        return c.scalar(byCode, {{QStringLiteral(":c"), QString::fromLatin1(code)}}).toString();
    };
    EXPECT_EQ(nameOf("A"), "name A");
    const int cached = c.cachedStatements();
    EXPECT_EQ(nameOf("B"), "name B");  // new value, same statement
    EXPECT_EQ(c.cachedStatements(), cached);

    // The same text read inside its own loop gets a statement of its own.
    const QString all = QStringLiteral("SELECT tCode FROM scratch WHERE tCode >= :from ORDER BY tCode");
    QStringList pairs;
    for (Query outer = c.query(all, {{QStringLiteral(":from"), QStringLiteral("A")}}); outer.next();) {
        Query inner = c.query(all, {{QStringLiteral(":from"), outer.text(QStringLiteral("tCode"))}});
        while (inner.next()) pairs << outer.text(QStringLiteral("tCode")) + inner.text(QStringLiteral("tCode"));
    }
    EXPECT_EQ(pairs, QStringList({"AA", "AB", "AC", "BB", "BC", "CC"}));

    // A value bound last time but not now reads as NULL.
    const QString two = QStringLiteral("SELECT :a, :b");
    c.scalar(two, {{QStringLiteral(":a"), 1}, {QStringLiteral(":b"), 2}});
    {
        Query q = c.query(two, {{QStringLiteral(":a"), 3}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 3);
        EXPECT_TRUE(q.value(1).isNull());
    }

    // Columns read by name follow a change of the table.
    const QString star = QStringLiteral("SELECT * FROM scratch WHERE tCode = 'A'");
    EXPECT_EQ(c.query(star).columnCount(), 4);
    c.exec(QStringLiteral("ALTER TABLE scratch ADD COLUMN tExtra TEXT DEFAULT 'x'"));
    {
        Query changed = c.query(star);
        ASSERT_TRUE(changed.next());
        EXPECT_EQ(changed.text(QStringLiteral("tExtra")), "x");
    }

    // A read left half-way holds no lock once its Query is gone: another program writes at once.
    {
        Query half = c.query(all, {{QStringLiteral(":from"), QStringLiteral("A")}});
        ASSERT_TRUE(half.next());
    }
    QList<bool> waits;
    Connection::setLockWaitHook([&waits](bool waiting) { waits << waiting; });
    auto other = Connection::openRaw(co.path);
    EXPECT_NO_THROW(other->exec(QStringLiteral("INSERT INTO scratch (tCode) VALUES ('D')")));
    EXPECT_TRUE(waits.isEmpty());
    Connection::setLockWaitHook({});

    // Texts with values written into them do not grow the cache without end.
    for (int i = 0; i < Connection::StatementCacheSize + 10; ++i) c.scalar(QStringLiteral("SELECT %1").arg(i));
    EXPECT_LE(c.cachedStatements(), Connection::StatementCacheSize);
}

// A stored text that is no valid UTF-8 (a file from elsewhere) reads as one string whichever way
// it is read: copied as stored (readAll, a short report's rows) or through a Query (a longer
// report's copied rows), the database converting it both times ("BAD \x80\xe9\xffNAME\xc3" once
// printed with three marks one way and two the other).
TEST(Connection, ATextThatIsNoUtf8ReadsAsOneStringBothWays)
{
    Company co;
    Connection& c = *co.c;
    c.exec(QStringLiteral("INSERT INTO scratch (tCode, tName) VALUES ('A', CAST(x'4241442080e9ff4e414d45c3' AS TEXT)), "
                          "('B', CAST(x'c0afe08080eda080f4908080' AS TEXT)), ('C', CAST(x'efbfbe2061' AS TEXT)), "
                          "('D', CAST(x'c3a9' AS TEXT)), ('E', CAST(x'efbbbf41efbfbf' AS TEXT))"));
    const QString sql = QStringLiteral("SELECT tName FROM scratch ORDER BY tCode");
    const RawRows raw = c.readAll(sql);
    size_t r = 0;
    for (Query q = c.query(sql); q.next(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_LT(r, raw.size());
        EXPECT_EQ(raw.value(r, 0).toString(), q.value(0).toString());
        EXPECT_EQ(raw.value(r, 0).metaType(), q.value(0).metaType());
    }
    EXPECT_EQ(r, 5u);
    EXPECT_EQ(raw.value(3, 0).toString(), QStringLiteral("\u00e9"));
}

// A reading copied as the file stores it (readAll) gives every value as a Query reads it, its type
// too (null, whole number, real, texts of any characters, the empty text, blobs), every row in
// order and none for a statement without rows. When it returns, the statement has let go of the
// file (another program writes at once), also when a row fails, which raises as through a Query.
TEST(Connection, ReadAllGivesEveryValueAsAQueryReadsItAndLetsGoOfTheFile)
{
    Company co;
    Connection& c = *co.c;
    c.exec(QStringLiteral("INSERT INTO scratch (tCode, tName, nAmount) VALUES ('A', 'Ä name', 12.5), ('B', NULL, 3), "
                          "('C', '', 4294967297)"));
    struct Case {
        const char* what;
        QString sql;
        Binds binds;
    };
    const Case cases[] = {
        {"values of every kind",
         QStringLiteral("SELECT * FROM (VALUES (0.1, 'é ü ÿ 😀 \u20ac', 'tab\there', 1e300), (NULL, 1, 'plain', x'00ff'), "
                        "(4294967297, -2.5, '', x''), ('', NULL, 7, 'x'))"),
         {}},
        {"a table in its order, bound",
         QStringLiteral("SELECT tCode, tName, nAmount, dDate FROM scratch WHERE tCode >= :from "
                        "ORDER BY tCode DESC"),
         {{QStringLiteral(":from"), QStringLiteral("B")}}},
        {"no rows", QStringLiteral("SELECT tCode, tName FROM scratch WHERE tCode = 'none'"), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const RawRows raw = c.readAll(k.sql, k.binds);
        size_t r = 0;
        for (Query q = c.query(k.sql, k.binds); q.next(); ++r) {
            ASSERT_LT(r, raw.size());
            ASSERT_EQ(raw.columnCount(), q.columnCount());
            for (int i = 0; i < q.columnCount(); ++i) {
                SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(r).arg(i).toStdString());
                const QVariant read = q.value(i), copied = raw.value(r, i);
                EXPECT_EQ(copied.metaType(), read.metaType());
                EXPECT_EQ(copied.isNull(), read.isNull());
                EXPECT_EQ(copied, read);
                EXPECT_EQ(copied.toString().isNull(), read.toString().isNull());
                EXPECT_EQ(copied.toByteArray().isNull(), read.toByteArray().isNull());
            }
        }
        EXPECT_EQ(raw.size(), r);
    }

    QList<bool> waits;
    Connection::setLockWaitHook([&waits](bool waiting) { waits << waiting; });
    const auto restore = qScopeGuard([] { Connection::setLockWaitHook({}); });
    auto other = Connection::openRaw(co.path);
    const QString all = QStringLiteral("SELECT tCode FROM scratch ORDER BY tCode");
    EXPECT_EQ(c.readAll(all).size(), 3u);
    EXPECT_NO_THROW(other->exec(QStringLiteral("INSERT INTO scratch (tCode) VALUES ('D')")));
    // The third row overflows.
    const QString failing = QStringLiteral("SELECT CASE WHEN tCode < 'C' THEN 1 ELSE abs(-9223372036854775807 - 1) END "
                                           "FROM scratch ORDER BY tCode");
    for (int again = 0; again < 2; ++again) {
        try {
            c.readAll(failing);
            ADD_FAILURE() << "a row that fails was read";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("integer overflow"));
        }
        EXPECT_NO_THROW(other->exec(QStringLiteral("INSERT INTO scratch (tCode) VALUES (:c)"),
                                    {{QStringLiteral(":c"), QStringLiteral("E%1").arg(again)}}));
    }
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_EQ(c.readAll(all).size(), 6u);
}

TEST(Connection, ClosedConnectionGivesAClearError)
{
    QTemporaryDir dir;
    auto c = Connection::open(makeCompanyFile(dir.path()), Password);
    c->handle().close();
    EXPECT_THROW(c->query(QStringLiteral("SELECT 1")), DbError);
}

TEST(Template, CompanyNameReadsEmptyUntilARowExists)
{
    Company co;
    EXPECT_EQ(ReadCompanyName(*co.c), "");
    EXPECT_EQ(Schema::versionOf(*co.c), Schema::CurrentVersion);
}

TEST(Template, ScriptSplitterKeepsQuotedSemicolons)
{
    const QStringList s = Schema::statements(QStringLiteral(
        "-- comment;\nCREATE TABLE a (x TEXT);\n\nINSERT INTO a VALUES ('p;q');\nINSERT INTO a\n  VALUES ('r');\n"));
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[1], "INSERT INTO a VALUES ('p;q')");
    EXPECT_EQ(s[2], "INSERT INTO a\n  VALUES ('r')");
}

// A statement names the value sets as parameters; the connection binds them for the statement's
// whole life, whatever the caller binds or leaves out on a later run.
TEST(Connection, BindsTheValueSetsAStatementNames)
{
    Company f;
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, :x")
            .arg(QLatin1String(param::StatusCash), QLatin1String(param::AccountLevel), QLatin1String(param::Assets));
    for (const Binds& binds : {Binds{{QStringLiteral(":x"), 1}}, Binds{}}) {
        Query q = f.c->query(sql, binds);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), Status::Cash);
        EXPECT_EQ(q.value(1).toInt(), AccountLevel);
        EXPECT_EQ(q.value(2).toString(), QLatin1String(AccountType::Assets));
    }
    // Only whole names count, and a text without them binds nothing.
    EXPECT_TRUE(valueSetBinds(QStringLiteral("SELECT :stCashier, :lvAccounts")).isEmpty());
    EXPECT_EQ(valueSetBinds(QStringLiteral("tStatus IN (:stCash,:stCard)")).size(), 2);
    EXPECT_TRUE(valueSetBinds(QStringLiteral("SELECT 1")).isEmpty());
}
