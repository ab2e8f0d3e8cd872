/*
 * Paints the damaged brain as a new ARGB picture. renderDamagedBrain copies the brain, writes
 * transparent holes and bloody rims from the per-zone distance fields, and then scatters droplets
 * around the marks. That order matters: a droplet may only touch pixels still visible in the copy,
 * so the holes have to exist first. Pixels are overwritten rather than blended. The hover box's
 * text and position are worked out here too, without any image.
 */
#include "canvas/DamageRender.h"

#include "input/NumberReading.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace vexmora
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr juce::uint8 dropletAlpha = 242;

// Beyond this a coordinate cannot land on any image, and rounding it to int is no longer safe.
constexpr float largestUsableCoordinate = 1.0e9f;

juce::uint8 alphaByteAt (const juce::Image::BitmapData& data, int x, int y)
{
    const auto* pixel = data.getPixelPointer (x, y);

    switch (data.pixelFormat)
    {
        case juce::Image::ARGB:          return reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha();
        case juce::Image::SingleChannel: return *pixel;
        case juce::Image::RGB:
        case juce::Image::UnknownFormat:
        default:                         return 255;
    }
}

void setPixel (juce::Image::BitmapData& argbData, int x, int y, juce::PixelARGB premultipliedColour)
{
    *reinterpret_cast<juce::PixelARGB*> (argbData.getPixelPointer (x, y)) = premultipliedColour;
}

bool isInside (const juce::Image::BitmapData& data, int x, int y)
{
    return x >= 0 && y >= 0 && x < data.width && y < data.height;
}

// Image is a shared handle and convertedToFormat hands back the same image when the format already
// matches, so an ARGB brain needs createCopy or the holes would be cut into the source.
juce::Image argbCopyOf (const juce::Image& image)
{
    return image.getFormat() == juce::Image::ARGB ? image.createCopy()
                                                  : image.convertedToFormat (juce::Image::ARGB);
}

void cutHolesAndRims (juce::Image::BitmapData& cache, const DamageRenderInput& input)
{
    const auto pixelCount = (size_t) cache.width * (size_t) cache.height;
    const juce::PixelARGB transparent (0, 0, 0, 0);

    for (size_t zone = 0; zone < input.zonePixels.size(); ++zone)
    {
        const auto& field = input.zoneFields[zone];
        if (field.size() < pixelCount)
            continue;

        const auto rim = input.bloodColour.withAlpha (rimAlphaByte (input.zoneValues[zone])).getPixelARGB();

        for (const auto& point : input.zonePixels[zone])
        {
            if (! isInside (cache, point.x, point.y))
                continue;

            const auto distance = field[(size_t) point.x + (size_t) point.y * (size_t) cache.width];

            // Distance 0 is still hole and 7 still rim; 7.5 leaves the brain pixel as it was.
            if (distance <= 0.0f)
                setPixel (cache, point.x, point.y, transparent);
            else if (distance <= rimWidth)
                setPixel (cache, point.x, point.y, rim);
        }
    }
}

// Rims and earlier droplets have alpha above 0 and so count as undamaged; only holes and the
// brain's own transparent pixels refuse blood.
bool isUndamagedBrain (const juce::Image::BitmapData& cache, const juce::Image::BitmapData& brain, int x, int y)
{
    return alphaByteAt (brain, x, y) != 0 && alphaByteAt (cache, x, y) != 0;
}

void drawDroplet (juce::Image::BitmapData& cache, const juce::Image::BitmapData& brain, int centreX, int centreY,
                  int radius, juce::PixelARGB colour)
{
    const auto radiusSquared = (juce::int64) radius * radius;
    // Offsets are cut to the cache before looping, so a huge radius costs no more than one pass
    // over the image: a centre at column 3 with radius 8 starts at -3, not -8.
    const auto firstRow = juce::jmax (-radius, -centreY), lastRow = juce::jmin (radius, cache.height - 1 - centreY);
    const auto firstColumn = juce::jmax (-radius, -centreX), lastColumn = juce::jmin (radius, cache.width - 1 - centreX);

    for (int dy = firstRow; dy <= lastRow; ++dy)
        for (int dx = firstColumn; dx <= lastColumn; ++dx)
            if ((juce::int64) dx * dx + (juce::int64) dy * dy <= radiusSquared
                && isUndamagedBrain (cache, brain, centreX + dx, centreY + dy))
                setPixel (cache, centreX + dx, centreY + dy, colour);
}

