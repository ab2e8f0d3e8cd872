#include "canvas/PluginEditor.h"

void VexmoraAudioProcessorEditor::handleToolPress (const juce::MouseEvent&) {}
void VexmoraAudioProcessorEditor::applyTool (juce::Point<float>, bool) {}
void VexmoraAudioProcessorEditor::mouseMove (const juce::MouseEvent&) {}
void VexmoraAudioProcessorEditor::mouseExit (const juce::MouseEvent&) {}
void VexmoraAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void VexmoraAudioProcessorEditor::mouseDrag (const juce::MouseEvent&) {}
void VexmoraAudioProcessorEditor::mouseUp (const juce::MouseEvent&) {}
