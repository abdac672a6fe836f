#include "erpdb/erp_schema.h"

#include "backend/server_error.h"
#include "erpdb/demo_generator.h"
#include "erpdb/schema_sqlite.h"
#include "erpdb/server_objects.h"
#include "erpdb/sqlite_statement.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <memory>

namespace erpdb {

// Two demo databases never share a password. Upper-case letters and digits only, as the data
// module gives the role password to SET ROLE unquoted; 24 of these 32 characters hold 120 bits.
QString generatedPassword()
{
    static const QLatin1StringView alphabet("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int index = 0; index < 24; ++index)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

DemoCredentials createDemoDatabase(const QString& file, const DemoOptions& options)
{
    if (file.isEmpty())
        throw backend::ServerError(
            20002, QStringLiteral("nenhum arquivo informado para o banco de demonstração"));
    if (QFileInfo::exists(file))
        throw backend::ServerError(20002,
            QStringLiteral("o arquivo %1 já existe; o banco de demonstração não o sobrescreve").arg(file));

    sqlite3* raw = nullptr;
    const QByteArray path = QFile::encodeName(file);
    const int opened
        = sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDatabaseHandle handle(raw);
    if (opened != SQLITE_OK)
        throw backend::ServerError(20002,
            QStringLiteral("não foi possível criar %1: %2")
                .arg(file, QString::fromUtf8(sqlite3_errmsg(raw))));

    DemoCredentials credentials { QStringLiteral("DEMO"), generatedPassword(), generatedPassword() };
    try {
        // The file is new: a crash half-way leaves a file that is deleted below anyway.
        schema::execute(handle.get(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
        schema::SqliteTransaction transaction(handle.get());
        createServerObjects(handle.get());
        createErpSchema(handle.get());
        createUser(handle.get(), credentials.user, credentials.password);
        setRolePassword(handle.get(), QStringLiteral("KELVO_USER"), credentials.rolePassword);
        demo::fillDemoData(handle.get(), options.scale, options.seed,
            options.lastMonth.isValid() ? options.lastMonth : QDate::currentDate());
        transaction.commit();
        // Reports read the file while other sessions write it.
        schema::execute(handle.get(), "PRAGMA journal_mode = WAL");
        gatherStatistics(handle.get());
    } catch (...) {
        handle.reset();
        QFile::remove(file);
        throw;
    }
    return credentials;
}

} // namespace erpdb
