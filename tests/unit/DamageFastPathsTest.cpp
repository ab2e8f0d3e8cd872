/*
 * Runs the optimised damage functions and slow, literal versions of the same formulas on the same
 * inputs, and demands exactly equal results. The plain versions and the makers of inputs sit in
 * unnamed namespaces ahead of the tests that use them. Random inputs come from fixed seeds, so a
 * failure repeats on the next run. Because equality is exact, the order and grouping of the float
 * operations in the plain versions matter as much as the formulas do.
 */
#include <gtest/gtest.h>

#include "canvas/DamageModel.h"
#include "canvas/MarksFingerprint.h"
#include "patients/PatientMarks.h"
#include "unit/ReferenceNearestPixel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

/** The editor's faster ways of computing fields and fingerprints give exactly what the plain
    formulas give, on inputs that exercise their shortcuts. */
namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** The field as its definition reads: every live mark of the zone over its whole bounding square. */
std::vector<float> plainField (int width, int height, const std::vector<DamageMark>& marks, int zone)
{
    // Pixels that no mark's square touches keep this starting value. Fields are stored row by row,
    // so pixel (3, 2) of an image 60 wide is element 123.
    std::vector<float> field ((size_t) width * (size_t) height, 100000.0f);

    for (const auto& mark : marks)
    {
        const auto reach = mark.strength * mark.radius;
        // Written as negated comparisons so that NaN is skipped too; a test for "<= 0" would let
        // it through.
        if (mark.zone != zone || ! (mark.strength > 0.0f) || ! (reach > 0.0f))
            continue;

        const auto left = std::floor (mark.x - reach), right = std::ceil (mark.x + reach);
        const auto top = std::floor (mark.y - reach), bottom = std::ceil (mark.y + reach);
        // A NaN position makes the first comparison fail and is skipped here, as are squares
        // wholly off the image. A square partly outside stays: x = -20 with a reach of 30 spans
        // columns -50 to 10.
        if (! (left <= right && top <= bottom) || right < 0.0f || bottom < 0.0f || left > (float) width || top > (float) height)
            continue;

        // The edges are clamped as doubles before the cast, because an infinite radius gives
        // infinite edges and those have no int value.
        const auto firstColumn = (int) std::max (0.0, (double) left), lastColumn = (int) std::min ((double) right, width - 1.0);
        const auto firstRow = (int) std::max (0.0, (double) top), lastRow = (int) std::min ((double) bottom, height - 1.0);

        for (int py = firstRow; py <= lastRow; ++py)
            for (int px = firstColumn; px <= lastColumn; ++px)
            {
                const auto dx = (float) px - mark.x, dy = (float) py - mark.y;
                const auto angle = std::atan2 (dy, dx);
                const auto seed = (float) mark.seed;
                // The two waves keep the outline between 0.75 and 0.89 of the reach, so it fits
                // inside the square. With a reach of 20 it lies 15 to 17.8 pixels from the centre,
                // and the seed decides where it bulges.
                const auto outline = reach * (0.82f + 0.045f * std::sin (3.0f * angle + seed) + 0.025f * std::sin (7.0f * angle - 0.37f * seed));
                auto& value = field[(size_t) px + (size_t) py * (size_t) width];
                // Negative means inside the hole. At a reach of 20, a pixel 10 from the centre
                // gets a value from -7.8 to -5; where marks overlap, the lowest value wins.
                value = std::min (value, std::hypot (dx, dy) - outline);
            }
    }

    return field;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // Comparing bytes tells 0.0 from -0.0, which == does not. The sizes are compared first so that
    // memcmp stays within both vectors.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

/** Marks of every kind the shortcuts treat apart: stacks at one spot, crowded cuts, large and tiny
    holes, weakened ones, and values no tool makes. */
std::vector<DamageMark> variedMarks (juce::Random& random, int width, int height, bool withHugeHoles = true)
{
    std::vector<DamageMark> marks;
    const auto somewhere = [&] { return juce::Point<float> (random.nextFloat() * (float) width, random.nextFloat() * (float) height); };

    // Stacks with the seeds a held press gives (137 apart) and with any seeds at all.
    for (int stack = 0; stack < 6; ++stack)
    {
        const auto spot = somewhere();
        const auto radius = stack == 0 ? 27.0f : 4.0f + random.nextFloat() * 30.0f;
        // The count is drawn once per stack: up to 120 marks for the first three stacks, up to 40
        // for the others. Every fifth mark is at half strength, so a radius of 27 reaches 13.5.
        // Seeds of the first three stacks begin 1000 steps of 137 apart (31, 137031, 274031), too
        // far for them to overlap.
        for (int i = 0, count = 1 + random.nextInt (stack < 3 ? 120 : 40); i < count; ++i)
            marks.push_back ({ random.nextInt (2), spot.x, spot.y, radius, i % 5 == 0 ? 0.5f : 1.0f,
                               stack < 3 ? 31 + (i + stack * 1000) * 137 : random.nextInt() });
    }

    // Pairs of small marks about 3.6 pixels apart, closer than the 4.5 their narrowest outline
    // measures, so they overlap. The second is always in zone 0, so the pair meets in one field
    // when the first is there too.
    for (int i = 0; i < 60; ++i)
    {
        const auto spot = somewhere();
        marks.push_back ({ random.nextInt (2), spot.x, spot.y, 6.0f, 1.0f, i * 137 });
        marks.push_back ({ 0, spot.x + 3.0f, spot.y + 2.0f, 6.0f, 1.0f, i * 137 + 5 });
    }

    // This one lies left of the image yet reaches into it. The next four must leave no trace: a
    // NaN position, a NaN radius, a negative strength and a place far off the right edge.
    marks.push_back ({ 0, -20.0f, 10.0f, 30.0f, 1.0f, 3 });
    marks.push_back ({ 0, notANumber, 10.0f, 30.0f, 1.0f, 3 });
    marks.push_back ({ 0, 10.0f, 10.0f, notANumber, 1.0f, 3 });
    marks.push_back ({ 0, 10.0f, 10.0f, 30.0f, -1.0f, 3 });
    marks.push_back ({ 0, 1.0e30f, 10.0f, 30.0f, 1.0f, 3 });
    // The reach is 0.21, so the square is 3 by 3 pixels and only the pixel at the centre turns
    // negative.
    marks.push_back ({ 0, 10.0f, 10.0f, 0.3f, 0.7f, random.nextInt() });

    if (withHugeHoles)
    {
        for (const auto radius : { 96.0f, 300.0f })
        {
            const auto spot = somewhere();
            marks.push_back ({ 0, spot.x, spot.y, radius, 0.7f, random.nextInt() });
        }

        // Covers every pixel of any image used here. The outline is millions of pixels away, where
        // neighbouring floats are half a pixel or more apart, so rounding shows in each value.
        marks.push_back ({ 0, 10.0f, 10.0f, 1.0e7f, 1.0f, std::numeric_limits<int32_t>::max() });
    }

    return marks;
}
} // namespace

