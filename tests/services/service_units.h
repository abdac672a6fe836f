#pragma once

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

#include <QStringList>

// Runs the initialisations of the nine service-client units in the module's order, as loading
// the module does.
inline void initializeServiceUnits()
{
    using Unit = services::UnitRegistration& (*)();
    for (Unit unit :
        { services::WS_CEP, services::WSIntegracaoRavex, services::WSCargas, services::WSNFe, services::WSCTe,
            services::WSMDFe, services::InvoiceCareServices1, services::WS_MDE, services::WS_PamCard })
        unit().initialization();
}

// The units of ENTRIES in their order, each run of one unit written once.
template <typename Entries> QStringList unitsInOrder(const Entries& entries)
{
    QStringList units;
    for (const auto& entry : entries) {
        if (units.isEmpty() || units.last() != entry.unit)
            units.append(entry.unit);
    }
    return units;
}
