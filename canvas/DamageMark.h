#pragma once

#include <cmath>
#include <cstdint>

/** One hole or one scalpel step, in pixels of the skin's brain image. */
struct DamageMark
{
    int32_t zone = 0;
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float strength = 1.0f;
    int32_t seed = 0;
};

/** The active damage tool. */
enum class ToolKind : int
{
    none = 0,
    scalpel = 1,
    hammer = 2
};

namespace vexmora
{
/** A mark's number read from a file or a state, narrowed to float. NaN, which no hole can be made
    of and which the framework cannot write back as text, reads as 0. */
inline float markNumberFrom (double value) noexcept
{
    return std::isnan (value) ? 0.0f : (float) value;
}
} // namespace vexmora
