#include "Performance/Program.h"

#include "Catalogue/PerformanceDescriptors.h"
#include "Mixer/Track.h"
#include "Modulation/ModulationMatrix.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

namespace Corvane
{
Program::Program (const char* name, ProductContext* productContext, Track* owningTrack)
    : ServerObject (name),
      DynamicModulatorOwner (*this, nullptr, "Modulation Source Program", 447, 574, "Program"),
      product (productContext), track (owningTrack)
{
    addChild (&getModulators());
    addChild (&getModulationMatrix());
    addParameter (transpose, "Transpose", &PerformanceDescriptors::programPitchTranspose(), Value::makeInt (0), 1);
}

Program::~Program() { removeChildren (0, getNumChildren(), false); }

std::int32_t Program::getTrackOctaveShift() const
{
    if (track == nullptr)
        return 0;
    const auto* shift = dynamic_cast<const IntParameter*> (track->getChildByName ("Octave Shift"));
    return shift != nullptr ? shift->getStoredInt() : 0;
}
} // namespace Corvane
