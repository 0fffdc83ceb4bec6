#include "core/PasswordHash.h"

#include "core/Error.h"

#include <sodium.h>

namespace core::PasswordHash {
namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Error(QStringLiteral("The password library could not be started."));
}

}  // namespace

QString hash(const QString& password, Strength strength)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = strength == Strength::Fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = strength == Strength::Fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Error(QStringLiteral("Out of memory while hashing a password."));
    return QString::fromLatin1(out);
}

bool verify(const QString& password, const QString& encodedHash)
{
    if (encodedHash.isEmpty()) return false;
    ensureSodium();
    const QByteArray stored = encodedHash.toLatin1();
    if (stored.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

}  // namespace core::PasswordHash
