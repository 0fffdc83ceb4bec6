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

// A company file as version 6 of the program wrote it, with an item bought as `bought` and sold
// as `sold`, and a category and unit stored as `stored` that the item names as `named`; then
// opened by this version, which upgrades it.
std::shared_ptr<db::Connection> upgradedBook(const QString& folder, const QString& bought, const QString& sold,
                                             const QString& stored, const QString& named)
{
    const QString path = testing_support::makeCompanyFile(folder, QStringLiteral("Old"));
    QFile::remove(path);
    {
        auto c = db::Connection::openRaw(path);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast, 6);
        const db::Binds binds{{QStringLiteral(":b"), bought},
                              {QStringLiteral(":s"), sold},
                              {QStringLiteral(":g"), stored},
                              {QStringLiteral(":n"), named}};
        for (const char* sql :
             {"INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('001', :g)", "INSERT INTO tblUnit (tuNit) VALUES (:g)",
              "INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit) VALUES ('00100001', 'Phone', :n, :n)",
              "INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240101', 'P240101001', "
              "'00100001', 1, :b)",
              "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240102', 'S240102001', "
              "'00100001', 1, :s)"}) {
            const QString statement = QString::fromLatin1(sql);
            db::Binds used;
            for (const auto& b : binds)
                if (statement.contains(b.first)) used.append(b);
            c->exec(statement, used);
        }
    }
    return db::Connection::open(path, core::Settings().CompanyDbPassword);
}

}  // namespace

// A book of version 6 that holds one name in two spellings: after the upgrade the piece bought in
// one and sold in the other is sold, the search finds its memo in either, and the category and
// unit that items name in another spelling are in use.
TEST(NameKeys, AnUpgradedBookComparesTheNamesItStoredByTheirKeys)
{
    for (const testing_support::NameSpelling& s : testing_support::NameSpellings) {
        for (const bool swapped : {false, true}) {
            const QString one = swapped ? s.second() : s.first(), other = swapped ? s.first() : s.second();
            SCOPED_TRACE(one.toUtf8().toHex(' ').toStdString() + " / " + other.toUtf8().toHex(' ').toStdString());
            QTemporaryDir dir;
            const auto c = upgradedBook(dir.path(), one, other, one, other);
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
