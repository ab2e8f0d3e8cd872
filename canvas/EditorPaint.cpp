#include "canvas/PluginEditor.h"

void VexmoraAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }
void VexmoraAudioProcessorEditor::drawDamagedBrain (juce::Graphics&, float, int, int) {}
void VexmoraAudioProcessorEditor::drawHelpBox (juce::Graphics&, float, float, float, float, const juce::String&) {}
void VexmoraAudioProcessorEditor::drawPresetNameBox (juce::Graphics&) {}
void VexmoraAudioProcessorEditor::drawActiveTool (juce::Graphics&) {}
void VexmoraAudioProcessorEditor::drawPatientPanel (juce::Graphics&) {}
void VexmoraAudioProcessorEditor::drawHoverBox (juce::Graphics&) {}
void VexmoraAudioProcessorEditor::drawHelpOverlay (juce::Graphics&) {}
