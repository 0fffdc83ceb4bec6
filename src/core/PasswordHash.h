#pragma once
#include <QString>

// Salted argon2id hashes of passwords (users' passwords and the company database password).
namespace core::PasswordHash {

enum class Strength {
    Interactive,  // what the program stores
    Fast          // the least the algorithm allows; for test fixtures only
};

// An encoded hash ("$argon2id$..."); raises core::Error when hashing fails (out of memory).
QString hash(const QString& password, Strength strength = Strength::Interactive);
// True when the password matches the encoded hash; an empty or malformed hash never matches.
// A stored hash names its own cost, and a company file may come from anyone: only a hash of the
// form and within the cost that hash() writes is run (isUsable); any other never matches and
// costs nothing.
bool verify(const QString& password, const QString& encodedHash);
// True when the encoded hash is one that hash() could have written: argon2id version 19, one
// lane, time and memory between the least the algorithm allows and Strength::Interactive, a
// 16-byte salt and a 32-byte hash, nothing else around them.
bool isUsable(const QString& encodedHash);

}  // namespace core::PasswordHash