TEST (DamageFastPaths, FieldsEqualThePlainFormulaToTheLastBit)
{
    juce::Random random (4711);

    for (int round = 0; round < 12; ++round)
    {
        const auto width = 60 + random.nextInt (100), height = 40 + random.nextInt (100);
        auto marks = variedMarks (random, width, height);
        // In rounds 3, 7 and 11 an infinite radius drives the whole field of zone 0 to minus
        // infinity; the other rounds keep finite values there.
        if (round % 4 == 3)
            marks.push_back ({ 0, 30.0f, 30.0f, infinity, 1.0f, 9 });

        // Holes whose squares cover the image many times over, as thousands of presses leave them.
        if (round % 3 == 1)
            for (int i = 0; i < 250; ++i)
                marks.push_back ({ i % 2, random.nextFloat() * (float) width, random.nextFloat() * (float) height, 20.0f, 1.0f, i * 137 });

        for (int zone = 0; zone < 2; ++zone)
        {
            std::vector<float> field;
            vexmora::buildZoneField (field, width, height, marks, zone);
            EXPECT_TRUE (sameBits (field, plainField (width, height, marks, zone))) << "round " << round << ", zone " << zone;
        }
    }
}

TEST (DamageFastPaths, CarvingMarksOneByOneEqualsThePlainField)
{
    juce::Random random (815);
    const auto marks = variedMarks (random, 120, 90);

    // Carving only lowers values, so the field has to start from the same number as in plainField.
    // carveMarkIntoField is given no zone, which is why the loop picks out the marks of zone 1.
    std::vector<float> field (120 * 90, 100000.0f);
    for (const auto& mark : marks)
        if (mark.zone == 1)
            vexmora::carveMarkIntoField (field, 120, 90, mark);

    EXPECT_TRUE (sameBits (field, plainField (120, 90, marks, 1)));
}

