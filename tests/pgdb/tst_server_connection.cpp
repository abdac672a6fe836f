#include "backend/date_time.h"
#include "backend/server_error.h"
#include "db/backends.h"
#include "db/error.h"
#include "pgdb/server_connection.h"
#include "server_database.h"
#include "server_error_text.h"
#include "test_registry.h"
#include "value_metatype.h"

#include <QDate>
#include <QTest>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

const char* const schema = R"(
CREATE SCHEMA kelvo_pec;
CREATE TABLE kelvo_pec.especie (id numeric PRIMARY KEY, nome varchar2(10) NOT NULL, peso numeric);
CREATE TABLE kelvo_pec.lote (id numeric PRIMARY KEY, especie numeric REFERENCES kelvo_pec.especie (id),
    data timestamp(0), foto bytea);
INSERT INTO kelvo_pec.especie VALUES (1, 'BOI', 450.5), (2, 'VACA', NULL);
INSERT INTO kelvo_pec.lote VALUES (1, 1, '2026-12-17 13:45:10', '\x00ff');
CREATE FUNCTION kelvo_pec.falha() RETURNS numeric LANGUAGE plpgsql
    AS $$ BEGIN RAISE EXCEPTION 'ORA-20001: Lote fechado.'; END $$;
CREATE ROLE comprador LOGIN PASSWORD 'Compra#2026';
GRANT USAGE ON SCHEMA kelvo_pec TO comprador;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA kelvo_pec TO comprador;
)";

} // namespace

