#include "Performance/ProgramPatchBase.h"

namespace Corvane
{
ProgramPatchBase::ProgramPatchBase (const char* name) : ServerObject (name)
{
}

ProgramPatchBase* ProgramPatchBase::getProgramPatch() const
{
    return const_cast<ProgramPatchBase*> (this);
}
} // namespace Corvane
