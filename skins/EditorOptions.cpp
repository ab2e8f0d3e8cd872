#include "canvas/PluginEditor.h"

void VexmoraAudioProcessorEditor::drawOptionsPanel (juce::Graphics&) {}
void VexmoraAudioProcessorEditor::showSkinMenu() {}
void VexmoraAudioProcessorEditor::onSkinMenuResult (int, const juce::Array<juce::File>&) {}
