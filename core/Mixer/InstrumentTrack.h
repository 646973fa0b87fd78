#pragma once

#include "Mixer/Track.h"

#include <memory>
#include <string>

namespace Corvane
{
class ProgramContainer;

/** The kind of an "Instrument" track slot: the program container "Program" (which holds the
    track's program) and the shared track settings with "Solo".

    Stand-in: no sound, and program changes are applied at once on the calling thread; the
    instrument track with its arpeggiator, voice allocation and background program change
    completes it. */
class InstrumentTrack : public Track
{
public:
    /** An instrument track of `product` (may be null) with a new program. */
    explicit InstrumentTrack (ProductContext* product = nullptr);
    /** The program goes before the track's children. */
    ~InstrumentTrack() override;

    /** The track, then its program, follow the performance. */
    void attachToPerformance (Performance* newPerformance) override;
    /** The insert effects of the program's rack. */
    std::int32_t getNumInsertEffects() const override;
    /** The patches of the program. */
    std::int32_t getNumPatches() const;

    /** "Program"; only while the track is being built can it be missing. */
    ProgramContainer& getProgramContainer() const noexcept { return *programContainer; }
    /** Whether the container exists (not yet while the track's first program is built). */
    bool hasProgramContainer() const noexcept { return programContainer != nullptr; }

    /** A program read from stored bytes replaces the current one; false (nothing changed) when
        the bytes do not hold a program. */
    bool requestProgramFromData (const std::string& bytes);
    /** A program with every default replaces the current one. */
    bool requestDefaultProgram();
    /** A program of the sound library's row; false while the library holds no programs. */
    bool requestProgramFromDatabase (std::int64_t rowId);

private:
    bool installProgram (std::shared_ptr<class Program> incoming);

    std::unique_ptr<ProgramContainer> programContainer;
};
} // namespace Corvane
