// A small seeded random generator (PCG32) with unbiased draws below a bound.
#pragma once

#include <cstdint>

namespace mistero {

class Random {
  public:
    void Seed(std::uint64_t seed);
    // A whole number in 0..n-1, every value equally likely; 0 when n is 0.
    std::uint32_t Below(std::uint32_t n);
    // The generator's whole state, to keep and to restore: the same draws follow.
    std::uint64_t State() const { return state_; }
    void Restore(std::uint64_t state) { state_ = state; }

  private:
    std::uint32_t Next();
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace mistero
