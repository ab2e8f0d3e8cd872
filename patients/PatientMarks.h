#pragma once

#include "canvas/DamageModel.h"

#include <functional>
#include <vector>

/** Bringing marks loaded from a patient file onto the brain image that is shown now. */
namespace vexmora
{
struct MarkScale
{
    float x = 1.0f;
    float y = 1.0f;
    float radius = 1.0f;
};

/** Current size over stored size per axis (1 for a stored size below 1); the radius takes their mean. */
MarkScale markScaleFor (int currentWidth, int currentHeight, int storedWidth, int storedHeight);

DamageMark scaledMark (const DamageMark& mark, const MarkScale& scale);

/** Moves every mark of a zone 0..5 that is off the brain to its zone's nearest pixel (the first of
    equally near pixels in list order). Marks of zones without pixels or of other zone values stay. */
void moveMarksOntoZones (std::vector<DamageMark>& marks, const ZonePixelLists& zonePixels,
                         const std::function<bool (juce::Point<float>)>& isBrainPixel);
} // namespace vexmora
