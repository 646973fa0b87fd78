/*
 * Runs a table of stored arpeggiator settings through the fallback from tempo_resolution to the
 * older resolution field, absent values included.
 */
#include "Bank/ArpeggiatorResolution.h"

#include <gtest/gtest.h>

#include <optional>

TEST (ArpeggiatorResolution, FallbackToTheOlderField)
{
    struct Case
    {
        std::optional<int> tempoResolution;
        std::optional<int> resolution;
        // Empty when tempo_resolution is stored, as no fallback applies then; otherwise an index
        // held to 0..7, so 9 gives 7 and -2 gives 0.
        std::optional<int> expectedIndex;
    };
    // List indices: 0 "1/32 triplet", 3 "1/16", 7 "1/4".
    const Case cases[] = {
        { std::nullopt, 3, 3 },
        { std::nullopt, 9, 7 },
        { std::nullopt, -2, 0 },
        { std::nullopt, std::nullopt, 0 },
        { 6, 3, std::nullopt },
        { 0, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        ZubiProtocolMessage::Arpeggiator arpeggiator;
        // Creating the wrapper marks the field as present, so a stored 0 still counts as stored.
        if (c.tempoResolution)
            arpeggiator.mutable_tempo_resolution()->set_value (*c.tempoResolution);
        if (c.resolution)
            arpeggiator.mutable_resolution()->set_value (*c.resolution);
        EXPECT_EQ (Corvane::fallbackArpeggiatorResolutionIndex (arpeggiator), c.expectedIndex)
            << "tempo_resolution " << c.tempoResolution.value_or (-99) << ", resolution " << c.resolution.value_or (-99);
    }
}
