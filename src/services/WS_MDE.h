#pragma once

namespace services {

class UnitRegistration;

// The client unit of the store of NF-e addressed to a company, `ISDM`, and of its data-contract
// types.
UnitRegistration& WS_MDE();

} // namespace services
