#include "patients/PatientMarks.h"

#include "input/ExactCompare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace vexmora
{
namespace
{
float axisScale (int current, int stored)
{
    return stored < 1 ? 1.0f : (float) current / (float) stored;
}

float squaredDistance (juce::Point<int> pixel, float x, float y)
{
    const auto dx = (float) pixel.x - x;
    const auto dy = (float) pixel.y - y;
    return dx * dx + dy * dy;
}

/** The nearest pixel by walking the whole list: the first of equally near ones wins. */
size_t nearestInList (const std::vector<juce::Point<int>>& pixels, float x, float y)
{
    size_t nearest = 0;
    auto nearestDistance = std::numeric_limits<float>::infinity();

    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const auto distance = squaredDistance (pixels[i], x, y);
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = i;
        }
    }

    return nearest;
}

/** A zone's pixel list in reading order, cut into rows, so that the nearest pixel is found by
    looking at the few rows near a point and at two pixels in each: the squared distance only
    grows away from the point along a row, and never falls below the row's own part. It gives
    the list walk's answer, ties included (the lowest index among the least distances). */
class PixelRows
{
public:
    explicit PixelRows (const std::vector<juce::Point<int>>& zonePixels) : pixels (zonePixels)
    {
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            if (i > 0 && ! inReadingOrder (pixels[i - 1], pixels[i]))
            {
                rows.clear();
                return;
            }

            if (rows.empty() || rows.back().y != pixels[i].y)
                rows.push_back ({ pixels[i].y, i, i });

            rows.back().end = i + 1;
        }
    }

    /** False when the list is not in reading order; then only the list walk can answer. */
    bool usable() const { return ! rows.empty(); }

    size_t nearest (float x, float y) const
    {
        // Every distance is then infinite or NaN, and the walk keeps the first pixel.
        if (! std::isfinite (x) || ! std::isfinite (y))
            return 0;

        Best best;
        auto below = (size_t) (std::lower_bound (rows.begin(), rows.end(), y, [] (const Row& row, float value)
                                                 { return (float) row.y < value; })
                               - rows.begin());
        auto above = below;

        // Rows in order of their own part of the distance, outwards from the point on both sides.
        for (;;)
        {
            const auto belowPart = below < rows.size() ? rowPart (rows[below], y) : infinity;
            const auto abovePart = above > 0 ? rowPart (rows[above - 1], y) : infinity;
            const auto part = std::min (belowPart, abovePart);

            if (part > best.distance || (below >= rows.size() && above == 0))
                return best.index;

            // Far from the brain both parts can be infinite; only a side with rows left is taken.
            if (below < rows.size() && (above == 0 || belowPart <= abovePart))
                offer (best, rows[below++], x, y);
            else
                offer (best, rows[--above], x, y);
        }
    }

private:
    struct Row
    {
        int y;
        size_t begin, end;
    };

    struct Best
    {
        float distance = infinity;
        size_t index = 0;
    };

    static constexpr float infinity = std::numeric_limits<float>::infinity();

    static bool inReadingOrder (juce::Point<int> a, juce::Point<int> b)
    {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    }

    static float rowPart (const Row& row, float y)
    {
        const auto dy = (float) row.y - y;
        return dy * dy;
    }

    /** Left of the point the distance falls towards it, right of it the distance grows, so the row's
        least distance lies on one of the two pixels around it; among equal ones the leftmost wins. */
    void offer (Best& best, const Row& row, float x, float y) const
    {
        const auto first = pixels.begin() + (std::ptrdiff_t) row.begin, last = pixels.begin() + (std::ptrdiff_t) row.end;
        const auto right = (size_t) (std::lower_bound (first, last, x, [] (juce::Point<int> p, float value)
                                                       { return (float) p.x < value; })
                                     - pixels.begin());

        auto index = right;
        auto distance = right < row.end ? squaredDistance (pixels[right], x, y) : infinity;

        if (right > row.begin)
        {
            const auto leftDistance = squaredDistance (pixels[right - 1], x, y);

            if (right == row.end || leftDistance <= distance)
            {
                distance = leftDistance;
                index = (size_t) (std::partition_point (first, pixels.begin() + (std::ptrdiff_t) right, [&] (juce::Point<int> p)
                                                        { return squaredDistance (p, x, y) > leftDistance; })
                                  - pixels.begin());
            }
        }

        if (distance < best.distance || (exactlyEqual (distance, best.distance) && index < best.index))
            best = { distance, index };
    }

    const std::vector<juce::Point<int>>& pixels;
    std::vector<Row> rows;
};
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
    std::array<std::unique_ptr<PixelRows>, zoneCount> rowsOfZone;

    for (auto& mark : marks)
    {
        if (! juce::isPositiveAndBelow (mark.zone, zoneCount))
            continue;

        const auto& pixels = zonePixels[(size_t) mark.zone];
        if (pixels.empty() || isBrainPixel ({ mark.x, mark.y }))
            continue;

        auto& rows = rowsOfZone[(size_t) mark.zone];
        if (rows == nullptr)
            rows = std::make_unique<PixelRows> (pixels);

        const auto target = pixels[rows->usable() ? rows->nearest (mark.x, mark.y) : nearestInList (pixels, mark.x, mark.y)];
        mark.x = (float) target.x;
        mark.y = (float) target.y;
    }
}
} // namespace vexmora
