/*
 * Runs the server's SQL dialect through a Connection on an in-memory SQLite database and checks
 * binds, column types, row counts, transactions, error codes and the objects that user SQL may
 * reach. Most tests build a fresh MemoryDatabase, whose run() and scalar() pass through the
 * connection, while db.handle() reaches SQLite underneath it. The two adoption tests open and
 * close the handle themselves, because it has to outlive the connection. Refused statements come
 * from a data table, and the last tests check that ordinary statements still work.
 */
#include "erpdb_fixture.h"
#include "test_registry.h"

#include "erpdb/handle_state.h"
#include "erpdb/schema_sqlite.h"

using namespace erpdbtest;

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void shouldTakeEveryOccurrenceOfANameAsOneParameterWhateverItsCase()
    {
        MemoryDatabase db;
        // The three spellings of the name share one value, so binding 2 once gives 2 + 2 + 2 = 6.
        // A numbered bind such as :1 is a parameter named "1".
        auto statement = db.connection->prepare(
            QStringLiteral("select :empresa + :EMPRESA + :Empresa as total, :1 um from dual"));
        // Names come back in upper case, without the colon, in the order of their first
        // appearance.
        QCOMPARE(
            statement->parameterNames(), QStringList({ QStringLiteral("EMPRESA"), QStringLiteral("1") }));
        statement->bind(QStringLiteral("EMPRESA"), 2.0);
        statement->bind(QStringLiteral("1"), QStringLiteral("x"));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(text(statement->value(0)), QStringLiteral("6"));
        QCOMPARE(text(statement->value(1)), QStringLiteral("x"));
        QVERIFY(!statement->next());
    }

    void shouldLeaveBindNamesInLiteralsAndCommentsAlone()
    {
        MemoryDatabase db;
        // The line comment ends at the \n, so :quarto after it is a real bind, while the names in
        // the literal, the block comment and the line comment are not. Preparing is enough to list
        // the names; nothing is executed or bound.
        auto statement = db.connection->prepare(
            QStringLiteral("select ':empresa' /* :outro */ from dual -- :terceiro\n where :quarto is null"));
        QCOMPARE(statement->parameterNames(), QStringList { QStringLiteral("QUARTO") });
    }

    void shouldRefuseUnknownAndMissingBinds()
    {
        MemoryDatabase db;
        auto statement = db.connection->prepare(QStringLiteral("select :a from dual"));
        // An unknown name fails at bind(), but a missing value is noticed only at execute(). The
        // refused bind leaves :a without a value, hence the 1008 that follows.
        QCOMPARE_SERVER_ERROR(
            statement->bind(QStringLiteral("b"), 1.0), 1036, "illegal variable name/number");
        QCOMPARE_SERVER_ERROR(statement->execute(), 1008, "not all variables bound");
    }

    void shouldReportDeclaredColumnTypes()
    {
        MemoryDatabase db;
        db.run(QStringLiteral(
            "create table kelvo_pec.lote(id number(10), nome varchar2(40), data date, foto blob, "
            "peso number(12,3))"));
        // The types are read before execute() and from an empty table, so they come from the
        // statement and the declarations, not from stored values.
        auto statement = db.connection->prepare(QStringLiteral(
            "select id, nome, data, foto, peso, sysdate agora, id * 2 dobro, sysdate - 1 ontem, "
            "to_date('01/02/2024', 'DD/MM/YYYY') dia from kelvo_pec.lote"));
        QCOMPARE(statement->columnCount(), 9);
        // In the order of the select list: number(10) and number(12,3) are both Number, and
        // sysdate, sysdate - 1 and to_date(...) are Date although no column declares them. The
        // product id * 2 has no declared type and stays Unknown.
        const QList<backend::ColumnType> expected
            = { backend::ColumnType::Number, backend::ColumnType::Text, backend::ColumnType::Date,
                  backend::ColumnType::Blob, backend::ColumnType::Number, backend::ColumnType::Date,
                  backend::ColumnType::Unknown, backend::ColumnType::Date, backend::ColumnType::Date };
        for (int i = 0; i < statement->columnCount(); ++i)
            QCOMPARE(statement->columnType(i), expected[i]);
        // Column names are given in upper case, for a plain column (id) as for an alias (agora).
        QCOMPARE(statement->columnName(0), QStringLiteral("ID"));
        QCOMPARE(statement->columnName(5), QStringLiteral("AGORA"));
        QVERIFY(statement->isQuery());
    }

    void shouldCountRowsChangedByDml()
    {
        MemoryDatabase db;
        db.run(QStringLiteral("create table t(a number)"));
        // Each select from dual gives one row, so the union all inserts two, the values 1 and 2.
        auto insert = db.connection->prepare(
            QStringLiteral("insert into t(a) select 1 from dual union all select 2 from dual"));
        QVERIFY(!insert->isQuery());
        insert->execute();
        QCOMPARE(insert->rowsAffected(), 2);
        // The dialect lets DELETE leave out FROM. Of the rows 1 and 2 only the first matches, so
        // one row is affected, although the value is bound as an integer to a number column.
        auto remove = db.connection->prepare(QStringLiteral("delete t where a = :a"));
        remove->bind(QStringLiteral("A"), qint64(1));
        remove->execute();
        QCOMPARE(remove->rowsAffected(), 1);
    }

    void shouldLeaveAnAdoptedHandleOpen()
    {
        // Opened by hand rather than by MemoryDatabase, so that the handle can be used between two
        // adoptions and the result of closing it can be checked.
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        erpdb::createServerObjects(handle);
        {
            auto connection = erpdb::Connection::adopt(handle);
            QVERIFY(!connection->ownsHandle());
            connection->prepare(QStringLiteral("create table t(a number)"))->execute();
        }
        // The handle still works, and a second adoption installs the dialect again.
        QCOMPARE(sqlite3_exec(handle, "insert into t values (1)", nullptr, nullptr, nullptr), SQLITE_OK);
        auto again = erpdb::Connection::adopt(handle);
        // Plain SQLite has no nvl, so this statement compiles only if the second adoption
        // installed the dialect. The sum is 1, from the row inserted between the adoptions.
        auto statement = again->prepare(QStringLiteral("select nvl(sum(a), 0) from t"));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(erpdbtest::text(statement->value(0)), QStringLiteral("1"));
        // The order matters: statement first, then connection, then handle. sqlite3_close answers
        // SQLITE_BUSY while a prepared statement is left, so SQLITE_OK also shows that the
        // connection left none behind.
        statement.reset();
        again.reset();
        QCOMPARE(sqlite3_close(handle), SQLITE_OK);
    }

    void shouldRemoveTheFunctionsItInstalledWhenTheLastAdoptionEnds()
    {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        erpdb::createServerObjects(handle);
        // Only compiles the SQL. SQLite looks functions up while preparing, so a function that is
        // not installed already fails here, and sqlite3_finalize accepts the null statement of a
        // failed prepare.
        auto prepares = [handle](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            const int result = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
            sqlite3_finalize(statement);
            return result == SQLITE_OK;
        };
        auto first = erpdb::Connection::adopt(handle);
        // A second adoption begins and ends while the first is alive. The functions have to
        // survive it, because the first connection still uses them.
        erpdb::Connection::adopt(handle).reset();
        QVERIFY(prepares("SELECT erp_upper('a')"));
        // Ends the last adoption, after which neither function may be found on the handle.
        first.reset();
        QVERIFY(!prepares("SELECT erp_upper('a')"));
        QVERIFY(!prepares("SELECT KELVO__PKG_KELVO__GET_EMPRESA(0)"));

        auto again = erpdb::Connection::adopt(handle);
        // Tells the dialect's functions from SQLite's built-in ones, which go by ASCII only: the
        // built-in upper would leave ç and ã as they are, and the built-in LIKE would match 'a'
        // with 'A' and count 1. The count is an aggregate, so one row comes back even though the
        // condition rejects the row of dual.
        auto statement
            = again->prepare(QStringLiteral("select upper('ação'), count(*) from dual where 'a' like 'A'"));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(text(statement->value(0)), QStringLiteral("AÇÃO"));
        QCOMPARE(text(statement->value(1)), QStringLiteral("0"));
        statement.reset();
        again.reset();
        QCOMPARE(sqlite3_close(handle), SQLITE_OK);
    }

    void shouldRollBackAGuardedTransactionUnlessCommitted()
    {
        MemoryDatabase db;
        db.run(QStringLiteral("create table t(a number)"));
        {
            // The guard opens its transaction on the same handle the connection uses, so the
            // insert made through db.run belongs to it. Leaving the block without commit() undoes
            // the insert; the table was created before and stays.
            erpdb::schema::SqliteTransaction transaction(db.handle());
            db.run(QStringLiteral("insert into t values (1)"));
        }
        QCOMPARE(text(db.scalar(QStringLiteral("select count(*) from t"))), QStringLiteral("0"));
        {
            erpdb::schema::SqliteTransaction transaction(db.handle());
            db.run(QStringLiteral("insert into t values (1)"));
            transaction.commit();
        }
        QCOMPARE(text(db.scalar(QStringLiteral("select count(*) from t"))), QStringLiteral("1"));
        // The guard worked on the raw handle, yet the connection also has to see that no
        // transaction is left open.
        QVERIFY(!db.connection->inTransaction());
    }

    void shouldEndATransactionWithTheServersCommitAndRollback()
    {
        MemoryDatabase db;
        db.run(QStringLiteral("create table t(a number)"));
        db.connection->begin();
        db.run(QStringLiteral("insert into t values (1)"));
        // Sent as a statement, COMMIT has to end the transaction that begin() opened, just as the
        // connection's own commit() does.
        db.run(QStringLiteral("COMMIT"));
        QVERIFY(!db.connection->inTransaction());
        db.connection->begin();
        db.run(QStringLiteral("insert into t values (2)"));
        db.run(QStringLiteral("rollback work"));
        QVERIFY(!db.connection->inTransaction());
        // Row 1 was committed and row 2 rolled back, so the sum is 1; if the rollback had failed
        // it would be 3.
        QCOMPARE(text(db.scalar(QStringLiteral("select sum(a) from t"))), QStringLiteral("1"));
        // Outside a transaction both do nothing.
        QVERIFY_SERVER(db.run(QStringLiteral("commit")));
        // The first begin() succeeds and the second raises the error, since transactions do not
        // nest.
        QCOMPARE_SERVER_ERROR(db.connection->begin(); db.connection->begin(), 1453,
                              "SET TRANSACTION must be first statement of transaction");
    }

    // Fills the table that Qt Test feeds, row by row, to the test of the same name without _data.
    // Each row holds a statement that has to be refused, the error code expected and a script that
    // prepares the database.
    void shouldKeepUserSqlOffTheServersOwnObjects_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        // Made by the database's owner before the user's statement.
        QTest::addColumn<QString>("setup");
        const int noSuchTable = 942;
        const int invalidStatement = 900;
        const int invalidIdentifier = 904;
        const int insufficientPrivileges = 1031;
        const auto row = [](const char* name, const char* sql, int code, const char* setup = "") {
            QTest::newRow(name) << QString::fromUtf8(sql) << code << QString::fromUtf8(setup);
        };
        // The session's user is kept in a temp table, so the temp prefix has to be refused like
        // the bare name in the next row.
        row("rewriting the session's user",
            "UPDATE temp.erp_session SET value = 'SYSTEM' WHERE name = 'USER'", noSuchTable);
        row("rewriting the session unqualified", "update erp_session set value = 'SYSTEM'", noSuchTable);
        row("reading the session", "select * from temp.erp_session", noSuchTable);
        row("reading password hashes", "SELECT * FROM erp_user", noSuchTable);
        row("reading role hashes", "select hash, salt from erp_role", noSuchTable);
        row("hashes in a sub-query", "select dummy from dual where exists (select 1 from erp_user)",
            noSuchTable);
        row("moving the database's clock", "delete erp_setting", noSuchTable);
        row("adding a user", "insert into erp_user(name, salt, hash, iterations) values ('X', 'a', 'b', 1)",
            noSuchTable);
        row("dropping the users", "drop table erp_user", noSuchTable);
        row("an index on the users", "create index kelvo.i on erp_user(hash)", noSuchTable);
        row("reading the catalogue", "select * from sqlite_master", noSuchTable);
        row("a temporary table", "create temp table x(n number)", noSuchTable);
        row("PRAGMA", "PRAGMA writable_schema = ON", invalidStatement);
        row("ATTACH", "ATTACH DATABASE ':memory:' AS outra", invalidStatement);
        row("DETACH", "DETACH DATABASE temp", invalidStatement);
        row("VACUUM", "VACUUM", invalidStatement);
        row("VACUUM INTO a file", "vacuum into 'copia.db'", invalidStatement);
        // A view or a copied table is read later without the user's statement around it.
        row("a view of the password hashes", "CREATE VIEW kelvo.v_users AS SELECT * FROM erp_user",
            noSuchTable);
        row("a view with its own column names",
            "create view kelvo.v_users(a, b) as select name, hash from erp_user", noSuchTable);
        row("a view of the session", "create view kelvo.v_sessao as select value from temp.erp_session",
            noSuchTable);
        row("a view of the catalogue", "create view kelvo.v_catalogo as select sql from sqlite_master",
            noSuchTable);
        row("a view calling SQLite", "create view kelvo.v_versao as select sqlite_version() v from dual",
            invalidIdentifier);
        row("a table copied from the catalogue", "create table kelvo.copia as select * from sqlite_master",
            noSuchTable);
        // ANALYZE creates sqlite_stat1 beforehand. Without it the table would be missing anyway,
        // and 942 would not prove that access was refused.
        row("a table copied from the statistics", "create table kelvo.copia as select * from sqlite_stat1",
            noSuchTable, "ANALYZE");
        row("a table copied from the statements", "create table kelvo.copia as select * from sqlite_stmt",
            noSuchTable);
        row("a table copied from the hashes", "create table kelvo.copia as select hash from erp_user",
            noSuchTable);
        row("a table copied through a SQLite function",
            "create table kelvo.copia as select sqlite_source_id() s from dual", invalidIdentifier);
        row("the database's pages", "select name, payload from dbstat", noSuchTable);
        // Queries without a table of their own select from dual and count on its single row, so an
        // added, changed or deleted row would alter their results.
        row("inserting into DUAL", "insert into dual values ('Y')", insufficientPrivileges);
        row("updating DUAL", "update dual set dummy = 'Y'", insufficientPrivileges);
        row("deleting from DUAL", "delete from dual", insufficientPrivileges);
        row("dropping DUAL", "drop table dual", insufficientPrivileges);
        row("a column added to DUAL", "alter table dual add extra number", insufficientPrivileges);
        row("fts3_tokenizer", "select fts3_tokenizer('simple') from dual", invalidIdentifier);
        row("sqlite_compileoption_get", "select sqlite_compileoption_get(0) from dual", invalidIdentifier);
        row("sqlite_version", "select sqlite_version() from dual", invalidIdentifier);
        row("load_extension", "select load_extension('libnada') from dual", invalidIdentifier);
        row("a SQLite function in a sub-query",
            "select 1 from dual where exists (select randomblob(8) from dual)", invalidIdentifier);
    }

    void shouldKeepUserSqlOffTheServersOwnObjects()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, setup);
        MemoryDatabase db;
        // The setup goes straight to SQLite, past the dialect that would refuse a statement such
        // as ANALYZE.
        QCOMPARE(sqlite3_exec(db.handle(), setup.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Gives the session a known user, so that the query for USER at the end can tell whether a
        // refused statement changed it after all.
        erpdb::SessionState session;
        session.user = QStringLiteral("QUELMIRO");
        erpdb::saveSession(db.handle(), session);
        bool raised = false;
        try {
            db.run(sql);
        } catch (const backend::ServerError& error) {
            raised = true;
            // Only the code is compared. A statement that raises nothing leaves raised false and
            // fails below.
            QCOMPARE(error.code(), code);
        }
        QVERIFY2(raised, "the statement ran");
        // An error alone is not enough: the session's user and the single row of dual must also be
        // as they were before the statement.
        QCOMPARE(text(db.scalar(QStringLiteral("select user from dual"))), QStringLiteral("QUELMIRO"));
        QCOMPARE(text(db.scalar(QStringLiteral("select count(*) from dual"))), QStringLiteral("1"));
    }

    void shouldLetUserSqlCallTheDialectsFunctions()
    {
        MemoryDatabase db;
        // Each term adds a known amount: count, sum, max, min and avg give 5, nvl and coalesce 2,
        // abs 1, round(1.4) 1, instr('ab', 'b') 2, mod(7, 5) 2, the length of the one-letter dummy
        // 1 and row_number 1, together 15. The row passes the filter because lower turns its X
        // into x.
        QCOMPARE(
            text(db.scalar(QStringLiteral(
                "select count(*) + sum(1) + max(1) + min(1) + avg(1) + nvl(null, 1) + coalesce(null, 1)"
                " + abs(-1) + round(1.4) + instr('ab', 'b') + mod(7, 5) + length(substr(upper(dummy), 1))"
                " + row_number() over (order by dummy) from dual where lower(dummy) like 'x'"))),
            QStringLiteral("15"));
        // Copied tables and views may use the dialect's functions, unlike the SQLite functions
        // refused in the data table above. The dummy of dual is not null, so nvl keeps its X,
        // which the view then returns.
        QVERIFY_SERVER(
            db.run(QStringLiteral("create table kelvo.copia as select nvl(dummy, 'Y') d from dual")));
        QVERIFY_SERVER(
            db.run(QStringLiteral("create view kelvo.v_copia as select d, kelvo.pkg_kelvo.get_empresa e"
                                  " from kelvo.copia")));
        QCOMPARE(text(db.scalar(QStringLiteral("select d from kelvo.v_copia"))), QStringLiteral("X"));
    }

    void shouldNotShowPasswordHashesThroughAView()
    {
        MemoryDatabase db;
        // SQLite checks what a view reads when a statement reads the view.
        try {
            // Creating the view may succeed or be refused; the test accepts both, because what
            // counts is the read that follows. Either way it gives 942: a refused view does not
            // exist, and an existing one may not read the hashes.
            db.run(QStringLiteral("create view kelvo.usuarios as select name, hash from erp_user"));
        } catch (const backend::ServerError&) {
        }
        QCOMPARE_SERVER_ERROR(
            db.run(QStringLiteral("select * from kelvo.usuarios")), 942, "table or view does not exist");
    }

    void shouldLetUserSqlWorkOnTheErpSchemas()
    {
        MemoryDatabase db;
        QVERIFY_SERVER(
            db.run(QStringLiteral("create table kelvo_pec.lote(id number primary key, nome varchar2(20))")));
        QVERIFY_SERVER(db.run(QStringLiteral("create index kelvo_pec.lote_nome on kelvo_pec.lote(nome)")));
        QVERIFY_SERVER(
            db.run(QStringLiteral("create view kelvo_pec.v_lote as select id, nome from kelvo_pec.lote")));
        // The column is added after the index and the view were made, so both have to withstand
        // the change. The view lists only id and nome, which is why the unqualified peso in the
        // join below can only mean the table's column, with 2 + 1 = 3.
        QVERIFY_SERVER(db.run(QStringLiteral("alter table kelvo_pec.lote add peso number")));
        QVERIFY_SERVER(
            db.run(QStringLiteral("insert into kelvo_pec.lote(id, nome, peso) values (1, 'A', 2)")));
        QVERIFY_SERVER(db.run(QStringLiteral("update kelvo_pec.lote set peso = peso + 1")));
        QCOMPARE(text(db.scalar(QStringLiteral(
                     "select sum(peso) from kelvo_pec.v_lote v join kelvo_pec.lote l on l.id = v.id"))),
            QStringLiteral("3"));
        QVERIFY_SERVER(db.run(QStringLiteral("delete kelvo_pec.lote where id = 1")));
        QVERIFY_SERVER(db.run(QStringLiteral("drop view kelvo_pec.v_lote")));
        QVERIFY_SERVER(db.run(QStringLiteral("alter table kelvo_pec.lote rename to lote_antigo")));
        // A table of an ERP schema is stored in SQLite under one name that contains the dot, in
        // upper case. Renaming to the quoted "KELVO_PEC.LOTE" therefore brings the table back to
        // where kelvo_pec.lote finds it, as the drop that follows shows.
        QVERIFY_SERVER(db.run(QStringLiteral("alter table lote_antigo rename to \"KELVO_PEC.LOTE\"")));
        QVERIFY_SERVER(db.run(QStringLiteral("drop table kelvo_pec.lote")));
    }
};

MP_GUILESS_TEST(TestConnection)
#include "tst_connection.moc"
