#include "erp_database.h"
#include "erpdb/connection.h"
#include "erpdb/statement.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QWidget>
#include <QtTest>

#include <dlfcn.h>

// The library as a host sees it: loaded with dlopen, its three exports found by name.
class TestExports : public QObject {
    Q_OBJECT
private slots:
    void shouldServeAHostThroughItsThreeExports()
    {
        // Given an ERP database the host has logged in to, and deployment settings that name it
        testsupport::ErpDatabase database;
        const auto host = erpdb::Connection::open(database.file(), QStringLiteral("TESTER"),
            QStringLiteral("fixture-password"));
        database.exec(QStringLiteral(
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '1', 1)"));
        QTemporaryDir folder;
        qputenv("MATERIA_PRIMA_SETTINGS", folder.filePath(QStringLiteral("settings.ini")).toLocal8Bit());

        // When the host loads the library and calls DBSync, a non-modal window, and LibExit
        const QByteArray path = qgetenv("MP_BINARY_DIR") + "/lib/libmateriaprima.so";
        void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library, dlerror());
        using DBSync = void (*)(void*, void*, void*);
        using Ex_F_RReportingMateriaPrima = void (*)(void*, unsigned char);
        using LibExit = void (*)();
        const auto dbSync = reinterpret_cast<DBSync>(dlsym(library, "DBSync"));
        const auto openWindow = reinterpret_cast<Ex_F_RReportingMateriaPrima>(dlsym(library, "Ex_F_RReportingMateriaPrima"));
        const auto libExit = reinterpret_cast<LibExit>(dlsym(library, "LibExit"));
        QVERIFY(dbSync && openWindow && libExit);

        dbSync(nullptr, host->handle(), nullptr);
        openWindow(nullptr, 0);

        QPointer<QWidget> window;
        for (QWidget* candidate : QApplication::topLevelWidgets()) {
            if (candidate->windowTitle() == QStringLiteral("Reporting Matéria-Prima"))
                window = candidate;
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());

        libExit();
        QCOMPARE(dlclose(library), 0);

        // Then the window went with the library, the hand-over rows were consumed and the
        // host's connection is still open.
        QVERIFY(!window);
        const auto rows = host->prepare(QStringLiteral("select count(*) from kelvo.kelvo_session"));
        rows->execute();
        QVERIFY(rows->next());
        QCOMPARE(std::get<qint64>(rows->value(0)), qint64(0));
    }
};

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
