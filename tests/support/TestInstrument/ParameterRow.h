#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane::TestInstrument
{
/** How one row's parameter keeps its value: a number shown in `minimum`..`maximum` and held in
    steps of 1 / `scale`, a switch, or a choice of texts. Equal ranges share one descriptor. */
struct RowRange
{
    /** The three kinds of parameter a row makes. */
    enum class Kind
    {
        number,
        toggle,
        choice
    };

    Kind kind = Kind::number;
    std::int32_t scale = 1;              ///< numbers: held as shown x scale (1, 10, 100 or 1000)
    float minimum = 0.0f;                ///< numbers: the smallest shown value
    float maximum = 100.0f;              ///< numbers: the largest shown value
    bool modulatable = true;             ///< whether routings may drive it
    const char* const* choices = nullptr; ///< choices: the texts, which outlive the process's descriptors
    std::int32_t numChoices = 0;         ///< choices: how many texts
    const char* unit = nullptr;          ///< numbers: the unit shown after the value, none when null
};

/** A number from `minimum` to `maximum` in steps of 1 / `scale`, shown with `unit` when given. */
constexpr RowRange number (float minimum, float maximum, std::int32_t scale = 1, bool modulatable = true, const char* unit = nullptr)
{
    return { RowRange::Kind::number, scale, minimum, maximum, modulatable, nullptr, 0, unit };
}

/** A switch. */
constexpr RowRange toggle (bool modulatable = true)
{
    return { RowRange::Kind::toggle, 1, 0.0f, 1.0f, modulatable, nullptr, 0, nullptr };
}

/** A choice of the texts. */
template <std::size_t N>
constexpr RowRange choice (const char* const (&texts)[N], bool modulatable = false)
{
    return { RowRange::Kind::choice, 1, 0.0f, static_cast<float> (N - 1), modulatable, texts, static_cast<std::int32_t> (N), nullptr };
}

/** One parameter of an object built from a table: where it lives, how it keeps its value and
    what a new object holds. */
struct ParameterRow
{
    const char* path = "";    ///< its name, below groups named by the path's earlier elements ("Band 1|Gain")
    RowRange range;           ///< how it keeps its value
    float initial = 0.0f;     ///< the shown value (the index of a choice, 0 or 1 for a switch)
};

/** The rows of one object, in the order its children are made and stored. */
using RowTable = std::vector<ParameterRow>;
} // namespace Corvane::TestInstrument