void splatterMark (juce::Image::BitmapData& cache, const juce::Image::BitmapData& brain, const DamageMark& mark,
                   juce::PixelARGB colour)
{
    // The same seed repeats the same number sequence, so droplets stay put between renders of the
    // same damage. The order of the draws is part of that: angle, distance, then a radius only for
    // droplets that land.
    juce::Random random ((juce::int64) mark.seed);
    const auto reach = mark.strength * mark.radius;

    for (int droplet = 0; droplet < dropletsPerMark; ++droplet)
    {
        const auto angle = random.nextFloat() * twoPi;
        const auto distance = reach * (random.nextFloat() * 0.8f + 1.0f);
        const auto x = std::cos (angle) * distance + mark.x;
        const auto y = std::sin (angle) * distance + mark.y;

        // Written as a negated test so that NaN, which is not less than anything, is skipped too.
        if (! (std::abs (x) < largestUsableCoordinate && std::abs (y) < largestUsableCoordinate))
            continue;

        const auto centreX = juce::roundToInt (x), centreY = juce::roundToInt (y);
        if (! isInside (cache, centreX, centreY) || ! isUndamagedBrain (cache, brain, centreX, centreY))
            continue;

        // nextInt needs a positive bound and yields 0 up to bound - 1, hence the lower limit 1 and
        // the added 1: a reach of 40 gives bound 8 and radii 1 to 8.
        const auto radius = random.nextInt (truncateClamped (reach / 5.0f, 1, 2000000000)) + 1;
        drawDroplet (cache, brain, centreX, centreY, radius, colour);
    }
}
} // namespace

juce::uint8 rimAlphaByte (float zoneValue)
{
    // 0 gives 0.55 and byte 140, 0.2 gives 0.75 and byte 191; from 0.45 on the rim is fully
    // opaque.
    const auto alpha = juce::jmin (1.0f, juce::jmax (0.55f, zoneValue + 0.55f));
    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

juce::Image renderDamagedBrain (const DamageRenderInput& input)
{
    if (input.brain.isNull())
        return {};

    auto cache = argbCopyOf (input.brain);
    {
        juce::Image::BitmapData cacheData (cache, juce::Image::BitmapData::readWrite);
        cutHolesAndRims (cacheData, input);
    }
    splatterBlood (cache, input.brain, input.marks, input.bloodColour);
    return cache;
}

void splatterBlood (juce::Image& cache, const juce::Image& brain, const std::vector<DamageMark>& marks,
                    juce::Colour bloodColour)
{
    // Droplets are written as ARGB pixels and the brain is read at cache coordinates, so format
    // and bounds must fit before any access.
    if (cache.isNull() || cache.getFormat() != juce::Image::ARGB || brain.getBounds() != cache.getBounds())
        return;

    juce::Image::BitmapData cacheData (cache, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData brainData (brain, juce::Image::BitmapData::readOnly);
    const auto colour = bloodColour.withAlpha (dropletAlpha).getPixelARGB();

    for (const auto& mark : marks)
        if (mark.strength > 0.0f)
            splatterMark (cacheData, brainData, mark, colour);
}

juce::String deteriorationText (float zoneValue)
{
    // Six significant digits, as a default-formatted stream prints a double: 12.3, 50, 100.
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << (double) (zoneValue * 100.0f);
    return juce::String (stream.str()) + "% deterioration";
}

juce::Point<float> hoverBoxOrigin (juce::Point<float> designPointer)
{
    // The box sits 18 units right of and below the pointer until the limits hold it: a pointer at
    // (1300, 400) gives (1250, 418).
    return { juce::jlimit (10.0f, 1250.0f, designPointer.x + 18.0f),
             juce::jlimit (10.0f, 790.0f, designPointer.y + 18.0f) };
}
} // namespace vexmora
