/*
 * Declares a popup-menu row that keeps its own name, preview and selected flag, all set once at
 * construction.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A skin-menu row showing the skin's preview picture beside its name. */
class SkinPreviewMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    SkinPreviewMenuItem (const juce::String& skinName, const juce::Image& preview, bool isCurrentSkin);
    ~SkinPreviewMenuItem() override;

    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /* Tied to the coordinates in paint: the 72-pixel preview plus 8 above and below gives 88. */
    static constexpr int idealWidth = 320;
    static constexpr int idealHeight = 88;

    juce::String skinName;
    juce::Image preview;
    bool isCurrentSkin;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinPreviewMenuItem)
};
