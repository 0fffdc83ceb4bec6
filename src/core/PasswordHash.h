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
bool verify(const QString& password, const QString& encodedHash);

}  // namespace core::PasswordHash
