#include "Fixtures.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Opening a book of an earlier version brings it up to date: a copy of an earlier version that
// still has it open writes nothing more, every book an earlier version could write opens without
// losing a row, and every key is the key this version computes.

using namespace db;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

// A company file as version `version` of the program made it, with `rows` written as that
// version wrote them (bytes bound as :b are stored as they are, cut characters and all).
QString olderBook(const QString& folder, int version, const QStringList& rows, const QByteArray& bytes = {})
{
    const QString path = testing_support::makeCompanyFile(folder, QStringLiteral("Old"));
    QFile::remove(path);
    auto c = Connection::openRaw(path);
    Schema::createCompany(*c, Password, core::PasswordHash::Strength::Fast, version);
    for (const QString& row : rows)
        c->exec(row, row.contains(QStringLiteral(":b")) ? Binds{{QStringLiteral(":b"), bytes}} : Binds{});
    return path;
}

QString saleLine(const QString& memo, const QString& serial)
{
    return QStringLiteral("INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240102', '%1', "
                          "'00100001', 1, %2)")
        .arg(memo, serial);
}

// Another program on the file that runs the triggers a file holds, as every earlier version does.
struct EarlierCopy {
    explicit EarlierCopy(const QString& path)
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier version"));
        db.setDatabaseName(path);
        db.open();
    }
    ~EarlierCopy()
    {
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(QStringLiteral("earlier version"));
    }
    // Empty when the statement was written, else the database's text.
    QString write(const QString& sql)
    {
        QSqlQuery q(db);
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }
    QSqlDatabase db;
};

}  // namespace

// A copy of version 6 holds the file open while this version upgrades it: what it wrote before
// gets its key; after the upgrade its inserts (without keys, as it writes them), its renames and
// its deletes are refused with the notice to use the newer version, and the books are as the
// upgrade left them. This version writes on. A copy of this version is refused the same way, by
// its own writer transaction, once a newer version upgraded the file.
TEST(Upgrade, ACopyThatOpenedTheFileBeforeItsUpgradeWritesNothingMore)
{
    QTemporaryDir dir;
    const QString path = olderBook(dir.path(), 6, {QStringLiteral("INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('001', 'General')")});
    EarlierCopy earlier(path);
    ASSERT_EQ(earlier.write(saleLine(QStringLiteral("S1"), QStringLiteral("'SN-2'"))), QString());

    auto c = Connection::open(path, Password);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT tDescKey FROM \"7tblSale\" WHERE tMemo = 'S1'")).toString(), QStringLiteral("sn-2"));
    const QString refused = QString::fromLatin1(Schema::GuardText);
    for (const QString& sql : {saleLine(QStringLiteral("S2"), QStringLiteral("'SN-3'")),
                               QStringLiteral("UPDATE \"1tblGroup\" SET tGroupName = 'Phones' WHERE tGroupCode = '001'"),
                               QStringLiteral("INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('002', 'Garden')"),
                               QStringLiteral("DELETE FROM \"7tblSale\""), QStringLiteral("DELETE FROM meta")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(earlier.write(sql), refused);
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(tMemo) FROM \"7tblSale\"")).toString(), QStringLiteral("S1"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(tGroupName) FROM \"1tblGroup\"")).toString(), QStringLiteral("General"));

    {
        DbTransaction t(*c);
        c->insert(tables::ItemGroup, {{QStringLiteral("tGroupCode"), QStringLiteral("002")}, {QStringLiteral("tGroupName"), QStringLiteral("Garden")}});
        t.commit();
    }
    Connection::openRaw(path)->exec(QStringLiteral("UPDATE meta SET \"value\" = :v WHERE \"key\" = 'schema_version'"),
                                    {{QStringLiteral(":v"), QString::number(Schema::CurrentVersion + 1)}});
    try {
        DbTransaction t(*c);
        ADD_FAILURE() << "began";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), refused);
    }
    // A single statement outside a transaction (an item's Save, a line taken off the staging rows)
    // is a writer transaction of its own.
    try {
        c->update(tables::ItemGroup, {{QStringLiteral("tGroupCode"), QStringLiteral("002")}},
                  {{QStringLiteral("tGroupName"), QStringLiteral("Garden Tools")}});
        ADD_FAILURE() << "written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), refused);
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(tGroupName) FROM (SELECT tGroupName FROM \"1tblGroup\" "
                                       "ORDER BY tGroupCode)"))
                  .toString(),
              QStringLiteral("General,Garden"));
    EXPECT_EQ(c->transactionDepth(), 0);
}

