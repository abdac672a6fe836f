#pragma once

namespace services {

class UnitRegistration;

// The client unit of Ravex's SiviraFull transport-scheduling service in its SOAP, HTTP-GET and
// HTTP-POST bindings, and of its data-contract types.
UnitRegistration& WSIntegracaoRavex();

} // namespace services
