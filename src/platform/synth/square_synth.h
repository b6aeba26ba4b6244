// The PC speaker's sound made in software: the timer's pitch rule and a band-limited square wave.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace mistero {

// The clock of the PC's programmable interval timer, which divides it down to the speaker's tone.
inline constexpr int PitClockHz = 1193182;

// The timer's divisor for a requested frequency: the whole number nearest to the clock divided by
// it, kept to the timer's 16-bit range (1..65535). 0 for hz <= 0.
int PitDivisor(int hz);

// The frequency the speaker really makes for a requested one (0 for hz <= 0).
double PitFrequency(int hz);

// A square wave such as the speaker makes, rendered one sample after another. The phase runs on
// continuously, even while the tone is off, so a change of pitch or a repeated tone never resets
// it. Every step of the output is band-limited. The wave's own edges, which are many, use a
// windowed-sinc step (BLEP) reaching DelayFrames samples either side, so the output runs that many
// samples behind; switching the tone on or off, which is rare, is a step of half the wave's swing
// at the exact sample, sampled at its midpoint (the two-sample polynomial BLEP at a sample
// instant), so nothing sounds before a tone starts or after it stops. A first-order high-pass then
// takes out the little DC that a tone cut off in mid-cycle leaves. The wave swings by Amplitude
// around zero; silence is zero.
class SquareSynth {
  public:
    // A quarter of full scale: loud enough to hear, far from clipping after the high-pass.
    static constexpr double Amplitude = 0.25;
    // The high-pass corner: low enough to leave the wave's shape almost flat.
    static constexpr double HighPassHz = 10.0;
    // How far behind the requests the output runs: the half-width of the edges' BLEP.
    static constexpr int DelayFrames = 16;

    explicit SquareSynth(int sampleRate);

    // The tone from the next sample on; hz <= 0 switches it off. Tones above a quarter of the
    // sample rate are held at that limit, where the band-limiting still holds.
    void SetTone(int hz);
    // The tone in force (0 when off).
    int Tone() const { return hz_; }
    // The next samples.
    void Render(std::span<float> out);

  private:
    double NextSample();

    double sampleRate_;
    double highPassPole_;
    int hz_ = 0;
    bool on_ = false;         // the tone in force from the next sample
    bool wasOn_ = false;      // the tone during the last sample interval
    double phase_ = 0.0;      // in cycles, 0..1; the wave is high in the first half
    double increment_ = 0.0;  // cycles per sample
    // Samples still to be output, by time modulo the ring: the plain wave, and the corrections
    // of the edges around them.
    static constexpr int Ring = 64;
    std::array<double, Ring> plain_{};
    std::array<double, Ring> correction_{};
    std::int64_t time_ = 0;     // the sample being made; the output is DelayFrames behind
    std::int64_t onSince_ = 0;  // where the tone last switched on: its edges reach no earlier
    double highPassIn_ = 0.0;
    double highPassOut_ = 0.0;
};

}  // namespace mistero