namespace
{
/** The fingerprint's text as its definition reads. */
juce::String plainFingerprint (const juce::ValueTree& damageMarks)
{
    // Children of any type count, and a missing property is written as its default: a child with
    // only zone 1 and x 1.5 gives "1:1.5:0.0:0.0:1.0:0;".
    juce::String text;
    for (const auto& child : damageMarks)
        text << child.getProperty ("zone", 0).toString() << ":" << child.getProperty ("x", 0.0).toString() << ":"
             << child.getProperty ("y", 0.0).toString() << ":" << child.getProperty ("radius", 0.0).toString() << ":"
             << child.getProperty ("strength", 1.0).toString() << ":" << child.getProperty ("seed", 0).toString() << ";";
    return text;
}

juce::ValueTree marksTree (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree tree ("DamageMarks");
    for (const auto& child : children)
        tree.appendChild (child, nullptr);
    return tree;
}

juce::ValueTree markChild (juce::var zone, juce::var x, const char* type = "Mark")
{
    return juce::ValueTree (type).setProperty ("zone", zone, nullptr).setProperty ("x", x, nullptr);
}
} // namespace

TEST (DamageFastPaths, FingerprintsAreEqualExactlyWhenTheirTextsAre)
{
    const auto written = vexmora::marksToTree ({ { 2, 10.5f, 20.25f, 7.125f, 0.5f, 12345 }, { 5, 0.1f, 33.3f, 1.0e-3f, 1.0f, -7 } });
    // Properties read from XML come back as text, so this tree tests values that differ in type
    // from numbers set directly.
    const auto reread = juce::ValueTree::fromXml (*written.createXml());

    // Each tree is compared with all of them, so a new entry needs no expected result of its own.
    // The invalid tree and the empty one both have an empty text; "1.50" and 1.5 are the same
    // number but different texts, and so must differ.
    const juce::ValueTree trees[] = {
        juce::ValueTree(),
        marksTree ({}),
        written,
        written.createCopy(),
        reread,
        vexmora::marksToTree ({ { 2, 10.5f, 20.25f, 7.125f, 0.5f, 12345 } }),
        vexmora::marksToTree ({ { 2, 10.5f, 20.25f, 7.125f, 0.5f, 12346 } }),
        marksTree ({ markChild (1, 1.5), markChild (1, 1.5, "Other") }),
        marksTree ({ markChild (1, "1.5"), markChild ("1", 1.5, "Other") }),
        marksTree ({ markChild (1, "1.50"), markChild (1, 1.5) }),
        marksTree ({ markChild (true, 1.5), markChild (1, juce::int64 (1)) }),
        // Two children, or one whose texts hold the separators: the same text.
        marksTree ({ markChild (0, 0.0), markChild (0, 0.0) }),
        marksTree ({ markChild ("0:0.0:0.0:0.0:1.0:0;0", 0.0) }),
        marksTree ({ markChild ("0:0.0:0.0:0.0:1.0:0;0", "0.0") }),
    };

    for (size_t i = 0; i < std::size (trees); ++i)
    {
        const vexmora::MarksFingerprint a (trees[i]);
        EXPECT_EQ (a.toString(), plainFingerprint (trees[i])) << i;
        EXPECT_EQ (a.isEmpty(), plainFingerprint (trees[i]).isEmpty()) << i;

        // Starts at 0 rather than at i, so each tree also meets itself and each pair is tried in
        // both orders.
        for (size_t j = 0; j < std::size (trees); ++j)
        {
            const vexmora::MarksFingerprint b (trees[j]);
            const auto textsEqual = plainFingerprint (trees[i]) == plainFingerprint (trees[j]);
            EXPECT_EQ (a == b, textsEqual) << i << " against " << j;
            EXPECT_EQ (a != b, ! textsEqual) << i << " against " << j;
        }
    }
}

