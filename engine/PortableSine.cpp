#include "engine/PortableSine.h"

#include <cfloat>
#include <cstdint>

// Each operation below must round to double once: x87 evaluation in long double would not.
// (The build turns off multiply-add contraction for all of the product's code.)
static_assert (FLT_EVAL_METHOD == 0, "the portable sine needs doubles evaluated as doubles");

namespace vexmora::engine
{
namespace
{
// 2 / pi scaled by 2^24, so that truncating the product leaves the quadrant in bits 24 and up and
// adding half a quadrant first rounds it to the nearest one.
constexpr double quadrantsPerRadianScaled = 0x1.45F306DC9C883p+23;
constexpr double halfPi = 0x1.921FB54442D18p0;

// sin r ~ r + r^3 (s1 + r^2 s2 + r^4 s3) and cos r ~ c0 + r^2 c1 + r^4 c2 + r^6 (c3 + r^2 c4)
// for |r| <= pi / 4: the coefficients glibc's sinf uses.
constexpr double sineCoefficient1 = -0x1.555545995a603p-3;
constexpr double sineCoefficient2 = 0x1.1107605230bc4p-7;
constexpr double sineCoefficient3 = -0x1.994eb3774cf24p-13;
constexpr double cosineCoefficient1 = -0x1.ffffffd0c621cp-2;
constexpr double cosineCoefficient2 = 0x1.55553e1068f19p-5;
constexpr double cosineCoefficient3 = -0x1.6c087e89a359dp-10;
constexpr double cosineCoefficient4 = 0x1.99343027bf8c3p-16;

// Below this sin x rounds to x itself.
constexpr float tinyArgument = 0x1p-12f;

int nearestQuadrant (double x) noexcept
{
    return (static_cast<std::int32_t> (x * quadrantsPerRadianScaled) + 0x800000) >> 24;
}

// Each sum is written in the order of glibc's evaluation, since the order decides the rounding.
double sineNearZero (double r) noexcept
{
    const auto r2 = r * r;
    const auto r3 = r * r2;
    const auto higherTerms = sineCoefficient2 + r2 * sineCoefficient3;
    const auto r5 = r3 * r2;
    const auto lowerTerms = r + r3 * sineCoefficient1;
    return lowerTerms + r5 * higherTerms;
}

double cosineNearZero (double r) noexcept
{
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    const auto highestTerms = cosineCoefficient3 + r2 * cosineCoefficient4;
    const auto lowestTerms = 1.0 + r2 * cosineCoefficient1;
    const auto r6 = r4 * r2;
    const auto lowerTerms = lowestTerms + r4 * cosineCoefficient2;
    return lowerTerms + r6 * highestTerms;
}
} // namespace

float portableSine (float x) noexcept
{
    // Also NaN.
    if (! (x >= 0.0f && x < portableSineDomainEnd))
        return std::sin (x);

    if (x < tinyArgument)
        return x;

    const auto wide = static_cast<double> (x);
    const auto quadrant = nearestQuadrant (wide);
    // Exact for every quadrant of the domain but 3. There glibc built for FMA rounds the difference
    // alone, yet the float results never differ.
    const auto r = wide - quadrant * halfPi;
    const auto magnitude = (quadrant & 1) == 0 ? sineNearZero (r) : cosineNearZero (r);
    return static_cast<float> ((quadrant & 2) == 0 ? magnitude : -magnitude);
}
} // namespace vexmora::engine
