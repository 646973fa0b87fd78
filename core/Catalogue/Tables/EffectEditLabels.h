#pragma once

namespace Corvane
{
/** The labels of an effect type's three quick-edit controls. */
struct EffectEditLabels
{
    /** Label of the first control. */
    const char* edit1 = "Edit 1";
    /** Label of the second control. */
    const char* edit2 = "Edit 2";
    /** Label of the third control. */
    const char* edit3 = "Edit 3";
};
} // namespace Corvane
