/*
 * Checks which object VoiceModulators returns for a source id. Ids fall into a fixed built-in, the
 * modulator list's own range and, above it, the outputs of a voice-model set that can be attached,
 * swapped or detached. The fake set logs the queries it gets, so the test can tell an output that
 * was refused from an id that was never passed on.
 */
#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ComputedModulationSource.h"
#include "Voice/VoiceModulators.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using namespace Corvane;

ModulationSource::Lanes nothing (const ModulationSourceData&, std::int32_t) { return {}; }

/** A patch with `count` voice-model modulators; modulator 0 lacks its output 3. */
class VoiceModelModulators : public VoiceModulators::VoiceModelModulatorSet
{
public:
    explicit VoiceModelModulators (std::int32_t numModulators) : count (numModulators) {}
    std::int32_t getNumVoiceModelModulators() const override { return count; }
    ModulationSource* getVoiceModelModulator (std::int32_t index, std::int32_t output) const override
    {
        // Logged before the answer is chosen, so a query that returns null still leaves a trace.
        asked.emplace_back (index, output);
        return index < count && ! (index == 0 && output == 3) ? &source : nullptr;
    }

    std::int32_t count;
    mutable ComputedModulationSource source { "Amplitude", &nothing };
    mutable std::vector<std::pair<std::int32_t, std::int32_t>> asked;
};
} // namespace

TEST (VoiceModulatorsTest, ResolvesPatchVoiceCountOwnIdsAndVoiceModelModulators)
{
    ServerObject pianoType ("Piano Type");
    VoiceModulators modulators (pianoType, nullptr, true);
    EXPECT_EQ (&modulators.getRootObject(), &pianoType);
    EXPECT_TRUE (modulators.isVoiceContext());
    EXPECT_STREQ (modulators.getModulators().getName(), "Modulators");
    EXPECT_EQ (modulators.getModulators().getFirstId(), 703);
    EXPECT_EQ (modulators.getModulators().getIdCount(), 128);

    auto* count = modulators.findOwnSource (310);
    EXPECT_EQ (count, &BuiltInModulationSources::getInstance().patchVoiceCount);
    EXPECT_EQ (modulators.findOwnSource (310), count) << "the same object every time";
    // 703 + 128 - 1 = 830, so 831 is the first id past the list.
    EXPECT_EQ (modulators.getLastSourceId(), 830);
    EXPECT_EQ (modulators.findOwnSource (831), nullptr);

    VoiceModelModulators one (1);
    modulators.setVoiceModelModulators (&one);
    // One modulator takes four ids, 831 to 834, even though its output 3 resolves to null.
    EXPECT_EQ (modulators.getLastSourceId(), 834);
    EXPECT_EQ (modulators.findOwnSource (831), &one.source);
    EXPECT_EQ (modulators.findOwnSource (833), &one.source);
    EXPECT_EQ (modulators.findOwnSource (834), nullptr) << "modulator 0 has no output 3";
    EXPECT_EQ (one.asked.back(), std::make_pair (0, 3));
    one.asked.clear();
    EXPECT_EQ (modulators.findOwnSource (835), nullptr) << "beyond the last id: the owner's own lookup";
    EXPECT_TRUE (one.asked.empty());

    VoiceModelModulators two (2);
    modulators.setVoiceModelModulators (&two);
    // 836 - 831 = 5, which is output 1 of modulator 1 at four outputs each.
    EXPECT_EQ (modulators.findOwnSource (836), &two.source);
    EXPECT_EQ (two.asked.back(), std::make_pair (1, 1));
    // The set is destroyed before modulators, which must not keep a pointer to it.
    modulators.setVoiceModelModulators (nullptr);
}
} // namespace CorvaneTest