TEST (DamageFastPaths, TheStateWatchSeesEveryChangeThatCanTouchTheMarks)
{
    juce::ValueTree state ("PARAMETERS");
    state.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "emotion", nullptr), nullptr);
    state.appendChild (vexmora::marksToTree ({ { 1, 1.0f, 2.0f, 3.0f, 1.0f, 4 } }), nullptr);
    vexmora::StateMarksWatch watch (state);
    EXPECT_TRUE (watch.takeChange()) << "nothing is known at first";
    EXPECT_FALSE (watch.takeChange());

    // These are handles to nodes inside state, not copies, so the changes made through them below
    // happen in the watched tree.
    auto marks = state.getChildWithName ("DamageMarks");
    auto mark = marks.getChild (0);
    auto parameter = state.getChildWithName ("PARAM");

    // The cases run in order and build on each other. Adding a mark makes two, which the
    // reordering needs, and the removal leaves one. The added child of the state is the third,
    // index 2, which is then moved to the front and removed from there. Replacing the state comes
    // last because the handles above no longer belong to it afterwards.
    const struct
    {
        const char* change;
        std::function<void()> make;
        // Whether takeChange must report it. Any property of a mark counts, even "note", which the
        // fingerprint leaves out; properties of the marks' tree itself do not.
        bool seen;
    } cases[] = {
        { "a parameter value", [&] { parameter.setProperty ("value", 0.5, nullptr); }, false },
        { "a property of the state", [&] { state.setProperty ("activeSkin", "night_ward", nullptr); }, false },
        { "a property of the marks' tree", [&] { marks.setProperty ("brainWidth", 4, nullptr); }, false },
        { "a mark's value", [&] { mark.setProperty ("x", 9.0, nullptr); }, true },
        { "a mark's other property", [&] { mark.setProperty ("note", 1, nullptr); }, true },
        { "a mark added", [&] { marks.appendChild (juce::ValueTree ("Mark"), nullptr); }, true },
        { "marks reordered", [&] { marks.moveChild (0, 1, nullptr); }, true },
        { "a mark removed", [&] { marks.removeChild (0, nullptr); }, true },
        { "a child of the state added", [&] { state.appendChild (juce::ValueTree ("DamageMarks"), nullptr); }, true },
        { "children of the state reordered", [&] { state.moveChild (2, 0, nullptr); }, true },
        { "a child of the state removed", [&] { state.removeChild (0, nullptr); }, true },
        { "the whole state replaced", [&] { state = juce::ValueTree ("PARAMETERS"); }, true },
    };

    for (const auto& c : cases)
    {
        c.make();
        EXPECT_EQ (watch.takeChange(), c.seen) << c.change;
        // Asking again gives false, since taking a change clears it. This also leaves each case a
        // fresh start.
        EXPECT_FALSE (watch.takeChange()) << c.change;
    }
}

namespace
{
/** The zone's covered share as its definition reads, every radius scaled by the factor. */
float plainCoverage (const std::vector<juce::Point<int>>& pixels, const std::vector<DamageMark>& marks, int width, int height, float factor)
{
    size_t covered = 0;

    for (const auto& pixel : pixels)
    {
        // A pixel outside the image is never covered but still counts in the divisor: 50 covered
        // out of 200 listed gives 0.25, wherever the rest lie.
        if (! juce::isPositiveAndBelow (pixel.x, width) || ! juce::isPositiveAndBelow (pixel.y, height))
            continue;

        covered += std::any_of (marks.begin(), marks.end(), [&] (const DamageMark& mark)
        {
            // The factor is applied to the radius before the strength. Another grouping could
            // round differently and flip a pixel right on the outline.
            const auto reach = mark.strength * (factor * mark.radius);
            // The strength is checked on its own because a negative strength times a negative
            // factor would give a positive reach.
            if (! (mark.strength > 0.0f) || ! (reach > 0.0f))
                return false;

            const auto dx = (float) pixel.x - mark.x, dy = (float) pixel.y - mark.y;
            const auto distance = std::hypot (dx, dy);
            const auto angle = std::atan2 (dy, dx);
            const auto seed = (float) mark.seed;
            const auto outline = reach * (0.82f + 0.045f * std::sin (3.0f * angle + seed) + 0.025f * std::sin (7.0f * angle - 0.37f * seed));
            // The outline never exceeds 0.89 of the reach, so the first condition excludes no
            // covered pixel: at a reach of 20 it allows 18, the outline at most 17.8.
            return distance <= 0.9f * reach && outline - distance >= 0.0f;
        }) ? 1u : 0u;
    }

    return pixels.empty() ? 0.0f : (float) covered / (float) pixels.size();
}
} // namespace

