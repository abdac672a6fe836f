// The named database: alias lookup, opening by itself with its after-connect handler, adopting a
// handle opened elsewhere, closing its datasets, transactions.

#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "db/session.h"
#include "db/transaction.h"

#include "db_fixture.h"
#include "test_registry.h"

#include "backend/server_error.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Exactly two rows, so a later count of 2 shows both that this table was reached and, in the
// transaction test, that a rolled back delete left nothing behind.
const auto tableDdl = u"CREATE TABLE ITEM (ID NUMBER, NOME VARCHAR2(30));"
                      "INSERT INTO ITEM VALUES (1, 'um');"
                      "INSERT INTO ITEM VALUES (2, 'dois');"_s;

// Ties the query to a database by alias alone and leaves it closed. The alias need not exist yet,
// because it is looked up when the query opens; the unknown alias test relies on that. Queries
// made this way are declared after the fixture, so they are destroyed before it.
std::unique_ptr<db::Query> queryOn(const QString& alias, const QString& sql)
{
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(alias);
    query->setSQL({ sql });
    return query;
}

// Counts through SQLite directly, past the db layer, so a result proves that the handle itself is
// still open. It gives -1, which no COUNT can return, when the statement cannot be prepared or
// yields no row.
int countOnHandle(sqlite3* handle, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    // An unfinalized statement would make the sqlite3_close at the end of the adoption test return
    // SQLITE_BUSY.
    sqlite3_finalize(statement);
    return count;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void shouldFindTheDatabaseByAliasWithoutRegardToCase()
    {
        testsupport::DbFixture fixture(tableDdl);
        // Compares addresses: the session must give back the very object that the fixture holds.
        QCOMPARE(db::Session::defaultSession().findDatabase(u"data_base"), &fixture.database());

        auto query = queryOn(u"DATA_BASE"_s, u"SELECT COUNT(*) N FROM ITEM"_s);
        query->Open();
        QCOMPARE(query->FieldByName(u"N").AsInteger(), 2);
    }

    void shouldNameAnUnknownAliasInItsError()
    {
        testsupport::DbFixture fixture;
        auto query = queryOn(u"Outra_Base"_s, u"SELECT 1 X FROM DUAL"_s);
        try {
            query->Open();
            QFAIL("opened on an unknown alias");
        } catch (const db::Error& error) {
            // The lookup ignores case, but the message must quote the alias exactly as the caller
            // spelled it.
            QVERIFY2(error.message().contains(u"'Outra_Base'"), qPrintable(error.message()));
        }
    }

    void shouldRefuseASecondDatabaseOfTheSameAlias()
    {
        testsupport::DbFixture fixture;
        db::Database other;
        // The clash is caught when the alias is given, before any attempt to open, and a different
        // spelling in upper and lower case does not avoid it.
        QVERIFY_THROWS_EXCEPTION(db::Error, other.setDatabaseName(u"DATA_base"_s));
    }

    void shouldOpenByItselfAndRunAfterConnectOnce()
    {
        testsupport::DbFixture fixture(tableDdl);
        int connects = 0;
        QString userSeen;
        fixture.database().setAfterConnect([&](db::Database&) {
            ++connects;
            // The handler runs its own statements on the alias while the connection opens.
            auto query = queryOn(u"Data_Base"_s, u"SELECT USER U FROM DUAL"_s);
            // This open happens inside the open that called the handler. The database must already
            // count as connected here, or it would connect again and call the handler without end.
            query->Open();
            userSeen = query->FieldByName(u"U").AsString();
        });
        QVERIFY(!fixture.database().Connected());

        auto first = queryOn(u"Data_Base"_s, u"SELECT ID FROM ITEM"_s);
        first->Open();
        auto second = queryOn(u"Data_Base"_s, u"SELECT NOME FROM ITEM"_s);
        // The second query shares the connection that the first one opened, so the count of
        // connects stays at 1.
        second->Open();
        QVERIFY(fixture.database().Connected());
        QCOMPARE(connects, 1);
        QCOMPARE(userSeen, testsupport::DbFixture::user());
        QVERIFY(!fixture.database().handleAdopted());

        fixture.database().Close();
        // Closing the database has already closed this query, so the second close must do no harm.
        // The reopen then connects anew and runs the handler again: it runs once per connection,
        // not once per database object.
        second->Close();
        second->Open();
        QCOMPARE(connects, 2);
    }

    void shouldCloseAgainWhenAfterConnectFails()
    {
        testsupport::DbFixture fixture;
        fixture.database().setAfterConnect([](db::Database&) {
            auto query = queryOn(u"Data_Base"_s, u"SELECT * FROM TABELA_QUE_NAO_EXISTE"_s);
            // The error leaves the handler and passes through the opening of the connection to the
            // outer query's Open.
            query->Open();
        });
        auto query = queryOn(u"Data_Base"_s, u"SELECT 1 X FROM DUAL"_s);
        try {
            query->Open();
            QFAIL("opened although the after-connect handler failed");
        } catch (const backend::ServerError& error) {
            // 942 is Oracle's code for a table or view that does not exist, so the handler's own
            // error arrives unchanged.
            QCOMPARE(error.code(), 942);
        }
        // A connection whose handler failed must not stay open, or the next query would use it
        // without the setup that the handler does.
        QVERIFY(!fixture.database().Connected());
        QVERIFY(!query->Active());
    }

    void shouldPassTheServersLoginErrorThrough()
    {
        testsupport::DbFixture fixture;
        QStringList params = fixture.database().Params();
        // The parameters are NAME=value strings in a local list. Changing that list has no effect
        // on the database until setParams hands it back.
        params.replaceInStrings(u"PASSWORD="_s + testsupport::DbFixture::password(), u"PASSWORD=errada"_s);
        fixture.database().setParams(params);
        try {
            fixture.database().Open();
            QFAIL("logged in with a wrong password");
        } catch (const backend::ServerError& error) {
            // 1017 is Oracle's code for an invalid user name or password.
            QCOMPARE(error.code(), 1017);
        }
        QVERIFY(!fixture.database().Connected());
    }

    void shouldRefuseToOpenWithoutServerName()
    {
        testsupport::DbFixture fixture;
        // This list names a user but no server, so Open has nothing to connect to.
        fixture.database().setParams({ u"USER NAME=TESTER"_s });
        QVERIFY_THROWS_EXCEPTION(db::Error, fixture.database().Open());
    }

    void shouldAdoptAnOutsideHandleWithoutOwningIt()
    {
        testsupport::DbFixture fixture(tableDdl);
        sqlite3* handle = fixture.openHandle();
        const MpConnectionHandle handover
            = backend::connectionHandle(backend::ConnectionKind::Embedded, handle);
        bool afterConnectRan = false;
        {
            // The inner scope ends the database while the handle is still open, so the checks
            // after it can tell whether the destructor closed a handle that it does not own.
            db::Database database;
            database.setDatabaseName(u"Host_Base"_s);
            // The handler belongs to connections that the database opens by itself. The flag must
            // still be false after both adoptions below.
            database.setAfterConnect([&](db::Database&) { afterConnectRan = true; });
            database.adoptHandle(&handover);
            QVERIFY(database.Connected());
            QVERIFY(database.handleAdopted());
            QCOMPARE(database.Handle()->connection, handle);

            auto query = queryOn(u"host_base"_s, u"SELECT ID, NOME FROM ITEM ORDER BY ID"_s);
            query->Open();
            QCOMPARE(query->RecordCount(), 2);
            // A failing statement must not leave a prepared statement behind on the handle.
            auto failing = queryOn(u"host_base"_s, u"SELECT * FROM TABELA_QUE_NAO_EXISTE"_s);
            QVERIFY_THROWS_EXCEPTION(backend::ServerError, failing->Open());

            // Letting go of the handle closes the datasets on it but not the handle, which still
            // answers a direct count.
            database.releaseHandle();
            QVERIFY(!database.Connected());
            QVERIFY(!query->Active());
            QCOMPARE(countOnHandle(handle, "SELECT COUNT(*) FROM ITEM"), 2);

            // Adopted again so that the scope ends with the handle held. Locals are destroyed in
            // reverse order, so both queries go before the database.
            database.adoptHandle(&handover);
            query->Open();
        } // destroyed while holding the handle
        QVERIFY(!afterConnectRan);
        QCOMPARE(countOnHandle(handle, "SELECT COUNT(*) FROM ITEM"), 2);
        QCOMPARE(sqlite3_close(handle), SQLITE_OK); // no statement of the client left open on it
    }

    void shouldCloseEveryDatasetWhenClosing()
    {
        testsupport::DbFixture fixture(tableDdl);
        auto first = queryOn(u"Data_Base"_s, u"SELECT ID FROM ITEM"_s);
        auto second = queryOn(u"Data_Base"_s, u"SELECT NOME FROM ITEM"_s);
        first->Open();
        second->Open();
        QCOMPARE(fixture.database().DataSetCount(), 2);

        // The queries are not closed by the test: the database must find and close both before it
        // disconnects.
        fixture.database().Close();
        QVERIFY(!first->Active());
        QVERIFY(!second->Active());
        QVERIFY(!fixture.database().Connected());
    }

    void shouldRollBackAnUncommittedTransaction()
    {
        testsupport::DbFixture fixture(tableDdl);
        auto remove = queryOn(u"Data_Base"_s, u"DELETE ITEM"_s);
        auto insert = queryOn(u"Data_Base"_s, u"INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)"_s);
        try {
            // The constructor starts the transaction. An exception that skips commit() destroys
            // this object while the stack unwinds, and its destructor must roll back. It is
            // declared inside the try, so it is already gone when the catch block runs.
            db::Transaction transaction(fixture.database());
            remove->ExecSQL();
            // Proves that the delete really ran. Without this, the final count of 2 could also
            // mean that nothing had been deleted.
            QCOMPARE(remove->RowsAffected(), 2);
            insert->ParamByName(u"id").setAsFloat(3);
            // NOME left without a value: the statement fails half-way through the writes.
            insert->ExecSQL();
            transaction.commit();
            QFAIL("ran a statement with a parameter that has no value");
        } catch (const db::Error& error) {
            QVERIFY2(error.message().contains(u"NOME"), qPrintable(error.message()));
        }
        QVERIFY(!fixture.database().InTransaction());
        auto count = queryOn(u"Data_Base"_s, u"SELECT COUNT(*) N FROM ITEM"_s);
        count->Open();
        QCOMPARE(count->FieldByName(u"N").AsInteger(), 2);
    }

    void shouldReportAHandlerThatFailsWhileTheDatabaseGoes()
    {
        testsupport::DbFixture fixture(tableDdl);
        testsupport::UnhandledErrorsSpy unhandled;
        auto database = std::make_unique<db::Database>();
        database->setDatabaseName(u"Outra_Base"_s);
        // The fixture's database already holds its own alias, so the second database takes another
        // name and adopts a handle to the same data.
        const MpConnectionHandle handover
            = backend::connectionHandle(backend::ConnectionKind::Embedded, fixture.openHandle());
        database->adoptHandle(&handover);
        auto query = queryOn(u"Outra_Base"_s, u"SELECT ID FROM ITEM"_s);
        query->Open();
        query->setBeforeClose([](db::Query&) { throw db::Error(u"closing refused"_s); });
        // The query is still open, so the destructor closes it and its handler throws. An
        // exception that left the destructor would end the program, so the error has to reach the
        // spy instead, exactly once.
        database.reset();
        QCOMPARE(unhandled.messages, QStringList { u"closing refused"_s });
    }

    void shouldKeepTheCompanyThroughARollback()
    {
        testsupport::DbFixture fixture(tableDdl);
        auto setCompany = queryOn(u"Data_Base"_s, u"BEGIN KELVO.PKG_KELVO.SET_EMPRESA(7); END;"_s);
        auto company = queryOn(u"Data_Base"_s, u"SELECT KELVO.PKG_KELVO.GET_EMPRESA EMPRESA FROM DUAL"_s);
        // The company is set inside the transaction and read after the rollback. It must still be
        // 7, because a rollback undoes changes to tables and not the session's package state.
        fixture.database().StartTransaction();
        setCompany->ExecSQL();
        fixture.database().Rollback();
        company->Open();
        QCOMPARE(company->FieldByName(u"EMPRESA").AsInteger(), 7);
    }
};

MP_GUILESS_TEST(TestDatabase)
#include "tst_database.moc"
