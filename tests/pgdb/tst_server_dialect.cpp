#include "backend/server_error.h"
#include "db/backends.h"
#include "first_value.h"
#include "pgdb/server_routines.h"
#include "server_database.h"
#include "test_registry.h"
#include "value_metatype.h"

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;
using pgdbtest::firstValue;

namespace {

const char* const dialectSchema = R"(
CREATE SCHEMA kelvo;
CREATE TABLE kelvo.registro (id numeric PRIMARY KEY, texto varchar2(60));
CREATE FUNCTION kelvo.pkg_teste__dobro(valor numeric) RETURNS numeric LANGUAGE sql AS $$ SELECT valor * 2 $$;
CREATE FUNCTION kelvo.pkg_teste__quarenta() RETURNS numeric LANGUAGE sql AS $$ SELECT 40 $$;
CREATE PROCEDURE kelvo.pkg_teste__grava(valor numeric, texto text) LANGUAGE sql
    AS $$ INSERT INTO kelvo.registro VALUES (valor, texto) $$;
CREATE PROCEDURE kelvo.limpa() LANGUAGE sql AS $$ DELETE FROM kelvo.registro $$;
CREATE FUNCTION kelvo.enable_role(papel text, senha text) RETURNS numeric LANGUAGE sql
    AS $$ INSERT INTO kelvo.registro VALUES (99, papel || '/' || senha) RETURNING id $$;
CREATE ROLE kelvo_papel;
GRANT ALL ON SCHEMA kelvo TO kelvo_papel;
GRANT ALL ON ALL TABLES IN SCHEMA kelvo TO kelvo_papel;
)";

} // namespace

