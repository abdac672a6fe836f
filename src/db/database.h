#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "backend/connection_handle.h"

namespace backend {
class Connection;
}

namespace db {

class Query;
class Session;

// A named database connection, found by statements through its alias (DatabaseName) without
// regard to case.
//
// It is connected in one of two ways. Opened by itself (Open, or the first statement that needs
// it), it logs in with its own parameter list: SERVER NAME is the database file, USER NAME and
// PASSWORD the login (see openConnection for the servers a name can stand for); then the after-connect
// handler runs. Or it adopts a handle opened elsewhere, which it never owns: no login, no after-connect
// handler, and releasing the handle or destroying the Database leaves it open.
class Database : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(Database)

public:
    using AfterConnectHandler = std::function<void(Database&)>;

    explicit Database(QObject* parent = nullptr);
    Database(Session& session, QObject* parent);
    ~Database() override;

    QString DatabaseName() const { return m_databaseName; }
    // Raises db::Error when another database of the session has that alias already.
    void setDatabaseName(const QString& alias);

    // Lines "NAME=value"; see parameterValue() for how a name is looked up.
    QStringList Params() const { return m_params; }
    void setParams(const QStringList& params) { m_params = params; }
    // The value of NAME in Params(), empty when missing.
    QString ParamValue(QStringView name) const;

    // Runs after each connection the database opens by itself. When it raises, the connection
    // is closed again and the error reaches whoever opened it.
    void setAfterConnect(AfterConnectHandler handler) { m_afterConnect = std::move(handler); }

    bool Connected() const { return m_connection != nullptr; }
    // Opens by itself with Params() unless connected already.
    void Open();
    // Closes every dataset on the database, then logs off a connection of its own or lets go of
    // an adopted handle (which stays open).
    void Close();
    void CloseDataSets();
    int DataSetCount() const;

    // Works on HANDLE from now on, closing the current connection first.
    void adoptHandle(const MpConnectionHandle* handle);
    // Lets go of an adopted handle, leaving it open; the same as Close().
    void releaseHandle() { Close(); }
    bool handleAdopted() const;
    // The connection as a host hands it over; null when not connected.
    const MpConnectionHandle* Handle() const;

    // The session on the server, opened by itself first when not connected.
    backend::Connection& connection();

    // Transactions on the connection. Outside one, every statement commits by itself.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

signals:
    void connectedChanged(bool connected);

private:
    friend class Query;
    void attach(Query* query);
    void detach(Query* query);

    Session& m_session;
    QString m_databaseName;
    QStringList m_params;
    AfterConnectHandler m_afterConnect;
    std::unique_ptr<backend::Connection> m_connection;
    std::vector<QPointer<Query>> m_dataSets;
};

} // namespace db
