/*
 * Hashes passwords with libsodium's argon2id and checks a typed password against a stored encoded
 * hash. hash() takes the time and memory cost from Strength and returns libsodium's encoded text.
 * verify() first screens the stored text with isUsable(), so only the form and cost range that
 * hash() writes ever reaches the library, and then lets libsodium compare. Both start the library
 * once through ensureSodium().
 */
#include "core/PasswordHash.h"

#include "core/Error.h"

#include <QRegularExpression>
#include <sodium.h>

namespace core::PasswordHash {
namespace {

void ensureSodium()
{
    // The library is started on the first call only. A failed start is remembered, so every later
    // call raises again rather than retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Error(QStringLiteral("The password library could not be started."));
}

// A number of the encoded form: decimal digits without a leading zero, at most what `limit` allows.
bool withinLimit(QStringView digits, qulonglong least, qulonglong limit)
{
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok);
    // The pattern allows at most ten digits with no leading zero, so the text always converts. The
    // bounds then refuse a cost below the algorithm's least or above the interactive one; for
    // example, t=1000 fails when the interactive limit is lower.
    return ok && n >= least && n <= limit;
}

}  // namespace

bool isUsable(const QString& encodedHash)
{
    // Base64 without padding: 22 characters hold the 16-byte salt, 43 the 32-byte hash.
    static const QRegularExpression form(QStringLiteral("^\\$argon2id\\$v=19\\$m=([1-9][0-9]{0,9}),t=([1-9][0-9]{0,9}),p=1"
                                                        "\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}\\z"));
    const QRegularExpressionMatch m = form.match(encodedHash);
    if (!m.hasMatch()) return false;
    // The encoded form writes memory in kibibytes, so the byte limits are divided by 1024 before
    // they are compared.
    return withinLimit(m.capturedView(1), crypto_pwhash_MEMLIMIT_MIN / 1024, crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) &&
           withinLimit(m.capturedView(2), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_OPSLIMIT_INTERACTIVE);
}

QString hash(const QString& password, Strength strength)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Fast takes the least time and memory the algorithm allows, and Interactive takes the higher
    // interactive cost.
    const unsigned long long ops = strength == Strength::Fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = strength == Strength::Fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Error(QStringLiteral("Out of memory while hashing a password."));
    // The encoded hash is plain ASCII, terminated inside out.
    return QString::fromLatin1(out);
}

bool verify(const QString& password, const QString& encodedHash)
{
    if (!isUsable(encodedHash)) return false;
    ensureSodium();
    const QByteArray stored = encodedHash.toLatin1();
    // The stored text and its terminator must fit in crypto_pwhash_STRBYTES before libsodium reads
    // it.
    if (stored.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

}  // namespace core::PasswordHash
