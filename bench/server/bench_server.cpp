// The report queries on the embedded file and on a PostgreSQL server holding the same demo rows of
// --scale N (10 unless given), in one run: the server is a private cluster that the benchmark
// starts and stops itself. Each query over the whole history (the heaviest also over its last
// month, with the suffix _month), and the whole synthetic and analytic datasets as the report
// command opens them, runs five times on each database, the two taking turns, after one run each
// that is not counted. One "name: value" line per figure: the rows, the minimum and the median wall
// time on each database, and ratio_pg_to_embedded_<query>, the server's median over the file's.
//
// Wall time: the server's work happens in its own processes, which this process's processor time
// does not see.
//
// Usage: bench_server [--scale N]

#include "../bench_figures.h"
#include "data/U_Datamodule_Library.h"
#include "db/database.h"
#include "db/query.h"
#include "erpdb/erp_schema.h"
#include "pgdb/server_connection.h"
#include "pgdb/server_demo.h"
#include "pgdb/server_schema.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_statement.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "reports/materia_prima/synthetic_data.h"
#include "reports/materia_prima/synthetic_statements.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using bench::print;
using bench::Stopwatch;

namespace {

// A private PostgreSQL cluster in a temporary folder, started by the project's script and stopped
// and removed again when the object goes.
class PrivateCluster {
public:
    PrivateCluster()
    {
        QProcess start;
        start.start(QStringLiteral(MP_PG_CLUSTER_SCRIPT), { QStringLiteral("start") });
        start.waitForFinished(-1);
        m_uri = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
        if (start.exitCode() != 0 || m_uri.isEmpty()) {
            std::fprintf(stderr, "cannot start the cluster: %s\n", start.readAllStandardError().constData());
            m_uri.clear();
        }
        const QRegularExpressionMatch host
            = QRegularExpression(QStringLiteral("[?&]host=([^&]*)")).match(m_uri);
        m_folder = host.captured(1);
    }
    ~PrivateCluster()
    {
        if (!m_folder.isEmpty())
            QProcess::execute(QStringLiteral(MP_PG_CLUSTER_SCRIPT), { QStringLiteral("stop"), m_folder });
    }
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    bool running() const { return !m_uri.isEmpty(); }

    // The superuser's URI of DATABASE.
    QString uri(const QString& database) const
    {
        return QString(m_uri).replace(QRegularExpression(QStringLiteral("^postgresql:///[^?]*")),
            QStringLiteral("postgresql:///") + database);
    }

private:
    QString m_uri;
    QString m_folder;
};

enum Backend { Embedded, Server };
const char* const backendNames[] = { "embedded", "pg" };

// The two databases under their own aliases; the one in use is "Data_Base", the alias the
// module's statements reach.
class Databases {
public:
    void add(Backend backend, const QString& serverName, const erpdb::DemoCredentials& login)
    {
        auto& database = m_databases[backend];
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QString::fromLatin1(backendNames[backend]));
        database->setParams(
            { QStringLiteral("SERVER NAME=") + serverName, QStringLiteral("USER NAME=") + login.user,
                QStringLiteral("PASSWORD=") + login.password, QStringLiteral("DEFAULT COMPANY=1") });
        const QString rolePassword = login.rolePassword;
        database->setAfterConnect(
            [rolePassword](db::Database& opened) { data::startErpSession(opened, rolePassword); });
    }

    void use(Backend backend)
    {
        m_databases[1 - backend]->setDatabaseName(QString::fromLatin1(backendNames[1 - backend]));
        m_databases[backend]->setDatabaseName(QStringLiteral("Data_Base"));
    }

private:
    std::array<std::unique_ptr<db::Database>, 2> m_databases;
};

