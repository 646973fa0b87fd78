#pragma once

#include "common/Parameter/ConnectionRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <span>
#include <vector>

namespace Corvane::Common
{
class ParameterConnection;
class ParameterModelSection;

/** The connections of a section made from its rows: builds one connection per row, files them in
    the section in row order, wires the intensity connections, and makes the host parameters of a
    host-parameter table. Connections are found by name. */
class ConnectionTable
{
public:
    /** Builds and files the rows' connections in `section`; `sourceIds` are the ids the intensity
        rows name by index. */
    ConnectionTable (ParameterModelSection& section, std::span<const ConnectionRow> rows, std::span<const IntensityRow> intensities = {},
                     std::span<const int> sourceIds = {});
    /** Destroys the connections from the last to the first. */
    ~ConnectionTable();

    ConnectionTable (const ConnectionTable&) = delete;
    ConnectionTable& operator= (const ConnectionTable&) = delete;

    /** The connection of a row's name, or null. */
    ParameterConnection* find (const juce::String& name) const;
    /** The connection of a row's name, which must exist. */
    ParameterConnection& operator[] (const juce::String& name) const;
    /** The number of connections. */
    int size() const noexcept { return (int) connections.size(); }

    /** Makes the host parameters of the rows, in row order, with the prefix. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix, std::span<const HostParameterRow> rows) const;

private:
    std::vector<std::unique_ptr<ParameterConnection>> connections;
};
} // namespace Corvane::Common
