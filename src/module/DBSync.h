#pragma once

#include "backend/connection_handle.h"

#include <QString>

namespace module {

// Makes the module work on the host's open connection HANDLE (tagged with the client it belongs to:
// see MpConnectionHandle) with the session parameters and
// the language the host left in the session table, and makes the error window the application's
// exception handler.
void DBSync(const MpConnectionHandle* handle);

// The language number in a LANGUAGE value: leading blanks and a sign, then digits and nothing
// else; 1 for anything else.
int languageNumber(const QString& value);

} // namespace module
