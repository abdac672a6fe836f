/*
 * Opens or adopts one server connection and tracks the datasets working on it. Statements and
 * StartTransaction reach the connection through connection(), which logs in on demand, while
 * Commit and Rollback do nothing outside a transaction. Close is the common way down: the
 * destructor, adoptHandle and a failed after-connect handler go through it, and it closes the
 * datasets before the connection goes.
 */
#include "db/database.h"

#include "db/backends.h"

#include "db/error.h"
#include "db/parameter_list.h"
#include "db/query.h"
#include "db/session.h"
#include "db/unhandled_errors.h"

#include "backend/connection.h"

#include <algorithm>

namespace db {

Database::Database(QObject* parent)
    : Database(Session::defaultSession(), parent)
{
}

Database::Database(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
    // The destructor calls remove() through the same reference, so the session must outlive this
    // object.
    m_session.add(this);
}

Database::~Database()
{
    // Closing runs the datasets' handlers and the slots of connectedChanged, which may throw.
    try {
        Close();
    } catch (...) {
        UnhandledErrors::report(std::current_exception());
    }
    m_session.remove(this);
}

void Database::setDatabaseName(const QString& alias)
{
    // Comparing with this lets a database be given the alias it already has.
    if (Database* other = m_session.findDatabase(alias); other && other != this)
        throw Error(QStringLiteral("Duplicate database name '%1'").arg(alias));
    m_databaseName = alias;
}

QString Database::ParamValue(QStringView name) const
{
    return parameterValue(m_params, name).value_or(QString());
}

void Database::Open()
{
    if (Connected())
        return;
    const QString serverName = ParamValue(u"SERVER NAME");
    if (serverName.isEmpty())
        throw Error(
            QStringLiteral("Database '%1': the parameter SERVER NAME is missing").arg(m_databaseName));
    // If this throws, m_connection stays unset and no signal goes out.
    m_connection = openConnection(serverName, ParamValue(u"USER NAME"), ParamValue(u"PASSWORD"));
    // Slots run before the after-connect handler. As m_connection is already set, an Open() from
    // either returns at once instead of logging in again.
    emit connectedChanged(true);
    if (!m_afterConnect)
        return;
    try {
        m_afterConnect(*this);
    } catch (...) {
        // A session whose role, formats or company failed to be set is not one to work on.
        Close();
        throw;
    }
}

void Database::Close()
{
    CloseDataSets();
    if (!m_connection)
        return;
    // Reset before the signal, so that slots already see Connected() as false.
    m_connection.reset();
    emit connectedChanged(false);
}

void Database::CloseDataSets()
{
    // Closing detaches, so work on a copy.
    const std::vector<QPointer<Query>> dataSets = m_dataSets;
    for (const QPointer<Query>& query : dataSets) {
        // A handler run by an earlier Close may have destroyed this query; its QPointer then reads
        // as null.
        if (query)
            query->Close();
    }
    m_dataSets.clear();
}

int Database::DataSetCount() const
{
    return int(std::count_if(
        m_dataSets.begin(), m_dataSets.end(), [](const auto& query) { return !query.isNull(); }));
}

void Database::adoptHandle(const MpConnectionHandle* handle)
{
    // Checked before Close(), so a null handle leaves the current connection and its datasets
    // untouched.
    if (!handle)
        throw Error(QStringLiteral("Database '%1': no handle to adopt").arg(m_databaseName));
    Close();
    m_connection = adoptConnection(*handle);
    emit connectedChanged(true);
}

bool Database::handleAdopted() const
{
    return m_connection && !m_connection->ownsHandle();
}

const MpConnectionHandle* Database::Handle() const
{
    return m_connection ? m_connection->handle() : nullptr;
}

backend::Connection& Database::connection()
{
    Open();
    return *m_connection;
}

void Database::StartTransaction()
{
    if (InTransaction())
        throw Error(QStringLiteral("Database '%1': a transaction is already active").arg(m_databaseName));
    connection().begin();
}

void Database::Commit()
{
    // Uses m_connection directly, as InTransaction() has just shown it to be set; a closed
    // database is not opened merely to commit.
    if (InTransaction())
        m_connection->commit();
}

void Database::Rollback()
{
    // Through the connection, which keeps the session (company, role) as it stands.
    if (InTransaction())
        m_connection->rollback();
}

bool Database::InTransaction() const
{
    return m_connection && m_connection->inTransaction();
}

void Database::attach(Query* query)
{
    // Attaching twice keeps one entry, so DataSetCount() counts a query once.
    if (std::find(m_dataSets.begin(), m_dataSets.end(), query) == m_dataSets.end())
        m_dataSets.emplace_back(query);
}

void Database::detach(Query* query)
{
    // Also sweeps out the null entries left by queries destroyed in the meantime.
    std::erase_if(
        m_dataSets, [query](const QPointer<Query>& item) { return item.isNull() || item == query; });
}

} // namespace db