// The module's statements, written for the ERP's server, on PostgreSQL.
class TestServerDialect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!testsupport::serverUri().isEmpty(), "the tests' server cluster is not running");
        m_database = std::make_unique<testsupport::ServerDatabase>();
        m_database->run(QString::fromUtf8(dialectSchema));
        m_database->run(QString::fromUtf8(pgdb::dateArithmeticStatements()));
        m_database->run(u"ALTER DATABASE %1 SET search_path = %2"_s.arg(
            m_database->name(), QString::fromUtf8(pgdb::dateSearchPath)));
        m_connection = db::openConnection(m_database->uri(), {}, {});
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    void init() { m_connection->execute(u"BEGIN kelvo.limpa; END;"_s); }

    void shouldAnswerAsTheServerWould_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<backend::Value>("expected");
        QTest::newRow("DECODE finds its search")
            << u"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual"_s << backend::Value(u"dois"_s);
        QTest::newRow("DECODE takes null for null")
            << u"select decode(null, 1, 'um', null, 'nulo', 'outro') from dual"_s
            << backend::Value(u"nulo"_s);
        QTest::newRow("DECODE falls to its default")
            << u"select decode(3, 1, 'um', 'outro') from dual"_s << backend::Value(u"outro"_s);
        QTest::newRow("DECODE without default")
            << u"select decode(3, 1, 'um') from dual"_s << backend::Value();
        QTest::newRow("DECODE inside DECODE")
            << u"select decode(decode(1, 1, 2), 2, 'dois') from dual"_s << backend::Value(u"dois"_s);
        QTest::newRow("NVL") << u"select nvl(null, 5) from dual"_s << backend::Value(5.0);
        QTest::newRow("an empty text is null")
            << u"select nvl('', 'vazio') from dual"_s << backend::Value(u"vazio"_s);
        QTest::newRow("packaged function")
            << u"select KELVO.PKG_TESTE.DOBRO(21) from dual"_s << backend::Value(42.0);
        QTest::newRow("packaged function without parentheses")
            << u"select kelvo.pkg_teste.quarenta + 2 from dual"_s << backend::Value(42.0);
        QTest::newRow("sub-query in FROM without a name")
            << u"select count(*) from (select 1 from dual union all select 2 from dual) where 1 = 1"_s
            << backend::Value(2.0);
        QTest::newRow("sub-query in a join without a name")
            << u"select count(*) from dual join (select 1 as um from dual) on 1 = 1"_s << backend::Value(1.0);
        QTest::newRow("MINUS") << u"select 1 from dual minus select 2 from dual"_s << backend::Value(1.0);
        QTest::newRow("SYSDATE") << u"select to_char(sysdate, 'YYYY') from dual"_s
                                 << backend::Value(QString::number(QDate::currentDate().year()));
        QTest::newRow("date minus date counts days")
            << u"select timestamp '2026-01-10 18:00:00' - timestamp '2026-01-01 00:00:00' from dual"_s
            << backend::Value(9.75);
        QTest::newRow("a day difference beside a number")
            << u"select nvl(trunc(sysdate) - trunc(sysdate), 5) from dual"_s << backend::Value(0.0);
        QTest::newRow("date plus whole days")
            << u"select to_char(timestamp '2025-12-31 00:00:00' + 1, 'DD/MM/YYYY') from dual"_s
            << backend::Value(u"01/01/2026"_s);
        QTest::newRow("date minus a fraction of a day")
            << u"select to_char(timestamp '2026-01-01 00:00:00' - 0.25, 'DD/MM/YYYY HH24:MI') from dual"_s
            << backend::Value(u"31/12/2025 18:00"_s);
        QTest::newRow("days plus date")
            << u"select to_char(2 + timestamp '2026-01-01 00:00:00', 'DD/MM/YYYY') from dual"_s
            << backend::Value(u"03/01/2026"_s);
        QTest::newRow("a comment keeps its text")
            << u"select 'a' /* :nada, decode( */ || 'b' from dual -- fim"_s << backend::Value(u"ab"_s);
    }

    void shouldAnswerAsTheServerWould()
    {
        QFETCH(QString, sql);
        QFETCH(backend::Value, expected);
        QCOMPARE(firstValue(*m_connection, sql), expected);
    }

    void shouldCallProceduresWithBinds()
    {
        const auto block = m_connection->prepare(u"BEGIN kelvo.pkg_teste.grava(:id, :texto); END;"_s);
        QCOMPARE(block->parameterNames(), (QStringList { u"ID"_s, u"TEXTO"_s }));
        block->bind(u"id"_s, 7.0);
        block->bind(u"texto"_s, u"sete"_s);
        block->execute();
        QCOMPARE(firstValue(*m_connection, u"select texto from kelvo.registro where id = 7"_s),
            backend::Value(u"sete"_s));
    }

    // As on the ERP's server, DECODE's result has the type of its first result: a number bound
    // as a later result is read as text where the first result is a text column.
    void shouldTypeDecodeAsItsFirstResult_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0 keeps every row") << 0.0 << QStringList { u"5"_s, u"x"_s };
        QTest::newRow("a code keeps its digits") << 5.0 << QStringList { u"5"_s };
    }

    void shouldTypeDecodeAsItsFirstResult()
    {
        QFETCH(double, code);
        QFETCH(QStringList, expected);
        m_connection->execute(u"insert into kelvo.registro values (1, '5')"_s);
        m_connection->execute(u"insert into kelvo.registro values (2, 'x')"_s);
        const auto query
            = m_connection->prepare(u"select texto from kelvo.registro"
                                    " where texto = decode(:codigo, 0, texto, :codigo) order by id"_s);
        query->bind(u"codigo"_s, code);
        query->execute();
        QStringList texts;
        while (query->next())
            texts << std::get<QString>(query->value(0));
        QCOMPARE(texts, expected);
    }

    void shouldUndoTheWholeBlockWhenOneOfItsStatementsFails_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("on its own") << false;
        QTest::newRow("inside a transaction") << true;
    }

    void shouldUndoTheWholeBlockWhenOneOfItsStatementsFails()
    {
        QFETCH(bool, inTransaction);
        if (inTransaction) {
            m_connection->begin();
            m_connection->execute(u"insert into kelvo.registro values (1, 'antes')"_s);
        }
        const auto block
            = m_connection->prepare(u"BEGIN\n  insert into kelvo.registro values (2, 'bloco');\n"
                                    "  insert into kelvo.registro values (2, 'repetido');\nEND;"_s);
        QVERIFY_THROWS_EXCEPTION(backend::ServerError, block->execute());
        QCOMPARE(m_connection->inTransaction(), inTransaction);
        m_connection->commit();
        QCOMPARE(firstValue(*m_connection, u"select count(*) from kelvo.registro"_s),
            backend::Value(inTransaction ? 1.0 : 0.0));
    }

    void shouldCommitWhereTheBlockSays()
    {
        m_connection->begin();
        m_connection->execute(u"insert into kelvo.registro values (1, 'antes')"_s);
        m_connection->execute(u"BEGIN\n  DELETE kelvo.registro WHERE id = 1;\n  insert into kelvo.registro "
                              u"values (2, 'bloco');\n"
                              "  COMMIT;\nEND;"_s);
        QVERIFY(!m_connection->inTransaction());
        m_connection->rollback();
        QCOMPARE(firstValue(*m_connection, u"select max(id) || '/' || count(*) from kelvo.registro"_s),
            backend::Value(u"2/1"_s));
    }

    void shouldCheckTheRolePasswordBeforeTakingTheRole_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("checked");
        QTest::newRow("starting with digits") << u"2026Senha"_s << u"kelvo_papel/2026Senha"_s;
        QTest::newRow("quoted") << u"\"Senha Longa\""_s << u"kelvo_papel/Senha Longa"_s;
    }

    void shouldCheckTheRolePasswordBeforeTakingTheRole()
    {
        QFETCH(QString, password);
        QFETCH(QString, checked);
        const auto connection = db::openConnection(m_database->uri(), {}, {});
        connection->execute(u"SET ROLE KELVO_PAPEL IDENTIFIED BY "_s + password);
        QCOMPARE(firstValue(*connection,
                     u"select texto || ' ' || lower(current_user) from kelvo.registro where id = 99"_s),
            backend::Value(checked + u" kelvo_papel"_s));
    }

    void shouldDoNothingForNull()
    {
        m_connection->execute(u"BEGIN NULL; END;"_s);
        QVERIFY(!m_connection->inTransaction());
    }

private:
    std::unique_ptr<testsupport::ServerDatabase> m_database;
    std::unique_ptr<backend::Connection> m_connection;
};

MP_GUILESS_TEST(TestServerDialect)
#include "tst_server_dialect.moc"
