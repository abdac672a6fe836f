#pragma once

// Lets data-driven tests take a backend value as a column. Declared here once, since the tests of
// a folder compile together.

#include "backend/value.h"

#include <QMetaType>

Q_DECLARE_METATYPE(backend::Value)