TEST (DamageFastPaths, CoverageAtEveryFactorTheSearchAsksForEqualsThePlainFormula)
{
    juce::Random random (2718);
    juce::Image brain (juce::Image::ARGB, 110, 90, true);
    juce::Graphics (brain).fillEllipse (0.0f, 0.0f, 110.0f, 90.0f);
    const auto pixels = vexmora::buildZonePixels (brain)[0];
    // The marks fall in the top left 60 by 50 of the image and huge holes are left out, which
    // leaves room for partial coverage. Marks of both zones are used, as plainCoverage does not
    // look at the zone.
    const auto marks = variedMarks (random, 60, 50, false);

    std::vector<float> factorsAsked;
    for (const auto target : { 0.04f, 0.3f, 0.75f, 1.0f })
    {
        vexmora::ZoneCoverage coverage (pixels, marks, 110, 90);
        // The search is steered by the fast result, and each factor it asks for is checked on the
        // way.
        vexmora::fitRadiusFactor ([&] (float factor)
        {
            factorsAsked.push_back (factor);
            const auto fraction = coverage.fractionAt (factor);
            EXPECT_EQ (fraction, plainCoverage (pixels, marks, 110, 90, factor)) << "target " << target << ", factor " << factor;
            return fraction;
        }, target);
    }
    EXPECT_GE (factorsAsked.size(), 20u) << "the searches bisect";

    // Factors in any order, repeated, and beyond what the search asks for.
    vexmora::ZoneCoverage coverage (pixels, marks, 110, 90);
    std::vector<float> fractions;
    // One object answers all of these, so nothing it keeps from one factor may affect the next. At
    // 0 and -1 no reach is above zero, so the share is 0.
    for (const auto factor : { 2.0f, 0.5f, 0.5f, 8.0f, 0.0625f, 1.0f, 0.0f, 0.75f, 16.0f, 1.5f, -1.0f, 0.9f })
    {
        fractions.push_back (coverage.fractionAt (factor));
        EXPECT_EQ (fractions.back(), plainCoverage (pixels, marks, 110, 90, factor)) << factor;
    }
    // Together these two put the share at factor 0.5 strictly between 0 and 1, so the equalities
    // above did not merely compare empty or full zones.
    EXPECT_LT (fractions[1], fractions[0]);
    EXPECT_LT (fractions[4], fractions[1]) << "the factors span partial coverage";
}

