// A host without a QApplication of its own: the module creates one at load and releases it when
// it is unloaded. A plain program, since a test framework would create the application itself.

#include "plain_program.h"
#include "test_registry.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstdio>
#include <dlfcn.h>

namespace {

using moduletest::fail;

int hostWithoutApplication(int, char**)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("MATERIA_PRIMA_SETTINGS", folder.filePath(QStringLiteral("settings.ini")).toLocal8Bit());

    if (QCoreApplication::instance())
        return fail("an application exists before the module is loaded");
    const QByteArray path = qgetenv("MP_MODULE_FILE");
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(dlerror());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return fail("the module created no application of its own");

    const auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
    if (!libExit)
        return fail("no LibExit");
    libExit();
    if (dlclose(library) != 0)
        return fail("the library did not unload");
    if (QCoreApplication::instance())
        return fail("the module's application outlived the module");
    std::puts("PASS: the module brought and released its own application");
    return 0;
}

} // namespace

MP_TEST_PROGRAM(hostWithoutApplication)
