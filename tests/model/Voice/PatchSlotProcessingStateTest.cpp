/*
 * Checks how a patch slot gets memory for a processor, builds the processor there and runs it. The
 * model is registered first, because the block is sized from the registry's models;
 * allocateProcessingBuffers follows, and initialise then has the model build its processor, which
 * the before and after steps call while the gate is open. The processor lives inside the slot's
 * buffer, so it counts its calls in a record that the model holds, and the last test reads that
 * record through the registry.
 */
#include "Engine/PatchProcessor.h"
#include "Engine/PatchSlotManager.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceModelBase.h"
#include "Utility/ReservedUuid.h"
#include "Voice/VoiceModelManager.h"

#include <gtest/gtest.h>

#include <new>

namespace Corvane
{
namespace
{
struct Calls
{
    int prepared = 0, before = 0, after = 0;
};

/** A processor that counts its steps in a record outside the slot's buffer. */
class CountingProcessor : public PatchProcessor
{
public:
    explicit CountingProcessor (Calls& record) : calls (record) {}
    void prepare (PatchSlotRecord&) override { ++calls.prepared; }
    void processBeforeVoices (ProgramPatchBase&, PatchSlotRecord&, std::uint32_t&) override { ++calls.before; }
    void processAfterVoices (ProgramPatchBase&, PatchSlotRecord&, std::int32_t) override { ++calls.after; }
    Calls& calls;
};

/** A model that processes in patch slots, with a processor of its own size. */
struct SlotModel : VoiceModelBase
{
    SlotModel() : VoiceModelBase (ReservedUuid::forVoiceModel (77).toUuid()) {}
    std::int32_t getTypeNumber() const override { return 77; }
    std::string getName() const override { return "Slotted"; }
    std::string getRegistrationText (std::int32_t) const override { return {}; }
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string&) const override { return {}; }
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override
    {
        // Must be at least the size of what createPatchProcessor builds, or the placement new
        // there would write past the slot's block.
        return { sizeof (CountingProcessor), 0 };
    }
    void initialiseForEngine (Context&) override {}
    std::unique_ptr<ProgramPatchBase> createPatch (Program*) override { return nullptr; }
    bool usesPatchSlot() const override { return true; }
    // Builds in memory that belongs to the slot, so the returned pointer must not be deleted. The
    // processor keeps a reference to calls, so the model has to outlive it.
    PatchProcessor* createPatchProcessor (void* buffer, std::int32_t) override { return new (buffer) CountingProcessor (calls); }

    Calls calls;
};
} // namespace

TEST (PatchSlotProcessingState, WithOnlyTheOffModelNoBufferOrProcessorExists)
{
    VoiceModelManager registry;
    PatchSlotManager slots (4);
    slots.allocateProcessingBuffers (registry);
    auto& state = slots.getProcessingState (0);
    EXPECT_EQ (state.getBuffer(), nullptr);

    state.initialise (registry, slots.getSlotRecord (0));
    EXPECT_EQ (state.getProcessor(), nullptr);
}

TEST (PatchSlotProcessingState, TheSlotBlockIsTheLargestModelsSizeRaisedToSixtyFourBytes)
{
    /** A model whose patch slots need 100 bytes. */
    struct HundredByteModel : SlotModel
    {
        // 100 is no multiple of 64, so the block grows to the next one, 2 * 64 = 128.
        PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override { return { 100, 0 }; }
    };
    VoiceModelManager registry;
    registry.registerVoiceModel (std::make_unique<HundredByteModel>());
    PatchSlotManager slots (4);
    slots.allocateProcessingBuffers (registry);
    const auto& state = slots.getProcessingState (0);
    EXPECT_EQ (state.getBufferSize(), 128u);
    ASSERT_NE (state.getBuffer(), nullptr);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (state.getBuffer()) % 64, 0u);
}

TEST (PatchSlotProcessingState, PreparesOnceEvenWithTheGateClosedThenRunsWhileItIsOpen)
{
    VoiceModelManager registry;
    registry.registerVoiceModel (std::make_unique<SlotModel>());
    // Index 0 stands for the off model, so the first registered model gets 1. The registry owns
    // it; the reference is only for reading its counts.
    auto& model = static_cast<SlotModel&> (registry.getVoiceModel (1));
    PatchSlotManager slots (4);
    slots.allocateProcessingBuffers (registry);

    auto& state = slots.getProcessingState (0);
    EXPECT_EQ (state.getBufferSize() % 64, 0u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (state.getBuffer()) % 64, 0u);

    const auto slot = slots.take();
    slots.fillSlotRecord (slot, 1, nullptr, 1, 5);
    auto& record = slots.getSlotRecord (slot);
    record.tickStamp = 100;
    state.initialise (registry, record);
    ASSERT_NE (state.getProcessor(), nullptr);

    ProgramPatchBase patch ("Patch");
    // No performance or track flag has been set yet, so the gate is closed in all three rounds.
    for (int tick = 0; tick < 3; ++tick)
    {
        state.processBeforeVoices (patch, record, slots.isGateOpen (record));
        state.processAfterVoices (patch, record, slots.isGateOpen (record));
    }
    EXPECT_EQ (model.calls.prepared, 1);
    // One tick before the record's stamp of 100; the closed rounds have not moved it.
    EXPECT_EQ (state.getLastTick(), 99u);
    EXPECT_EQ (model.calls.before, 0);

    // Open: the performance and the track sound (first flag set, second clear).
    slots.setPerformanceFlags (1, true, false);
    slots.setTrackFlags (5, true, false);
    state.processBeforeVoices (patch, record, slots.isGateOpen (record));
    state.processAfterVoices (patch, record, slots.isGateOpen (record));
    EXPECT_EQ (model.calls.before, 1);
    // This count is first checked here, so a value of 1 also shows that the three closed rounds
    // added nothing.
    EXPECT_EQ (model.calls.after, 1);

    // The second flag closes the gate although the first is still set.
    slots.setTrackFlags (5, true, true);
    EXPECT_FALSE (slots.isGateOpen (record));

    state.clear();
    EXPECT_EQ (state.getProcessor(), nullptr);
    EXPECT_EQ (state.getModelIndex(), 0);
}
} // namespace Corvane
