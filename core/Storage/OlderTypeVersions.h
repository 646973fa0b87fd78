#pragma once

#include <cstdint>

namespace Corvane
{
/** Taken on by a storable class whose files were once saved under an older type version in the
    same form: the object files read those versions too, and writing stamps the current one. */
class OlderTypeVersions
{
public:
    /** Nothing to release. */
    virtual ~OlderTypeVersions() = default;

    /** The oldest stored version the object reads. */
    virtual std::int32_t getOldestReadableTypeVersion() const = 0;
};
} // namespace Corvane
