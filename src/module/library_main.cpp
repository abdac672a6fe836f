// The module's library: its load and unload hooks and its three exports.

#include "module/DBSync.h"
#include "module/ExibirJanela.h"
#include "module/module_application.h"
#include "module/unit_sections.h"

#include <memory>

struct sqlite3;

#define MP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::unique_ptr<module::ModuleApplication>& application()
{
    static std::unique_ptr<module::ModuleApplication> instance;
    return instance;
}

// Loading the library runs the load sequence; unloading it, the units' finalisations.
__attribute__((constructor)) void libraryLoaded()
{
    application() = std::make_unique<module::ModuleApplication>(module::ModuleApplication::moduleObjects(),
        std::make_unique<module::UnitSections>(module::UnitSections::moduleUnits()));
    module::ModuleApplication::setInstance(application().get());
    application()->load();
}

__attribute__((destructor)) void libraryUnloaded()
{
    if (!application())
        return;
    application()->unload();
    module::ModuleApplication::setInstance(nullptr);
    application().reset();
}

} // namespace

MP_EXPORT void DBSync(void* /*ignored*/, sqlite3* handle, void* /*ignored*/)
{
    module::DBSync(handle);
}

MP_EXPORT void Ex_F_RReportingMateriaPrima(void* /*ignored*/, unsigned char modal)
{
    module::Ex_F_RReportingMateriaPrima(modal != 0);
}

MP_EXPORT void LibExit()
{
    if (auto* instance = module::ModuleApplication::instance())
        instance->exit();
}
