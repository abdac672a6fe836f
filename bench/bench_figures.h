#pragma once

// Header only: what the benchmarks measure besides wall time, and how they print a figure.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>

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

// Wall and processor time of a stage.
struct Lap {
    double seconds = 0;
    double cpuSeconds = 0;

    Lap operator-(const Lap& other) const { return { seconds - other.seconds, cpuSeconds - other.cpuSeconds }; }
    Lap operator+(const Lap& other) const { return { seconds + other.seconds, cpuSeconds + other.cpuSeconds }; }
};

// Times consecutive stages: each lap is the time since the previous one (or since restart).
class Stopwatch {
public:
    Stopwatch() { restart(); }

    void restart()
    {
        m_wall.start();
        m_cpu = cpuSeconds();
    }

    Lap lap()
    {
        const Lap elapsed { double(m_wall.nsecsElapsed()) / 1e9, cpuSeconds() - m_cpu };
        restart();
        return elapsed;
    }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

// NAME_seconds and NAME_cpu_seconds of a stage.
inline void printStage(const QByteArray& name, const Lap& lap)
{
    print((name + "_seconds").constData(), lap.seconds);
    print((name + "_cpu_seconds").constData(), lap.cpuSeconds);
}

// The demo scale of "--scale N" among ARGUMENTS, or FALLBACK.
inline int scaleOf(const QStringList& arguments, int fallback = 10)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--scale"));
    return at >= 0 && at + 1 < arguments.size() ? std::max(1, arguments.at(at + 1).toInt()) : fallback;
}

} // namespace bench
