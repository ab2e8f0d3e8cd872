#pragma once

#include <gtest/gtest.h>

#include "canvas/DamageModel.h"
#include "canvas/FaceLayout.h"
#include "canvas/PluginEditor.h"
#include "engine/Parameters.h"
#include "support/EditorMouse.h"
#include "support/UserFolders.h"
#include "tests/support/EditorStateProbe.h"

#include <memory>
#include <optional>

/** An editor on its own processor, built headless with HOME and the working directory pointed at a
    scratch folder, carrying a 480 x 400 brain whose opaque pixels form an oval. */
namespace editortest
{
class ScopedScratchHome
{
public:
    ScopedScratchHome()
    {
        // createTempFile only picks an unused name, so the folder has to be made before home and
        // working directory can point to it.
        root.createDirectory();
        userHome.emplace (root);
        root.setAsCurrentWorkingDirectory();
    }

    ~ScopedScratchHome()
    {
        // The reverse of the constructor. The working directory moves away first, since some
        // systems refuse to delete a folder that is in use as one.
        previousWorkingDirectory.setAsCurrentWorkingDirectory();
        userHome.reset();
        root.deleteRecursively();
    }

    const juce::File root = juce::File::createTempFile ("vexmora-editor-test");

private:
    // Read by its initialiser, before the constructor body changes the working directory.
    const juce::File previousWorkingDirectory = juce::File::getCurrentWorkingDirectory();
    // Optional, so that it can start after the folder exists and end before the folder is deleted.
    std::optional<testsupport::ScopedUserHome> userHome;
};

inline juce::Image ovalBrain (int width = 480, int height = 400)
{
    // Cleared to transparent, so the corners outside the oval belong to no visible brain.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xFFE0A0A0));
    g.fillEllipse (0.0f, 0.0f, (float) width, (float) height);
    return image;
}

class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);
        installBrain (ovalBrain());
    }

    void TearDown() override { editor.reset(); }

    void installBrain (const juce::Image& brain)
    {
        EditorStateProbe::brainImage (*editor) = brain;
        EditorStateProbe::zonePixels (*editor) = vexmora::buildZonePixels (brain);
        EditorStateProbe::invalidateDamageRender (*editor);
    }

    juce::RangedAudioParameter& parameter (int zone) const
    {
        return *processor.valueTreeState.getParameter (vexmora::parameters::ids[(size_t) zone]);
    }

    float parameterValue (int zone) const { return parameter (zone).getValue(); }

    /** Editor pixel position that maps onto the given brain-image point. */
    juce::Point<float> editorPointOf (juce::Point<float> brainPoint) const
    {
        const auto scale = EditorStateProbe::designScale (*editor);
        const auto offset = EditorStateProbe::designOffset (*editor).toFloat();
        const auto designX = 585.0f + brainPoint.x * 400.0f / (float) EditorStateProbe::brainImage (*editor).getWidth();
        const auto designY = 330.0f + brainPoint.y * 333.0f / (float) EditorStateProbe::brainImage (*editor).getHeight();
        return { designX * scale + offset.x, designY * scale + offset.y };
    }

    juce::Point<float> editorPointOfDesign (juce::Point<float> design) const
    {
        return design * EditorStateProbe::designScale (*editor) + EditorStateProbe::designOffset (*editor).toFloat();
    }

    juce::MouseEvent mouseEvent (juce::Point<float> position, bool rightButton = false) const
    {
        return mouseEventAt (*editor, position, rightButton);
    }

    void pressAt (juce::Point<float> position, bool rightButton = false) { editor->mouseDown (mouseEvent (position, rightButton)); }
    void dragTo (juce::Point<float> position, bool rightButton = false) { editor->mouseDrag (mouseEvent (position, rightButton)); }
    void release() { editor->mouseUp (mouseEvent (EditorStateProbe::lastPointer (*editor))); }

    /** A left click in the middle of a part of the face. */
    void clickOn (const DesignBox& part)
    {
        pressAt (editorPointOfDesign ({ part.x + part.width / 2.0f, part.y + part.height / 2.0f }));
        release();
    }

    /** Takes up a tool as a user does, with a click on its icon; a click on the icon of the tool in
        hand puts it down. */
    void pickTool (ToolKind tool)
    {
        const auto inHand = EditorStateProbe::toolKind (*editor);
        if (tool != inHand)
            clickOn ((tool == ToolKind::none ? inHand : tool) == ToolKind::hammer ? vexmora::face::hammer : vexmora::face::scalpel);
    }

    // The order matters: the scratch home is in place before the processor and editor are built,
    // and is removed after both are gone.
    ScopedScratchHome home;
    VexmoraAudioProcessor processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor;
};
} // namespace editortest
