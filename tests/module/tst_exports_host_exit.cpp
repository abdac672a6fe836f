// A host that never unloads the library: it opens the window, calls LibExit and ends, leaving the
// library to the process's exit. The module's unload must still run in its place among the
// library's objects and end the process cleanly. A plain program, since what is tested is the end
// of the process itself.

#include "erp_database.h"
#include "erpdb/connection.h"
#include "plain_program.h"
#include "test_registry.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <dlfcn.h>

namespace {

using moduletest::fail;

bool windowIsShown()
{
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->windowTitle() == QStringLiteral("Reporting Matéria-Prima") && candidate->isVisible())
            return true;
    }
    return false;
}

int hostEndingWithLibraryLoaded(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("MATERIA_PRIMA_SETTINGS", folder.filePath(QStringLiteral("settings.ini")).toLocal8Bit());
    testsupport::ErpDatabase database;
    database.exec(QStringLiteral(
        "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '1', 1)"));

    {
        QApplication application(argc, argv);
        const auto host = erpdb::Connection::open(
            database.file(), QStringLiteral("TESTER"), QStringLiteral("fixture-password"));

        const QByteArray path = qgetenv("MP_MODULE_FILE");
        void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return fail(dlerror());
        const auto dbSync
            = reinterpret_cast<void (*)(void*, const MpConnectionHandle*, void*)>(dlsym(library, "DBSync"));
        const auto openWindow
            = reinterpret_cast<void (*)(void*, unsigned char)>(dlsym(library, "Ex_F_RReportingMateriaPrima"));
        const auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
        if (!dbSync || !openWindow || !libExit)
            return fail("the library lacks its exports");

        dbSync(nullptr, host->handle(), nullptr);
        openWindow(nullptr, 0);
        if (!windowIsShown())
            return fail("no report window");
        libExit();
    }

    // The library is still loaded: the process's exit unloads it after this program's own
    // objects, the application among them, are gone.
    std::puts("PASS: the host ended with the library loaded");
    return 0;
}

} // namespace

MP_TEST_PROGRAM(hostEndingWithLibraryLoaded)
