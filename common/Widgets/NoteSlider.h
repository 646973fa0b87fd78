#pragma once

#include "common/Widgets/NoteSliderBase.h"

namespace Corvane::Common
{
/** The note-value slider: "Off", then 24 note values from a 32nd triplet to a double breve. */
class NoteSlider : public NoteSliderBase
{
public:
    /** A note slider over connection; manager may be null. */
    NoteSlider (ModulationManagerComponent* manager, ParameterConnection* connection)
        : NoteSliderBase (manager, connection,
                          { "", "_32ndTriplet_svg", "_64thDotted_svg", "_32nd_svg", "_16thTriplet_svg", "_32ndDotted_svg",
                            "_16th_svg", "_8thTriplet_svg", "_16thDotted_svg", "_8th_svg", "quarterTriplet_svg",
                            "_8thDotted_svg", "quarter_svg", "halfTriplet_svg", "quarterDotted_svg", "half_svg",
                            "wholeTriplet_svg", "halfDotted_svg", "whole_svg", "breveTriplet_svg", "wholeDotted_svg",
                            "breve_svg", "doubleBreveTriplet_svg", "breveDotted_svg", "doubleBreve_svg" })
    {
    }
};
} // namespace Corvane::Common
