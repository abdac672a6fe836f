#pragma once

#include "pgdb/server_errors.h"

#include <QByteArray>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pgdb {

// One PostgreSQL connection as the statements use it: runs a statement and turns its failure
// into the server's error, rolling back only that statement inside a transaction.
class Session {
public:
    explicit Session(pg_conn* connection)
        : m_connection(connection)
    {
    }

    pg_conn* connection() const { return m_connection; }
    bool inTransaction() const;
    // False once the connection to the server is lost.
    bool connectionUsable() const;

    struct Parameters {
        std::vector<unsigned int> types;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
    };
    // Runs SQL with PARAMETERS. A failure raises the server's error and, inside a transaction,
    // undoes only this statement, as the ERP's server does.
    pg_result* run(const QByteArray& sql, Parameters parameters);
    // Runs a statement of the client's own (BEGIN, SET ...) that takes no parameters.
    void runCommand(const char* sql);

private:
    pg_conn* m_connection;
};

} // namespace pgdb
