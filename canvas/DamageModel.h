#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include "canvas/DamageMark.h"
#include "canvas/SeedPhases.h"

#include <array>
#include <functional>
#include <limits>
#include <vector>

/** The damage marks model as plain functions: zones, hole shapes, per-zone fields, the damage
    measure, the fitting search and the marks' value-tree form. Everything is in brain-image pixels. */
namespace vexmora
{
inline constexpr int zoneCount = 6;

/** Field value of a pixel that no mark of the zone reaches. */
inline constexpr float unreachedFieldValue = 100000.0f;

using ZonePixelLists = std::array<std::vector<juce::Point<int>>, zoneCount>;

/** Zone 0..5 of a brain-normalised point (two columns by three rows with wavy borders). */
int zoneAt (float u, float v);

/** Every pixel of the brain image whose alpha is not 0, in reading order, listed under its zone. */
ZonePixelLists buildZonePixels (const juce::Image& brainImage);

/** True when the image's pixel nearest to the point (clamped into the image) is not fully transparent. */
bool isOpaquePixel (const juce::Image& image, juce::Point<float> point);

/** Distance from a hole's centre to its wobbly outline in the direction angle (radians). */
float holeOutline (float effectiveRadius, float angle, int32_t seed);

/** Lowers each field value inside the mark's bounding square to the pixel's distance beyond the
    mark's outline, when that is smaller. Marks without a positive effective radius leave it alone. */
void carveMarkIntoField (std::vector<float>& field, int width, int height, const DamageMark& mark);

/** Carves the listed marks into a field that is current and of the image's size, and says so; any other
    field is left untouched (it needs a rebuild). */
bool carveIntoCurrentField (std::vector<float>& field, bool fieldIsCurrent, int width, int height,
                            const std::vector<DamageMark>& marks, const std::vector<size_t>& markIndices);

/** Refills the field (width · height values) from the live marks of one zone. */
void buildZoneField (std::vector<float>& field, int width, int height, const std::vector<DamageMark>& marks, int zone);

/** Share of the zone's pixels whose field value is at most 0; 0 for a zone without pixels. */
float destroyedFraction (const std::vector<juce::Point<int>>& zonePixels, const std::vector<float>& field, int width);

/** The share of a zone's pixels covered by at least one of the marks (all taken as the zone's), with
    every radius scaled by a factor: a pixel is covered within 0.9 of a mark's reach and inside its
    outline. Meant for the fitting search, which asks for many factors: coverage only grows with the
    factor, so a pixel decided at one factor is not looked at again where the answer must be the same. */
class ZoneCoverage
{
public:
    ZoneCoverage (const std::vector<juce::Point<int>>& zonePixels, const std::vector<DamageMark>& marks, int width, int height);

    float fractionAt (float factor);

private:
    /** Marks alike but for their seed. */
    struct Stack
    {
        DamageMark shape;
        SeedPhases seeds;
    };

    enum : uint8_t { open, covered, settledOpen, outsideZone };

    size_t boxIndex (int x, int y) const { return (size_t) (x - left) + (size_t) (y - top) * boxWidth; }
    static bool rimCovers (float reach, float widestOutline, float dx, float dy, const SeedPhases& seeds);

    int width = 0, height = 0;
    size_t listedPixels = 0;
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1;
    size_t boxWidth = 0;
    std::vector<uint8_t> state;
    std::vector<float> coveredFrom, openUpTo;
    std::vector<size_t> zoneCells, listedCells;
    std::vector<Stack> stacks;
};

/** The radius factor that brings a zone's damage near the target, given the damage a factor yields. */
float fitRadiusFactor (const std::function<float (float)>& damageForFactor, float target);

/** The marks as a DamageMarks tree of Mark children, in order. */
juce::ValueTree marksToTree (const std::vector<DamageMark>& marks);

/** The first limits::mostMarks Mark children of a DamageMarks tree (other children skipped); missing values take defaults. */
std::vector<DamageMark> marksFromTree (const juce::ValueTree& damageMarks);
} // namespace vexmora
