#include "canvas/PluginEditor.h"

juce::File VexmoraAudioProcessorEditor::getSkinPresetsFolder() const { return {}; }
void VexmoraAudioProcessorEditor::showSaveDialog() {}
void VexmoraAudioProcessorEditor::savePreset (const juce::String&) {}
void VexmoraAudioProcessorEditor::showPresetMenu() {}
void VexmoraAudioProcessorEditor::addPresetItems (juce::PopupMenu&, const juce::File&, const juce::String&, int&, juce::StringArray&) {}
void VexmoraAudioProcessorEditor::loadPreset (const juce::String&) {}