// The ERP database on a PostgreSQL server, through the same client interface as the embedded file.
class TestServerConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!testsupport::serverUri().isEmpty(), "the tests' server cluster is not running");
        m_database = std::make_unique<testsupport::ServerDatabase>();
        m_database->run(QString::fromUtf8(schema));
    }

    void cleanupTestCase() { m_database.reset(); }

    void shouldChooseTheClientByTheServerName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("server");
        QTest::newRow("URI") << u"postgresql://erp.planta/kelvo"_s << true;
        QTest::newRow("short URI") << u"postgres:///kelvo?host=/run/postgresql"_s << true;
        QTest::newRow("keywords") << u"host=erp.planta dbname=kelvo"_s << true;
        QTest::newRow("file") << u"/home/compras/erp.db"_s << false;
        QTest::newRow("relative file") << u"dados/erp.db"_s << false;
        QTest::newRow("file with an equals sign") << u"/dados/a=b.db"_s << false;
    }

    void shouldChooseTheClientByTheServerName()
    {
        QFETCH(QString, name);
        QFETCH(bool, server);
        QCOMPARE(db::namesServer(name), server);
    }

    // A server name is shown and kept wherever the database is named: it must not carry the
    // password.
    void shouldRefuseAServerNameHoldingAPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("URI") << u"postgresql://compras:Segredo1@erp.planta/kelvo"_s;
        QTest::newRow("URI parameter") << u"postgresql:///kelvo?host=/run/postgresql&password=Segredo1"_s;
        QTest::newRow("keywords") << u"host=erp.planta dbname=kelvo password=Segredo1"_s;
    }

    void shouldRefuseAServerNameHoldingAPassword()
    {
        QFETCH(QString, name);
        QString refusal;
        try {
            db::openConnection(name, u"compras"_s, {});
        } catch (const db::Error& error) {
            refusal = error.message();
        }
        QCOMPARE(refusal,
            u"the server name holds a password: give the password as the login's, in PGPASSWORD or in "
            "~/.pgpass, never in the server name"_s);
    }

    void shouldLogInAsTheServerChecks_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("right") << u"comprador"_s << u"Compra#2026"_s << QString();
        QTest::newRow("user in capitals") << u"COMPRADOR"_s << u"Compra#2026"_s << QString();
        QTest::newRow("wrong password")
            << u"comprador"_s << u"compra#2026"_s << u"ORA-01017: invalid username/password; logon denied"_s;
        QTest::newRow("unknown user")
            << u"ninguem"_s << u"x"_s << u"ORA-01017: invalid username/password; logon denied"_s;
    }

    void shouldLogInAsTheServerChecks()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, error);
        // The URI names the superuser; the login given overrides it.
        const QString uri = m_database->uri();
        std::unique_ptr<backend::Connection> connection;
        const QString raised
            = testsupport::serverErrorOf([&] { connection = db::openConnection(uri, user, password); });
        if (!error.isEmpty()) {
            QCOMPARE(raised, error);
            return;
        }
        QCOMPARE(raised, u"no error"_s);
        QCOMPARE(connection->user(), u"COMPRADOR"_s);
        const auto statement = connection->prepare(u"select user from dual"_s);
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(statement->value(0), backend::Value(u"COMPRADOR"_s));
    }

    void shouldRefuseAServerThatCannotBeReached()
    {
        const QString raised = testsupport::serverErrorOf(
            [] { db::openConnection(u"postgresql:///kelvo?host=/nonexistent&port=1"_s, u"a"_s, u"b"_s); });
        QCOMPARE(raised, u"ORA-12154: TNS:could not resolve the connect identifier specified"_s);
    }

    void shouldBindTypedValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<backend::Value>("bound");
        QTest::addColumn<backend::Value>("expected");
        QTest::newRow("a number compares exactly")
            << u"select case when :v = 0.1 then 'exato' else 'aproximado' end from dual"_s << u"value"_s
            << backend::Value(0.1) << backend::Value(u"exato"_s);
        QTest::newRow("a number picks the numeric branch")
            << u"select case when 1 = 1 then :v else 0 end from dual"_s << u"value"_s << backend::Value(2.5)
            << backend::Value(2.5);
        QTest::newRow("a date is a timestamp")
            << u"select to_char(:v, 'DD/MM/YYYY HH24:MI:SS') from dual"_s << u"date"_s
            << backend::Value(backend::toDayNumber(QDate(2026, 12, 17), QTime(13, 45, 10)))
            << backend::Value(u"17/12/2026 13:45:10"_s);
        QTest::newRow("a date compares with a column")
            << u"select count(*) from kelvo_pec.lote where data between :v and :v + 1"_s << u"date"_s
            << backend::Value(backend::toDayNumber(QDate(2026, 12, 17))) << backend::Value(1.0);
        QTest::newRow("text is taken as the column wants it")
            << u"select nome from kelvo_pec.especie where id = :v"_s << u"value"_s << backend::Value(u"2"_s)
            << backend::Value(u"VACA"_s);
        QTest::newRow("text in arithmetic")
            << u"select :v + 1 from dual"_s << u"value"_s << backend::Value(u"41"_s) << backend::Value(42.0);
        QTest::newRow("empty text is null")
            << u"select case when :v is null then 'nulo' else 'texto' end from dual"_s << u"value"_s
            << backend::Value(QString()) << backend::Value(u"nulo"_s);
        QTest::newRow("the same name twice") << u"select :v || '-' || :V from dual"_s << u"value"_s
                                             << backend::Value(u"ab"_s) << backend::Value(u"ab-ab"_s);
    }

    void shouldBindTypedValues()
    {
        QFETCH(QString, sql);
        QFETCH(QString, kind);
        QFETCH(backend::Value, bound);
        QFETCH(backend::Value, expected);
        const auto connection = db::openConnection(m_database->uri(), {}, {});
        const auto statement = connection->prepare(sql);
        QCOMPARE(statement->parameterNames(), QStringList { u"V"_s });
        if (kind == u"date")
            statement->bindDate(u"v"_s, std::get<double>(bound));
        else
            statement->bind(u"v"_s, bound);
        QCOMPARE(testsupport::serverErrorOf([&] { statement->execute(); }), u"no error"_s);
        QVERIFY(statement->next());
        QCOMPARE(statement->value(0), expected);
    }

    void shouldReadResultsAsTheClientExpects()
    {
        const auto connection = db::openConnection(m_database->uri(), {}, {});
        const auto statement = connection->prepare(
            u"select l.id, e.peso, l.data, e.nome as \"Nome\", l.foto, e.peso * 0 + null as nada "
            "from kelvo_pec.lote l join kelvo_pec.especie e on e.id = l.especie"_s);
        statement->execute();
        QCOMPARE(statement->columnCount(), 6);
        QStringList names;
        for (int column = 0; column < 6; ++column)
            names << statement->columnName(column);
        // Unquoted names in capitals, a quoted alias as written.
        QCOMPARE(names, (QStringList { u"ID"_s, u"PESO"_s, u"DATA"_s, u"Nome"_s, u"FOTO"_s, u"NADA"_s }));
        QCOMPARE(statement->columnType(0), backend::ColumnType::Number);
        QCOMPARE(statement->columnType(2), backend::ColumnType::Date);
        QCOMPARE(statement->columnType(3), backend::ColumnType::Text);
        QCOMPARE(statement->columnType(4), backend::ColumnType::Blob);
        QVERIFY(statement->next());
        QCOMPARE(statement->value(0), backend::Value(1.0));
        QCOMPARE(statement->value(1), backend::Value(450.5));
        QCOMPARE(statement->value(2),
            backend::Value(backend::toDayNumber(QDate(2026, 12, 17), QTime(13, 45, 10))));
        QCOMPARE(statement->value(3), backend::Value(u"BOI"_s));
        QCOMPARE(statement->value(4), backend::Value(QByteArray("\x00\xff", 2)));
        QVERIFY(backend::isNull(statement->value(5)));
        QVERIFY(!statement->next());
    }

    void shouldRaiseTheServersErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown table")
            << u"select * from kelvo_pec.nada"_s << u"ORA-00942: table or view does not exist"_s;
        QTest::newRow("unknown column")
            << u"select nada from kelvo_pec.especie"_s << u"ORA-00904: \"NADA\": invalid identifier"_s;
        QTest::newRow("no number") << u"insert into kelvo_pec.especie (id, nome) values ('x', 'A')"_s
                                   << u"ORA-01722: invalid number"_s;
        QTest::newRow("no date") << u"insert into kelvo_pec.lote (id, data) values (9, 'ontem')"_s
                                 << u"ORA-01861: literal does not match format string"_s;
        QTest::newRow("too long")
            << u"insert into kelvo_pec.especie (id, nome) values (5, 'NOME LONGO DEMAIS')"_s
            << u"ORA-12899: value too large for column"_s;
        QTest::newRow("unique") << u"insert into kelvo_pec.especie (id, nome) values (1, 'X')"_s
                                << u"ORA-00001: unique constraint (KELVO_PEC.ESPECIE_PKEY) violated"_s;
        QTest::newRow("not null")
            << u"insert into kelvo_pec.especie (id) values (7)"_s
            << u"ORA-01400: cannot insert NULL into (\"KELVO_PEC\".\"ESPECIE\".\"NOME\")"_s;
        QTest::newRow("parent key") << u"insert into kelvo_pec.lote (id, especie) values (2, 99)"_s
                                    << u"ORA-02291: integrity constraint violated - parent key not found"_s;
        QTest::newRow("child record")
            << u"delete kelvo_pec.especie where id = 1"_s
            << u"ORA-02292: integrity constraint (KELVO_PEC.LOTE_ESPECIE_FKEY) violated - child record found"_s;
        QTest::newRow("division by zero")
            << u"select 1 / 0 from dual"_s << u"ORA-01476: divisor is equal to zero"_s;
        QTest::newRow("group function in WHERE") << u"select 1 from kelvo_pec.especie where count(*) > 0"_s
                                                 << u"ORA-00934: group function is not allowed here"_s;
        QTest::newRow("not a GROUP BY expression")
            << u"select nome, count(*) from kelvo_pec.especie"_s << u"ORA-00979: not a GROUP BY expression"_s;
        QTest::newRow("syntax") << u"select from where"_s
                                << u"ORA-00900: invalid SQL statement (syntax error at or near \"where\")"_s;
        QTest::newRow("the application's own error")
            << u"select kelvo_pec.falha() from dual"_s << u"ORA-20001: Lote fechado."_s;
        QTest::newRow("no right") << u"create table kelvo_pec.outra (id numeric)"_s
                                  << u"ORA-01031: insufficient privileges"_s;
    }

    void shouldRaiseTheServersErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        const auto connection = db::openConnection(m_database->uri(), u"comprador"_s, u"Compra#2026"_s);
        QCOMPARE(testsupport::serverErrorOf([&] { connection->execute(sql); }), error);
    }

    void shouldUndoOnlyTheFailedStatementOfATransaction()
    {
        const auto connection = db::openConnection(m_database->uri(), {}, {});
        connection->begin();
        connection->execute(u"insert into kelvo_pec.especie (id, nome) values (10, 'OVELHA')"_s);
        QVERIFY(testsupport::serverErrorOf([&] {
            connection->execute(u"insert into kelvo_pec.especie (id, nome) values (10, 'X')"_s);
        }).startsWith(u"ORA-00001"_s));
        QVERIFY(connection->inTransaction());
        connection->execute(u"insert into kelvo_pec.especie (id, nome) values (11, 'CABRA')"_s);
        connection->commit();
        const auto count
            = connection->prepare(u"select count(*) from kelvo_pec.especie where id in (10, 11)"_s);
        count->execute();
        QVERIFY(count->next());
        QCOMPARE(count->value(0), backend::Value(2.0));
        connection->execute(u"delete kelvo_pec.especie where id in (10, 11)"_s);
    }

    void shouldReportALockThatTimesOut()
    {
        const auto holder = db::openConnection(m_database->uri(), {}, {});
        const auto waiter = db::openConnection(m_database->uri(), {}, {});
        holder->begin();
        holder->execute(u"update kelvo_pec.especie set peso = 451 where id = 1"_s);
        waiter->setLockTimeout(100);
        QCOMPARE(testsupport::serverErrorOf(
                     [&] { waiter->execute(u"update kelvo_pec.especie set peso = 452 where id = 1"_s); }),
            u"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"_s);
        holder->rollback();
    }

    void shouldAdoptAHostsConnectionWithoutClosingIt()
    {
        const auto host = pgdb::ServerConnection::open(m_database->uri(), {}, {});
        host->setLockTimeout(1234);
        {
            const auto module = db::adoptConnection(*host->handle());
            QVERIFY(!module->ownsHandle());
            module->execute(u"select 1 from dual"_s);
        }
        // Open, and with the host's own settings.
        const auto setting = host->prepare(u"select current_setting('lock_timeout') from dual"_s);
        setting->execute();
        QVERIFY(setting->next());
        QCOMPARE(setting->value(0), backend::Value(u"1234ms"_s));
    }

private:
    std::unique_ptr<testsupport::ServerDatabase> m_database;
};

MP_GUILESS_TEST(TestServerConnection)
#include "tst_server_connection.moc"
