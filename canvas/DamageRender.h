#pragma once

#include <juce_graphics/juce_graphics.h>

#include "canvas/DamageMark.h"
#include "canvas/DamageModel.h"

#include <array>
#include <vector>

namespace vexmora
{
using ZoneFields = std::array<std::vector<float>, zoneCount>;

/** Everything the damaged-brain picture is made from. Fields are indexed x + y * width of the brain
    image; a field too small for the image counts as undamaged. */
struct DamageRenderInput
{
    const juce::Image& brain;
    const ZonePixelLists& zonePixels;
    const ZoneFields& zoneFields;
    std::array<float, zoneCount> zoneValues {};
    const std::vector<DamageMark>& marks;
    juce::Colour bloodColour;
};

/** Field values up to this distance outside a hole are drawn as its bloody rim. */
constexpr float rimWidth = 7.0f;

/** Droplets scattered around each mark. */
constexpr int dropletsPerMark = 16;

/** Alpha byte of a zone's rims: more damage, more opaque blood. */
juce::uint8 rimAlphaByte (float zoneValue);

/** The brain with holes cut, rims tinted and blood splattered around every mark; null without a brain.
    The picture always has an alpha channel, so holes stay see-through even over an opaque brain. */
juce::Image renderDamagedBrain (const DamageRenderInput& input);

/** The droplets of every live mark, seeded by the mark, drawn onto undamaged brain pixels of the cache. */
void splatterBlood (juce::Image& cache, const juce::Image& brain, const std::vector<DamageMark>& marks,
                    juce::Colour bloodColour);

/** A zone's share of destroyed pixels as the panel and the hover box show it, e.g. "12.3% deterioration". */
juce::String deteriorationText (float zoneValue);

/** Top-left corner (design units) of the hover box for a pointer at the given design point. */
juce::Point<float> hoverBoxOrigin (juce::Point<float> designPointer);
} // namespace vexmora
