#pragma once

#include <QByteArray>
#include <QString>

namespace erpdb {

// A password as the server stores it: PBKDF2-HMAC-SHA256 over a random salt.
struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    static PasswordHash make(const QString& password);
    bool matches(const QString& password) const;
};

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace erpdb
