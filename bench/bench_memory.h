#pragma once

// Header only: the benchmarks' memory figure.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// The process's peak resident memory so far (VmHWM), in MiB; 0 when it cannot be read.
inline double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace bench
