#include "backend/statement.h"
#include "erp_database.h"
#include "erpdb/connection.h"
#include "test_registry.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

struct ModuleExports {
    void* library = nullptr;
    void (*dbSync)(void*, const MpConnectionHandle*, void*) = nullptr;
    void (*openWindow)(void*, unsigned char) = nullptr;
    void (*libExit)() = nullptr;
};

ModuleExports loadModule()
{
    ModuleExports module;
    const QByteArray path = qgetenv("MP_MODULE_FILE");
    module.library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module.library)
        return module;
    module.dbSync = reinterpret_cast<decltype(module.dbSync)>(dlsym(module.library, "DBSync"));
    module.openWindow
        = reinterpret_cast<decltype(module.openWindow)>(dlsym(module.library, "Ex_F_RReportingMateriaPrima"));
    module.libExit = reinterpret_cast<decltype(module.libExit)>(dlsym(module.library, "LibExit"));
    return module;
}

} // namespace

// The library as a host sees it: loaded with dlopen, its three exports found by name.
class TestExports : public QObject {
    Q_OBJECT
private slots:
    void shouldServeAHostThroughItsThreeExports()
    {
        // Given an ERP database the host has logged in to, and deployment settings that name it
        testsupport::ErpDatabase database;
        const auto host = erpdb::Connection::open(
            database.file(), QStringLiteral("TESTER"), QStringLiteral("fixture-password"));
        database.exec(QStringLiteral(
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '1', 1)"));
        QTemporaryDir folder;
        qputenv("MATERIA_PRIMA_SETTINGS", folder.filePath(QStringLiteral("settings.ini")).toLocal8Bit());

        // When the host loads the library and calls DBSync, a non-modal window, and LibExit
        const ModuleExports module = loadModule();
        QVERIFY2(module.library && module.dbSync && module.openWindow && module.libExit, dlerror());

        module.dbSync(nullptr, host->handle(), nullptr);
        module.openWindow(nullptr, 0);

        QPointer<QWidget> window;
        for (QWidget* candidate : QApplication::topLevelWidgets()) {
            if (candidate->windowTitle() == QStringLiteral("Reporting Matéria-Prima"))
                window = candidate;
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());

        module.libExit();
        QCOMPARE(dlclose(module.library), 0);

        // Then the window went with the library, the hand-over rows were consumed and the
        // host's connection is still open.
        QVERIFY(!window);
        const auto rows = host->prepare(QStringLiteral("select count(*) from kelvo.kelvo_session"));
        rows->execute();
        QVERIFY(rows->next());
        QCOMPARE(std::get<qint64>(rows->value(0)), qint64(0));
    }

    void shouldLeaveNoThreadExitWorkThatKeepsItLoaded()
    {
        // A thread-local object with a destructor keeps its library loaded until its thread ends:
        // for the GUI thread, that is the process's exit, long after the host's dlclose, when
        // the library's objects are gone. Printing once was enough to leave such an object.
        QProcess symbols;
        symbols.start(QStringLiteral("nm"),
            { QStringLiteral("--dynamic"), QStringLiteral("--undefined-only"),
                QString::fromLocal8Bit(qgetenv("MP_MODULE_FILE")) });
        QVERIFY(symbols.waitForFinished());
        QCOMPARE(symbols.exitCode(), 0);
        const QByteArray undefined = symbols.readAllStandardOutput();
        QVERIFY(undefined.contains("sqlite3_open_v2"));
        QVERIFY2(!undefined.contains("__cxa_thread_atexit"), "the library registers thread-exit destructors");
    }

    void shouldTakeItsFunctionsAwayFromAHandleItWasFirstOn()
    {
        // Given a host that opened the database with SQLite alone, so that the library is the
        // first to install the server's dialect on the handle
        testsupport::ErpDatabase database;
        sqlite3* handle = database.open();
        database.exec(QStringLiteral(
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '1', 1)"));
        QTemporaryDir folder;
        qputenv("MATERIA_PRIMA_SETTINGS", folder.filePath(QStringLiteral("settings.ini")).toLocal8Bit());

        // When the library works on the handle and is unloaded
        const ModuleExports module = loadModule();
        QVERIFY2(module.library && module.dbSync && module.libExit, dlerror());
        const MpConnectionHandle handover
            = backend::connectionHandle(backend::ConnectionKind::Embedded, handle);
        module.dbSync(nullptr, &handover, nullptr);
        module.libExit();
        QCOMPARE(dlclose(module.library), 0);

        // Then no function of the unloaded library is left on the handle, and the host's own
        // copy of the dialect installs itself on its next use
        sqlite3_stmt* statement = nullptr;
        QVERIFY(sqlite3_prepare_v2(handle, "SELECT erp_upper('a')", -1, &statement, nullptr) != SQLITE_OK);
        sqlite3_finalize(statement);
        auto host = erpdb::Connection::adopt(handle);
        auto upper = host->prepare(QStringLiteral("select upper('ação') from dual"));
        upper->execute();
        QVERIFY(upper->next());
        QCOMPARE(std::get<QString>(upper->value(0)), QStringLiteral("AÇÃO"));
        upper.reset();
        host.reset();
        QCOMPARE(sqlite3_close(handle), SQLITE_OK);
    }
};

MP_TEST(TestExports)
#include "tst_exports.moc"
