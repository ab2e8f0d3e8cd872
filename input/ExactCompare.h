#pragma once

#include <functional>

namespace vexmora
{
/** True when two floating-point values are the same number. For the comparisons that mean
    "unchanged" or "exactly this value", so that -Wfloat-equal flags only the accidental ones. */
template <typename Float>
constexpr bool exactlyEqual (Float a, Float b) noexcept
{
    return std::equal_to<Float>() (a, b);
}
} // namespace vexmora
