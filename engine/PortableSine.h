#pragma once

#include <cmath>

namespace vexmora::engine
{
/** Every float in [0, portableSineDomainEnd) gets from portableSine() exactly the float that
    glibc's sinf gives it on x86-64 (with or without FMA). */
inline constexpr float portableSineDomainEnd = 8.0f;

/** sin(x) computed the way glibc's sinf computes it (a quadrant reduction and a polynomial, both in
    double precision), in plain double arithmetic, so that any build with SSE2 doubles and no
    contraction of multiply-adds rounds every result alike. Arguments outside the domain above go
    to the C library. */
float portableSine (float x) noexcept;

/** The signal chain's sine: the C library's where that is glibc, whose results the chain is defined
    by, and the portable copy everywhere else (MinGW's sinf, for one, goes through x87 long doubles:
    slow, and a last bit apart now and then). */
inline float chainSine (float x) noexcept
{
   #if defined (__GLIBC__)
    return std::sin (x);
   #else
    return portableSine (x);
   #endif
}
} // namespace vexmora::engine
