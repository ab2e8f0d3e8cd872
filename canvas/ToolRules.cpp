/*
 * Turns points on the editor's face into control choices and into changes of a damage list the
 * caller owns. A point on the brain becomes a zone and an image pixel, and damageWithTool hands
 * that pixel to the rule of the active tool. New marks enter through appendMark, which holds the
 * limit and derives the seed, and a damage step answers with the indices it touched. The list runs
 * from oldest to newest, an order that hole search and healing both keep. Nothing is remembered
 * here between calls.
 */
#include "canvas/ToolRules.h"

#include "canvas/DamageModel.h"
#include "canvas/FaceLayout.h"
#include "input/ExactCompare.h"
#include "input/InputLimits.h"

#include <algorithm>
#include <cmath>

namespace vexmora::tools
{
namespace
{
// Far more steps than any brain image can need; keeps a corrupt last point from looping for ages.
constexpr float mostScalpelSteps = 1 << 20;

float distanceBetween (const DamageMark& mark, juce::Point<float> point)
{
    return std::hypot (mark.x - point.x, mark.y - point.y);
}

/** Appends a mark and reports it as the step's only change. */
DamageChange appendedMark (std::vector<DamageMark>& marks, int zone, juce::Point<float> centre, float radius)
{
    if (! appendMark (marks, zone, centre, radius))
        return {};

    return { { marks.size() - 1 }, true };
}

// Measures to the centres of live marks, whatever their radius; a mark at strength 0 blocks
// nothing.
bool hasLiveCutNear (const std::vector<DamageMark>& marks, int zone, juce::Point<float> point)
{
    return std::any_of (marks.rbegin(), marks.rend(), [&] (const DamageMark& mark)
    {
        return mark.zone == zone && mark.strength > 0.0f && distanceBetween (mark, point) < scalpelCutSpacing;
    });
}
} // namespace

std::optional<BrainHit> brainHitAt (juce::Point<float> designPoint, int brainWidth, int brainHeight)
{
    const auto dx = designPoint.x - face::brain.x;
    const auto dy = designPoint.y - face::brain.y;

    // Written as a negated test so that NaN coordinates fail it too; the right and bottom edges
    // count as outside.
    if (! (dx >= 0.0f && dy >= 0.0f && dx < face::brain.width && dy < face::brain.height))
        return std::nullopt;

    return BrainHit { zoneAt (dx / face::brain.width, dy / face::brain.height),
                      { (float) brainWidth * dx / face::brain.width, (float) brainHeight * dy / face::brain.height } };
}

int32_t newMarkSeed (int zone, size_t marksBefore)
{
    // Unsigned arithmetic keeps the wrap-around defined. Zone 2 with 3 marks present gives 62 +
    // 411 = 473; the same zone and count give the same seed again.
    return (int32_t) ((uint32_t) zone * 31u + (uint32_t) marksBefore * 137u);
}

bool appendMark (std::vector<DamageMark>& marks, int zone, juce::Point<float> centre, float radius)
{
    // Never more marks than a patient file or a state gives back.
    if (marks.size() >= limits::mostMarks)
        return false;

    // The count must be read before push_back, as the seed is defined by the marks that existed
    // earlier.
    const auto seed = newMarkSeed (zone, marks.size());
    marks.push_back ({ zone, centre.x, centre.y, radius, 1.0f, seed });
    return true;
}

std::optional<size_t> findHoleToGrow (const std::vector<DamageMark>& marks, int zone, juce::Point<float> point)
{
    // Counts down with an unsigned index: the test comes before the decrement, so an empty list
    // ends at once and index 0 is still visited.
    for (auto i = marks.size(); i-- > 0;)
    {
        const auto& mark = marks[i];
        if (mark.zone == zone && mark.strength > 0.0f && distanceBetween (mark, point) <= hammerGrowReach + mark.radius)
            return i;
    }

    return std::nullopt;
}

DamageChange strikeWithHammer (std::vector<DamageMark>& marks, int zone, juce::Point<float> point)
{
    if (const auto index = findHoleToGrow (marks, zone, point))
    {
        auto& hole = marks[*index];
        const auto before = hole;
        // The hole grows just enough to pass the blow by the margin. For a radius of 42, a blow 20
        // pixels off gives 53.6, one on the centre leaves 42, and one 70 off is capped at 96.
        hole.radius = std::min (std::max (distanceBetween (hole, point) + hammerGrowthMargin, hole.radius), hammerLargestRadius);
        hole.strength = std::max (hole.strength, 1.0f);

        // A blow that alters nothing reports no touched marks, so there is nothing to carve again.
        if (exactlyEqual (hole.radius, before.radius) && exactlyEqual (hole.strength, before.strength))
            return { {}, true };

        // A hole read from a state may be larger than a blow can make it; then it shrinks.
        return { { *index }, hole.strength * hole.radius >= before.strength * before.radius };
    }

    return appendedMark (marks, zone, point, hammerHoleRadius);
}

std::vector<juce::Point<float>> scalpelStepPoints (juce::Point<float> lastCut, juce::Point<float> point)
{
    const auto steps = std::ceil (std::hypot (point.x - lastCut.x, point.y - lastCut.y) * scalpelStepsPerPixel);
    // A move of 10 pixels gives 2.5, rounded up to 3 steps. No movement, or a NaN distance, still
    // gives one step, and the cap is applied before the conversion to int, which would be
    // undefined for a huge float.
    const auto count = steps >= 1.0f ? (int) std::min (steps, mostScalpelSteps) : 1;

    std::vector<juce::Point<float>> points;
    points.reserve ((size_t) count);

    // Starts at 1 because the last cut already has its mark; i equal to count lands on the
    // pointer.
    for (int i = 1; i <= count; ++i)
        points.push_back ({ lastCut.x + (point.x - lastCut.x) * (float) i / (float) count,
                            lastCut.y + (point.y - lastCut.y) * (float) i / (float) count });

    return points;
}

DamageChange cutWithScalpel (std::vector<DamageMark>& marks, int zone, std::optional<juce::Point<float>> lastCut,
                             juce::Point<float> point, const juce::Image& brainImage)
{
    // The first cut skips both the pixel and the spacing test, so a press leaves a mark unless the
    // list is full.
    if (! lastCut.has_value())
        return appendedMark (marks, zone, point, scalpelCutRadius);

    DamageChange change;

    for (const auto step : scalpelStepPoints (*lastCut, point))
    {
        // appendMark changes the list, so it must stay last in the condition. Cuts made here count
        // for the later steps: over 10 pixels from a live cut, the points at 3.3 and 10 are too
        // close to a neighbour and just the one at 6.7 is cut.
        if (isOpaquePixel (brainImage, step) && ! hasLiveCutNear (marks, zone, step)
            && appendMark (marks, zone, step, scalpelCutRadius))
            change.touchedMarks.push_back (marks.size() - 1);
    }

    return change;
}

DamageChange damageWithTool (std::vector<DamageMark>& marks, ToolKind tool, int zone, juce::Point<float> point,
                             std::optional<juce::Point<float>> lastCut, const juce::Image& brainImage)
{
    switch (tool)
    {
        case ToolKind::hammer:  return strikeWithHammer (marks, zone, point);
        case ToolKind::scalpel: return cutWithScalpel (marks, zone, lastCut, point, brainImage);
        case ToolKind::none:
        default:                return appendedMark (marks, zone, point, plainHoleRadius);
    }
}

void healZone (std::vector<DamageMark>& marks, int zone)
{
    for (auto& mark : marks)
        if (mark.zone == zone)
            mark.strength = std::max (0.0f, mark.strength - healStep);

    // Keeps the order of the survivors, but their indices shift, so indices from an earlier
    // DamageChange no longer hold. A mark at 0.05 is clamped to 0 above and goes here.
    marks.erase (std::remove_if (marks.begin(), marks.end(), [] (const DamageMark& mark) { return mark.strength <= 0.0f; }),
                 marks.end());
}

std::optional<ToolKind> toolIconAt (juce::Point<float> designPoint)
{
    if (face::hammerReach.contains (designPoint))
        return ToolKind::hammer;

    if (face::scalpelReach.contains (designPoint))
        return ToolKind::scalpel;

    return std::nullopt;
}

ToolKind toggledTool (ToolKind active, ToolKind pressedIcon)
{
    return active == pressedIcon ? ToolKind::none : pressedIcon;
}

// The first match wins, so the order of the tests decides where reaches overlap. Controls of a
// closed panel are passed over, and their area falls through to whatever is tested later.
PressTarget pressTargetAt (juce::Point<float> p, bool optionsOpen, bool patientPanelOpen)
{
    if (face::nameBoxReach.contains (p))
        return PressTarget::presetMenu;

    if (face::saveReach.contains (p))
        return PressTarget::saveDialog;

    if (optionsOpen && face::optionsCrossReach.contains (p))
        return PressTarget::closeOptionsPanel;

    if (patientPanelOpen && face::patientPanelCrossReach.contains (p))
        return PressTarget::closePatientPanel;

    // The tab is tested on both sides of the settings icon: an open panel takes the press before
    // the icon, a closed one gives the icon precedence.
    const auto overPatientTab = face::patientTabReach.contains (p);

    if (patientPanelOpen && overPatientTab)
        return PressTarget::patientPanelBody;

    if (face::settingsReach.contains (p))
        return PressTarget::settingsIcon;

    if (overPatientTab)
        return PressTarget::openPatientPanel;

    if (optionsOpen && face::percentageReach.contains (p))
        return PressTarget::showPercentageOption;

    if (optionsOpen && face::skinBoxReach.contains (p))
        return PressTarget::skinMenu;

    if (face::helpReach.contains (p))
        return PressTarget::helpIcon;

    return PressTarget::canvas;
}
} // namespace vexmora::tools
