#pragma once

/** The names the plug-in's state is written with. Hosts keep them in their sessions and patient
    files hold the same tree, so each is spelled here once and read everywhere else. */
namespace vexmora::stateNames
{
/** The state tree's type: the root tag of a stored state and of a patient file. */
inline constexpr const char* stateType = "PARAMETERS";

/** The skin the state was last shown with, by folder name. */
inline constexpr const char* activeSkin = "activeSkin";
/** The skin meant where the state names none. */
inline constexpr const char* defaultSkin = "default";

/** The patient last loaded or saved: its path below the patient folder, without the file ending. */
inline constexpr const char* activePreset = "activePreset";
/** The built-in patient, undamaged; meant where the state names none. */
inline constexpr const char* defaultPreset = "Default";

/** A parameter child's properties, as the value tree state writes them. */
inline constexpr const char* parameterId = "id";
inline constexpr const char* parameterValue = "value";

/** The child that holds the damage marks, and the type of each mark in it. */
inline constexpr const char* damageMarks = "DamageMarks";
inline constexpr const char* mark = "Mark";

/** A mark's properties. */
namespace markProperty
{
inline constexpr const char* zone = "zone";
inline constexpr const char* x = "x";
inline constexpr const char* y = "y";
inline constexpr const char* radius = "radius";
inline constexpr const char* strength = "strength";
inline constexpr const char* seed = "seed";
} // namespace markProperty
} // namespace vexmora::stateNames
