#pragma once

#include <cstdint>

namespace Corvane
{
/** What sets one kind of modulator owner apart: the names of its context's descriptors, its
    block of source ids and the prefix of its holders' default names. */
struct ModulatorOwnerKind
{
    /** The name of the context's source descriptor. */
    const char* sourceDescriptorName;
    /** The name of the context's target descriptor. */
    const char* targetDescriptorName;
    /** The first source id of the holders' block. */
    std::int32_t firstId;
    /** The last source id of the holders' block. */
    std::int32_t lastId;
    /** The prefix of the holders' default names. */
    const char* displayPrefix;

    /** A performance: ids 311..438. */
    static const ModulatorOwnerKind performance;
    /** A program: ids 447..574. */
    static const ModulatorOwnerKind program;
    /** An audio or aux track: ids 447..574, as a program's. */
    static const ModulatorOwnerKind track;
    /** A program patch: ids 575..702. */
    static const ModulatorOwnerKind patch;
    /** The voices of a patch (its voice model's modulators): ids 703..830. */
    static const ModulatorOwnerKind voice;
};

} // namespace Corvane