TEST (DamageFastPaths, StrayMarksMoveToTheSamePixelAsAWalkOverTheZoneWouldFind)
{
    juce::Random random (99);

    // A brain with holes and islands, so that rows have gaps and zones have stray pixels.
    juce::Image brain (juce::Image::ARGB, 90, 70, true);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            if ((x - 45) * (x - 45) / 2 + (y - 35) * (y - 35) < 900 && (x % 7 != 3 || y % 5 == 0) && random.nextInt (20) != 0)
                brain.setPixelAt (x, y, juce::Colours::white);
    // A lone pixel outside the ellipse, whose columns run from 3 to 87 and rows from 6 to 64.
    brain.setPixelAt (2, 2, juce::Colours::white);

    auto zonePixels = vexmora::buildZonePixels (brain);
    auto shuffled = zonePixels;
    // In this copy zone 1 is listed backwards, so the search also meets a list whose rows do not
    // ascend.
    std::reverse (shuffled[1].begin(), shuffled[1].end());

    std::vector<DamageMark> marks;
    // Every third mark is spread over 400 pixels, x from -155 to 245, and the rest over 100, x
    // from -5 to 95. Every seventh has zone 9, which has no pixel list, and must stay where it is.
    for (int i = 0; i < 3000; ++i)
    {
        const auto spread = i % 3 == 0 ? 400.0f : 100.0f;
        marks.push_back ({ i % 7 == 6 ? 9 : i % 6, random.nextFloat() * spread - spread / 2 + 45.0f,
                           random.nextFloat() * spread - spread / 2 + 35.0f, 5.0f, 1.0f, i });
    }

    // Points halfway between pixels tie; far points tie over whole rows; some distances overflow.
    for (const auto& point : { juce::Point<float> (44.5f, 35.0f), { 44.5f, 35.5f }, { 0.5f, 0.5f }, { -1.0e6f, 35.0f }, { -1.0e12f, 35.0f },
                               { 45.0f, 1.0e7f }, { 1.0e19f, 1.0e19f }, { 3.0e38f, 0.0f }, { -1.0e30f, -1.0e30f },
                               { std::numeric_limits<float>::quiet_NaN(), 3.0f }, { std::numeric_limits<float>::infinity(), 3.0f } })
        for (int zone = 0; zone < 6; ++zone)
            marks.push_back ({ zone, point.x, point.y, 5.0f, 1.0f, -1 });

    for (const auto* lists : { &zonePixels, &shuffled })
    {
        auto moved = marks;
        vexmora::moveMarksOntoZones (moved, *lists, [&] (juce::Point<float> p) { return vexmora::isOpaquePixel (brain, p); });

        size_t movedCount = 0;
        for (size_t i = 0; i < marks.size(); ++i)
        {
            const auto& mark = marks[i];
            auto expected = juce::Point<float> (mark.x, mark.y);
            // A mark stays put if its zone is unknown, its zone has no pixels or it already lies
            // on an opaque pixel. Otherwise it goes to the listed pixel that the plain walk finds.
            if (juce::isPositiveAndBelow (mark.zone, 6) && ! (*lists)[(size_t) mark.zone].empty()
                && ! vexmora::isOpaquePixel (brain, expected))
                expected = damagetest::nearestListedPixel ((*lists)[(size_t) mark.zone], mark.x, mark.y).toFloat();

            // Bytes are compared because a NaN coordinate that stays put would not equal itself
            // under ==.
            const auto same = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; };
            if (! same (moved[i].x, expected.x) || ! same (moved[i].y, expected.y))
            {
                ADD_FAILURE() << "mark " << i << " at " << mark.x << ", " << mark.y << " went to " << moved[i].x << ", "
                              << moved[i].y << " instead of " << expected.x << ", " << expected.y;
                break;
            }
            movedCount += same (moved[i].x, mark.x) && same (moved[i].y, mark.y) ? 0u : 1u;
        }
        // Guards against a pass in which hardly any mark had to move.
        EXPECT_GT (movedCount, 1000u);
    }
}

TEST (DamageFastPaths, StrayMarksHalfwayBetweenTwoPixelsTakeTheFirstOfThem)
{
    juce::Image brain (juce::Image::ARGB, 40, 40, true);
    for (const auto& pixel : { juce::Point<int> (10, 2), { 10, 10 }, { 4, 30 }, { 8, 30 } })
        brain.setPixelAt (pixel.x, pixel.y, juce::Colours::white);

    // The first mark is 4 pixels from both (10, 2) and (10, 10), the second 2 pixels from both (4,
    // 30) and (8, 30). Only the order of the pixels can decide.
    std::vector<DamageMark> marks { { 0, 10.0f, 6.0f, 5.0f, 1.0f, 0 }, { 4, 6.0f, 30.0f, 5.0f, 1.0f, 0 } };
    vexmora::moveMarksOntoZones (marks, vexmora::buildZonePixels (brain), [&] (juce::Point<float> p) { return vexmora::isOpaquePixel (brain, p); });

    EXPECT_EQ (juce::Point<float> (marks[0].x, marks[0].y), juce::Point<float> (10.0f, 2.0f)) << "the row above comes first";
    EXPECT_EQ (juce::Point<float> (marks[1].x, marks[1].y), juce::Point<float> (4.0f, 30.0f)) << "the pixel on the left comes first";
}
