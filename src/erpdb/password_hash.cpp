#include "erpdb/password_hash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace erpdb {

namespace {

constexpr int defaultIterations = 20000;
constexpr int hashLength = 32;

} // namespace

// HMAC-SHA256 with the key's pads hashed once, since PBKDF2 runs it thousands of times.
class HmacSha256 {
public:
    explicit HmacSha256(QByteArray key)
    {
        if (key.size() > 64)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(64, '\0');
        QByteArray inner(64, '\0');
        QByteArray outer(64, '\0');
        for (int i = 0; i < 64; ++i) {
            inner[i] = char(key[i] ^ 0x36);
            outer[i] = char(key[i] ^ 0x5c);
        }
        m_innerPad = inner;
        m_outerPad = outer;
    }

    QByteArray operator()(const QByteArray& message)
    {
        m_hash.reset();
        m_hash.addData(m_innerPad);
        m_hash.addData(message);
        const QByteArray innerDigest = m_hash.result();
        m_hash.reset();
        m_hash.addData(m_outerPad);
        m_hash.addData(innerDigest);
        return m_hash.result();
    }

private:
    QByteArray m_innerPad;
    QByteArray m_outerPad;
    QCryptographicHash m_hash { QCryptographicHash::Sha256 };
};

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray derived;
    HmacSha256 mac(password);
    for (quint32 block = 1; derived.size() < length; ++block) {
        QByteArray first = salt;
        first.append(char((block >> 24) & 0xff));
        first.append(char((block >> 16) & 0xff));
        first.append(char((block >> 8) & 0xff));
        first.append(char(block & 0xff));
        QByteArray u = mac(first);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            u = mac(u);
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
