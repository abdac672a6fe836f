// The module's library: the object that loads and unloads the module, and its three exports.

#include "module/DBSync.h"
#include "module/ExibirJanela.h"
#include "module/module_application.h"
#include "module/unit_sections.h"

#include <memory>

#define MP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The module for as long as the library is loaded: loading the library runs the load sequence,
// unloading it the units' finalisations. It is a static object rather than a pair of load and
// unload hooks so that the C++ run time destroys it in its place among the library's static
// objects, before those made while the module loaded, whether dlclose unloads the library or the
// library stays loaded until the process exits.
class LoadedModule {
public:
    LoadedModule()
        : m_application(
            std::make_unique<module::ModuleApplication>(module::ModuleApplication::moduleObjects(),
                std::make_unique<module::UnitSections>(module::UnitSections::moduleUnits())))
    {
        module::ModuleApplication::setInstance(m_application.get());
        m_application->load();
    }

    ~LoadedModule()
    {
        m_application->unload();
        module::ModuleApplication::setInstance(nullptr);
    }

    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

private:
    std::unique_ptr<module::ModuleApplication> m_application;
};

const LoadedModule loadedModule;

} // namespace

MP_EXPORT void DBSync(void* /*ignored*/, const MpConnectionHandle* handle, void* /*ignored*/)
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
