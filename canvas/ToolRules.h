#pragma once

#include <juce_graphics/juce_graphics.h>

#include "canvas/DamageMark.h"

#include <optional>
#include <vector>

/** What the damage tools do to the marks, and which control a press on the editor's face reaches.
    Design points are in the 1536 x 864 design space, mark positions in brain-image pixels. */
namespace vexmora::tools
{
inline constexpr int idleTimerMs = 66;
inline constexpr int heldButtonTimerMs = 100;
inline constexpr int repaintThrottleMs = 33;

inline constexpr float hammerHoleRadius = 42.0f;
inline constexpr float hammerGrowReach = 31.5f;
inline constexpr float hammerGrowthMargin = 33.6f;
inline constexpr float hammerLargestRadius = 96.0f;
inline constexpr float scalpelCutRadius = 6.0f;
inline constexpr float scalpelStepsPerPixel = 0.25f;
inline constexpr float scalpelCutSpacing = 4.0f;
inline constexpr float plainHoleRadius = 27.0f;
inline constexpr float healStep = 0.1f;

/** Where a design point falls on the brain: its zone and its brain-image pixel position. */
struct BrainHit
{
    int zone = 0;
    juce::Point<float> pixel;
};

/** The hit for a design point inside the brain's rectangle (of an image width x height), else nothing. */
std::optional<BrainHit> brainHitAt (juce::Point<float> designPoint, int brainWidth, int brainHeight);

/** The marks one damage step touched, and whether each of them only gained ground (a new mark, or a
    hole whose reach grew), so that carving them into an up-to-date field gives the rebuilt field. */
struct DamageChange
{
    std::vector<size_t> touchedMarks;
    bool onlyGrew = true;
};

/** Seed of a mark appended when `marksBefore` marks exist; wraps around like 32-bit arithmetic. */
int32_t newMarkSeed (int zone, size_t marksBefore);

/** Appends a fresh full-strength mark of the zone, unless limits::mostMarks marks exist already; says whether it did. */
bool appendMark (std::vector<DamageMark>& marks, int zone, juce::Point<float> centre, float radius);

/** Index of the newest live mark of the zone close enough to be grown by a hammer blow there. */
std::optional<size_t> findHoleToGrow (const std::vector<DamageMark>& marks, int zone, juce::Point<float> point);

/** A hammer blow: grows the nearby hole of the zone, or punches a new one. */
DamageChange strikeWithHammer (std::vector<DamageMark>& marks, int zone, juce::Point<float> point);

/** The scalpel's step points from the last cut towards the pointer: one per 4 pixels, at least one,
    the last one on the pointer. */
std::vector<juce::Point<float>> scalpelStepPoints (juce::Point<float> lastCut, juce::Point<float> point);

/** A scalpel event: the first of a press always cuts; later ones cut along the way from the last
    cut, on brain pixels only and never within 4 pixels of a live cut of the zone. */
DamageChange cutWithScalpel (std::vector<DamageMark>& marks, int zone, std::optional<juce::Point<float>> lastCut,
                             juce::Point<float> point, const juce::Image& brainImage);

/** One damage step of the tool at a brain point (already known to lie on the brain). */
DamageChange damageWithTool (std::vector<DamageMark>& marks, ToolKind tool, int zone, juce::Point<float> point,
                             std::optional<juce::Point<float>> lastCut, const juce::Image& brainImage);

/** Weakens the zone's marks by one step and drops every mark left without strength, in order. */
void healZone (std::vector<DamageMark>& marks, int zone);

/** The tool whose icon lies under the design point, if any. */
std::optional<ToolKind> toolIconAt (juce::Point<float> designPoint);

/** The active tool after a press on a tool's icon: the same icon again deselects it. */
ToolKind toggledTool (ToolKind active, ToolKind pressedIcon);

/** What a press at a design point reaches, by the editor's routing order. */
enum class PressTarget
{
    presetMenu,
    saveDialog,
    closeOptionsPanel,
    closePatientPanel,
    openPatientPanel,
    patientPanelBody,
    settingsIcon,
    showPercentageOption,
    skinMenu,
    helpIcon,
    canvas
};

PressTarget pressTargetAt (juce::Point<float> designPoint, bool optionsOpen, bool patientPanelOpen);
} // namespace vexmora::tools
