#include "test_locale.h"
