// How fast the embedded server's dialect translates statements and evaluates its functions
// over many rows, next to the same work in plain SQLite, and how long and how much memory
// statements of many terms take.
#include "../bench_figures.h"
#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "erpdb/server_objects.h"
#include "erpdb/sql_translator.h"

#include <QElapsedTimer>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Sets the dialect against plain SQLite on one in-memory database, reached both through the
// connection and through the raw handle under it. The long statements are measured first, each
// from a fresh memory peak, before the table exists. The table is then filled, and the remaining
// stages time translating, preparing, a scan of computed values and a window sum. Since both ways
// read the same table, the scan's ratio shows what the dialect adds.
constexpr int rowCount = 200000;

// Six significant digits: 200000 prints in full, but 1000000 would print as 1e+06. The long
// statements' figures go through bench::print instead, with fixed decimals.
void print(const char* name, double value)
{
    std::printf("%s: %.6g\n", name, value);
}

// Wall time, unlike the processor time that bench::Stopwatch also takes, so other load on the
// machine shows in it.
double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Binds 0 to every parameter, which the statements here read as "no filter" through DECODE, and
// steps through all the rows without reading a column. Returns the number of rows.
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

// "1+1+...+1" with TERMS terms, or "1,2,...,TERMS" with SEPARATOR ','.
QString terms(int count, char separator)
{
    QString text;
    // Eight characters a term cover the largest list used here: 1000000 has seven digits, plus its
    // separator.
    text.reserve(count * 8);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            text += QLatin1Char(separator);
        text += separator == '+' ? QStringLiteral("1") : QString::number(i);
    }
    return text;
}

// Runs WORK from a fresh peak of memory and prints PREFIX_seconds and PREFIX_peak_memory_mib.
void measureStatement(const std::string& prefix, const std::function<void()>& work)
{
    // What is already in use, such as the statement's own text, still counts in the new peak.
    bench::resetPeakMemory();
    const double seconds = secondsOf(work);
    bench::print((prefix + "_seconds").c_str(), seconds);
    bench::print((prefix + "_peak_memory_mib").c_str(), bench::peakMemoryMiB(), 1);
}

// Runs SQL through the dialect, where a refusal is an outcome as good as rows.
void runDialect(erpdb::Connection& connection, const QString& sql)
{
    // Only the server's errors are taken as an outcome; any other exception ends the run. The time
    // up to the refusal is still what gets measured.
    try {
        drain(connection, sql);
    } catch (const backend::ServerError& error) {
        std::printf("  %s\n", qPrintable(error.message()));
    }
}

// Long and deep statements: the time and memory go with the statement's size.
void measureLongStatements(erpdb::Connection& connection, sqlite3* handle)
{
    // A sum groups from the left, ((1+1)+1)+1, so each term adds a level of nesting: 5000 terms go
    // 4999 deep. The IN list below is long but flat.
    for (const int count : { 1000, 2000, 5000 }) {
        const QString sql = QStringLiteral("SELECT %1 FROM DUAL").arg(terms(count, '+'));
        measureStatement("sum_of_" + std::to_string(count) + "_terms", [&] { runDialect(connection, sql); });
    }
    // Plain SQLite first, while the memory the dialect frees does not yet count in the peak.
    const QString list = terms(1000000, ',');
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE 1 IN (%1)").arg(list);
    // Converted outside the timed work, so the plain figure covers only SQLite's own prepare and
    // step.
    const QByteArray plain = sql.toUtf8();
    measureStatement("in_list_of_1000000_items_plain", [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, plain.constData(), int(plain.size()), &statement, nullptr);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    });
    // The translation by itself, to be set against the next figure, which takes the same text
    // through the whole connection.
    measureStatement("in_list_of_1000000_items_translation",
        [&] { erpdb::SqlTranslator({ QStringLiteral("KELVO_PEC") }).translate(sql); });
    measureStatement("in_list_of_1000000_items", [&] { runDialect(connection, sql); });
}

} // namespace

int main()
{
    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    erpdb::createServerObjects(handle);
    // The connection works on this same handle, so tables made through either are seen by both.
    auto connection = erpdb::Connection::adopt(handle);
    measureLongStatements(*connection, handle);
    // Created through the dialect, the table gets the SQLite name "KELVO_PEC.LOTE", in capitals
    // and with the dot inside, which the raw statements below must quote.
    connection->execute(
        QStringLiteral("create table kelvo_pec.lote(codigo number, grupo varchar2(1), "
                       "nome varchar2(40), valor number(12,2), peso number(12,3), data date)"));
    // The 200000 repeats rowCount and must change with it, as the rates divide by rowCount. PESO
    // runs from 0.5 to 699.5, so the divisions by it never meet a zero: i = 701 gives CODIGO 1,
    // GRUPO 'C', VALOR 1051.5 and PESO 1.5.
    sqlite3_exec(handle,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO \"KELVO_PEC.LOTE\" SELECT i % 50, char(65 + i % 3), 'Lote ' || i, i * 1.5, i % 700 + "
        "0.5, "
        "45000 + i % 90 FROM n",
        nullptr, nullptr, nullptr);
    print("rows", rowCount);

    // Only translated and prepared, never run: it gathers the constructs of a report, such as
    // repeated named parameters, DECODE, a window sum over a grouped sum and a UNION ALL.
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
    // The same text each time, with every statement dropped at once, so the figure is the cost of
    // preparing a statement the connection has already met.
    const double preparedSeconds = secondsOf([&] {
        for (int i = 0; i < translations; ++i)
            connection->prepare(report);
    });
    print("cached_prepare_microseconds", preparedSeconds / translations * 1e6);

    // The MAX and SUM force the division and the joined text to be computed for every row while a
    // single row comes back, so the time is the functions' and not the fetching's.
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
    // Counts the rows scanned, not the one row returned.
    print("functions_rows_per_second", rowCount / dialect);

    qint64 rows = 0;
    // With the parameter at 0 the DECODE gives CODIGO back, the condition becomes CODIGO = CODIGO,
    // and all 200000 rows return with their group's total.
    const double window = secondsOf([&] {
        rows = drain(*connection,
            QStringLiteral("SELECT CODIGO, SUM(VALOR) OVER (PARTITION BY GRUPO) TOTAL_GRUPO, "
                           "DECODE(GRUPO, 'A', 'Primeiro', 'Outro') QUEBRA FROM KELVO_PEC.LOTE "
                           "WHERE CODIGO = DECODE(:CODIGO_EMPRESA, 0, CODIGO, :CODIGO_EMPRESA)"));
    });
    print("window_rows", double(rows));
    print("window_rows_per_second", rows / window);
    // The connection must go before its handle is closed, since SQLite refuses to close a handle
    // that still has open statements.
    connection.reset();
    sqlite3_close(handle);
    return 0;
}
