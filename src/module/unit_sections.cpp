#include "module/unit_sections.h"

#include "module/lifecycle_trace.h"

namespace module {

UnitSections::UnitSections(std::vector<Unit> units)
    : m_units(std::move(units))
{
}

void UnitSections::initialize()
{
    for (; m_initialized < m_units.size(); ++m_initialized) {
        LifecycleTrace::record(QStringLiteral("initialization ") + m_units[m_initialized].name);
        if (const auto& section = m_units[m_initialized].initialization)
            section();
    }
}

void UnitSections::finalize()
{
    while (m_initialized > 0) {
        --m_initialized;
        LifecycleTrace::record(QStringLiteral("finalization ") + m_units[m_initialized].name);
        if (const auto& section = m_units[m_initialized].finalization)
            section();
    }
}

std::vector<UnitSections::Unit> UnitSections::moduleUnits()
{
    // The web-service registries and the bank-slip field mapping take their places here, in the
    // project's unit order, as they are built.
    return {};
}

} // namespace module
