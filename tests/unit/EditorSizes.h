#pragma once

#include <ostream>
#include <string>

/** An editor's size in logical pixels on a display of some scale, as parameterised tests take it. */
struct EditorSize
{
    int width, height;
    float displayScale;
};

/** "800x450At2x": the size as a test name says it. */
inline std::string nameOf (const EditorSize& size)
{
    return std::to_string (size.width) + "x" + std::to_string (size.height) + "At" + std::to_string ((int) size.displayScale) + "x";
}

inline void PrintTo (const EditorSize& size, std::ostream* out)
{
    *out << nameOf (size);
}

/** Names each case of a suite parameterised by EditorSize. */
struct EditorSizeName
{
    template <typename ParamInfo>
    std::string operator() (const ParamInfo& info) const
    {
        return nameOf (info.param);
    }
};
