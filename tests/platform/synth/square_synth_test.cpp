// The speaker's wave: the timer's pitch rule, a phase that never jumps, its level, and how little
// of it folds back (aliases) at the highest tone the game plays.
#include "platform/synth/square_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

namespace mistero {
namespace {

constexpr int Rate = 48000;

struct DivisorCase {
    int hz;
    int divisor;
};

TEST(PitDivisorTest, NearestWholeDivisorOfTheTimerClock) {
    const DivisorCase cases[] = {
        {440, 2712},  // 2711.78
        {329, 3627},  // 3626.69
        {330, 3616},  // 3615.70: one hertz apart, different divisors
        {659, 1811},  // 1810.59, the highest tone of the game
        {277, 4308},  // 4307.52 rounds up
        {18, 65535},  // below the timer's reach: its slowest tone
        {2'000'000, 1}, {0, 0}, {-5, 0},
    };
    for (const DivisorCase& c : cases) {
        EXPECT_EQ(PitDivisor(c.hz), c.divisor) << c.hz << " Hz";
        EXPECT_DOUBLE_EQ(PitFrequency(c.hz), c.divisor == 0 ? 0.0 : 1193182.0 / c.divisor)
            << c.hz << " Hz";
    }
}

std::vector<float> Render(SquareSynth& synth, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    synth.Render(out);
    return out;
}

// Asking again for the tone that sounds, or for silence and the tone back within one sample,
// leaves the wave exactly as if nothing had been asked: the phase is never reset.
TEST(SquareSynthTest, RepeatedToneKeepsThePhase) {
    SquareSynth plain(Rate);
    plain.SetTone(440);
    const std::vector<float> reference = Render(plain, 3000);

    SquareSynth repeated(Rate);
    repeated.SetTone(440);
    std::vector<float> out = Render(repeated, 1001);
    repeated.SetTone(440);
    std::vector<float> rest = Render(repeated, 999);
    out.insert(out.end(), rest.begin(), rest.end());
    repeated.SetTone(0);
    repeated.SetTone(440);
    rest = Render(repeated, 1000);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, reference);
}

// A change of pitch continues the phase; after the change the edges come at the new spacing
// from where the old wave left off.
TEST(SquareSynthTest, ChangeOfPitchContinuesThePhase) {
    SquareSynth synth(Rate);
    synth.SetTone(440);
    std::vector<float> out = Render(synth, 5000);
    synth.SetTone(294);
    const std::vector<float> rest = Render(synth, 5000);
    out.insert(out.end(), rest.begin(), rest.end());
    // No jump at the change beyond those of the wave's own edges.
    double edges = 0.0, atChange = 0.0;
    for (std::size_t i = 100; i + 1 < out.size(); ++i) {
        const double jump = std::abs(static_cast<double>(out[i + 1]) - out[i]);
        if (i + 1 >= 4998 && i <= 5002)
            atChange = std::max(atChange, jump);
        else
            edges = std::max(edges, jump);
    }
    EXPECT_LE(atChange, edges);
}

TEST(SquareSynthTest, QuarterScaleAroundZeroAndSilentAtZero) {
    SquareSynth synth(Rate);
    EXPECT_EQ(Render(synth, 1000), std::vector<float>(1000, 0.0f));

    synth.SetTone(392);
    Render(synth, Rate / 2);  // the high-pass settles
    const std::vector<float> wave = Render(synth, Rate);
    double sum = 0.0, squares = 0.0, peak = 0.0;
    for (float v : wave) {
        sum += v;
        squares += static_cast<double>(v) * v;
        peak = std::max(peak, static_cast<double>(std::abs(v)));
    }
    EXPECT_NEAR(sum / Rate, 0.0, 1e-4);
    EXPECT_NEAR(std::sqrt(squares / Rate), 0.25, 0.01);
    EXPECT_LT(peak, 0.32);  // the band-limited edges overshoot by about 9%

    synth.SetTone(0);
    const std::vector<float> after = Render(synth, Rate / 2);
    EXPECT_EQ(after.back(), 0.0f);
}

// A power spectrum through a Blackman-Harris window (side lobes below -92 dB).
std::vector<double> PowerSpectrum(const std::vector<float>& samples) {
    const std::size_t n = samples.size();
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double w =
            0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
        x[i] = w * samples[i];
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step =
            std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = x[i + k];
                const std::complex<double> v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> power(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) power[i] = std::norm(x[i]);
    return power;
}

struct Aliasing {
    double energyDb;     // all that lies off the harmonics, against all of the wave
    double strongestDb;  // the strongest component off the harmonics, against the fundamental
};

Aliasing MeasureAliasing(const std::vector<float>& samples, double f0) {
    const std::vector<double> power = PowerSpectrum(samples);
    const double binHz = static_cast<double>(Rate) / static_cast<double>(samples.size());
    std::vector<bool> harmonic(power.size(), false);
    for (double f = f0; f < Rate / 2.0; f += f0) {
        const auto centre = static_cast<long>(std::lround(f / binHz));
        for (long b = centre - 6; b <= centre + 6; ++b) {
            if (b >= 0 && b < static_cast<long>(power.size()))
                harmonic[static_cast<std::size_t>(b)] = true;
        }
    }
    double all = 0.0, off = 0.0, strongest = 0.0;
    for (std::size_t b = 8; b < power.size(); ++b) {  // above the high-pass corner
        all += power[b];
        if (!harmonic[b]) {
            off += power[b];
            strongest = std::max(strongest, power[b]);
        }
    }
    const auto fundamental = static_cast<std::size_t>(std::lround(f0 / binHz));
    double peak = 0.0;
    for (std::size_t b = fundamental - 2; b <= fundamental + 2; ++b)
        peak = std::max(peak, power[b]);
    return {10.0 * std::log10(off / all), 10.0 * std::log10(strongest / peak)};
}

// The highest tone of the game, 659 Hz, against a square wave made without band-limiting.
TEST(SquareSynthTest, HighestToneHardlyAliases) {
    constexpr std::size_t Length = 1 << 16;
    const double f0 = PitFrequency(659);
    SquareSynth synth(Rate);
    synth.SetTone(659);
    Render(synth, Rate / 4);
    const std::vector<float> wave = Render(synth, static_cast<int>(Length));

    std::vector<float> naive(Length);
    double phase = 0.0;
    for (float& v : naive) {
        v = phase < 0.5 ? 0.25f : -0.25f;
        phase += f0 / Rate;
        if (phase >= 1.0) phase -= 1.0;
    }
    const Aliasing ours = MeasureAliasing(wave, f0);
    const Aliasing plain = MeasureAliasing(naive, f0);
    std::printf(
        "[ 659 Hz ] energy off the harmonics %.1f dB (unlimited square %.1f dB); "
        "strongest alias %.1f dB below the fundamental (unlimited %.1f dB)\n",
        ours.energyDb, plain.energyDb, -ours.strongestDb, -plain.strongestDb);
    EXPECT_LT(ours.energyDb, -55.0);
    EXPECT_LT(ours.strongestDb, -55.0);
    EXPECT_LT(ours.energyDb, plain.energyDb - 30.0);
}

}  // namespace
}  // namespace mistero
