#include "canvas/PluginEditor.h"

juce::File VexmoraAudioProcessorEditor::chooseStartupSkin() { return {}; }
void VexmoraAudioProcessorEditor::followActiveSkin() {}
void VexmoraAudioProcessorEditor::loadSkin (const juce::File&) {}
