#pragma once

namespace services {

class UnitRegistration;

// The client unit of PamCard's transactional service, `WSTransacional`, and of its data-contract
// types.
UnitRegistration& WS_PamCard();

} // namespace services
