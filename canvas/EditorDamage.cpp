/*
 * Keeps four things in step: the marks, the distance field of each zone, the zone parameters the
 * host sees, and the marks' child in the state tree. After an edit, a stale field is refilled from
 * the marks, the share of destroyed pixels in it becomes the parameter value, and the marks are
 * written to the tree. The other way round, marks are read from the tree, or their radii are
 * fitted to the values the parameters hold. A changed mark must either be carved into its zone's
 * field or have zoneFieldStale set, or the damage is counted from old values.
 */
#include "canvas/PluginEditor.h"

#include "canvas/DamageModel.h"
#include "engine/Parameters.h"
#include "engine/StateNames.h"

namespace
{
bool isZoneIndex (int zone)
{
    return juce::isPositiveAndBelow (zone, vexmora::zoneCount);
}
} // namespace

bool VexmoraAudioProcessorEditor::isBrainPixel (juce::Point<float> brainPoint) const
{
    return vexmora::isOpaquePixel (brainImage, brainPoint);
}

void VexmoraAudioProcessorEditor::rebuildZoneField (int zone)
{
    if (! brainImage.isValid() || ! isZoneIndex (zone) || ! zoneFieldStale[(size_t) zone])
        return;

    vexmora::buildZoneField (zoneFields[(size_t) zone], brainImage.getWidth(), brainImage.getHeight(), marks, zone);

    zoneFieldStale[(size_t) zone] = false;
}

void VexmoraAudioProcessorEditor::updateZoneDamage (int zone)
{
    if (! brainImage.isValid() || ! isZoneIndex (zone))
        return;

    // The fraction is counted from the field, so this comes first; 50 of 200 zone pixels at 0 or
    // below give 0.25.
    rebuildZoneField (zone);

    const auto fraction = vexmora::destroyedFraction (zonePixels[(size_t) zone], zoneFields[(size_t) zone], brainImage.getWidth());

    if (auto* parameter = processorRef.valueTreeState.getParameter (vexmora::parameters::ids[(size_t) zone]))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, fraction));
}

void VexmoraAudioProcessorEditor::syncMarksToState()
{
    auto& state = processorRef.valueTreeState.state;

    const auto existing = state.getChildWithName (vexmora::stateNames::damageMarks);
    if (existing.isValid())
        state.removeChild (existing, nullptr);

    state.appendChild (vexmora::marksToTree (marks), nullptr);
    // Both lines follow the append, because the fingerprint is computed from the child now in the
    // tree.
    marksWatch.takeChange();
    marksFingerprint = computeMarksFingerprint();
}

void VexmoraAudioProcessorEditor::loadMarksFromState()
{
    // The fields were built from the marks being replaced, so none can be reused.
    zoneFieldStale.fill (true);

    marks = vexmora::marksFromTree (processorRef.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks));
}

vexmora::MarksFingerprint VexmoraAudioProcessorEditor::computeMarksFingerprint() const
{
    return vexmora::MarksFingerprint (processorRef.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks));
}

void VexmoraAudioProcessorEditor::fitMarksToParameters()
{
    if (! brainImage.isValid())
        return;

    const auto width = brainImage.getWidth();
    const auto height = brainImage.getHeight();

    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
    {
        auto* parameter = processorRef.valueTreeState.getParameter (vexmora::parameters::ids[(size_t) zone]);
        if (parameter == nullptr)
            continue;

        const auto target = juce::jlimit (0.0f, 1.0f, parameter->getValue());

        std::vector<DamageMark*> zoneMarks;
        for (auto& mark : marks)
            if (mark.zone == zone && mark.strength > 0.0f)
                zoneMarks.push_back (&mark);

        // With no live mark there is nothing to scale, and at target 0 the marks keep their radii.
        if (zoneMarks.empty() || target <= 0.0f)
            continue;

        // ZoneCoverage takes every mark it gets as the zone's own, so it is handed just the live
        // ones, at their unscaled radii.
        std::vector<DamageMark> unscaled;
        for (auto* mark : zoneMarks)
            unscaled.push_back (*mark);

        vexmora::ZoneCoverage coverage (zonePixels[(size_t) zone], unscaled, width, height);
        const auto factor = vexmora::fitRadiusFactor ([&coverage] (float k) { return coverage.fractionAt (k); }, target);

        // One factor for the whole zone keeps the marks' proportions: 1.5 turns radii 10 and 20
        // into 15 and 30.
        for (auto* mark : zoneMarks)
            mark->radius *= factor;

        zoneFieldStale[(size_t) zone] = true;
    }

    syncMarksToState();
    cacheDirty = true;
}

void VexmoraAudioProcessorEditor::invalidateDamageRender()
{
    zoneFieldStale.fill (true);
    damagedBrainCache = {};
    cacheDirty = true;
    repaintWholeEditor();
}
