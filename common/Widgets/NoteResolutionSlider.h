#pragma once

#include "common/Widgets/NoteSliderBase.h"

namespace Corvane::Common
{
/** The note-resolution slider: eight resolutions from a 32nd triplet to a quarter. */
class NoteResolutionSlider : public NoteSliderBase
{
public:
    /** A resolution slider over connection; manager may be null. */
    NoteResolutionSlider (ModulationManagerComponent* manager, ParameterConnection* connection)
        : NoteSliderBase (manager, connection,
                          { "_32ndTriplet_svg", "_32nd_svg", "_16thTriplet_svg", "_16th_svg", "_8thTriplet_svg", "_8th_svg",
                            "quarterTriplet_svg", "quarter_svg" })
    {
    }
};
} // namespace Corvane::Common
