// How fast the embedded server's dialect translates statements and evaluates its functions
// over many rows, next to the same work in plain SQLite.
#include "erpdb/connection.h"
#include "erpdb/server_objects.h"
#include "erpdb/sql_translator.h"
#include "erpdb/statement.h"

#include <QElapsedTimer>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int rowCount = 200000;

void print(const char* name, double value)
{
    std::printf("%s: %.6g\n", name, value);
}

double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

qint64 drain(erpdb::Connection& connection, const QString& sql)
{
    auto statement = connection.prepare(sql);
    for (const QString& name : statement->parameterNames())
        statement->bind(name, 0.0);
    statement->execute();
    qint64 rows = 0;
    while (statement->next())
        ++rows;
    return rows;
}

} // namespace

int main()
{
    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    erpdb::createServerObjects(handle);
    auto connection = erpdb::Connection::adopt(handle);
    connection->execute(
        QStringLiteral("create table kelvo_pec.lote(codigo number, grupo varchar2(1), "
                       "nome varchar2(40), valor number(12,2), peso number(12,3), data date)"));
    sqlite3_exec(handle,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO \"KELVO_PEC.LOTE\" SELECT i % 50, char(65 + i % 3), 'Lote ' || i, i * 1.5, i % 700 + "
        "0.5, "
        "45000 + i % 90 FROM n",
        nullptr, nullptr, nullptr);
    print("rows", rowCount);

    const QString report = QStringLiteral(
        "SELECT L.GRUPO, SUM(ROUND(L.VALOR / DECODE(:CODIGO_EMPRESA, 0, L.PESO, L.PESO), 2)) VALOR_PESO,\n"
        "       'Grupo ' || L.GRUPO || ' - ' || COUNT(*) DESCRICAO,\n"
        "       SUM(SUM(L.VALOR)) OVER () VALOR_TOTAL_GERAL\n"
        "  FROM KELVO_PEC.LOTE L\n"
        " WHERE L.CODIGO = DECODE(:CODIGO_EMPRESA, 0, L.CODIGO, :CODIGO_EMPRESA)\n"
        "   AND L.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999 OR 1 = 1\n"
        " GROUP BY L.GRUPO\n"
        "UNION ALL\n"
        "SELECT 'Z', NVL(SUM(L.VALOR), 0), TO_CHAR(SYSDATE, 'DD/MM/YYYY'), 0 FROM KELVO_PEC.LOTE L WHERE "
        "L.CODIGO = 1\n"
        " ORDER BY 1");
    const int translations = 2000;
    const double translateSeconds = secondsOf([&] {
        erpdb::SqlTranslator translator({ QStringLiteral("KELVO_PEC") });
        for (int i = 0; i < translations; ++i)
            translator.translate(report);
    });
    print("translation_microseconds", translateSeconds / translations * 1e6);
    const double preparedSeconds = secondsOf([&] {
        for (int i = 0; i < translations; ++i)
            connection->prepare(report);
    });
    print("cached_prepare_microseconds", preparedSeconds / translations * 1e6);

    const double plain = secondsOf([&] {
        sqlite3_exec(handle,
            "SELECT max(valor / peso), max(nome || ' - ' || codigo), round(sum(valor), 2) FROM "
            "\"KELVO_PEC.LOTE\"",
            nullptr, nullptr, nullptr);
    });
    const double dialect = secondsOf([&] {
        drain(*connection,
            QStringLiteral("SELECT MAX(VALOR / PESO), MAX(NOME || ' - ' || CODIGO), ROUND(SUM(VALOR), 2) "
                           "FROM KELVO_PEC.LOTE"));
    });
    print("plain_scan_seconds", plain);
    print("dialect_scan_seconds", dialect);
    print("dialect_to_plain_ratio", dialect / plain);
    print("functions_rows_per_second", rowCount / dialect);

    qint64 rows = 0;
    const double window = secondsOf([&] {
        rows = drain(*connection,
            QStringLiteral("SELECT CODIGO, SUM(VALOR) OVER (PARTITION BY GRUPO) TOTAL_GRUPO, "
                           "DECODE(GRUPO, 'A', 'Primeiro', 'Outro') QUEBRA FROM KELVO_PEC.LOTE "
                           "WHERE CODIGO = DECODE(:CODIGO_EMPRESA, 0, CODIGO, :CODIGO_EMPRESA)"));
    });
    print("window_rows", double(rows));
    print("window_rows_per_second", rows / window);
    connection.reset();
    sqlite3_close(handle);
    return 0;
}
