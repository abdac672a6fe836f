#pragma once

// Header only: what the benchmarks measure besides wall time, and how they print a figure.

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <ctime>

namespace bench {

// Processor time of this process: the figure that other programs on a busy machine do not skew.
inline double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The most resident memory the process has had so far (VmHWM), in MiB; -1 where it cannot be read.
inline double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Starts a fresh peak of resident memory: peakMemoryMiB counts from the memory in use now.
inline void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// One "name: value" line, flushed at once so that a long run shows its figures as they come.
inline void print(const char* name, double value, int decimals = 3)
{
    std::printf("%s: %.*f\n", name, decimals, value);
    std::fflush(stdout);
}

} // namespace bench
