#pragma once

#include "Lv2Host.h"

#include <juce_graphics/juce_graphics.h>

#include <lv2/ui/ui.h>

#include <suil/suil.h>

/** The plug-in's editor inside a window of the host's own, opened through suil as LV2 hosts open an
    X11 UI: the host's window is ui:parent, instance-access hands over the running instance, and
    the host drives the UI through its idle interface. */
namespace lv2host
{
/** Whether an X display can be reached. */
bool displayIsAvailable();

class EditorWindow
{
public:
    EditorWindow (World& world, Instance& instance);
    ~EditorWindow();

    /** Whether the UI was created. */
    bool isOpen() const { return ui != nullptr; }

    /** Lets the UI run for a while: host window events and the idle callback, every 15 ms. */
    void idleFor (int milliseconds);

    /** The size the UI last asked its host window to take (ui:resize). */
    juce::Rectangle<int> requestedSize() const { return requested; }

    /** The UI's own window: its size, and whether it sits inside the host's window. */
    juce::Rectangle<int> widgetBounds() const;
    bool widgetIsInsideHostWindow() const;

    /** Where the UI's top-left pixel is on the screen, for pointer input. */
    juce::Point<int> widgetScreenPosition() const;

private:
    World& world;
    Instance& instance;
    void* display = nullptr;
    unsigned long window = 0;
    SuilHost* host = nullptr;
    SuilInstance* ui = nullptr;
    LV2UI_Resize resize {};
    std::vector<LV2_Feature> featureStorage;
    std::vector<const LV2_Feature*> features;
    juce::Rectangle<int> requested;
};
} // namespace lv2host
