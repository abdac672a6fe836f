/*
 * Drives the module's load, exit and unload sequence inside the test process and compares the
 * steps and state it leaves. A trace that is on during each test collects the steps; one test
 * feeds in small units and objects of its own to pin the complete order, others use the module's
 * real object slots or unit list. The calls come as load, then exit, then unload. Units run their
 * start code before objects are created and their end code after the objects are gone. The
 * remaining tests check error handling after exit and the module's date format.
 */
#include "data/U_Datamodule_Library.h"
#include "data/short_date_format.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "mapping/UDeDadosParaJSON.h"
#include "module/component_pack.h"
#include "module/lifecycle_trace.h"
#include "module/module_application.h"
#include "module/unit_sections.h"
#include "services/interface_registry.h"
#include "test_registry.h"
#include "ui/application_errors.h"
#include "ui/message_box.h"

#include <QDate>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A module-wide object that says when it goes.
std::unique_ptr<QObject> traced(const QString& name)
{
    auto object = std::make_unique<QObject>();
    object->setObjectName(name);
    return object;
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void init() { module::LifecycleTrace::start(); }
    void cleanup() { module::LifecycleTrace::stop(); }

    void shouldLoadAndReleaseInTheModulesOrder()
    {
        // Given two units and three module-wide objects, one of them not part of the build
        std::vector<module::UnitSections::Unit> units {
            { QStringLiteral("UnitA"), [] { module::LifecycleTrace::record(QStringLiteral("A up")); },
                [] { module::LifecycleTrace::record(QStringLiteral("A down")); } },
            { QStringLiteral("UnitB"), {}, {} },
        };
        // F_Erro has no factory here, so its slot is passed over and leaves neither a create nor a
        // destroy step. UnitB with its two empty functions is different: its name is still
        // recorded both ways.
        std::vector<module::ModuleApplication::ObjectSlot> objects {
            { QStringLiteral("F_PesquisaGlobal"), [] { return traced(QStringLiteral("F_PesquisaGlobal")); } },
            { QStringLiteral("F_Erro"), {} },
            { QStringLiteral("DataModule_Library"),
                [] { return traced(QStringLiteral("DataModule_Library")); } },
        };
        module::ModuleApplication application(
            std::move(objects), std::make_unique<module::UnitSections>(std::move(units)));

        // When the library is loaded, LibExit is called and the library is unloaded
        application.load();
        // The trace is read only after both calls, so this test fixes the overall order but not
        // which of the two calls performs a given step.
        application.exit();
        application.unload();

        // Then units come first, the pack next, objects last; objects go in their order of
        // creation, the pack's finalisations last registered first, the units in reverse.
        const QStringList expected {
            QStringLiteral("initialization UnitA"),
            QStringLiteral("A up"),
            QStringLiteral("initialization UnitB"),
            QStringLiteral("initialize cxEdit"),
            QStringLiteral("initialize cxGrid"),
            QStringLiteral("initialize cxLocalization"),
            QStringLiteral("initialize cxStyles"),
            QStringLiteral("create F_PesquisaGlobal"),
            QStringLiteral("create DataModule_Library"),
            QStringLiteral("destroy F_PesquisaGlobal"),
            QStringLiteral("destroy DataModule_Library"),
            QStringLiteral("finalize cxStyles"),
            QStringLiteral("finalize cxLocalization"),
            QStringLiteral("finalize cxGrid"),
            QStringLiteral("finalize cxEdit"),
            QStringLiteral("finalization UnitB"),
            QStringLiteral("finalization UnitA"),
            QStringLiteral("A down"),
        };
        // A unit's name is recorded before its function runs, hence "initialization UnitA" ahead
        // of "A up" and "finalization UnitA" ahead of "A down".
        QCOMPARE(module::LifecycleTrace::steps(), expected);
    }

    void shouldCreateTheSearchDialogsHiddenBeforeTheDataModuleAndReleaseThemFirst()
    {
        // Deployment settings of their own: the data module reads them when it is created
        QTemporaryDir folder;
        qputenv("MATERIA_PRIMA_SETTINGS", folder.filePath(QStringLiteral("settings.ini")).toLocal8Bit());
        module::ModuleApplication application(module::ModuleApplication::moduleObjects(),
            std::make_unique<module::UnitSections>(std::vector<module::UnitSections::Unit> {}));

        application.load();
        // These QPointer copies follow the widgets themselves and turn null on destruction,
        // whereas the globals checked further down could be cleared without anything being
        // deleted.
        const QList<QPointer<QWidget>> dialogs { F_PesquisaGlobal.get(), F_PesquisaGlobal2.get(),
            F_PesquisaGlobal5.get() };
        for (const QPointer<QWidget>& dialog : dialogs) {
            QVERIFY(dialog);
            QVERIFY(!dialog->isVisible());
        }
        QVERIFY(DataModule_Library);
        application.exit();
        application.unload();

        for (const QPointer<QWidget>& dialog : dialogs)
            QVERIFY(!dialog);
        QVERIFY(!F_PesquisaGlobal && !F_PesquisaGlobal2 && !F_PesquisaGlobal5 && !DataModule_Library);
        // With the module's real slots F_Erro is created as well, so five objects are expected.
        // The data module is created last and, because release follows creation order, also goes
        // last, after the dialogs.
        const QStringList objects { QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
            QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_Erro"),
            QStringLiteral("DataModule_Library") };
        QStringList created;
        QStringList destroyed;
        for (const QString& name : objects) {
            created << QStringLiteral("create ") + name;
            destroyed << QStringLiteral("destroy ") + name;
        }
        const QStringList steps = module::LifecycleTrace::steps();
        QCOMPARE(steps.filter(QStringLiteral("create ")), created);
        QCOMPARE(steps.filter(QStringLiteral("destroy ")), destroyed);
        // The temporary folder is removed when the test returns, so the variable would name a path
        // that is gone.
        qunsetenv("MATERIA_PRIMA_SETTINGS");
    }

    void shouldRunTheServiceRegistriesAndTheFieldMappingInTheProjectsUnitOrder()
    {
        std::vector<module::UnitSections::Unit> units = module::UnitSections::moduleUnits();
        QStringList names;
        for (const module::UnitSections::Unit& unit : units)
            names.append(unit.name);
        QCOMPARE(names,
            QStringList({ QStringLiteral("WS_CEP"), QStringLiteral("WSIntegracaoRavex"),
                QStringLiteral("WSCargas"), QStringLiteral("WSNFe"), QStringLiteral("WSCTe"),
                QStringLiteral("WSMDFe"), QStringLiteral("InvoiceCareServices1"), QStringLiteral("WS_MDE"),
                QStringLiteral("WS_PamCard"), QStringLiteral("UDeDadosParaJSON") }));

        // Loading registers the interfaces unit after unit and builds the mapping lists;
        // unloading destroys the lists and leaves the registrations in place.
        module::UnitSections sections(std::move(units));
        QVERIFY(!mapping::CamposTitulo);
        sections.initialize();
        const auto& interfaces = services::InvRegistry().interfaces();
        // Ten units give eleven interfaces, so at least one unit registers more than one. The
        // exact count also needs that nothing registered interfaces earlier in this process; the
        // other tests here run no service units.
        QCOMPARE(interfaces.size(), std::size_t(11));
        QCOMPARE(interfaces.front().unit, QStringLiteral("WS_CEP"));
        QCOMPARE(interfaces.back().unit, QStringLiteral("WS_PamCard"));
        QVERIFY(mapping::CamposTitulo);
        QCOMPARE(mapping::CamposConvenio->count(), 15);

        sections.finalize();
        QVERIFY(!mapping::CamposTitulo);
        QCOMPARE(services::InvRegistry().interfaces().size(), std::size_t(11));
    }

    void shouldFallBackToTheStandardErrorMessageAfterLibExit()
    {
        module::ModuleApplication application(
            {}, std::make_unique<module::UnitSections>(std::vector<module::UnitSections::Unit> {}));
        application.load();
        int handled = 0;
        // Set after load and before exit, so a count of zero shows that exit took this handler out
        // of use and the error went to the message box instead.
        ui::ApplicationErrors::setHandler([&](const std::exception&) { ++handled; });
        QStringList shown;
        ui::MessageBox::setScript([&](const ui::MessageBoxCall& call) {
            shown.append(call.text);
            return QMessageBox::Ok;
        });

        application.exit();
        ui::guard([] { throw std::runtime_error("late error"); });

        // The script refers to a local list, so it is removed before the comparisons, which return
        // early when they fail.
        ui::MessageBox::setScript({});
        QCOMPARE(handled, 0);
        QCOMPARE(shown, QStringList { QStringLiteral("late error") });
    }

    void shouldWriteDatesDayMonthYearWithTheRegionalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        // Day 5 and month 3 could each be taken for the other, so a swapped order would show as
        // 03/05/2026. Only the separator follows the locale: a dot for Germany, and a slash where
        // the C format has none.
        QTest::newRow("Brazil") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                                << QStringLiteral("05/03/2026");
        QTest::newRow("United States, month first")
            << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("05/03/2026");
        QTest::newRow("Germany, dots")
            << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("05.03.2026");
        QTest::newRow("C, month as a word and no separator") << QLocale::c() << QStringLiteral("05/03/2026");
    }

    void shouldWriteDatesDayMonthYearWithTheRegionalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        // The default locale must be set first, since the next call derives the format from it;
        // the setting applies to the whole process.
        QLocale::setDefault(locale);
        data::setModuleShortDateFormat();
        QCOMPARE(data::dateToText(QDate(2026, 3, 5)), text);
    }
};

MP_TEST(TestLifecycle)
#include "tst_lifecycle.moc"
