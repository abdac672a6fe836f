#include "erpdb/password_hash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>

namespace erpdb {

namespace {

constexpr int defaultIterations = 20000;
constexpr int hashLength = 32;

} // namespace

// SHA-256 (FIPS 180-4), kept here because PBKDF2 needs what QCryptographicHash does not offer:
// the state after the key's pad, copied for every round, so that a round costs two blocks.
class Sha256 {
public:
    Sha256() = default;

    void addBlock(const unsigned char* block)
    {
        static constexpr quint32 k[64] = { 0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b,
            0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74,
            0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
            0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3,
            0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354,
            0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
            0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3,
            0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa,
            0xa4506ceb, 0xbef9a3f7, 0xc67178f2 };
        auto rotate = [](quint32 x, int n) { return (x >> n) | (x << (32 - n)); };
        quint32 w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = quint32(block[4 * i]) << 24 | quint32(block[4 * i + 1]) << 16
                | quint32(block[4 * i + 2]) << 8 | quint32(block[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const quint32 s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const quint32 s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        quint32 a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        quint32 e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
        for (int i = 0; i < 64; ++i) {
            const quint32 t1
                = h + (rotate(e, 6) ^ rotate(e, 11) ^ rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const quint32 t2 = (rotate(a, 2) ^ rotate(a, 13) ^ rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
        m_state[4] += e;
        m_state[5] += f;
        m_state[6] += g;
        m_state[7] += h;
        m_length += 64;
    }

    // Hashes the message after the blocks added so far and writes the digest.
    void finish(const unsigned char* message, qsizetype size, unsigned char* digest) const
    {
        Sha256 copy = *this;
        const quint64 bits = (copy.m_length + quint64(size)) * 8;
        while (size >= 64) {
            copy.addBlock(message);
            message += 64;
            size -= 64;
        }
        unsigned char tail[128] = {};
        std::memcpy(tail, message, size_t(size));
        tail[size] = 0x80;
        const int tailSize = size < 56 ? 64 : 128;
        for (int i = 0; i < 8; ++i)
            tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
        copy.addBlock(tail);
        if (tailSize == 128)
            copy.addBlock(tail + 64);
        for (int i = 0; i < 8; ++i) {
            digest[4 * i] = static_cast<unsigned char>(copy.m_state[i] >> 24);
            digest[4 * i + 1] = static_cast<unsigned char>(copy.m_state[i] >> 16);
            digest[4 * i + 2] = static_cast<unsigned char>(copy.m_state[i] >> 8);
            digest[4 * i + 3] = static_cast<unsigned char>(copy.m_state[i]);
        }
    }

private:
    quint32 m_state[8]
        = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    quint64 m_length = 0;
};

// HMAC-SHA256 with the states after the key's pads computed once.
class HmacSha256 {
public:
    explicit HmacSha256(QByteArray key)
    {
        if (key.size() > 64)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(64, '\0');
        unsigned char inner[64];
        unsigned char outer[64];
        for (int i = 0; i < 64; ++i) {
            inner[i] = static_cast<unsigned char>(key[i] ^ 0x36);
            outer[i] = static_cast<unsigned char>(key[i] ^ 0x5c);
        }
        m_inner.addBlock(inner);
        m_outer.addBlock(outer);
    }

    void operator()(const unsigned char* message, qsizetype size, unsigned char* digest) const
    {
        unsigned char innerDigest[32];
        m_inner.finish(message, size, innerDigest);
        m_outer.finish(innerDigest, 32, digest);
    }

private:
    Sha256 m_inner;
    Sha256 m_outer;
};

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray derived;
    const HmacSha256 mac(password);
    for (quint32 block = 1; derived.size() < length; ++block) {
        QByteArray first = salt;
        first.append(char((block >> 24) & 0xff));
        first.append(char((block >> 16) & 0xff));
        first.append(char((block >> 8) & 0xff));
        first.append(char(block & 0xff));
        unsigned char u[32];
        mac(reinterpret_cast<const unsigned char*>(first.constData()), first.size(), u);
        unsigned char t[32];
        std::memcpy(t, u, sizeof t);
        for (int i = 1; i < iterations; ++i) {
            unsigned char next[32];
            mac(u, 32, next);
            std::memcpy(u, next, sizeof u);
            for (int k = 0; k < 32; ++k)
                t[k] ^= u[k];
        }
        derived.append(reinterpret_cast<const char*>(t), 32);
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
