#pragma once

#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicModulatorOwner.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{
class ProgramSoundingState;
class Track;

/** The sound one instrument track plays: its patches, voice assignment, macros, scales and own
    modulators, attached to a track or detached.
    Stand-in: the modulation context, "Transpose", the track and the sounding state that its
    patches read; the program step completes it. */
class Program : public ServerObject, public DynamicModulatorOwner<CommonModulatorList>
{
public:
    /** A program for the product (may be null) and the track (null: detached). */
    Program (const char* name, ProductContext* product, Track* track);
    ~Program() override;

    /** The product given at construction. */
    ProductContext* getProduct() const override { return product; }
    /** The program's own modulation context. */
    ModulationContext* getModulationContext() const override { return const_cast<Program*> (this); }
    /** The program itself. */
    ServerObject& getRootObject() const override { return const_cast<Program&> (*this); }

    /** The track the program plays on, or null. */
    Track* getTrack() const noexcept { return track; }
    /** The track's "Octave Shift", 0 without a track or without such a child. */
    std::int32_t getTrackOctaveShift() const;
    /** The sound of the track while the program sounds, else null. */
    ProgramSoundingState* getSoundingState() const noexcept { return soundingState; }
    /** Sets the sounding state (engine side). */
    void setSoundingState (ProgramSoundingState* state) noexcept { soundingState = state; }

    /** "Transpose" in semitones. */
    IntParameter& getTranspose() noexcept { return transpose; }

private:
    ProductContext* product;
    Track* track;
    ProgramSoundingState* soundingState = nullptr;
    IntParameter transpose;
};
} // namespace Corvane
