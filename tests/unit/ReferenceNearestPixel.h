#pragma once

#include <juce_graphics/juce_graphics.h>

#include <limits>
#include <vector>

namespace damagetest
{
/** The pixel of the list nearest to the point as its definition reads: the first of the least
    single-precision squared distances, found by walking the whole list. */
inline juce::Point<int> nearestListedPixel (const std::vector<juce::Point<int>>& pixels, float x, float y)
{
    auto nearest = pixels.front();
    auto nearestDistance = std::numeric_limits<float>::infinity();

    for (const auto& pixel : pixels)
    {
        const auto dx = (float) pixel.x - x, dy = (float) pixel.y - y;
        if (dx * dx + dy * dy < nearestDistance)
        {
            nearestDistance = dx * dx + dy * dy;
            nearest = pixel;
        }
    }

    return nearest;
}
} // namespace damagetest
