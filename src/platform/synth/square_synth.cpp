// The band-limited square wave of the speaker and the timer's pitch rule.
#include "platform/synth/square_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace mistero {

int PitDivisor(int hz) {
    if (hz <= 0) return 0;
    const long divisor = std::lround(static_cast<double>(PitClockHz) / hz);
    return static_cast<int>(std::clamp(divisor, 1L, 65535L));
}

double PitFrequency(int hz) {
    const int divisor = PitDivisor(hz);
    return divisor == 0 ? 0.0 : static_cast<double>(PitClockHz) / divisor;
}

namespace {

// The band-limited unit step: the running integral of a windowed sinc, tabulated finely.
// Its corner is at 90% of the Nyquist frequency; the window is a four-term Blackman-Harris.
class BandLimitedStep {
  public:
    static constexpr int HalfWidth = SquareSynth::DelayFrames;
    static constexpr int Steps = 256;  // table entries per sample

    BandLimitedStep() {
        constexpr double corner = 0.9;
        constexpr int n = 2 * HalfWidth * Steps;
        auto kernel = [](double t) {
            const double x = std::numbers::pi * corner * t;
            const double sinc = t == 0.0 ? 1.0 : std::sin(x) / x;
            const double a = std::numbers::pi * (t + HalfWidth) / HalfWidth;
            const double window = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) -
                                  0.01168 * std::cos(3 * a);
            return sinc * window;
        };
        // Trapezoids between entries, on a grid four times finer.
        double sum = 0.0;
        table_[0] = 0.0;
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 4; ++k) {
                const double t0 = -HalfWidth + (i + k / 4.0) / Steps;
                const double t1 = -HalfWidth + (i + (k + 1) / 4.0) / Steps;
                sum += (kernel(t0) + kernel(t1)) * (t1 - t0) / 2.0;
            }
            table_[static_cast<std::size_t>(i) + 1] = sum;
        }
        for (double& v : table_) v /= sum;
    }

    // The step's value less the plain step's, at t samples after it.
    double Residual(double t) const {
        if (t <= -HalfWidth || t >= HalfWidth) return 0.0;
        const double x = (t + HalfWidth) * Steps;
        const auto i = static_cast<std::size_t>(x);
        const double f = x - static_cast<double>(i);
        const double value =
            table_[i] + (table_[std::min(i + 1, table_.size() - 1)] - table_[i]) * f;
        return value - (t >= 0.0 ? 1.0 : 0.0);
    }

  private:
    std::array<double, 2 * HalfWidth * Steps + 1> table_{};
};

const BandLimitedStep& Blep() {
    static const BandLimitedStep step;
    return step;
}

std::size_t Slot(std::int64_t time, int ring) {
    return static_cast<std::size_t>(((time % ring) + ring) % ring);
}

}  // namespace

SquareSynth::SquareSynth(int sampleRate)
    : sampleRate_(sampleRate),
      highPassPole_(std::exp(-2.0 * std::numbers::pi * HighPassHz / sampleRate)) {
    Blep();  // built here, never in the audio callback
}

void SquareSynth::SetTone(int hz) {
    hz_ = std::max(hz, 0);
    on_ = hz_ > 0;
    // Off, the phase keeps the last pitch, as the timer keeps counting while the speaker is gated.
    if (on_) increment_ = std::min(PitFrequency(hz_) / sampleRate_, 0.25);
}

void SquareSynth::Render(std::span<float> out) {
    for (float& sample : out) sample = static_cast<float>(NextSample());
}

double SquareSynth::NextSample() {
    const std::int64_t now = time_;
    const double level = phase_ < 0.5 ? Amplitude : -Amplitude;
    if (on_ != wasOn_) {
        // Switching at this instant is a step of half the wave's swing, from zero to the wave or
        // back, sampled at its midpoint: no larger a move per sample than the wave's own edges.
        if (on_) {
            onSince_ = now;
            correction_[Slot(now, Ring)] -= level / 2.0;
        } else {
            // What the last edges would still have added after the stop is dropped with them.
            for (std::int64_t t = now + 1; t <= now + DelayFrames; ++t)
                correction_[Slot(t, Ring)] = 0.0;
            correction_[Slot(now, Ring)] += level / 2.0;
        }
        wasOn_ = on_;
    }
    plain_[Slot(now, Ring)] = on_ ? level : 0.0;

    const double next = phase_ + increment_;
    const double edgeAt = phase_ < 0.5 ? 0.5 : 1.0;
    if (on_ && next >= edgeAt) {
        const double edge = static_cast<double>(now) + (edgeAt - phase_) / increment_;
        const double step = edgeAt == 0.5 ? -2.0 * Amplitude : 2.0 * Amplitude;
        const auto whole = static_cast<std::int64_t>(std::floor(edge));
        for (std::int64_t t = std::max(whole - DelayFrames + 1, onSince_); t <= whole + DelayFrames;
             ++t) {
            correction_[Slot(t, Ring)] += step * Blep().Residual(static_cast<double>(t) - edge);
        }
    }
    phase_ = next >= 1.0 ? next - 1.0 : next;

    const std::size_t out = Slot(now - DelayFrames, Ring);
    const double x = plain_[out] + correction_[out];
    plain_[out] = 0.0;
    correction_[out] = 0.0;
    ++time_;

    // DC blocker; its tail is flushed once it can no longer be heard, so silence is exactly zero.
    double y = x - highPassIn_ + highPassPole_ * highPassOut_;
    if (x == 0.0 && highPassIn_ == 0.0 && std::abs(y) < 1e-9) y = 0.0;
    highPassIn_ = x;
    highPassOut_ = y;
    return y;
}

}  // namespace mistero
