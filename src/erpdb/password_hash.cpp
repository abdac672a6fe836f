/*
 * Turns a password into a salted PBKDF2 hash, writes and reads its text form, and checks a
 * password against it. make, or decode for stored text, yields the salt, round count and hash;
 * matches repeats the derivation with those same values and compares the results. make and matches
 * both encode the password as UTF-8, so the two must change together.
 */
#include "erpdb/password_hash.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace erpdb {

namespace {

constexpr int hashLength = 32;
constexpr int saltLength = 16;
const QString algorithm = QStringLiteral("pbkdf2-sha256");

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray derived(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
            reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
            EVP_sha256(), length, reinterpret_cast<unsigned char*>(derived.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return derived;
}

PasswordHash PasswordHash::make(const QString& password, int iterations)
{
    PasswordHash result;
    result.salt.resize(saltLength);
    // The generator fills 32-bit words, so 16 bytes are 4 words; saltLength must stay a multiple
    // of 4 or the last bytes would be left unfilled.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(result.salt.data()), saltLength / 4);
    result.iterations = iterations;
    result.hash = pbkdf2Sha256(password.toUtf8(), result.salt, result.iterations, hashLength);
    return result;
}

std::optional<PasswordHash> PasswordHash::decode(const QString& text)
{
    const QStringList parts = text.split(u'$');
    if (parts.size() != 4 || parts[0] != algorithm)
        return std::nullopt;
    PasswordHash decoded;
    bool isNumber = false;
    decoded.iterations = parts[1].toInt(&isNumber);
    decoded.salt = QByteArray::fromBase64(parts[2].toLatin1());
    decoded.hash = QByteArray::fromBase64(parts[3].toLatin1());
    if (!isNumber || decoded.iterations <= 0 || decoded.salt.isEmpty() || decoded.hash.isEmpty())
        return std::nullopt;
    return decoded;
}

QString PasswordHash::encoded() const
{
    return QStringList { algorithm, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
        QString::fromLatin1(hash.toBase64()) }
        .join(u'$');
}

bool PasswordHash::matches(const QString& password) const
{
    // A default-constructed value has 0 rounds and no hash, and so matches no password.
    if (iterations <= 0 || hash.isEmpty())
        return false;
    // The length comes from the stored hash rather than from hashLength, so a hash of another
    // length can still be checked and both buffers have equal size for the comparison.
    const QByteArray candidate = pbkdf2Sha256(password.toUtf8(), salt, iterations, int(hash.size()));
    // The time taken must tell nothing about where the two differ.
    return CRYPTO_memcmp(candidate.constData(), hash.constData(), size_t(hash.size())) == 0;
}

} // namespace erpdb
