#pragma once

#include "Object/ServerObject.h"

namespace Corvane
{
/** One patch (layer) of a program: the part that every voice model's patch has in common.
    Stand-in: answers itself as the program patch and holds no voices; the program and patch
    model completes it. */
class ProgramPatchBase : public ServerObject
{
public:
    /** A patch with this name. */
    explicit ProgramPatchBase (const char* name);

    /** Itself. */
    ProgramPatchBase* getProgramPatch() const override;

    /** Whether voices of the patch sound or wait to start. */
    virtual bool hasSoundingOrPendingVoices() const { return false; }

    /** On the engine side: stops the patch's voices in the voice allocator. */
    virtual void stopVoices() {}
};
} // namespace Corvane