// Names an older version cut inside a character, as met in real books (an emoji cut after one,
// two or three of its bytes, a character of three bytes cut after two, a continuation byte alone,
// a cut inside the name), and sequences that are no character (overlong forms, a surrogate
// half, a code point beyond Unicode), read with one U+FFFD for each broken character. A repaired serial that
// reads as another serial of its memo line already reads keeps a serial of its own, " (2)" after
// it: the book opens, as a transfer source as well, with every row, and the user is told once.
TEST(Upgrade, NamesCutInsideACharacterReadAsRepairedAndNoRowIsLost)
{
    struct Cut {
        const char* memo;
        QByteArray bytes;
        const char16_t* reads;
    };
    const Cut cuts[] = {
        {"S1", QByteArray("A\xF0"), u"A\uFFFD"},         {"S2", QByteArray("B\xF0\x9F"), u"B\uFFFD"},
        {"S3", QByteArray("C\xF0\x9F\xA7"), u"C\uFFFD"}, {"S4", QByteArray("D\xE2\x82"), u"D\uFFFD"},
        {"S5", QByteArray("E\x80"), u"E\uFFFD"},         {"S6", QByteArray("F\xF0\x9F" "G"), u"F\uFFFDG"},
        // Whole sequences that are no character: an overlong "/", half of a surrogate pair.
        {"S7", QByteArray("H\xC0\xAF"), u"H\uFFFD"},     {"S8", QByteArray("I\xED\xA0\x80"), u"I\uFFFD"},
        // Overlong forms of three and four bytes, a code point above U+10FFFF, a lead byte no
        // character begins with.
        {"S9", QByteArray("J\xE0\x80\xAF"), u"J\uFFFD"},   {"S10", QByteArray("K\xF0\x80\x80\xAF"), u"K\uFFFD"},
        {"S11", QByteArray("L\xF4\x90\x80\x80"), u"L\uFFFD"}, {"S12", QByteArray("M\xF5\x80\x80\x80"), u"M\uFFFD"},
    };
    QTemporaryDir dir;
    const QString path = olderBook(dir.path(), 6, {});
    {
        auto raw = Connection::openRaw(path);
        for (const Cut& cut : cuts)
            raw->exec(saleLine(QString::fromLatin1(cut.memo), QStringLiteral("CAST(:b AS TEXT)")), {{QStringLiteral(":b"), cut.bytes}});
        // A serial cut inside its emoji beside a line of the memo that reads the same once repaired.
        raw->exec(QStringLiteral("INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES "
                                 "('240101', 'P1', '00100001', 1, CAST(:b AS TEXT)), ('240101', 'P1', '00100001', 1, :r)"),
                  {{QStringLiteral(":b"), QByteArray("SN-1\xF0\x9F")}, {QStringLiteral(":r"), QStringLiteral("SN-1\uFFFD")}});
    }
    const QString repaired = QStringLiteral("SN-1\uFFFD (2)");
    const auto purchases = [&](Connection& c) {
        return c.scalar(QStringLiteral("SELECT group_concat(tDesc || '|' || tDescKey, ' / ') FROM (SELECT tDesc, tDescKey "
                                       "FROM \"4tblPurchase\" ORDER BY tDesc)"))
            .toString();
    };
    const QString both = QStringLiteral("SN-1\uFFFD|sn-1\uFFFD / ") + repaired + u'|' + core::nameKey(repaired);

    auto source = Connection::openReadOnly(path, Password);
    EXPECT_EQ(purchases(*source), both);
    EXPECT_TRUE(source->upgradeNotice().contains(repaired));
    source.reset();

    auto c = Connection::open(path, Password);
    EXPECT_EQ(purchases(*c), both);
    EXPECT_TRUE(c->upgradeNotice().contains(repaired)) << c->upgradeNotice().toStdString();
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.memo);
        const QString reads = QString::fromUtf16(cut.reads);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT CAST(tDesc AS BLOB) FROM \"7tblSale\" WHERE tMemo = :m"),
                            {{QStringLiteral(":m"), QString::fromLatin1(cut.memo)}})
                      .toByteArray(),
                  reads.toUtf8());
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT tDescKey FROM \"7tblSale\" WHERE tMemo = :m"),
                            {{QStringLiteral(":m"), QString::fromLatin1(cut.memo)}})
                      .toString(),
                  core::nameKey(reads));
    }
    c.reset();
    EXPECT_TRUE(Connection::open(path, Password)->upgradeNotice().isEmpty());
}

