#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

/** A component in a window frame of JUCE's own, painted the way JUCE's Linux window peer paints: the
    areas asked for, gathered into one image of their bounds at the display scale, clipped to them, and
    copied to the screen. Benchmarks use it to pay what a window pays; tests to see what it shows. */
class WindowPainting
{
public:
    WindowPainting (juce::Component& content, float displayScaleToUse)
        : window ("Vexmora", juce::Colour (0xFF323E44), juce::DocumentWindow::allButtons, false),
          displayScale (displayScaleToUse)
    {
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (&content, true);
        fitScreen();
    }

    ~WindowPainting() { window.clearContentComponent(); }

    /** Follows the content's size, as the window does when the editor is resized. */
    void fitScreen()
    {
        window.setContentComponentSize (window.getContentComponent()->getWidth(), window.getContentComponent()->getHeight());
        const auto size = (window.getLocalBounds().toFloat() * displayScale).getSmallestIntegerContainer();
        screen = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        scratch = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    }

    /** An area of the content, in the window's own pixels. */
    juce::Rectangle<int> inWindow (juce::Rectangle<int> contentArea) const
    {
        return window.getLocalArea (window.getContentComponent(), contentArea);
    }

    void paintWhole() { paint (window.getLocalBounds()); }

    /** Paints the window's areas (window pixels) onto the screen. */
    void paint (const juce::RectangleList<int>& windowAreas)
    {
        juce::RectangleList<int> physical;
        for (const auto& area : windowAreas)
            physical.add ((area.toFloat() * displayScale).getSmallestIntegerContainer());

        const auto total = physical.getBounds();
        if (total.isEmpty())
            return;

        auto clip = physical;
        clip.offsetAll (-total.getX(), -total.getY());
        for (const auto& area : physical)
            scratch.clear (area - total.getPosition());

        {
            juce::LowLevelGraphicsSoftwareRenderer context (scratch, -total.getPosition(), clip);
            context.addTransform (juce::AffineTransform::scale (displayScale));
            juce::Graphics g (context);
            window.paintEntireComponent (g, true);
        }

        for (const auto& area : physical)
            copyPixels (area - total.getPosition(), area.getPosition());
    }

    juce::DocumentWindow window;
    float displayScale;
    /** What the screen shows of the window, at the display scale. */
    juce::Image screen;

private:
    void copyPixels (juce::Rectangle<int> from, juce::Point<int> to)
    {
        const juce::Image::BitmapData source (scratch, from.getX(), from.getY(), from.getWidth(), from.getHeight(),
                                              juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (screen, to.x, to.y, from.getWidth(), from.getHeight(), juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < from.getHeight(); ++row)
            std::memcpy (target.getLinePointer (row), source.getLinePointer (row), (size_t) (from.getWidth() * source.pixelStride));
    }

    juce::Image scratch;
};
