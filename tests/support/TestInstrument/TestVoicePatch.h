#pragma once

#include "TestVoice.h"

#include "Performance/ProgramPatchBase.h"

#include <memory>

namespace Corvane::TestInstrument
{
/** A patch of the test voice model: the common patch children, then "Voice". It stores itself as
    a `TestVoicePatchData` (the common parts and the voice) and reads that back. Its voices start
    nothing: they are silent. */
class TestVoicePatch : public ProgramPatchBase
{
public:
    /** A patch of `model` for `program` (which may be null); `initialise` adds the children. */
    TestVoicePatch (Program* program, VoiceModelBase* model);
    /** Takes "Voice" away before the common children go. */
    ~TestVoicePatch() override;

    /** The common children, then "Voice". */
    void initialise() override;

    /** True. */
    bool isStorable() const override { return true; }
    /** "TestVoicePatchData". */
    const char* getTypeName() const override;
    /** The patch's data. */
    bool writeToBuffer (std::string& bytes) override;
    /** Reads data written by `writeToBuffer`; false (nothing changed) when it does not parse. */
    bool readFromBuffer (const std::string& bytes) override;

    /** "Voice" (null before `initialise`). */
    TestVoice* getVoice() const noexcept { return voice.get(); }

private:
    std::unique_ptr<TestVoice> voice;
};
} // namespace Corvane::TestInstrument
