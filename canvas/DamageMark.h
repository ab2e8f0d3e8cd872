#pragma once

#include <cstddef>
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

namespace vexmora
{
/** Most marks taken from a patient file or a state (the rest are ignored) and most the tools make.
    Real use stays far below it: the shipped patients hold at most 80, scalpel cuts lie 4 pixels
    apart within a zone, so blackening the whole default brain (146,690 pixels) takes about 3,700,
    and a press held without a tool adds 600 a minute. At this count a patient of another brain
    size still loads, is rescaled and fitted within a quarter of a second.
    One of the limits on outside input, with the byte limits per kind of file. */
inline constexpr size_t markCap = 5000;
} // namespace vexmora

/** The active damage tool. */
enum class ToolKind : int
{
    none = 0,
    scalpel = 1,
    hammer = 2
};
