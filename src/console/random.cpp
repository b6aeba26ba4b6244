// PCG32 (O'Neill's permuted congruential generator) with rejection for unbiased bounds.
#include "console/random.h"

namespace mistero {
namespace {
constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t Increment = 1442695040888963407ULL;
}  // namespace

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    Next();
    state_ += seed;
    Next();
}

std::uint32_t Random::Next() {
    std::uint64_t old = state_;
    state_ = old * Multiplier + Increment;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    auto rot = static_cast<std::uint32_t>(old >> 59U);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31U));
}

std::uint32_t Random::Below(std::uint32_t n) {
    if (n == 0) return 0;
    // Values below this threshold would make the low residues more likely.
    std::uint32_t threshold = (-n) % n;
    for (;;) {
        std::uint32_t r = Next();
        if (r >= threshold) return r % n;
    }
}

}  // namespace mistero
