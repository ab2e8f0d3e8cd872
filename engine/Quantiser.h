#pragma once

#include "input/ExactCompare.h"

#include <cmath>

namespace vexmora::engine
{
/** Same result as std::round (halves away from zero, sign of zero kept) without the library call,
    checked against it for every float. Below 2^23, adding the float just below one half carries
    exactly the halves and everything above them to the next whole number, which the truncation
    then keeps; at or above 2^23 every float is already whole, and NaN and infinities pass through
    as std::round passes them. */
inline float roundHalfAwayFromZero (float value) noexcept
{
    if (! (std::fabs (value) < 8388608.0f))
        return value;

    const auto nudged = value + std::copysign (0.49999997f, value);
    return std::copysign ((float) (int) nudged, value);
}

/** round (levels * v) / levels. When levels is a power of two its reciprocal is exact and the
    division may become a multiplication with an identical result. */
struct Quantiser
{
    explicit Quantiser (float levelsToUse) noexcept
        : levels (levelsToUse),
          reciprocal (1.0f / levelsToUse),
          reciprocalIsExact (std::isfinite (levelsToUse) && levelsToUse > 0.0f && isPowerOfTwo (levelsToUse))
    {
    }

    float operator() (float value) const noexcept
    {
        const auto steps = roundHalfAwayFromZero (levels * value);
        return reciprocalIsExact ? steps * reciprocal : steps / levels;
    }

    static bool isPowerOfTwo (float value) noexcept
    {
        int exponent = 0;
        return exactlyEqual (std::frexp (value, &exponent), 0.5f);
    }

    float levels;
    float reciprocal;
    bool reciprocalIsExact;
};
} // namespace vexmora::engine
