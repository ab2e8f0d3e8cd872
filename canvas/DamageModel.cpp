#include "canvas/DamageModel.h"

#include "engine/StateNames.h"
#include "input/ExactCompare.h"
#include "input/InputLimits.h"
#include "input/NumberReading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace vexmora
{
namespace
{
const juce::Identifier damageMarksType { stateNames::damageMarks };
const juce::Identifier markType { stateNames::mark };
const juce::Identifier zoneProperty { stateNames::markProperty::zone };
const juce::Identifier xProperty { stateNames::markProperty::x };
const juce::Identifier yProperty { stateNames::markProperty::y };
const juce::Identifier radiusProperty { stateNames::markProperty::radius };
const juce::Identifier strengthProperty { stateNames::markProperty::strength };
const juce::Identifier seedProperty { stateNames::markProperty::seed };

// An outline lies between 0.75 and 0.89 of the effective radius from the centre; these bounds are a little wider.
constexpr float outlineBound = 0.9f;
constexpr float outlineCore = 0.749f;

/** First and last pixel, inside 0..size-1, of the square reaching `reach` around `centre`.
    False when the square misses the image or the numbers are not finite enough to place it. */
bool boundingSpan (float centre, float reach, int size, int& first, int& last)
{
    const auto low = std::floor (centre - reach);
    const auto high = std::ceil (centre + reach);
    const auto lastIndex = (float) (size - 1);

    if (! (low <= high) || high < 0.0f || low > lastIndex)
        return false;

    first = truncateClamped (low, 0, size - 1);
    last = truncateClamped (high, 0, size - 1);
    return true;
}

struct MarkSquare
{
    float reach = 0.0f;
    int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
};

/** The mark's effective radius and its bounding square clipped to the image; false for a mark that makes no hole. */
bool markSquare (const DamageMark& mark, int width, int height, MarkSquare& square)
{
    if (! (mark.strength > 0.0f))
        return false;

    square.reach = mark.strength * mark.radius;

    return square.reach > 0.0f
        && boundingSpan (mark.x, square.reach, width, square.firstColumn, square.lastColumn)
        && boundingSpan (mark.y, square.reach, height, square.firstRow, square.lastRow);
}

float firstWave (float angle, float seedValue)
{
    return 0.82f + 0.045f * std::sin (3.0f * angle + seedValue);
}

float withSecondWave (float firstWaveValue, float angle, float seedValue)
{
    return firstWaveValue + 0.025f * std::sin (7.0f * angle - 0.37f * seedValue);
}

// The outline factor with both waves at their crest, rounded as the outline itself rounds: no
// outline lies beyond its hole's reach times this.
constexpr float crestOutlineFactor = (0.82f + 0.045f * 1.0f) + 0.025f * 1.0f;

/** Lowers field values to the pixels' distances beyond the outlines of holes that share a centre
    and a bounding square (a press held still stacks many there), computing each pixel's distance
    and angle once for all of them. Holes that cannot lower a value are passed over, which leaves
    every value as taking the minimum over all of them gives. So are holes that cannot come below a
    pixel's ceiling, when one is given: a value no other hole lets the pixel's final value exceed. */
void carveHoles (std::vector<float>& field, int width, juce::Point<float> centre, const MarkSquare& square,
                 const SeedPhases& seeds, const std::vector<double>* ceilings = nullptr)
{
    const auto crestOutline = square.reach * crestOutlineFactor;
    const auto crestOutlineWide = (double) crestOutline;

    for (int py = square.firstRow; py <= square.lastRow; ++py)
    {
        auto* row = field.data() + (size_t) py * (size_t) width;
        const auto dy = (float) py - centre.y;
        const auto dySquared = (double) dy * (double) dy;

        for (int px = square.firstColumn; px <= square.lastColumn; ++px)
        {
            auto& value = row[px];
            const auto dx = (float) px - centre.x;

            // Beyond value + crest outline from the centre no hole can lower the value; the squared
            // distance decides that without a square root, with a margin far above its rounding.
            const auto distanceSquared = (double) dx * (double) dx + dySquared;
            const auto distanceThatCannotLower = (double) value + crestOutlineWide;
            if (distanceThatCannotLower <= 0.0
                || distanceSquared > distanceThatCannotLower * distanceThatCannotLower * 1.00001)
                continue;

            if (ceilings != nullptr)
            {
                const auto distanceAboveCeiling = (*ceilings)[(size_t) py * (size_t) width + (size_t) px] + crestOutlineWide;
                if (distanceAboveCeiling < 0.0 || distanceSquared > distanceAboveCeiling * distanceAboveCeiling * 1.00001)
                    continue;
            }

            const auto distance = std::hypot (dx, dy);
            if (distance - crestOutline >= value)
                continue;

            const auto angle = std::atan2 (dy, dx);

            // A hole lowers the value only where its outline lies beyond distance - value.
            seeds.walk (angle, square.reach, (double) distance - (double) value, [&] (int32_t seed)
            {
                const auto seedValue = (float) seed;
                const auto first = firstWave (angle, seedValue);

                // The second wave adds at most 0.025 to the factor.
                if (distance - square.reach * (first + 0.025f) < value)
                    value = std::min (value, distance - square.reach * withSecondWave (first, angle, seedValue));

                return (double) distance - (double) value;
            });
        }
    }
}

/** For pixels near the holes' centres, a value their field value cannot exceed: a hole's value at a
    pixel of its square is at most the distance less three quarters of its reach, with margins far
    above rounding. Only pixels near a centre are looked at, where such a bound is tight. */
std::vector<double> fieldCeilings (int width, int height, const std::vector<std::pair<juce::Point<float>, MarkSquare>>& holes)
{
    constexpr int nearCentre = 10;
    std::vector<double> ceilings ((size_t) width * (size_t) height, std::numeric_limits<double>::infinity());

    for (const auto& [centre, square] : holes)
    {
        const auto leastShare = 0.7489 * (double) square.reach;
        const auto middleColumn = truncateClamped (centre.x, square.firstColumn, square.lastColumn);
        const auto middleRow = truncateClamped (centre.y, square.firstRow, square.lastRow);

        for (int py = std::max (square.firstRow, middleRow - nearCentre); py <= std::min (square.lastRow, middleRow + nearCentre); ++py)
        {
            auto* row = ceilings.data() + (size_t) py * (size_t) width;
            const auto dy = (double) ((float) py - centre.y);

            for (int px = std::max (square.firstColumn, middleColumn - nearCentre);
                 px <= std::min (square.lastColumn, middleColumn + nearCentre); ++px)
            {
                const auto dx = (double) ((float) px - centre.x);
                row[px] = std::min (row[px], std::sqrt (dx * dx + dy * dy) * (1.0 + 2.0e-6) - leastShare);
            }
        }
    }

    return ceilings;
}

bool fieldFits (const std::vector<float>& field, int width, int height)
{
    return width > 0 && height > 0 && field.size() >= (size_t) width * (size_t) height;
}

int nearestPixelIndex (float coordinate, int size)
{
    if (! (coordinate > 0.0f))
        return 0;

    if (coordinate >= (float) (size - 1))
        return size - 1;

    return juce::roundToInt (coordinate);
}

int32_t readIntProperty (const juce::ValueTree& tree, const juce::Identifier& name, int defaultValue)
{
    return readInt (tree.getProperty (name, defaultValue), defaultValue);
}

float readFloatProperty (const juce::ValueTree& tree, const juce::Identifier& name, double defaultValue)
{
    return markNumberFrom (readDouble (tree.getProperty (name, defaultValue)));
}
} // namespace

int zoneAt (float u, float v)
{
    constexpr float pi = 3.1415927f;
    constexpr float twoPi = 6.2831855f;

    const int column = u >= 0.5f + 0.045f * std::sin (pi * v) ? 1 : 0;

    int row = 2;
    if (v < 0.3333f + 0.035f * std::sin (twoPi * u))
        row = 0;
    else if (v < 0.6667f + 0.035f * std::sin (twoPi * u + 2.1991148f))
        row = 1;

    return 2 * row + column;
}

ZonePixelLists buildZonePixels (const juce::Image& brainImage)
{
    ZonePixelLists lists;

    if (! brainImage.isValid())
        return lists;

    const juce::Image::BitmapData pixels (brainImage, juce::Image::BitmapData::readOnly);
    const auto width = (float) pixels.width;
    const auto height = (float) pixels.height;

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
                lists[(size_t) zoneAt ((float) x / width, (float) y / height)].push_back ({ x, y });

    return lists;
}

bool isOpaquePixel (const juce::Image& image, juce::Point<float> point)
{
    if (! image.isValid())
        return false;

    const auto x = nearestPixelIndex (point.x, image.getWidth());
    const auto y = nearestPixelIndex (point.y, image.getHeight());
    return image.getPixelAt (x, y).getAlpha() != 0;
}

float holeOutline (float effectiveRadius, float angle, int32_t seed)
{
    const auto seedValue = (float) seed;
    return effectiveRadius * withSecondWave (firstWave (angle, seedValue), angle, seedValue);
}

void carveMarkIntoField (std::vector<float>& field, int width, int height, const DamageMark& mark)
{
    MarkSquare square;
    if (fieldFits (field, width, height) && markSquare (mark, width, height, square))
    {
        SeedPhases seed;
        seed.add (mark.seed);
        carveHoles (field, width, { mark.x, mark.y }, square, seed);
    }
}

bool carveIntoCurrentField (std::vector<float>& field, bool fieldIsCurrent, int width, int height,
                            const std::vector<DamageMark>& marks, const std::vector<size_t>& markIndices)
{
    if (! fieldIsCurrent || width <= 0 || height <= 0 || field.size() != (size_t) width * (size_t) height)
        return false;

    for (const auto index : markIndices)
        if (index < marks.size())
            carveMarkIntoField (field, width, height, marks[index]);

    return true;
}

void buildZoneField (std::vector<float>& field, int width, int height, const std::vector<DamageMark>& marks, int zone)
{
    field.assign ((size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height), unreachedFieldValue);

    if (! fieldFits (field, width, height))
        return;

    struct Hole
    {
        MarkSquare square;
        float x, y;
        int32_t seed;
    };

    std::vector<Hole> holes;
    for (const auto& mark : marks)
    {
        Hole hole { {}, mark.x, mark.y, mark.seed };
        if (mark.zone == zone && markSquare (mark, width, height, hole.square))
            holes.push_back (hole);
    }

    // A value is the least over the holes, whatever their order. Larger holes first leave values that
    // let more of the smaller ones be passed over; holes alike but for their seed come together.
    std::sort (holes.begin(), holes.end(), [] (const Hole& a, const Hole& b)
    {
        return std::tie (b.square.reach, a.x, a.y) < std::tie (a.square.reach, b.x, b.y);
    });

    std::vector<std::pair<juce::Point<float>, MarkSquare>> shapes;
    std::vector<SeedPhases> seedsOfShape;

    for (size_t first = 0; first < holes.size();)
    {
        const auto& hole = holes[first];
        shapes.push_back ({ { hole.x, hole.y }, hole.square });
        seedsOfShape.emplace_back();

        auto next = first;
        for (; next < holes.size() && exactlyEqual (holes[next].square.reach, hole.square.reach)
               && exactlyEqual (holes[next].x, hole.x) && exactlyEqual (holes[next].y, hole.y); ++next)
            seedsOfShape.back().add (holes[next].seed);

        seedsOfShape.back().prepare();
        first = next;
    }

    // Where many holes overlap, most cannot be the nearest outline; ceilings let them be passed over.
    // They cost a pass of their own, which pays only when the squares cover the image many times.
    double squarePixels = 0.0;
    for (const auto& shape : shapes)
        squarePixels += (double) (shape.second.lastColumn - shape.second.firstColumn + 1)
                      * (double) (shape.second.lastRow - shape.second.firstRow + 1);

    std::vector<double> ceilings;
    if (squarePixels > 8.0 * (double) width * (double) height)
        ceilings = fieldCeilings (width, height, shapes);

    for (size_t i = 0; i < shapes.size(); ++i)
        carveHoles (field, width, shapes[i].first, shapes[i].second, seedsOfShape[i], ceilings.empty() ? nullptr : &ceilings);
}

float destroyedFraction (const std::vector<juce::Point<int>>& zonePixels, const std::vector<float>& field, int width)
{
    if (zonePixels.empty())
        return 0.0f;

    size_t destroyed = 0;

    for (const auto& pixel : zonePixels)
    {
        const auto index = (int64_t) pixel.x + (int64_t) pixel.y * (int64_t) width;
        if (index >= 0 && index < (int64_t) field.size() && field[(size_t) index] <= 0.0f)
            ++destroyed;
    }

    return (float) destroyed / (float) zonePixels.size();
}

ZoneCoverage::ZoneCoverage (const std::vector<juce::Point<int>>& zonePixels, const std::vector<DamageMark>& marks,
                            int imageWidth, int imageHeight)
    : width (imageWidth), height (imageHeight), listedPixels (zonePixels.size())
{
    if (zonePixels.empty() || width <= 0 || height <= 0)
        return;

    // Only the zone's pixels need deciding, so the work stays inside the zone's bounding box.
    const auto inImage = [&] (juce::Point<int> p) { return juce::isPositiveAndBelow (p.x, width) && juce::isPositiveAndBelow (p.y, height); };

    for (const auto& pixel : zonePixels)
    {
        if (inImage (pixel))
        {
            left = std::min (left, pixel.x);
            right = std::max (right, pixel.x);
            top = std::min (top, pixel.y);
            bottom = std::max (bottom, pixel.y);
        }
    }

    if (right < 0)
        return;

    boxWidth = (size_t) (right - left + 1);
    const auto cells = boxWidth * (size_t) (bottom - top + 1);
    state.assign (cells, outsideZone);
    coveredFrom.assign (cells, std::numeric_limits<float>::infinity());
    openUpTo.assign (cells, 0.0f);

    for (const auto& pixel : zonePixels)
    {
        if (inImage (pixel))
        {
            const auto cell = boxIndex (pixel.x, pixel.y);
            listedCells.push_back (cell);

            if (state[cell] == outsideZone)
            {
                state[cell] = open;
                zoneCells.push_back (cell);
            }
        }
    }

    // A mark with a NaN in its shape covers nothing at any factor (and could not be sorted).
    for (const auto& mark : marks)
        if (mark.strength > 0.0f && ! std::isnan (mark.x) && ! std::isnan (mark.y) && ! std::isnan (mark.radius))
            stacks.push_back ({ mark, {} });

    // Marks alike but for their seed scale alike, so they are looked at together.
    std::sort (stacks.begin(), stacks.end(), [] (const Stack& a, const Stack& b)
    {
        return std::tie (a.shape.x, a.shape.y, a.shape.radius, a.shape.strength)
             < std::tie (b.shape.x, b.shape.y, b.shape.radius, b.shape.strength);
    });

    std::vector<Stack> merged;
    for (auto& stack : stacks)
    {
        const auto& shape = stack.shape;
        const auto& last = merged.empty() ? shape : merged.back().shape;
        if (merged.empty() || ! exactlyEqual (last.x, shape.x) || ! exactlyEqual (last.y, shape.y)
            || ! exactlyEqual (last.radius, shape.radius) || ! exactlyEqual (last.strength, shape.strength))
            merged.push_back (std::move (stack));

        merged.back().seeds.add (shape.seed);
    }

    for (auto& stack : merged)
        stack.seeds.prepare();

    stacks = std::move (merged);
}

float ZoneCoverage::fractionAt (float factor)
{
    if (listedPixels == 0 || listedCells.empty())
        return 0.0f;

    // Coverage only grows with the factor: pixels covered at a smaller factor, or left open at a
    // larger one, are decided already.
    size_t stillOpen = 0;
    for (const auto cell : zoneCells)
    {
        state[cell] = factor >= coveredFrom[cell] ? covered : (factor <= openUpTo[cell] ? settledOpen : open);
        stillOpen += state[cell] == open ? 1u : 0u;
    }

    // First every mark's core, which needs no trigonometry, then the rims of what is still open.
    for (const auto coresOnly : { true, false })
    {
        for (const auto& stack : stacks)
        {
            auto mark = stack.shape;
            mark.radius = factor * stack.shape.radius;

            MarkSquare square;
            if (stillOpen == 0 || ! markSquare (mark, width, height, square))
                continue;

            const auto firstColumn = std::max (square.firstColumn, left), lastColumn = std::min (square.lastColumn, right);
            const auto firstRow = std::max (square.firstRow, top), lastRow = std::min (square.lastRow, bottom);

            // Squared distances in double cannot overflow; the bounds keep a margin far above the
            // rounding, so near the rim the outline test itself decides.
            const auto widestOutline = outlineBound * square.reach;
            const auto surelyInsideSquared = juce::square ((double) (outlineCore * square.reach));
            const auto beyondOutlineSquared = juce::square ((double) widestOutline) * 1.0001;
            const auto reachedSquared = coresOnly ? surelyInsideSquared : beyondOutlineSquared;

            for (int py = firstRow; py <= lastRow; ++py)
            {
                const auto dy = (float) py - mark.y;
                const auto dySquared = juce::square ((double) dy);
                if (dySquared > reachedSquared)
                    continue;

                // Columns further out than the reached disc, less a pixel for rounding, are skipped.
                const auto halfChord = std::sqrt (reachedSquared - dySquared) + 1.0;
                const auto fromColumn = truncateClamped ((double) mark.x - halfChord, firstColumn, lastColumn);
                const auto toColumn = truncateClamped ((double) mark.x + halfChord + 1.0, firstColumn, lastColumn);

                for (int px = fromColumn; px <= toColumn; ++px)
                {
                    auto& cellState = state[boxIndex (px, py)];
                    if (cellState != open)
                        continue;

                    const auto dx = (float) px - mark.x;
                    const auto distanceSquared = juce::square ((double) dx) + dySquared;
                    const auto inCore = distanceSquared <= surelyInsideSquared;

                    if (coresOnly ? ! inCore : distanceSquared > beyondOutlineSquared)
                        continue;

                    if (! inCore && ! rimCovers (square.reach, widestOutline, dx, dy, stack.seeds))
                        continue;

                    cellState = covered;
                    --stillOpen;
                }
            }
        }
    }

    for (const auto cell : zoneCells)
    {
        if (state[cell] == covered)
            coveredFrom[cell] = std::min (coveredFrom[cell], factor);
        else
            openUpTo[cell] = std::max (openUpTo[cell], factor);
    }

    size_t coveredCount = 0;
    for (const auto cell : listedCells)
        coveredCount += state[cell] == covered ? 1u : 0u;

    return (float) coveredCount / (float) listedPixels;
}

bool ZoneCoverage::rimCovers (float reach, float widestOutline, float dx, float dy, const SeedPhases& seeds)
{
    const auto distance = std::hypot (dx, dy);
    if (! (distance <= widestOutline))
        return false;

    const auto angle = std::atan2 (dy, dx);
    const auto justShort = (double) distance * (1.0 - 1.0e-9);
    auto covers = false;

    seeds.walk (angle, reach, justShort, [&] (int32_t seed)
    {
        const auto seedValue = (float) seed;
        const auto first = firstWave (angle, seedValue);

        // The second wave adds at most 0.025 to the factor.
        covers = reach * (first + 0.025f) - distance >= 0.0f
              && reach * withSecondWave (first, angle, seedValue) - distance >= 0.0f;

        return covers ? std::numeric_limits<double>::infinity() : justShort;
    });

    return covers;
}

float fitRadiusFactor (const std::function<float (float)>& damageForFactor, float target)
{
    constexpr float tolerance = 0.005f;
    constexpr int bisectionRounds = 8;

    auto low = 1.0f;
    auto damage = damageForFactor (low);

    if (damage > target)
    {
        low = 0.0625f;
        damage = damageForFactor (low);
    }

    auto high = 1.0f;
    while (damage < target && high < 16.0f)
    {
        high *= 2.0f;
        damage = damageForFactor (high);
    }

    if (damage < target)
    {
        if (exactlyEqual (low, 1.0f))
            return high;

        if (! (target >= damageForFactor (low)))
            return low;
    }

    for (int round = 0; round < bisectionRounds; ++round)
    {
        const auto middle = (low + high) * 0.5f;
        const auto damageInMiddle = damageForFactor (middle);

        if (std::abs (damageInMiddle - target) <= tolerance)
            return middle;

        if (damageInMiddle < target)
            low = middle;
        else
            high = middle;
    }

    return high;
}

juce::ValueTree marksToTree (const std::vector<DamageMark>& marks)
{
    juce::ValueTree tree (damageMarksType);

    for (const auto& mark : marks)
    {
        juce::ValueTree child (markType);
        child.setProperty (zoneProperty, (int) mark.zone, nullptr);
        child.setProperty (xProperty, (double) mark.x, nullptr);
        child.setProperty (yProperty, (double) mark.y, nullptr);
        child.setProperty (radiusProperty, (double) mark.radius, nullptr);
        child.setProperty (strengthProperty, (double) mark.strength, nullptr);
        child.setProperty (seedProperty, (int) mark.seed, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

std::vector<DamageMark> marksFromTree (const juce::ValueTree& damageMarks)
{
    std::vector<DamageMark> marks;

    for (const auto& child : damageMarks)
    {
        if (marks.size() == limits::mostMarks)
            break;

        if (! child.getType().toString().equalsIgnoreCase (markType.toString()))
            continue;

        DamageMark mark;
        mark.zone = readIntProperty (child, zoneProperty, 0);
        mark.x = readFloatProperty (child, xProperty, 0.0);
        mark.y = readFloatProperty (child, yProperty, 0.0);
        mark.radius = readFloatProperty (child, radiusProperty, 0.0);
        mark.strength = readFloatProperty (child, strengthProperty, 1.0);
        mark.seed = readIntProperty (child, seedProperty, 0);
        marks.push_back (mark);
    }

    return marks;
}
} // namespace vexmora
