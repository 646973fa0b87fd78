#pragma once

// The rows a section model's connections are built from: what each connection is called, where
// it binds, how it reads and resets, and which host parameter mirrors it.

#include <juce_core/juce_core.h>

namespace Corvane::Common
{
class ParameterConnection;

/** Whether a row's parameter can receive modulations. */
enum class ConnectionKind
{
    plain,       ///< numeric, not modulatable
    modulatable, ///< numeric and modulatable
    text         ///< not numeric: shows the target's own text
};

/** The value a row's connection resets to through its target's descriptor. */
struct ConnectionDefault
{
    /** No default, an int or a float. */
    enum class Type
    {
        none,
        integer,
        real
    };

    Type type = Type::none; ///< whether there is one and how it is held
    float value = 0.0f;     ///< the value
};

/** An int default. */
constexpr ConnectionDefault intDefault (int value)
{
    return { ConnectionDefault::Type::integer, static_cast<float> (value) };
}

/** A float default. */
constexpr ConnectionDefault floatDefault (float value)
{
    return { ConnectionDefault::Type::real, value };
}

/** The text of an item index of a connection. */
using ConnectionItemText = juce::String (*) (ParameterConnection* connection, int index, bool withUnit);

/** The raw value of a typed text of a connection. */
using ConnectionTextParser = int (*) (ParameterConnection* connection, const juce::String& text);

/** One connection of a section. */
struct ConnectionRow
{
    const char* name = "";                           ///< lookups, undo names, help and host names
    const char* path = "";                           ///< relative to the section's object
    ConnectionKind kind = ConnectionKind::plain;     ///< plain, modulatable or text
    ConnectionDefault defaultValue {};               ///< what a reset writes
    const juce::Array<int>* indexMap = nullptr;      ///< item i stands for raw value map[i]; not owned
    ConnectionItemText itemText = nullptr;           ///< replaces the descriptor's texts
    ConnectionTextParser textParser = nullptr;       ///< replaces the descriptor's reading of typed texts
    const char* unitText = nullptr;                  ///< replaces the descriptor's unit
    bool unipolarDisplay = false;                    ///< controls draw from the start of the range
    int modulationChildOffset = 0;                   ///< leading children of the target that are not modulations
};

/** The intensity connection of one fixed modulation of a modulated connection. */
struct IntensityRow
{
    const char* modulated = "";   ///< the modulated connection
    const char* intensity = "";   ///< the connection that edits the modulation's intensity
    int sourceIndex = -1;         ///< which of the section's source ids drives it, or -1
    int fixedSourceId = 0;        ///< the source id when sourceIndex is -1
    const char* label = "";       ///< shown in the modulated connection's modulation list
    bool linksParent = true;      ///< the intensity connection knows its modulated connection and source
};

/** How a connection is mirrored as a host parameter. */
enum class HostParameterKind
{
    boolean,
    integer,
    real,
    choice
};

/** The host parameter of one connection. */
struct HostParameterRow
{
    const char* connection = "";              ///< the connection's name
    HostParameterKind kind = HostParameterKind::real; ///< its kind
    float low = 0.0f;                         ///< numbers: the lowest value
    float high = 1.0f;                        ///< numbers: the highest value
    float defaultValue = 0.0f;                ///< the default (0 or 1 for a switch, the index of a choice)
    const juce::StringArray* items = nullptr; ///< choices: the texts; not owned
};
} // namespace Corvane::Common
