#include "System/VersionInformation.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"

namespace Corvane
{
namespace
{
// A release build fills in the real version, user and host.
const char* const unknown = "unknown";
} // namespace

VersionInformation::VersionInformation() : ServerObject ("Version")
{
    auto* nameString = &GenericDescriptors::nameString();
    addParameter (version, "Version", nameString, Value::makeText (unknown), 1);
    addParameter (builder, "Builder", nameString, Value::makeText (std::string (unknown) + "@" + unknown), 1);
}

VersionInformation::~VersionInformation()
{
    removeChildrenInternal (0, getNumChildren(), false);
}
} // namespace Corvane
