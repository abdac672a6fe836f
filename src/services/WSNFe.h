#pragma once

namespace services {

class UnitRegistration;

// The client unit of the transport-management service's interface for the NF-e, `INFe`, and of the
// data-contract types it uses.
UnitRegistration& WSNFe();

} // namespace services
