#pragma once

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
