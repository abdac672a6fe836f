/*
 * Calls the data routines straight from the list that dataRoutines() returns, against an in-memory
 * schema with a few known rows, and compares their results. Qt Test runs init() before every test
 * function and every data row, so the rows written or changed by one case are gone in the next.
 * The private call() helper does the lookup and supplies the context. One test takes the other
 * path: it registers the server objects and reaches the same functions through SQL on a
 * connection.
 */
#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "erpdb/erp_schema.h"
#include "erpdb/routines.h"
#include "erpdb/schema_sqlite.h"
#include "erpdb/server_objects.h"
#include "erpdb/session_state.h"
#include "erpdb/sql_values.h"
#include "memory_database.h"
#include "test_registry.h"

#include <QTest>

#include <sqlite3.h>

#include <memory>

using backend::Value;
using erpdb::schema::SqliteStatement;

namespace {

// Gives -1 when the query yields no row, so that a missing row cannot pass for a count of zero.
double count(sqlite3* handle, const char* sql)
{
    SqliteStatement query(handle, sql);
    return query.next() ? query.doubleValue(0) : -1;
}

} // namespace

class TestDataRoutines : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_database = erpdbtest::openMemory();
        sqlite3* handle = m_database.get();
        erpdb::createErpSchema(handle);
        // The tests rest on these rows: company 1 buys by '@', company 3 by 'KG' and company 2 has
        // no parameter; settlement 11 is cancelled; accounting errors 1 and 2 are pending while
        // error 3 is not.
        erpdb::schema::execute(handle, R"(
            INSERT INTO "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" VALUES (1, '@'), (3, 'KG');
            INSERT INTO "KELVO_PEC.ACERTO" (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ACERTO, CANCELADO,
                   VALOR_BRUTO, VALOR_DESCONTO, VALOR_ACRESCIMO)
            VALUES (10, 1, 1, 46000, 0, 15000.50, 225.01, 150.005), (11, 1, 1, 46000, 1, 9000, 135, 0);
            INSERT INTO "KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO"
                   (ID_ERRO, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, PENDENTE)
            VALUES (1, 1, 46000, 10, 'ACERTO GADO', 'AC10', 'Conta contábil não cadastrada.', 1),
                   (2, 2, 46001, 77, 'NOTA DE ENTRADA', 'NF77', 'Período fechado.', 1),
                   (3, 1, 45900, 5, 'NOTA DE ENTRADA', 'NF5', 'Já resolvido.', 0))");
    }

    void mensagemErroShouldFindTheUsersText_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known code") << "ORA-00001: unique constraint (KELVO_PEC.PK_ACERTO) violated"
                                    << "Registro já cadastrado. Verifique os dados informados.";
        // ORA-02292 is a code of its own, but the expected text speaks of settlement and lots,
        // which can be known only from the constraint's name.
        QTest::newRow("constraint name wins over the code")
            << "ORA-02292: integrity constraint (KELVO_PEC.FK_ACERTO_LOTE_ACERTO) violated - child record "
               "found"
            << "Acerto possui lotes de abate vinculados. Exclusão não permitida.";
        // The first code of the stack, 06550, has to be passed over: the expected text belongs to
        // 01476 on the second line.
        QTest::newRow("first known code of a stack")
            << "ORA-06550: line 1, column 7:\nORA-01476: divisor is equal to zero"
            << "Divisão por zero no cálculo. Verifique as quantidades e os pesos informados.";
        // The expected text is what stands between the code and the line break, so both the
        // ORA-20105 prefix and the ORA-06512 trace must be cut away.
        QTest::newRow("application error keeps its own text")
            << "ORA-20105: Lote já acertado para esta ordem de compra.\nORA-06512: at "
               "\"KELVO_PEC.PKG_ACERTO\", line 12"
            << "Lote já acertado para esta ordem de compra.";
        QTest::newRow("client message inside a longer text")
            << "Erro ao abrir Q_Abate: ORA-00942: table or view does not exist"
            << "Tabela ou visão inexistente, ou sem permissão de acesso. Contate o suporte.";
        QTest::newRow("unknown code")
            << "ORA-04088: error during execution of trigger 'KELVO.TRG_X'"
            << "Erro não previsto. Copie as informações técnicas e entre em contato com o suporte.";
        QTest::newRow("not a server error")
            << "database disk image is malformed"
            << "Erro não previsto. Copie as informações técnicas e entre em contato com o suporte.";
        QTest::newRow("empty text")
            << ""
            << "Erro não previsto. Copie as informações técnicas e entre em contato com o suporte.";
    }

    void mensagemErroShouldFindTheUsersText()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        // The comparison is between two Value objects, so the routine must return text, not just
        // something that prints alike.
        QCOMPARE(call("KELVO.PKG_ERRO.MENSAGEM_ERRO", { raw }), Value(expected));
    }

    void gravaInconsistenciaShouldRecordThePendingOnesOnce()
    {
        call("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {});
        // The second run meets the same pending errors again and must not add them a second time.
        call("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {});
        // The order by CHAVE puts error 1 (key 10) before error 2 (key 77). Error 3 has key 5, so
        // if it were recorded it would come first and fail the check for 10.
        SqliteStatement rows(
            m_database.get(), R"(SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO
            FROM "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO" ORDER BY CHAVE)");
        QVERIFY(rows.next());
        QCOMPARE(rows.doubleValue(2), 10.0);
        QCOMPARE(rows.textValue(3), QStringLiteral("ACERTO GADO"));
        QCOMPARE(rows.textValue(5), QStringLiteral("Conta contábil não cadastrada."));
        QVERIFY(rows.next());
        QCOMPARE(rows.textValue(4), QStringLiteral("NF77"));
        // A third row would mean that the second run had duplicated an entry.
        QVERIFY(!rows.next());
    }

    void zeraInconsistenciaShouldLeaveNothingToRecord()
    {
        call("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {});
        call("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {});
        QCOMPARE(count(m_database.get(), R"(SELECT COUNT(*) FROM "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO")"),
            0.0);
        // Recording once more shows that the errors are no longer pending. Emptying the target
        // table alone would pass the first count, but this run would fill the table again.
        call("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {});
        QCOMPARE(count(m_database.get(), R"(SELECT COUNT(*) FROM "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO")"),
            0.0);
    }

    void unidadeCompraShouldTellArrobaFromKilogram_data()
    {
        QTest::addColumn<Value>("company");
        QTest::addColumn<QString>("unit");
        // The rows pass the company as a real, a whole number and a text, as the argument's type
        // must not change the answer.
        QTest::newRow("company buying by the arroba") << Value(1.0) << "@";
        QTest::newRow("company buying by the kilogram") << Value(qint64(3)) << "KG";
        // Company 2 has no row in the parameter table and falls back to the kilogram.
        QTest::newRow("company without parameter") << Value(2.0) << "KG";
        QTest::newRow("code given as text") << Value(QStringLiteral("1")) << "@";
    }

    void unidadeCompraShouldTellArrobaFromKilogram()
    {
        QFETCH(Value, company);
        QFETCH(QString, unit);
        QCOMPARE(call("KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA", { company }), Value(unit));
    }

    void valorTotalAcertoShouldNetDeductionsAndAdditions_data()
    {
        QTest::addColumn<Value>("settlement");
        QTest::addColumn<Value>("total");
        // 15000.50 - 225.01 + 150.005 = 14925.495, rounded half away from zero.
        QTest::newRow("settlement") << Value(10.0) << Value(14925.50);
        // 9000 - 135 + 0 = 8865: the CANCELADO flag does not turn the total into zero or null.
        QTest::newRow("cancelled settlement keeps its value") << Value(qint64(11)) << Value(8865.0);
        // An unknown settlement gives an empty Value, which differs from a total of zero.
        QTest::newRow("no such settlement") << Value(99.0) << Value();
        QTest::newRow("null") << Value() << Value();
    }

    void valorTotalAcertoShouldNetDeductionsAndAdditions()
    {
        QFETCH(Value, settlement);
        QFETCH(Value, total);
        QCOMPARE(call("KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO", { settlement }), total);
    }

    // Called from a query, a function answers every row for that row's argument, and a new run
    // of the query reads the data as it stands then.
    void shouldAnswerEveryRowOfAQuery()
    {
        // The functions have to be registered on the handle before a query can name them; the
        // other tests do without this because they go through call().
        erpdb::createServerObjects(m_database.get());
        const auto connection = erpdb::Connection::adopt(m_database.get());
        // Prepares the query anew at each call, so the second call is a new run that has to see
        // the updated tables.
        const auto rows = [&] {
            // ID_ACERTO - 9 turns settlements 10 and 11 into companies 1 and 2, so the two rows
            // give the second function different arguments: '@' for company 1, and 'KG' for
            // company 2, which has no parameter.
            const auto query = connection->prepare(
                QStringLiteral("SELECT KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO(A.ID_ACERTO),"
                               " KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(A.ID_ACERTO - 9)"
                               " FROM KELVO_PEC.ACERTO A ORDER BY A.ID_ACERTO"));
            query->execute();
            QList<QPair<double, QString>> values;
            // A null total shows up as -1 in the comparison, and a unit that is not text makes
            // std::get throw.
            while (query->next())
                values.append(
                    { erpdb::numberOf(query->value(0)).value_or(-1), std::get<QString>(query->value(1)) });
            return values;
        };
        const QList<QPair<double, QString>> before { { 14925.50, QStringLiteral("@") },
            { 8865.0, QStringLiteral("KG") } };
        QCOMPARE(rows(), before);
        // Changes a table behind each of the two functions, so a result remembered from the first
        // run would show in either column.
        erpdb::schema::execute(
            m_database.get(), R"(UPDATE "KELVO_PEC.ACERTO" SET VALOR_ACRESCIMO = 0 WHERE ID_ACERTO = 10;
            UPDATE "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" SET UNIDADE_COMPRA = 'KG' WHERE CODIGO_EMPRESA = 1)");
        // Without the addition the first total is 15000.50 - 225.01 = 14775.49. Settlement 11 is
        // untouched.
        const QList<QPair<double, QString>> after { { 14775.49, QStringLiteral("KG") },
            { 8865.0, QStringLiteral("KG") } };
        QCOMPARE(rows(), after);
    }

    void shouldRejectATextThatIsNoNumber()
    {
        try {
            // The word cannot be read as a settlement number, and the routine must report that as
            // error 1722 instead of treating it as an unknown settlement, which gives null.
            call("KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO", { QStringLiteral("dez") });
            QFAIL("no error");
        } catch (const backend::ServerError& error) {
            QCOMPARE(error.code(), 1722);
        }
    }

private:
    // Finds the routine by its exact full name, checks the number of arguments against the
    // routine's own limits and runs its body on the current database. The result comes back as it
    // is, and an exception from the body reaches the test.
    Value call(const char* name, std::initializer_list<Value> arguments)
    {
        const auto routines = erpdb::dataRoutines();
        for (const erpdb::Routine& routine : routines) {
            if (routine.name != QLatin1StringView(name))
                continue;
            const std::vector<Value> values(arguments);
            // QVERIFY and QFAIL leave the enclosing function with a plain return, which does not
            // compile in a function that returns a Value; hence the lambdas here and below.
            [&] {
                QVERIFY(int(values.size()) >= routine.minimumArguments);
                QVERIFY(int(values.size()) <= routine.maximumArguments);
            }();
            // Made anew for each call, so no statement is carried over from one call to the next.
            erpdb::RoutineStatements statements(m_database.get());
            erpdb::RoutineContext context { m_database.get(), m_session, statements };
            return routine.body(context, values);
        }
        [&] { QFAIL(name); }();
        return {};
    }

    erpdbtest::Database m_database;
    // Shared by the calls of all tests: init() replaces the database but not this state.
    erpdb::SessionState m_session;
};

MP_GUILESS_TEST(TestDataRoutines)
#include "tst_data_routines.moc"
