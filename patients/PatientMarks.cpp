#include "patients/PatientMarks.h"

namespace vexmora
{
namespace
{
float axisScale (int current, int stored)
{
    return stored < 1 ? 1.0f : (float) current / (float) stored;
}

juce::Point<int> nearestPixel (const std::vector<juce::Point<int>>& pixels, float x, float y)
{
    auto nearest = pixels.front();
    auto nearestDistance = std::numeric_limits<float>::infinity();

    for (const auto& pixel : pixels)
    {
        const auto dx = (float) pixel.x - x;
        const auto dy = (float) pixel.y - y;
        const auto distance = dx * dx + dy * dy;

        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = pixel;
        }
    }

    return nearest;
}
} // namespace

MarkScale markScaleFor (int currentWidth, int currentHeight, int storedWidth, int storedHeight)
{
    MarkScale scale;
    scale.x = axisScale (currentWidth, storedWidth);
    scale.y = axisScale (currentHeight, storedHeight);
    scale.radius = (scale.x + scale.y) * 0.5f;
    return scale;
}

DamageMark scaledMark (const DamageMark& mark, const MarkScale& scale)
{
    auto scaled = mark;
    scaled.x = mark.x * scale.x;
    scaled.y = mark.y * scale.y;
    scaled.radius = mark.radius * scale.radius;
    return scaled;
}

void moveMarksOntoZones (std::vector<DamageMark>& marks, const ZonePixelLists& zonePixels,
                         const std::function<bool (juce::Point<float>)>& isBrainPixel)
{
    for (auto& mark : marks)
    {
        if (! juce::isPositiveAndBelow (mark.zone, zoneCount))
            continue;

        const auto& pixels = zonePixels[(size_t) mark.zone];
        if (pixels.empty() || isBrainPixel ({ mark.x, mark.y }))
            continue;

        const auto target = nearestPixel (pixels, mark.x, mark.y);
        mark.x = (float) target.x;
        mark.y = (float) target.y;
    }
}
} // namespace vexmora
