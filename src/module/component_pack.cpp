/*
 * Keeps one shared list of units and runs their start and end callbacks on request. registerUnit
 * appends to the list, initialize walks it forwards and finalize backwards. The initialized flag
 * of a unit makes repeated calls skip work already done.
 */
#include "module/component_pack.h"

#include "module/lifecycle_trace.h"

namespace module {

std::vector<ComponentPack::Unit>& ComponentPack::units()
{
    static std::vector<Unit> registered;
    return registered;
}

void ComponentPack::registerUnit(
    const QString& name, std::function<void()> initialization, std::function<void()> finalization)
{
    units().push_back({ name, std::move(initialization), std::move(finalization) });
}

void ComponentPack::initialize()
{
    for (Unit& unit : units()) {
        if (unit.initialized)
            continue;
        // Set before the callback runs, so a unit whose initialization throws is not started again
        // but is still finalized.
        unit.initialized = true;
        LifecycleTrace::record(QStringLiteral("initialize ") + unit.name);
        if (unit.initialization)
            unit.initialization();
    }
}

void ComponentPack::finalize()
{
    auto& registered = units();
    for (auto unit = registered.rbegin(); unit != registered.rend(); ++unit) {
        if (!unit->initialized)
            continue;
        unit->initialized = false;
        LifecycleTrace::record(QStringLiteral("finalize ") + unit->name);
        if (unit->finalization)
            unit->finalization();
    }
}

void ComponentPack::registerModuleUnits()
{
    // Any unit registered earlier, by whatever caller, makes this call add nothing.
    if (!units().empty())
        return;
    // The pack's parts the module's windows use: editors, grids, the localizer and the styles.
    for (const auto* name : { "cxEdit", "cxGrid", "cxLocalization", "cxStyles" })
        registerUnit(QString::fromLatin1(name), {}, {});
}

} // namespace module
