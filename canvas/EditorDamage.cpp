#include "canvas/PluginEditor.h"

bool VexmoraAudioProcessorEditor::isBrainPixel (juce::Point<float>) const { return false; }
void VexmoraAudioProcessorEditor::rebuildZoneField (int) {}
void VexmoraAudioProcessorEditor::updateZoneDamage (int) {}
void VexmoraAudioProcessorEditor::syncMarksToState() {}
void VexmoraAudioProcessorEditor::loadMarksFromState() {}
juce::String VexmoraAudioProcessorEditor::computeMarksFingerprint() const { return {}; }
void VexmoraAudioProcessorEditor::fitMarksToParameters() {}
void VexmoraAudioProcessorEditor::invalidateDamageRender() {}
