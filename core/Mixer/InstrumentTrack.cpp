#include "Mixer/InstrumentTrack.h"

#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"

namespace Corvane
{
InstrumentTrack::InstrumentTrack (ProductContext* product) : Track (product)
{
    programContainer = std::make_unique<ProgramContainer> (*this);
    addChild (programContainer.get());
    initialise (true);
}

InstrumentTrack::~InstrumentTrack() { programContainer.reset(); }

void InstrumentTrack::attachToPerformance (Performance* newPerformance)
{
    Track::attachToPerformance (newPerformance);
    if (newPerformance != nullptr)
        programContainer->getProgram().attachToTrack (this);
}

std::int32_t InstrumentTrack::getNumInsertEffects() const
{
    return programContainer != nullptr ? programContainer->getProgram().getEffectRack().getEffects().getNumChildren() : 0;
}

std::int32_t InstrumentTrack::getNumPatches() const
{
    return programContainer != nullptr ? programContainer->getProgram().getPatches().getNumChildren() : 0;
}

bool InstrumentTrack::installProgram (std::shared_ptr<Program> incoming)
{
    programContainer->adoptProgram (*incoming);
    auto swap = [this, &incoming] { programContainer->swapProgram (incoming); };
    if (auto* product = getSelectorProduct())
        product->getSynchronousCallQueue().callOnEngine (swap);
    else
        swap();
    // `incoming` holds the outgoing program, which goes here.
    return true;
}

bool InstrumentTrack::requestProgramFromData (const std::string& bytes)
{
    auto incoming = std::make_shared<Program> ("new program", getSelectorProduct(), nullptr);
    if (! incoming->readFromBuffer (bytes))
        return false;
    return installProgram (std::move (incoming));
}

bool InstrumentTrack::requestDefaultProgram()
{
    return installProgram (std::make_shared<Program> ("new program", getSelectorProduct(), nullptr));
}

bool InstrumentTrack::requestProgramFromDatabase (std::int64_t) { return false; }
} // namespace Corvane
