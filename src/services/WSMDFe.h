#pragma once

namespace services {

class UnitRegistration;

// The client unit of the transport-management service's interface for the MDF-e, `IMDFe`, and of the
// data-contract types it uses.
UnitRegistration& WSMDFe();

} // namespace services
