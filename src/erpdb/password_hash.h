#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace erpdb {

// A password as the server stores it: PBKDF2-HMAC-SHA256 over a random salt, written as one
// self-describing text, "pbkdf2-sha256$ROUNDS$SALT$HASH" (salt and hash in base64), so that a
// later cost or algorithm can stand beside the hashes already stored.
struct PasswordHash {
    // OWASP's recommended cost for PBKDF2-HMAC-SHA256 (2023).
    static constexpr int defaultIterations = 600000;

    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    // A new hash of PASSWORD; ITERATIONS below the default only for tests that make many users.
    static PasswordHash make(const QString& password, int iterations = defaultIterations);
    // The stored text; none when it is not one (for example a hash of the earlier format, kept
    // as separate salt, hash and rounds).
    static std::optional<PasswordHash> decode(const QString& text);
    QString encoded() const;

    bool matches(const QString& password) const;
};

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace erpdb