// A piece of the report's work, which returns the rows it fetched.
struct Work {
    QByteArray name;
    std::function<int()> run;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Opens a statement of the report over PERIOD as its dataset would.
int openStatement(db::Query& query, const QStringList& sql, const QList<std::pair<QString, QVariant>>& binds)
{
    query.Close();
    query.setSQL(sql);
    for (const auto& [name, value] : binds)
        query.ParamByName(name).setValue(value);
    query.Open();
    return query.RecordCount();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    PrivateCluster cluster;
    if (!cluster.running())
        return 1;

    erpdb::DemoOptions options;
    options.scale = bench::scaleOf(application.arguments());
    options.seed = 2026;
    options.lastMonth = QDate(2026, 10, 1);
    print("scale", options.scale, 0);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    Stopwatch watch;
    const erpdb::DemoCredentials fileLogin = erpdb::createDemoDatabase(file, options);
    print("demo_db_embedded_seconds", watch.lap().seconds);
    {
        const auto superuser = pgdb::ServerConnection::open(cluster.uri(QStringLiteral("postgres")), {}, {});
        pgdb::executeOnServer(superuser->serverHandle(), "CREATE DATABASE bench");
    }
    const QString server = cluster.uri(QStringLiteral("bench"));
    const erpdb::DemoCredentials serverLogin = pgdb::createServerDemoDatabase(server, { options, false, {} });
    print("demo_db_pg_seconds", watch.lap().seconds);

    Databases databases;
    databases.add(Embedded, file, fileLogin);
    databases.add(Server, server, serverLogin);

    const QDate from(2000, 1, 1);
    const QDate to = options.lastMonth.addYears(1);
    const QList<std::pair<QString, QVariant>> period { { QStringLiteral("CODIGO_EMPRESA"), 0.0 },
        { QStringLiteral("DATA_INICIAL"), from }, { QStringLiteral("DATA_FINAL"), to } };
    // A report of one month, the usual run, besides the whole history.
    const QList<std::pair<QString, QVariant>> month { { QStringLiteral("CODIGO_EMPRESA"), 0.0 },
        { QStringLiteral("DATA_INICIAL"), options.lastMonth },
        { QStringLiteral("DATA_FINAL"), options.lastMonth.addMonths(1).addDays(-1) } };
    const QList<std::pair<QString, QVariant>> analyticOptions { { QStringLiteral("CODIGO_FORNECEDOR"), 0.0 },
        { QStringLiteral("ID_ESPECIE_GADO"), 0.0 }, { QStringLiteral("CIDADE"), 0.0 },
        { QStringLiteral("UF"), QStringLiteral("E") }, { QStringLiteral("CODIGO_PRODUTO"), 0.0 } };
    const QList<std::pair<QString, QVariant>> analyticFilter = period + analyticOptions;

    db::Query statement;
    statement.setDatabaseName(QStringLiteral("Data_Base"));
    const auto query
        = [&](const char* name, QStringList (*sql)(), const QList<std::pair<QString, QVariant>>& binds) {
              return Work { name, [&, sql, binds] { return openStatement(statement, sql(), binds); } };
          };
    const std::vector<Work> works {
        query("q_relatorio", reports::Q_RelatorioSQL, period),
        query("q_abate", reports::Q_AbateSQL, period),
        query("q_compras", reports::Q_ComprasSQL, period),
        query("q_valorporprazo", reports::Q_ValorPorPrazoSQL, period),
        query("q_analitico", reports::Q_AnaliticoSQL, analyticFilter),
        query("q_abate_month", reports::Q_AbateSQL, month),
        query("q_valorporprazo_month", reports::Q_ValorPorPrazoSQL, month),
        query("q_analitico_month", reports::Q_AnaliticoSQL, month + analyticOptions),
        { "synthetic",
            [&] {
                // As the report command runs it: the datasets, the bands, the summary by term.
                reports::SyntheticData data;
                data.open({ 0, from, to });
                reports::PaymentTermBands bands(nullptr);
                bands.openWithoutStoring();
                data.MontarResumoPorPrazo(bands.Q_PrazoPagamento());
                return data.Q_Abate().RecordCount() + data.Q_Compras().RecordCount()
                    + data.Q_ValorPorPrazo().RecordCount();
            } },
        { "analytic",
            [&] {
                reports::AnalyticData data;
                data.open({ 0, from, to });
                return data.Q_Analitico().RecordCount();
            } },
    };

    constexpr int runs = 5;
    bool sameRows = true;
    for (const Work& work : works) {
        std::array<std::vector<double>, 2> seconds;
        std::array<int, 2> rows {};
        // One run each first: the login and the first reading of the tables are not the query's.
        for (const Backend backend : { Embedded, Server }) {
            databases.use(backend);
            rows[backend] = work.run();
        }
        for (int run = 0; run < runs; ++run) {
            // The two take turns, each starting every other round.
            for (const Backend backend :
                run % 2 == 0 ? std::array { Embedded, Server } : std::array { Server, Embedded }) {
                databases.use(backend);
                watch.restart();
                work.run();
                seconds[backend].push_back(watch.lap().seconds);
            }
        }
        for (const Backend backend : { Embedded, Server }) {
            const QByteArray stem = work.name + '_' + backendNames[backend];
            print((stem + "_rows").constData(), rows[backend], 0);
            print((stem + "_min_seconds").constData(),
                *std::min_element(seconds[backend].begin(), seconds[backend].end()));
            print((stem + "_median_seconds").constData(), median(seconds[backend]), 4);
        }
        print(("ratio_pg_to_embedded_" + work.name).constData(),
            median(seconds[Server]) / median(seconds[Embedded]), 2);
        sameRows = sameRows && rows[Embedded] == rows[Server];
    }
    if (!sameRows) {
        std::fprintf(stderr, "the two databases gave different numbers of rows\n");
        return 1;
    }
    return 0;
}
