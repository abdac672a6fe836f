#include "module/module_application.h"

#include "data/U_Datamodule_Library.h"
#include "data/short_date_format.h"
#include "db/deployment_settings.h"
#include "db/unhandled_errors.h"
#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "module/component_pack.h"
#include "module/lifecycle_trace.h"
#include "module/unit_sections.h"
#include "ui/application_errors.h"

#include <QApplication>
#include <QWidget>

namespace module {

namespace {

ModuleApplication*& currentInstance()
{
    static ModuleApplication* application = nullptr;
    return application;
}

// QApplication keeps references to these for its whole life.
int applicationArgc = 1;
char applicationName[] = "materiaprima";
char* applicationArgv[] = { applicationName, nullptr };

} // namespace

ModuleApplication::ModuleApplication(std::vector<ObjectSlot> objects, std::unique_ptr<UnitSections> units)
    : m_slots(std::move(objects))
    , m_units(std::move(units))
{
    if (!QApplication::instance())
        m_ownApplication = std::make_unique<QApplication>(applicationArgc, applicationArgv);
    qAddPostRoutine(&ModuleApplication::releaseObjectsBeforeTheApplicationEnds);
}

ModuleApplication::~ModuleApplication()
{
    qRemovePostRoutine(&ModuleApplication::releaseObjectsBeforeTheApplicationEnds);
    releaseObjects();
}

void ModuleApplication::releaseObjects()
{
    // What LibExit did not release goes now, windows before the objects they may use.
    m_windows.clear();
    m_hiddenWindow.reset();
    m_objects.clear();
}

void ModuleApplication::releaseObjectsBeforeTheApplicationEnds()
{
    if (ModuleApplication* application = instance())
        application->releaseObjects();
}

void ModuleApplication::load()
{
    // The client's errors that no caller can take (a grid's edits) reach the error window too.
    db::UnhandledErrors::setHandler(
        [](std::exception_ptr error) { ui::guard([&] { std::rethrow_exception(error); }); });
    m_units->initialize();
    ComponentPack::registerModuleUnits();
    ComponentPack::initialize();
    for (const ObjectSlot& slot : m_slots) {
        if (!slot.create)
            continue;
        LifecycleTrace::record(QStringLiteral("create ") + slot.name);
        m_objects.push_back(slot.create());
    }
    data::setModuleShortDateFormat();
}

void ModuleApplication::exit()
{
    // The handler DBSync installed belongs to the error window, which goes now: errors after
    // LibExit get the toolkit's standard message instead of a destroyed window.
    ui::ApplicationErrors::setHandler({});
    db::UnhandledErrors::setHandler({});
    // The order of creation, not its reverse: the data module goes last, after every window
    // singleton that may still hold a dataset on its connection.
    for (auto& object : m_objects) {
        LifecycleTrace::record(QStringLiteral("destroy ") + object->objectName());
        object.reset();
    }
    m_objects.clear();
    ComponentPack::finalize();
}

void ModuleApplication::unload()
{
    m_windows.clear();
    m_units->finalize();
}

QWidget* ModuleApplication::hiddenWindow()
{
    if (!m_hiddenWindow) {
        m_hiddenWindow = std::make_unique<QWidget>();
        m_hiddenWindow->setObjectName(QStringLiteral("ApplicationWindow"));
    }
    return m_hiddenWindow.get();
}

void ModuleApplication::adopt(std::unique_ptr<QWidget> window)
{
    m_windows.push_back(std::move(window));
}

ModuleApplication* ModuleApplication::instance()
{
    return currentInstance();
}

void ModuleApplication::setInstance(ModuleApplication* application)
{
    currentInstance() = application;
}

namespace {

// A slot that creates a window of class Window, hidden and owned by the application object, and
// points REFERENCE, the module-wide reference, at it; the reference empties itself when it goes.
template <typename Window>
ModuleApplication::ObjectSlot windowSlot(const QString& name, QPointer<Window>& reference)
{
    return { name, [&reference] {
                auto window = std::make_unique<Window>();
                reference = window.get();
                return std::unique_ptr<QObject>(std::move(window));
            } };
}

} // namespace

std::vector<ModuleApplication::ObjectSlot> ModuleApplication::moduleObjects()
{
    return {
        windowSlot(QStringLiteral("F_PesquisaGlobal"), F_PesquisaGlobal),
        windowSlot(QStringLiteral("F_PesquisaGlobal2"), F_PesquisaGlobal2),
        windowSlot(QStringLiteral("F_PesquisaGlobal5"), F_PesquisaGlobal5),
        windowSlot(QStringLiteral("F_Erro"), F_Erro),
        { QStringLiteral("DataModule_Library"),
            [] {
                auto dataModule = std::make_unique<data::TDataModule_Library>(db::DeploymentSettings::load());
                DataModule_Library = dataModule.get();
                return std::unique_ptr<QObject>(std::move(dataModule));
            } },
    };
}

} // namespace module