// Every key is computed again by the upgrade, whatever the column held: the key version 7 gave a
// name that is now the key of no serial, and a key left at the column's default beside a serial
// (an earlier copy wrote it into a file already upgraded).
TEST(Upgrade, EveryKeyIsComputedAgain)
{
    struct Stale {
        int version;
        const char16_t* serial;
        const char16_t* key;
        const char16_t* computed;
    };
    for (const Stale& s : {Stale{7, u"-\uFE0F", u"-\uFE0F", u"-"}, Stale{8, u"SN-5", u"-", u"sn-5"}}) {
        SCOPED_TRACE(s.version);
        QTemporaryDir dir;
        const QString path = olderBook(dir.path(), s.version, {});
        Connection::openRaw(path)->exec(
            QStringLiteral("INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc, tDescKey) VALUES ('240102', "
                           "'S1', '00100001', 1, :s, :k)"),
            {{QStringLiteral(":s"), QString::fromUtf16(s.serial)}, {QStringLiteral(":k"), QString::fromUtf16(s.key)}});
        EXPECT_EQ(Connection::open(path, Password)->scalar(QStringLiteral("SELECT tDescKey FROM \"7tblSale\"")).toString(),
                  QString::fromUtf16(s.computed));
    }
}

// The repair of names cut inside a character is one pass over each table that holds them, however
// many names it repairs: a book of many such serials opens as fast as one with a few.
TEST(Upgrade, ManyCutNamesAreRepairedInOnePassPerTable)
{
    QList<int> updates;
    for (const int cut : {1, 40}) {
        QTemporaryDir dir;
        const QString path = olderBook(dir.path(), 6, {});
        auto c = Connection::openRaw(path);
        for (int i = 0; i < cut; ++i) {
            const QByteArray serial = "SN-" + QByteArray::number(i) + "\xF0\x9F";
            c->exec(saleLine(QStringLiteral("S%1").arg(i), QStringLiteral("CAST(:b AS TEXT)")), {{QStringLiteral(":b"), serial}});
            c->exec(QStringLiteral("INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240101', "
                                   ":m, '00100001', 1, CAST(:b AS TEXT))"),
                    {{QStringLiteral(":m"), QStringLiteral("P%1").arg(i)}, {QStringLiteral(":b"), serial}});
        }
        int n = 0;
        c->setStatementObserver([&n](const QString& sql, const Binds&) { n += sql.startsWith(QStringLiteral("UPDATE")); });
        EXPECT_FALSE(Schema::upgrade(*c).isEmpty());
        updates << n;
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"7tblSale\" WHERE tDesc = 'SN-0' || :r AND tDescKey = 'sn-0' || :r"),
                            {{QStringLiteral(":r"), QStringLiteral("\uFFFD")}})
                      .toInt(),
                  1);
    }
    EXPECT_EQ(updates.at(0), updates.at(1));
}
