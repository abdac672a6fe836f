#include "erpdb/password_hash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace erpdb {

namespace {

constexpr int defaultIterations = 20000;
constexpr int hashLength = 32;

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray derived;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; derived.size() < length; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = char((block >> 24) & 0xff);
        counter[1] = char((block >> 16) & 0xff);
        counter[2] = char((block >> 8) & 0xff);
        counter[3] = char(block & 0xff);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        derived += t;
    }
    return derived.left(length);
}

PasswordHash PasswordHash::make(const QString& password)
{
    PasswordHash result;
    result.salt.resize(16);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(result.salt.data()), 4);
    result.iterations = defaultIterations;
    result.hash = pbkdf2Sha256(password.toUtf8(), result.salt, result.iterations, hashLength);
    return result;
}

bool PasswordHash::matches(const QString& password) const
{
    if (iterations <= 0 || hash.isEmpty())
        return false;
    const QByteArray candidate = pbkdf2Sha256(password.toUtf8(), salt, iterations, int(hash.size()));
    // Compare every byte, so that the time taken tells nothing about where they differ.
    unsigned char difference = 0;
    for (int i = 0; i < hash.size(); ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ hash[i]);
    return difference == 0;
}

} // namespace erpdb
