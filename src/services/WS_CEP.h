#pragma once

namespace services {

class UnitRegistration;

// The client unit of the postal-code lookup service, `ISDMCep`, and of its data-contract types.
UnitRegistration& WS_CEP();

} // namespace services
