#pragma once

#include <QString>

namespace services {

class Record;

// Writes RECORD as the XML element ELEMENTNAME in the record's namespace, its elements in their
// order: an optional element only when it was set, whatever its value (zero, false and empty
// text included); an element without a flag always, with its default value when unset. Array
// items are named by the element's item name, else by the item's XML type name.
QString writeRecord(const Record& record, const QString& elementName);

} // namespace services
