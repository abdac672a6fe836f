#pragma once

namespace services {

class UnitRegistration;

// The client unit of the transport-management service's interface for the CT-e, `ICTe`, and of the
// data-contract types it uses.
UnitRegistration& WSCTe();

} // namespace services
