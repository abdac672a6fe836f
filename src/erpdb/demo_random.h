#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace erpdb::demo {

// The demo data's random source. The engine's sequence is fixed by the standard; the standard
// distributions are not, so every draw is made here from the raw 64-bit words.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed)
        : m_engine(seed)
    {
    }

    // Uniform in [0, 1).
    double unit() { return double(m_engine() >> 11) * 0x1.0p-53; }
    // Uniform whole number in [low, high].
    int between(int low, int high) { return low + int(unit() * double(high - low + 1)); }
    // Uniform in [low, high).
    double real(double low, double high) { return low + unit() * (high - low); }
    // True with the given probability.
    bool chance(double probability) { return unit() < probability; }
    // Roughly normal (sum of four uniforms), mean and standard deviation as given. The draws are
    // summed in a fixed order.
    double bell(double mean, double deviation)
    {
        double sum = -2.0;
        for (int draw = 0; draw < 4; ++draw)
            sum += unit();
        return mean + sum * deviation * 1.7320508075688772; // variance of the sum is 1/3
    }
    // An index drawn by weight.
    template <typename Weights> int pick(const Weights& weights)
    {
        double total = 0;
        for (double weight : weights)
            total += weight;
        double point = unit() * total;
        int index = 0;
        for (double weight : weights) {
            if (point < weight)
                return index;
            point -= weight;
            ++index;
        }
        return index - 1;
    }

private:
    std::mt19937_64 m_engine;
};

inline double roundTo(double value, int decimals)
{
    double factor = 1.0;
    for (int digit = 0; digit < decimals; ++digit)
        factor *= 10.0;
    return std::round(value * factor) / factor;
}

} // namespace erpdb::demo
