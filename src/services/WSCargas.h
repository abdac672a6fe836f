#pragma once

namespace services {

class UnitRegistration;

// The client unit of the transport-management service's interface for the loads, `ICargas`, and of the
// data-contract types it uses.
UnitRegistration& WSCargas();

} // namespace services
