#include "Deadline.h"
#include "core/PasswordHash.h"

#include <QElapsedTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace core;

TEST(PasswordHash, SaltedArgon2idVerifies)
{
    const testing_support::Deadline deadline("the stored hash's check");
    const QString a = PasswordHash::hash(QStringLiteral("s3cret'"), PasswordHash::Strength::Fast);
    const QString b = PasswordHash::hash(QStringLiteral("s3cret'"), PasswordHash::Strength::Fast);
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(a, b);  // salted
    EXPECT_FALSE(a.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("s3cret'"), a));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("S3cret'"), a));
    EXPECT_FALSE(PasswordHash::verify(QString(), QString()));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("x"), QStringLiteral("garbage")));
}

namespace {

// A hash of `password` as libsodium writes it with the given algorithm and cost.
QString hashWith(const char* password, int algorithm, unsigned long long ops, size_t memBytes)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password, strlen(password), ops, memBytes, algorithm) != 0) return {};
    return QString::fromLatin1(out);
}

}  // namespace

// A stored hash names its own cost: only the form and the cost the program writes are run. Each
// hash below matches its password, yet is refused at once; before, the costly ones froze the
// open or the log-in (four billion passes) or took gigabytes.
TEST(PasswordHash, AHashOfAnotherFormOrAHigherCostNeverMatches)
{
    const testing_support::Deadline deadline("the stored hash's check");
    ASSERT_GE(sodium_init(), 0);
    const QString fast = PasswordHash::hash(QStringLiteral("pw"), PasswordHash::Strength::Fast);
    const QString own = PasswordHash::hash(QStringLiteral("pw"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("pw"), own));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("pw"), fast));
    const QString parts = fast.section(u'$', 4);  // salt and hash
    const struct {
        const char* what;
        QString hash;
    } refused[] = {
        {"one pass more", hashWith("pw", crypto_pwhash_ALG_ARGON2ID13, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1, 8192)},
        {"a kilobyte more memory",
         hashWith("pw", crypto_pwhash_ALG_ARGON2ID13, 1, crypto_pwhash_MEMLIMIT_INTERACTIVE + 1024)},
        {"argon2i", hashWith("pw", crypto_pwhash_ALG_ARGON2I13, 3, 8192)},
        {"four billion passes", QStringLiteral("$argon2id$v=19$m=8,t=4000000000,p=1$") + parts},
        {"three gigabytes", QStringLiteral("$argon2id$v=19$m=3145728,t=1,p=1$") + parts},
        {"a leading zero", QStringLiteral("$argon2id$v=19$m=08,t=1,p=1$") + parts},
        {"a line break after it", fast + u'\n'},
        {"another version", QStringLiteral("$argon2id$v=16$m=8,t=1,p=1$") + parts},
        {"a longer salt", QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$") + fast.section(u'$', 4, 4) + QStringLiteral("AAAAAAAAAA$") +
                              fast.section(u'$', 5)},
        {"two lanes", QStringLiteral("$argon2id$v=19$m=8,t=1,p=2$") + parts},
        {"two lanes and four billion passes", QStringLiteral("$argon2id$v=19$m=8,t=4000000000,p=2$") + parts},
    };
    ASSERT_EQ(fast.section(u'$', 3, 3), QStringLiteral("m=8,t=1,p=1"));  // the rows above vary the fast form
    // Refused without being run: the whole table takes a moment (the costly rows would take hours).
    QElapsedTimer timer;
    timer.start();
    for (const auto& r : refused) {
        ASSERT_FALSE(r.hash.isEmpty()) << r.what;
        EXPECT_FALSE(PasswordHash::isUsable(r.hash)) << r.what;
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("pw"), r.hash)) << r.what;
    }
    EXPECT_LT(timer.elapsed(), 2000);
}
