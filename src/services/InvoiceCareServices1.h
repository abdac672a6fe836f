#pragma once

namespace services {

class UnitRegistration;

// The client unit of InvoiceCare's NF-e lookup service, `InvoiceCareServicesSoap`, and of its
// data-contract types.
UnitRegistration& InvoiceCareServices1();

} // namespace services
