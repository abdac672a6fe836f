/*
 * Holds one shared, optional list of step names: start replaces it with an empty one, record
 * appends only while it exists, and stop discards it with its steps.
 */
#include "module/lifecycle_trace.h"

#include <optional>

namespace module {

namespace {
std::optional<QStringList>& trace()
{
    static std::optional<QStringList> steps;
    return steps;
}
} // namespace

void LifecycleTrace::start()
{
    trace() = QStringList();
}

void LifecycleTrace::stop()
{
    trace().reset();
}

void LifecycleTrace::record(const QString& step)
{
    if (trace())
        trace()->append(step);
}

QStringList LifecycleTrace::steps()
{
    return trace().value_or(QStringList());
}

} // namespace module
