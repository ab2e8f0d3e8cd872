/*
 * Checks the plain rules behind the damage tools and the press routing: hammer holes, scalpel
 * cuts, healing, mark seeds, and the mapping of design coordinates to brain pixels, tool icons and
 * press targets. The tool functions work in place on a std::vector of DamageMark that each test
 * owns, so the order and size of that vector are part of what is checked. Striking, cutting and
 * healing edit or extend the list, and a new mark's seed depends on how many marks came before it.
 * The hit tests keep no state and are checked with tables of boundary points.
 */
#include <gtest/gtest.h>

#include "canvas/ToolRules.h"
#include "input/ExactCompare.h"

#include <limits>

using namespace vexmora::tools;

namespace
{
// Builds a mark with seed 0 and full strength unless told otherwise. Marks appended by the tools
// get a computed seed instead.
DamageMark hole (int zone, float x, float y, float radius, float strength = 1.0f)
{
    return { zone, x, y, radius, strength, 0 };
}

juce::Image opaqueImage (int width, int height)
{
    // The last argument zeroes the pixels, which would leave the image fully transparent. The
    // white fill is needed because the scalpel cuts nothing on transparent pixels.
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::white);
    return image;
}
} // namespace

TEST (ToolsRules, HammerGrowsTheNearestLiveHoleOfItsZoneOrPunchesANewOne)
{
    struct Case
    {
        const char* name;
        DamageMark existing;
        juce::Point<float> press;
        size_t markCount;
        float firstRadius;
        float firstStrength;
    };

    // The expected radii fit press distance plus 33.6, which is 0.8 times the new-hole radius of
    // 42, with a ceiling of 96: 20 px gives 53.6, 10 px gives 43.6, and 70 px would give 103.6 but
    // stops at 96. At the centre 33.6 is below the existing 42, so the radius stays. A press 73.5
    // px away (1.75 times 42) still grows the hole, while 80 px adds a second one. Growing a
    // weakened hole also sets its strength back to 1.
    const Case cases[] = {
        { "20 px from the centre grows to 53.6", hole (1, 100.0f, 100.0f, 42.0f), { 120.0f, 100.0f }, 1, 53.6f, 1.0f },
        { "at the centre keeps the radius", hole (1, 100.0f, 100.0f, 42.0f), { 100.0f, 100.0f }, 1, 42.0f, 1.0f },
        { "70 px out stops at 96", hole (1, 100.0f, 100.0f, 42.0f), { 100.0f, 170.0f }, 1, 96.0f, 1.0f },
        { "at the edge of reach grows", hole (1, 100.0f, 100.0f, 42.0f), { 173.5f, 100.0f }, 1, 96.0f, 1.0f },
        { "80 px away punches a new hole", hole (1, 100.0f, 100.0f, 42.0f), { 180.0f, 100.0f }, 2, 42.0f, 1.0f },
        { "a hole of another zone is left alone", hole (3, 100.0f, 100.0f, 42.0f), { 120.0f, 100.0f }, 2, 42.0f, 1.0f },
        { "a hole healed to nothing is not grown", hole (1, 100.0f, 100.0f, 42.0f, 0.0f), { 120.0f, 100.0f }, 2, 42.0f, 0.0f },
        { "a half-healed hole is restored", hole (1, 100.0f, 100.0f, 42.0f, 0.5f), { 110.0f, 100.0f }, 1, 43.6f, 1.0f },
        { "a large hole is never shrunk", hole (1, 100.0f, 100.0f, 90.0f), { 110.0f, 100.0f }, 1, 90.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        std::vector<DamageMark> marks { c.existing };
        const auto change = strikeWithHammer (marks, 1, c.press);
        // A strike that leaves radius and strength exactly as they were must report no touched
        // marks. Otherwise the one touched index is the last: 0 when the existing hole grew, 1
        // when a new one was appended.
        const auto unchanged = c.markCount == 1 && vexmora::exactlyEqual (marks[0].radius, c.existing.radius)
                               && vexmora::exactlyEqual (marks[0].strength, c.existing.strength);
        EXPECT_EQ (change.touchedMarks, unchanged ? std::vector<size_t>() : std::vector<size_t> { c.markCount - 1 }) << c.name;
        EXPECT_TRUE (change.onlyGrew) << c.name;

        // ASSERT ends the test here on a wrong count, so the later checks never index marks[1]
        // when it does not exist.
        ASSERT_EQ (marks.size(), c.markCount) << c.name;
        EXPECT_NEAR (marks[0].radius, c.firstRadius, 1.0e-4f) << c.name;
        EXPECT_EQ (marks[0].strength, c.firstStrength) << c.name;
        EXPECT_EQ (marks[0].x, c.existing.x) << c.name;

        if (c.markCount == 2)
        {
            EXPECT_EQ (marks[1].zone, 1) << c.name;
            EXPECT_EQ (marks[1].radius, 42.0f) << c.name;
            EXPECT_EQ (marks[1].strength, 1.0f) << c.name;
            // Zone 1 times 31 plus one earlier mark times 137 gives 168. The mark healed to
            // nothing still counts as an earlier mark because it stays in the list.
            EXPECT_EQ (marks[1].seed, 1 * 31 + 1 * 137) << c.name;
            EXPECT_EQ (juce::Point<float> (marks[1].x, marks[1].y), c.press) << c.name;
        }
    }
}

TEST (ToolsRules, HammerReportsAShrinkingHole)
{
    // What counts for onlyGrew is radius times strength, not radius alone. The first hole drops
    // from radius 150 to 96, yet its reach rises from 150 * 0.5 = 75 to 96 * 1 = 96. The second
    // starts at full strength, so its reach falls from 120 to 96.
    std::vector<DamageMark> marks { hole (1, 100.0f, 100.0f, 150.0f, 0.5f), hole (2, 100.0f, 100.0f, 120.0f, 1.0f) };
    EXPECT_TRUE (strikeWithHammer (marks, 1, { 110.0f, 100.0f }).onlyGrew) << "reach 75 grows to 96";
    EXPECT_FALSE (strikeWithHammer (marks, 2, { 110.0f, 100.0f }).onlyGrew) << "reach 120 shrinks to 96";
    EXPECT_EQ (marks[1].radius, 96.0f);
}

TEST (ToolsRules, HammerSearchesFromTheNewestHole)
{
    // The press at x 115 is 15 px from both holes, so distance cannot decide between them. The
    // later entry must win and grow to 15 + 33.6 = 48.6 while the earlier one stays at 42.
    std::vector<DamageMark> marks { hole (0, 100.0f, 100.0f, 42.0f), hole (0, 130.0f, 100.0f, 42.0f) };
    strikeWithHammer (marks, 0, { 115.0f, 100.0f });

    ASSERT_EQ (marks.size(), 2u);
    EXPECT_EQ (marks[0].radius, 42.0f);
    EXPECT_NEAR (marks[1].radius, 48.6f, 1.0e-4f);
}

TEST (ToolsRules, SeedsFollowZoneAndCountWithWrapAround)
{
    struct Case { int zone; size_t before; int32_t seed; };
    // The seed is zone * 31 + count * 137, reduced to 32 bits. For zone 1 and 20000000 marks the
    // sum is 2740000031, and subtracting 2^32 gives -1554967265.
    const Case cases[] = {
        { 0, 0, 0 }, { 2, 0, 62 }, { 5, 3, 155 + 411 }, { 1, 20000000, -1554967265 }, { 5, 20000000, -1554967141 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (newMarkSeed (c.zone, c.before), c.seed) << c.zone << " " << c.before;

    // Two identical appends differ in seed only through the list size: 4 * 31 = 124 for the empty
    // list, then 124 + 137.
    std::vector<DamageMark> marks;
    appendMark (marks, 4, { 1.0f, 2.0f }, 27.0f);
    appendMark (marks, 4, { 1.0f, 2.0f }, 27.0f);
    EXPECT_EQ (marks[0].seed, 124);
    EXPECT_EQ (marks[1].seed, 124 + 137);
}

TEST (ToolsRules, ScalpelStepsEveryFourPixelsEndingOnThePointer)
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    struct Case { juce::Point<float> from, to; size_t count; };
    // The count is the distance divided by 4, rounded up, and at least 1: the 3-4-5 drag is 5 px
    // long and gives 2 points, and a pointer that has not moved gives 1. A NaN distance also gives
    // 1, and a huge one is capped at 1 << 20 so the result stays bounded.
    const Case cases[] = {
        { { 0.0f, 0.0f }, { 40.0f, 0.0f }, 10 },
        { { 10.0f, 10.0f }, { 13.0f, 14.0f }, 2 },
        { { 10.0f, 10.0f }, { 10.0f, 10.0f }, 1 },
        { { 10.0f, 10.0f }, { 10.5f, 10.0f }, 1 },
        { { notANumber, 0.0f }, { 10.0f, 10.0f }, 1 },
        { { 1.0e30f, 0.0f }, { 10.0f, 10.0f }, 1 << 20 },
    };

    for (const auto& c : cases)
    {
        const auto points = scalpelStepPoints (c.from, c.to);
        ASSERT_EQ (points.size(), c.count) << c.to.x;

        // The end point is compared only for ordinary starts. The NaN start fails this comparison
        // too, so both extreme rows check the count alone.
        if (std::abs (c.from.x) < 1000.0f)
        {
            EXPECT_EQ (points.back(), c.to);
        }
    }

    // The start point is not among the steps: the first lies at x 4 and the tenth at x 40, so a
    // continued drag does not repeat the point it left.
    const auto steps = scalpelStepPoints ({ 0.0f, 0.0f }, { 40.0f, 0.0f });
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_FLOAT_EQ (steps[i].x, 4.0f * (float) (i + 1));
}

TEST (ToolsRules, ScalpelCutsAlongTheDragOnBrainPixelsAwayFromLiveCuts)
{
    auto brain = opaqueImage (100, 60);
    brain.clear ({ 30, 0, 5, 60 }, juce::Colours::transparentBlack);

    // With no previous point, the second cut lands although a live cut already sits on the same
    // spot. The blocking by nearby cuts tested further down applies to drags.
    std::vector<DamageMark> marks;
    cutWithScalpel (marks, 2, std::nullopt, { 10.0f, 20.0f }, brain);
    cutWithScalpel (marks, 2, std::nullopt, { 10.0f, 20.0f }, brain);
    ASSERT_EQ (marks.size(), 2u) << "the first event of a press always cuts";
    EXPECT_EQ (marks[1].radius, 6.0f);

    marks.clear();
    const auto change = cutWithScalpel (marks, 2, juce::Point<float> (50.0f, 20.0f), { 90.0f, 20.0f }, brain);
    ASSERT_EQ (marks.size(), 10u);
    EXPECT_EQ (change.touchedMarks, (std::vector<size_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    // Cuts 4 px apart do not block each other, so all ten steps from x 54 to x 90 leave a mark.
    // The list was emptied first, so mark i has exactly i marks before it when its seed is
    // computed.
    for (size_t i = 0; i < marks.size(); ++i)
    {
        EXPECT_FLOAT_EQ (marks[i].x, 54.0f + 4.0f * (float) i);
        EXPECT_EQ (marks[i].seed, newMarkSeed (2, i));
    }

    // Steps over transparent pixels (x 30..34) cut nothing.
    marks.clear();
    // The ten steps fall at x 14, 18 and so on up to 50. Those at 30 and 34 hit the cleared strip,
    // which leaves 8.
    cutWithScalpel (marks, 2, juce::Point<float> (10.0f, 20.0f), { 50.0f, 20.0f }, brain);
    EXPECT_EQ (marks.size(), 8u);

    // Held still beside the last cut: nothing new; a weakened-to-nothing cut no longer blocks.
    marks = { hole (2, 50.0f, 20.0f, 6.0f) };
    cutWithScalpel (marks, 2, juce::Point<float> (50.0f, 20.0f), { 52.0f, 20.0f }, brain);
    EXPECT_EQ (marks.size(), 1u);
    marks[0].strength = 0.0f;
    cutWithScalpel (marks, 2, juce::Point<float> (50.0f, 20.0f), { 52.0f, 20.0f }, brain);
    EXPECT_EQ (marks.size(), 2u);

    // A cut of another zone does not block.
    marks = { hole (4, 52.0f, 20.0f, 6.0f) };
    cutWithScalpel (marks, 2, juce::Point<float> (50.0f, 20.0f), { 52.0f, 20.0f }, brain);
    EXPECT_EQ (marks.size(), 2u);
}

TEST (ToolsRules, ToolWithoutSelectionPunchesMediumHoles)
{
    // The press is on the centre of a live hole of the same zone, where the hammer would have kept
    // the single hole. Without a tool a second hole of radius 27 is added, with seed 0 * 31 + 1 *
    // 137.
    std::vector<DamageMark> marks { hole (0, 10.0f, 10.0f, 27.0f) };
    damageWithTool (marks, ToolKind::none, 0, { 10.0f, 10.0f }, std::nullopt, opaqueImage (20, 20));
    ASSERT_EQ (marks.size(), 2u);
    EXPECT_EQ (marks[1].radius, 27.0f);
    EXPECT_EQ (marks[1].seed, 137);
}

TEST (ToolsRules, TenHealStepsRemoveOnlyTheZonesMarks)
{
    std::vector<DamageMark> marks { hole (3, 1.0f, 0.0f, 42.0f), hole (1, 2.0f, 0.0f, 42.0f), hole (3, 3.0f, 0.0f, 6.0f, 0.35f),
                                    hole (1, 4.0f, 0.0f, 6.0f, 0.05f) };

    // One step takes 0.1 off the strength of the zone's marks and leaves the others alone, even
    // the one at 0.05.
    healZone (marks, 3);
    ASSERT_EQ (marks.size(), 4u);
    EXPECT_FLOAT_EQ (marks[0].strength, 0.9f);
    EXPECT_EQ (marks[1].strength, 1.0f);
    EXPECT_FLOAT_EQ (marks[2].strength, 0.25f);
    EXPECT_EQ (marks[3].strength, 0.05f);

    // Starts at 1 because one step has already run, making ten in total. The survivors are then
    // recognised by x, since removal shifts their indices but keeps their order.
    for (int step = 1; step < 10; ++step)
        healZone (marks, 3);

    ASSERT_EQ (marks.size(), 2u);
    EXPECT_EQ (marks[0].x, 2.0f);
    EXPECT_EQ (marks[1].x, 4.0f);
    EXPECT_EQ (marks[0].strength, 1.0f);
}

TEST (ToolsRules, HealingDropsStrengthlessMarksOfEveryZone)
{
    // Only zone 5 is healed, yet the marks of zones 0 and 9 go as well, because removal looks at
    // strength, zero or below, and not at zone.
    std::vector<DamageMark> marks { hole (0, 1.0f, 0.0f, 6.0f, -2.0f), hole (5, 2.0f, 0.0f, 6.0f), hole (9, 3.0f, 0.0f, 6.0f, 0.0f) };
    healZone (marks, 5);
    ASSERT_EQ (marks.size(), 1u);
    EXPECT_FLOAT_EQ (marks[0].strength, 0.9f);
}

TEST (ToolsRules, BrainHitOnlyInsideTheBrainRectangle)
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    struct Case { juce::Point<float> design; bool hit; int zone; juce::Point<float> pixel; };
    // The rectangle spans x 585 to 985 and y 330 to 663, with the left and top edges inside and
    // the right and bottom edges outside. Pixels scale linearly: 785 is 200 of 400 across, so it
    // maps to 240 of 480. A NaN coordinate is a miss.
    const Case cases[] = {
        { { 585.0f, 330.0f }, true, 0, { 0.0f, 0.0f } },
        { { 785.0f, 496.5f }, true, 2, { 240.0f, 200.0f } },
        { { 984.9f, 662.9f }, true, 5, { 479.88f, 399.88f } },
        { { 584.9f, 400.0f }, false, 0, {} },
        { { 985.0f, 400.0f }, false, 0, {} },
        { { 700.0f, 663.0f }, false, 0, {} },
        { { 700.0f, 329.0f }, false, 0, {} },
        { { notANumber, 400.0f }, false, 0, {} },
    };

    for (const auto& c : cases)
    {
        const auto hit = brainHitAt (c.design, 480, 400);
        ASSERT_EQ (hit.has_value(), c.hit) << c.design.x << ", " << c.design.y;
        if (c.hit)
        {
            EXPECT_EQ (hit->zone, c.zone) << c.design.x;
            EXPECT_NEAR (hit->pixel.x, c.pixel.x, 0.01f) << c.design.x;
            EXPECT_NEAR (hit->pixel.y, c.pixel.y, 0.01f) << c.design.x;
        }
    }

    // An image without size still yields a hit, with the pixel at the origin.
    EXPECT_EQ (brainHitAt ({ 700.0f, 400.0f }, 0, 0)->pixel, juce::Point<float>());
}

TEST (ToolsRules, ToolIconsToggleAndSwitch)
{
    struct Case { juce::Point<float> design; std::optional<ToolKind> icon; };
    // Both icon areas include their edges: the hammer answers from (210, 220) to (480, 820), the
    // scalpel from x 1080 to 1280 and y 220 to 800. One pixel beyond gives no icon.
    const Case cases[] = {
        { { 210.0f, 220.0f }, ToolKind::hammer }, { { 480.0f, 820.0f }, ToolKind::hammer }, { { 481.0f, 500.0f }, std::nullopt },
        { { 300.0f, 219.0f }, std::nullopt }, { { 1080.0f, 800.0f }, ToolKind::scalpel }, { { 1280.0f, 220.0f }, ToolKind::scalpel },
        { { 1200.0f, 801.0f }, std::nullopt }, { { 700.0f, 500.0f }, std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toolIconAt (c.design), c.icon) << c.design.x << ", " << c.design.y;

    // Choosing the active tool again puts it away; choosing the other one switches directly
    // without passing through none.
    EXPECT_EQ (toggledTool (ToolKind::none, ToolKind::hammer), ToolKind::hammer);
    EXPECT_EQ (toggledTool (ToolKind::hammer, ToolKind::hammer), ToolKind::none);
    EXPECT_EQ (toggledTool (ToolKind::hammer, ToolKind::scalpel), ToolKind::scalpel);
    EXPECT_EQ (toggledTool (ToolKind::scalpel, ToolKind::scalpel), ToolKind::none);
}

TEST (ToolsRules, PressesRouteInOrderWithInclusiveBoundsAndMargins)
{
    using T = PressTarget;
    struct Case { juce::Point<float> design; bool optionsOpen, patientPanelOpen; T target; };
    // Where areas overlap, the open flags decide: (1500, 100) closes the patient panel when it is
    // open and opens it when it is shut. The preset menu, by contrast, answers even with both
    // panels open. Edges belong to their area, and the gaps between areas, such as x 945 or y 247,
    // fall through to the canvas. The settings icon also reaches into negative coordinates, as far
    // as (-40, -30).
    const Case cases[] = {
        { { 570.0f, 0.0f }, false, false, T::presetMenu },
        { { 940.0f, 85.0f }, true, true, T::presetMenu },
        { { 700.0f, -1.0f }, false, false, T::canvas },
        { { 950.0f, 90.0f }, false, false, T::saveDialog },
        { { 1140.0f, 0.0f }, false, false, T::saveDialog },
        { { 945.0f, 50.0f }, false, false, T::canvas },
        { { 395.0f, 100.0f }, true, false, T::closeOptionsPanel },
        { { 450.0f, 160.0f }, true, false, T::closeOptionsPanel },
        { { 420.0f, 130.0f }, false, false, T::canvas },
        { { 1460.0f, 65.0f }, false, true, T::closePatientPanel },
        { { 1535.0f, 135.0f }, false, true, T::closePatientPanel },
        { { 1500.0f, 100.0f }, false, false, T::openPatientPanel },
        { { 1380.0f, 500.0f }, false, true, T::patientPanelBody },
        { { 1400.0f, 840.0f }, true, true, T::patientPanelBody },
        { { 1400.0f, 841.0f }, false, true, T::canvas },
        { { 95.0f, 105.0f }, false, false, T::settingsIcon },
        { { -40.0f, -30.0f }, false, false, T::settingsIcon },
        { { 60.0f, 100.0f }, true, true, T::settingsIcon },
        { { 1380.0f, 60.0f }, false, false, T::openPatientPanel },
        { { 1700.0f, 400.0f }, true, false, T::openPatientPanel },
        { { 1400.0f, 59.0f }, false, false, T::canvas },
        { { 50.0f, 170.0f }, true, false, T::showPercentageOption },
        { { 420.0f, 245.0f }, true, false, T::showPercentageOption },
        { { 200.0f, 250.0f }, true, false, T::skinMenu },
        { { 200.0f, 330.0f }, true, false, T::skinMenu },
        { { 200.0f, 247.0f }, true, false, T::canvas },
        { { 200.0f, 200.0f }, false, false, T::canvas },
        { { 300.0f, 400.0f }, true, false, T::canvas },
        { { 96.0f, 0.0f }, false, false, T::helpIcon },
        { { 190.0f, 105.0f }, true, false, T::helpIcon },
        { { 150.0f, -5.0f }, false, false, T::canvas },
        { { 191.0f, 50.0f }, false, false, T::canvas },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pressTargetAt (c.design, c.optionsOpen, c.patientPanelOpen), c.target)
            << c.design.x << ", " << c.design.y << " options " << c.optionsOpen << " panel " << c.patientPanelOpen;
}
