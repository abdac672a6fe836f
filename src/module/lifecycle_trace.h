#pragma once

#include <QString>
#include <QStringList>

namespace module {

// A record of the load and release steps in the order they ran, kept only while a test has
// started one; it shows that the module builds and releases its objects in the right order.
class LifecycleTrace {
public:
    static void start();
    static void stop();
    static void record(const QString& step);
    static QStringList steps();
};

} // namespace module
