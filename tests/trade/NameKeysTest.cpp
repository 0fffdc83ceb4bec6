#include "Fixtures.h"
#include "NameSpellings.h"
#include "TradeFixture.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "trade/Catalogue.h"
#include "trade/ItemLookup.h"
#include "trade/SerialPieces.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Names stored in spellings that look alike (a serial, a category, a unit) are one name wherever
// the program compares them: in the piece counts, the serial search, the catalogue's checks and
// lists, in a book written by this version and in one stored by an older version and upgraded.

using namespace trade;
namespace t = db::tables;

namespace {

QString text(const char16_t* t) { return QString::fromUtf16(t); }

// A company file as version `version` of the program wrote it, with an item bought as `bought`
// and sold as `sold`, and a category and unit stored as `stored` that the item names as `named`;
// then opened by this version, which upgrades it. Version 7 stored a key beside each name, as it
// computed keys: here the name itself, a key that is stale unless the upgrade computes it again.
std::shared_ptr<db::Connection> upgradedBook(const QString& folder, int version, const QString& bought, const QString& sold,
                                             const QString& stored, const QString& named)
{
    const QString path = testing_support::makeCompanyFile(folder, QStringLiteral("Old"));
    QFile::remove(path);
    {
        auto c = db::Connection::openRaw(path);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast, version);
        const db::Binds binds{{QStringLiteral(":b"), bought},
                              {QStringLiteral(":s"), sold},
                              {QStringLiteral(":g"), stored},
                              {QStringLiteral(":n"), named}};
        // The rows without keys (version 6) and with them (version 7).
        const std::vector<std::pair<const char*, const char*>> rows{
            {"INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('001', :g)",
             "INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName, tGroupNameKey) VALUES ('001', :g, :g)"},
            {"INSERT INTO tblUnit (tuNit) VALUES (:g)", "INSERT INTO tblUnit (tuNit, tuNitKey) VALUES (:g, :g)"},
            {"INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit) VALUES ('00100001', 'Phone', :n, :n)",
             "INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit, tGroupNameKey, tuNitKey) VALUES "
             "('00100001', 'Phone', :n, :n, :n, :n)"},
            {"INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240101', 'P240101001', "
             "'00100001', 1, :b)",
             "INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc, tDescKey) VALUES ('240101', "
             "'P240101001', '00100001', 1, :b, :b)"},
            {"INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240102', 'S240102001', "
             "'00100001', 1, :s)",
             "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc, tDescKey) VALUES ('240102', "
             "'S240102001', '00100001', 1, :s, :s)"},
        };
        for (const auto& [withoutKeys, withKeys] : rows) {
            const QString statement = QString::fromLatin1(version >= 7 ? withKeys : withoutKeys);
            db::Binds used;
            for (const auto& b : binds)
                if (statement.contains(b.first)) used.append(b);
            c->exec(statement, used);
        }
    }
    return db::Connection::open(path, core::Settings().CompanyDbPassword);
}

}  // namespace

// A book of version 6, or of version 7 with the keys it computed, that holds one name in two
// spellings: after the upgrade the piece bought in one and sold in the other is sold, the search
// finds its memo in either, and the category and unit that items name in another spelling are in
// use.
TEST(NameKeys, AnUpgradedBookComparesTheNamesItStoredByTheirKeys)
{
    for (const int version : {6, 7}) {
        for (const testing_support::NameSpelling& s : testing_support::NameSpellings) {
            for (const bool swapped : {false, true}) {
            const QString one = swapped ? s.second() : s.first(), other = swapped ? s.first() : s.second();
            SCOPED_TRACE(std::to_string(version) + ": " + one.toUtf8().toHex(' ').toStdString() + " / " +
                         other.toUtf8().toHex(' ').toStdString());
            QTemporaryDir dir;
            const auto c = upgradedBook(dir.path(), version, one, other, one, other);
            ASSERT_EQ(db::Schema::versionOf(*c), db::Schema::CurrentVersion);
            EXPECT_EQ(SerialPieces::serialsInStock(*c, QStringLiteral("00100001")), QStringList());
            for (const QString& typed : {one, other, core::nameKey(one)})
                EXPECT_EQ(ItemLookup(*c).memoOfSerial(typed).toString(), QStringLiteral("S240102001"));
            EXPECT_EQ(CategoryStore(*c).remove(QStringLiteral("001")), CategoryStore::Delete::InUse);
            EXPECT_EQ(ItemStore(*c).listOf(one, SortOrder::CodeAsc).size(), 1);
            EXPECT_EQ(UnitStore(*c).remove(other), UnitStore::Delete::InUse);
            EXPECT_EQ(UnitStore(*c).find(other), std::optional<QString>(one));
            }
        }
    }
}

