#pragma once

#include "canvas/DesignSpace.h"

#include <limits>

/** Where the parts of the editor's face lie, in design units: the box each picture or panel is
    drawn in and, for a control, the area a press reaches it in. Reaches are more generous than the
    pictures, and those at the edges of the face take the letterbox margins beyond them too. */
namespace vexmora::face
{
/** An area that takes a press, its bounds included. */
struct PressArea
{
    float left, top, right, bottom;

    bool contains (juce::Point<float> p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

inline constexpr float beyondTheFace = std::numeric_limits<float>::infinity();

// The wall and the patient.
inline constexpr DesignBox background { 0, 0, 1536, 1153 };
inline constexpr DesignBox patient { 535, 320, 530, 544 };

/** The brain picture; its zones split it into two columns and three rows. */
inline constexpr DesignBox brain { 585, 330, 400, 333 };
/** The host-facing zone sliders (invisible, never pressed) lie over the brain, ten units higher. */
inline constexpr DesignBox zoneSliders { 585, 320, 400, 333 };

// The tools on the wall.
inline constexpr DesignBox hammer { 278, 280, 146, 464 };
inline constexpr PressArea hammerReach { 210, 220, 480, 820 };
inline constexpr DesignBox scalpel { 1155, 300, 77, 405 };
inline constexpr PressArea scalpelReach { 1080, 220, 1280, 800 };
/** The tool in hand, placed from the pointer: the box's corner lies at the pointer plus (x, y). */
inline constexpr DesignBox hammerInHand { -22, -50, 347, 475 };
inline constexpr DesignBox scalpelInHand { 0, -387, 400, 387 };

// The icons and buttons along the top.
inline constexpr DesignBox settingsIcon { 0, 0, 86, 88 };
inline constexpr PressArea settingsReach { -beyondTheFace, -beyondTheFace, 95, 105 };
inline constexpr DesignBox helpIcon { 105, 0, 73, 87 };
inline constexpr PressArea helpReach { 95, 0, 190, 105 };
inline constexpr DesignBox nameBox { 570, 10, 370, 58 };
inline constexpr PressArea nameBoxReach { 570, 0, 940, 85 };
inline constexpr DesignBox saveButton { 970, 10, 154, 68 };
inline constexpr PressArea saveReach { 950, 0, 1140, 90 };

// The patient file: its tab on the right edge, and the panel it opens.
inline constexpr DesignBox patientTab { 1390, 68, 149, 764 };
inline constexpr PressArea patientTabReach { 1380, 60, beyondTheFace, 840 };
inline constexpr DesignBox patientPanel { 1206, 68, 330, 764 };
inline constexpr DesignBox patientPanelCross { 1480, 82, 32, 32 };
inline constexpr PressArea patientPanelCrossReach { 1460, 65, 1535, 135 };

// The options panel.
inline constexpr DesignBox optionsPanel { 25, 100, 430, 230 };
inline constexpr DesignBox optionsCross { 410, 112, 32, 32 };
inline constexpr PressArea optionsCrossReach { 395, 100, 450, 160 };
inline constexpr DesignBox percentageTickbox { 315, 198, 32, 32 };
inline constexpr PressArea percentageReach { 50, 170, 420, 245 };
inline constexpr DesignBox skinBox { 50, 250, 370, 58 };
inline constexpr PressArea skinBoxReach { 50, 250, 420, 330 };
} // namespace vexmora::face
