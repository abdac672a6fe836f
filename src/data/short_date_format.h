#pragma once

#include <QDate>
#include <QString>

namespace data {

// The module's short date format: day, month and four-digit year in this order, each slash
// standing for the regional date separator, whatever order the regional settings prescribe. Set
// when the module loads; "dd/MM/yyyy" until then.
void setModuleShortDateFormat();

// The format in force, in QDate::toString notation ("dd/MM/yyyy" under Brazilian settings).
QString shortDateFormat();
QString dateToText(const QDate& date);

} // namespace data
