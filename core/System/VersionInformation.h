#pragma once

#include "Object/ServerObject.h"
#include "Parameter/ReadOnlyIntParameter.h"

namespace Corvane
{
/** "Version": the software's version text and who built it, as read-only texts. Not stored. */
class VersionInformation : public ServerObject
{
public:
    /** The object with "Version" and "Builder" ("user@host"), both "unknown" in this build. */
    VersionInformation();

    /** Detaches the two texts before they go. */
    ~VersionInformation() override;

private:
    ReadOnlyStringParameter version;
    ReadOnlyStringParameter builder;
};
} // namespace Corvane
