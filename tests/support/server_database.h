#pragma once

#include <QString>

namespace testsupport {

// The superuser URI of the tests' private PostgreSQL cluster (see tests/CMakeLists.txt). Empty
// when the test runs outside ctest's server fixture.
QString serverUri();

// The URI of the cluster's database DATABASE as USER (no user: the superuser's).
QString serverUri(const QString& database, const QString& user = QString());

// Runs SQL (statements separated by semicolons) as the superuser on DATABASE; a failure fails
// the test program with the server's message.
void runOnServer(const QString& database, const QString& sql);

// A new database on the tests' cluster, with the compatibility extension its schema builds on,
// dropped again when the object goes.
class ServerDatabase {
public:
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    QString name() const { return m_name; }
    QString uri(const QString& user = QString()) const { return serverUri(m_name, user); }
    void run(const QString& sql) const { runOnServer(m_name, sql); }

private:
    QString m_name;
};

} // namespace testsupport
