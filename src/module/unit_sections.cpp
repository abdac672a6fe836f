/*
 * Runs the start and end callbacks of a list of units, with m_initialized counting how many at the
 * front of the list are started. initialize moves that count up and finalize moves it back to
 * zero, so calling either twice in a row repeats no completed section. moduleUnits supplies the
 * list the module uses.
 */
#include "module/unit_sections.h"

#include "mapping/UDeDadosParaJSON.h"
#include "module/lifecycle_trace.h"
#include "services/InvoiceCareServices1.h"
#include "services/WSCTe.h"
#include "services/WSCargas.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WSMDFe.h"
#include "services/WSNFe.h"
#include "services/WS_CEP.h"
#include "services/WS_MDE.h"
#include "services/WS_PamCard.h"
#include "services/unit_registration.h"

namespace module {

UnitSections::UnitSections(std::vector<Unit> units)
    : m_units(std::move(units))
{
}

void UnitSections::initialize()
{
    // The count goes up only after a section returns. If the third one throws, it stays at 2, and
    // finalize then runs the units at index 1 and 0.
    for (; m_initialized < m_units.size(); ++m_initialized) {
        LifecycleTrace::record(QStringLiteral("initialization ") + m_units[m_initialized].name);
        if (const auto& section = m_units[m_initialized].initialization)
            section();
    }
}

void UnitSections::finalize()
{
    while (m_initialized > 0) {
        // Lowered before the section runs, so a finalization that throws is not run again by a
        // later call.
        --m_initialized;
        LifecycleTrace::record(QStringLiteral("finalization ") + m_units[m_initialized].name);
        if (const auto& section = m_units[m_initialized].finalization)
            section();
    }
}

namespace {

UnitSections::Unit serviceUnit(services::UnitRegistration& (*unit)())
{
    return { unit().name(), [unit] { unit().initialization(); }, [unit] { unit().finalization(); } };
}

} // namespace

std::vector<UnitSections::Unit> UnitSections::moduleUnits()
{
    return {
        serviceUnit(services::WS_CEP),
        serviceUnit(services::WSIntegracaoRavex),
        serviceUnit(services::WSCargas),
        serviceUnit(services::WSNFe),
        serviceUnit(services::WSCTe),
        serviceUnit(services::WSMDFe),
        serviceUnit(services::InvoiceCareServices1),
        serviceUnit(services::WS_MDE),
        serviceUnit(services::WS_PamCard),
        { QStringLiteral("UDeDadosParaJSON"), mapping::UDeDadosParaJSON::initialization,
            mapping::UDeDadosParaJSON::finalization },
    };
}

} // namespace module
