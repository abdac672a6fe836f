/*
 * Opens the report window, whose code lives in a shared library loaded at run time. runHost()
 * checks the options, settles the database and login, opens an ERP session and leaves its details
 * in a session table before handing the library its connection handle. The library's three exports
 * are then called in a fixed order: DBSync, the window, LibExit. Failures from the session onwards
 * end in one message on the error stream and the status Refused.
 */
#include "app/host.h"

#include "app/command_line.h"
#include "app/database_login.h"
#include "app/demo_database.h"
#include "app/option_reader.h"
#include "app/window_screenshot.h"
#include "backend/connection.h"
#include "backend/server_error.h"
#include "backend/statement.h"
#include "data/U_Datamodule_Library.h"
#include "db/database.h"
#include "db/deployment_settings.h"
#include "db/error.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <dlfcn.h>

#include <memory>

namespace app {

namespace {

// The language the module shows: the one asked for, or the user's.
int languageFor(const std::optional<QString>& asked)
{
    // runHost() has let through only "1", "2" and "3", so toInt() cannot fail here.
    if (asked)
        return asked->toInt();
    // Spanish and English have numbers of their own; any other locale, French for instance, gets
    // 1.
    switch (QLocale().language()) {
    case QLocale::Spanish:
        return 2;
    case QLocale::English:
        return 3;
    default:
        return 1;
    }
}

// The rows a host leaves for the module in the session table. The password is never among
// them: the module works on the host's connection and needs none.
void writeHandOverRows(backend::Connection& connection, const db::DeploymentSettings& settings, int language)
{
    const QList<std::pair<QString, QString>> rows {
        { QStringLiteral("SERVER NAME"), settings.serverName },
        { QStringLiteral("USER NAME"), settings.login.userName },
        { QStringLiteral("LANGUAGE"), QString::number(language) },
        { QStringLiteral("DEFAULT COMPANY"), settings.defaultCompany },
    };
    // In LIKE the asterisks are ordinary characters and only % is a wildcard, so this removes the
    // rows whose names start with *BDE*. Rows from an earlier hand-over would otherwise remain
    // beside the new ones.
    connection.prepare(QStringLiteral("delete kelvo.kelvo_session where name like '*BDE*%'"))->execute();
    const auto insert = connection.prepare(QStringLiteral(
        "insert into kelvo.kelvo_session (name, c_value, n_value) values (:name, :value, :n)"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        insert->bind(QStringLiteral("name"), QStringLiteral("*BDE*") + rows[i].first);
        insert->bind(QStringLiteral("value"), rows[i].second);
        // Numbers the rows from 1 in list order: SERVER NAME gets 1 and DEFAULT COMPANY gets 4.
        insert->bind(QStringLiteral("n"), double(i + 1));
        insert->execute();
    }
}

// The loaded module; unloading it runs its finalisations.
class ModuleLibrary {
public:
    // RTLD_NOW resolves the library's functions at once, so a missing one makes loading fail here
    // instead of stopping a later call. RTLD_LOCAL keeps its symbols out of the lookup for
    // libraries loaded afterwards.
    explicit ModuleLibrary(const QString& path)
        : m_handle(dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~ModuleLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    // A copy would call dlclose() a second time for a single dlopen().
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    // Gives null when the library has no such export. The cast is unchecked: Function must match
    // the export's real signature, or the call is undefined.
    template <typename Function> Function function(const char* name) const
    {
        return reinterpret_cast<Function>(dlsym(m_handle, name));
    }

private:
    void* m_handle;
};

} // namespace

QString moduleLibraryPath()
{
    if (const auto chosen = db::environmentSetting("MATERIA_PRIMA_MODULE"))
        return *chosen;
    // The running program's own file, links resolved, read before any application object exists.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // The folder is taken relative to the program's own, not the current directory. cleanPath()
    // works on the text alone, so the result may name a file that does not exist.
    return QDir::cleanPath(
        QFileInfo(program).path() + QStringLiteral("/" MP_MODULE_FOLDER "/libmateriaprima.so"));
}

int runHost(const QStringList& arguments, Console& console)
{
    QStringList rest = arguments;
    // removeAll() returns how many it removed, so the window is modal when the option is absent.
    // It is taken out first because the reader below is told only of options that take a value.
    const bool modal = !rest.removeAll(QStringLiteral("--non-modal"));
    OptionReader options(
        rest, { QStringLiteral("--db"), QStringLiteral("--language"), QStringLiteral("--screenshot") });
    QString problem = options.problem();
    const auto chosenDatabase = options.value(QStringLiteral("--db"));
    const auto language = options.value(QStringLiteral("--language"));
    const auto screenshot = options.value(QStringLiteral("--screenshot"));
    // Compared as text, so "01" is refused although toInt() would read it as 1.
    if (problem.isEmpty() && language
        && !QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }.contains(*language))
        problem = QStringLiteral("--language must be 1, 2 or 3");
    if (problem.isEmpty() && !options.positional().isEmpty())
        problem = QStringLiteral("unexpected argument \"%1\"").arg(options.positional().first());
    if (!problem.isEmpty()) {
        console.err << QStringLiteral("materia-prima: %1\n").arg(problem) << usage();
        return UsageError;
    }

    // Without --db this may create the demo database, so it waits until the arguments have been
    // accepted. deploymentDatabase() has then already said why it returns nothing.
    const QString database = chosenDatabase ? *chosenDatabase : deploymentDatabase(console);
    if (database.isEmpty())
        return Refused;
    db::DeploymentSettings settings = db::DeploymentSettings::loadFor(database);
    if (chosenDatabase) {
        // Named on the command line: logged in to as the commands log in to their --db.
        const auto login = loginForDatabase(QStringLiteral("materia-prima"), database, std::nullopt, console);
        if (!login)
            return Refused;
        // Only the login is replaced; the default company still comes from the settings loaded
        // above.
        settings.login = *login;
    }

    try {
        // The host logs in as the ERP does, with the session's role, formats and company set; the
        // module adopts the session as it is.
        db::Database connection;
        connection.setDatabaseName(QStringLiteral("Host_Base"));
        connection.setParams(data::TDataModule_Library::connectionParameters(settings));
        // Must be set before Open(), which triggers it. The captured settings are declared outside
        // the try block and so outlive the connection.
        connection.setAfterConnect([&settings](db::Database& database) {
            data::startErpSession(database, settings.login.rolePassword);
        });
        connection.Open();
        // Needs the open session, and comes before the module is loaded so that the rows are there
        // when it starts.
        writeHandOverRows(connection.connection(), settings, languageFor(language));

        const QString path = moduleLibraryPath();
        // Declared after the connection and therefore destroyed before it: the library's
        // finalisations run while the connection object still exists.
        ModuleLibrary module(path);
        if (!module.loaded()) {
            // dlerror() describes the latest failure and then forgets it, so no other dl call may
            // come between the load and this message.
            console.err << QStringLiteral("materia-prima: cannot load the module %1: %2\n")
                               .arg(path, QString::fromLocal8Bit(dlerror()));
            return Refused;
        }
        const auto dbSync = module.function<void (*)(void*, const MpConnectionHandle*, void*)>("DBSync");
        const auto openWindow
            = module.function<void (*)(void*, unsigned char)>("Ex_F_RReportingMateriaPrima");
        const auto libExit = module.function<void (*)()>("LibExit");
        // All three are looked up before any is called, so an incomplete library is turned away
        // before DBSync has run.
        if (!dbSync || !openWindow || !libExit) {
            console.err << QStringLiteral("materia-prima: %1 lacks the module's exports\n").arg(path);
            return Refused;
        }

        dbSync(nullptr, connection.Handle(), nullptr);
        std::unique_ptr<WindowScreenshot> picture;
        // Has to exist before the window opens, since nothing here runs again until openWindow()
        // returns.
        if (screenshot)
            picture = std::make_unique<WindowScreenshot>(*screenshot);
        openWindow(nullptr, modal ? 1 : 0);
        // A non-modal call does not wait for the window to close, so the event loop has to run
        // here; otherwise LibExit would follow at once.
        if (!modal)
            QApplication::exec();
        libExit();
        if (!picture)
            return Success;
        // With --screenshot the exit status depends on the picture as well: a window that ran
        // normally still gives Refused if its picture was not written.
        if (!picture->written()) {
            console.err << QStringLiteral("materia-prima: cannot write the window's picture %1: %2\n")
                               .arg(*screenshot, picture->error());
            return Refused;
        }
        console.out << QStringLiteral("wrote the window's picture: %1\n").arg(*screenshot);
        return Success;
    } catch (const backend::ServerError& error) {
        console.err << QStringLiteral("materia-prima: %1\n").arg(error.message());
        return Refused;
    } catch (const db::Error& error) {
        console.err << QStringLiteral("materia-prima: %1\n").arg(error.message());
        return Refused;
    } catch (const std::exception& error) {
        console.err << QStringLiteral("materia-prima: %1\n").arg(QString::fromUtf8(error.what()));
        return Refused;
    }
}

} // namespace app
