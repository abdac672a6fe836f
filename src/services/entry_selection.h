#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace services {

// The entries that PREDICATE accepts, in registry order.
template <typename Entry, typename Predicate>
std::vector<Entry> selectEntries(const std::vector<Entry>& entries, Predicate predicate)
{
    std::vector<Entry> selected;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(selected), predicate);
    return selected;
}

} // namespace services
