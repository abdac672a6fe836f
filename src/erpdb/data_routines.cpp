#include "erpdb/routines.h"

namespace erpdb {

std::vector<Routine> dataRoutines() { return {}; }

} // namespace erpdb
