#include "core/PasswordHash.h"

#include <gtest/gtest.h>

using namespace core;

TEST(PasswordHash, SaltedArgon2idVerifies)
{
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