// A book of version 6 whose box cut a name inside a character (the bytes of half of an emoji, not
// UTF-8): after the upgrade the name is stored as the program shows it, the broken character
// replaced, and is one name with what named it the same way. A unit whose repaired name another
// unit holds already (English letters of another case) stays a unit of its own, " (2)" after it.
TEST(NameKeys, ANameCutInsideACharacterIsStoredAsItReads)
{
    const QByteArray cut = QByteArray("Qq") + QByteArray::fromHex("EDA0BD");
    const QString shown = QStringLiteral("Qq") + QChar(QChar::ReplacementCharacter);
    QTemporaryDir dir;
    const QString path = testing_support::makeCompanyFile(dir.path(), QStringLiteral("Old"));
    QFile::remove(path);
    {
        auto c = db::Connection::openRaw(path);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast, 6);
        for (const char* sql :
             {"INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('001', CAST(:b AS TEXT))",
              "INSERT INTO tblUnit (tuNit) VALUES (CAST(:b AS TEXT))", "INSERT INTO tblUnit (tuNit) VALUES (:v)",
              "INSERT INTO tblUnit (tuNit) VALUES (CAST(:bb AS TEXT))",
              "INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit) VALUES ('00100001', 'Phone', "
              "CAST(:b AS TEXT), CAST(:b AS TEXT))",
              "INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240101', 'P240101001', "
              "'00100001', 1, CAST(:b AS TEXT))",
              "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240102', 'S240102001', "
              "'00100001', 1, CAST(:b AS TEXT))"}) {
            const QString statement = QString::fromLatin1(sql);
            db::Binds binds;
            if (statement.contains(QStringLiteral(":v"))) binds.append({QStringLiteral(":v"), QStringLiteral("bb") + shown.mid(2)});
            else if (statement.contains(QStringLiteral(":bb"))) binds.append({QStringLiteral(":bb"), QByteArray("BB") + cut.mid(2)});
            else if (statement.contains(QStringLiteral(":b"))) binds.append({QStringLiteral(":b"), cut});
            c->exec(statement, binds);
        }
    }
    const auto c = db::Connection::open(path, core::Settings().CompanyDbPassword);
    ASSERT_EQ(db::Schema::versionOf(*c), db::Schema::CurrentVersion);
    const auto bytes = [&](const char* sql) { return c->scalar(QString::fromLatin1(sql)).toByteArray(); };
    EXPECT_EQ(bytes("SELECT CAST(tGroupName AS BLOB) FROM \"1tblGroup\""), shown.toUtf8());
    EXPECT_EQ(bytes("SELECT CAST(tDesc AS BLOB) FROM \"7tblSale\""), shown.toUtf8());
    EXPECT_EQ(bytes("SELECT CAST(tuNit AS BLOB) FROM tblUnit WHERE tuNit >= 'B' AND tuNit < 'C'"),
              (QStringLiteral("BB") + shown.mid(2) + QStringLiteral(" (2)")).toUtf8());
    EXPECT_EQ(CategoryStore(*c).find(QStringLiteral("001"))->name, shown);
    EXPECT_EQ(CategoryStore(*c).remove(QStringLiteral("001")), CategoryStore::Delete::InUse);
    EXPECT_EQ(ItemStore(*c).listOf(shown, SortOrder::CodeAsc).size(), 1);
    EXPECT_EQ(UnitStore(*c).remove(shown.toLower()), UnitStore::Delete::InUse);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(DISTINCT tuNitKey) FROM tblUnit WHERE tuNit NOT LIKE 'q%'")).toInt(), 2);
    EXPECT_EQ(SerialPieces::serialsInStock(*c, QStringLiteral("00100001")), QStringList());
    EXPECT_EQ(ItemLookup(*c).memoOfSerial(shown).toString(), QStringLiteral("S240102001"));
}

// The serial search finds the memo of a piece typed in any spelling, and nothing for what names
// no piece.
TEST(NameKeys, TheSerialSearchFindsAPieceInAnySpelling)
{
    trade_test::SaleBook f;
    f.addLine(t::Sale, QStringLiteral("S240301001"), QStringLiteral("00100001"), QStringLiteral("SN-1"), QStringLiteral("1"));
    f.addLine(t::Sale, QStringLiteral("S240302001"), QStringLiteral("00100002"), QStringLiteral("-"), QStringLiteral("1"));
    const ItemLookup items(f.db());
    for (const char16_t* typed :
         {u"SN-1", u"sn-1", u"SN-1\t", u"\u00A0SN-1", u"SN-1\u3000", u"\r\nSN-1", u"SN-1\u200B", u"\uFEFFsn-1"}) {
        SCOPED_TRACE(text(typed).toUtf8().toHex(' ').toStdString());
        EXPECT_EQ(items.memoOfSerial(text(typed)).toString(), QStringLiteral("S240301001"));
    }
    for (const char16_t* typed : {u"-", u" - ", u"", u"\u200B", u"SN-9"}) EXPECT_TRUE(items.memoOfSerial(text(typed)).isNull());
}
