#pragma once

#include "Bank/Program.pb.h"
#include "Engine/LoadBalancer.h"
#include "Engine/SystemCost.h"
#include "Mixer/MixerMidiControl.h"
#include "Mixer/TrackEffectRack.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicModulatorOwner.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ObjectIndex.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/ProgramMacroModifiers.h"
#include "Performance/ScaleAndKeyList.h"
#include "Performance/VoiceAssignmentSettings.h"
#include "Storage/StorableServerObject.h"
#include "Library/DatabaseObject.h"
#include "Utility/Uuid.h"
#include "Voice/NoteEvent.h"

#include <cstdint>

namespace Corvane
{
class VoiceStartInfoPool;
class MidiMessage;
class Performance;
class ProgramSoundingState;
class Track;

/** The sound one instrument track plays: its patches (typed voice-model slots), an insert-effect
    rack, voice assignment with its chord, macro modifiers, scales, transpose, random pitch,
    volume, mixer MIDI control, a name and its own modulators (sources 447..574). It stands below
    its track's program container, or detached (being loaded, defaults, a copy).

    The engine side: while the track sounds, the program activates its patches and expands each
    note-on into their voices (patches x unison x chord notes). */
class Program : public StorableServerObject<ZubiProtocolMessage::Program, DatabaseObject<ServerObject>, 0>,
                public DynamicModulatorOwner<CommonModulatorList>,
                public Object::Listener
{
public:
    /** "Patches": the program's typed patch slots, within the program's and the performance's limits. */
    class PatchList : public DynamicSizeObjectGroupBase, public Object::Listener
    {
    public:
        /** The patches of `program`. */
        explicit PatchList (Program& program);
        /** Deletes the patches without undo. */
        ~PatchList() override;

        /** The synthesis limit of patches per program. */
        std::int32_t getMaxNumChildren() const override;
        /** Limited by the program's limit and, with a track, by what the performance still allows. */
        std::int32_t getNumCreatableChildren (std::int32_t requested) const override;
        /** A new slot named by its index, for the program; the list listens to it. */
        ServerObject* createChild (std::int32_t index) override;
        /** "VoiceModelPatch". */
        const char* getChildTypeName() const override { return "VoiceModelPatch"; }
        /** A patch added while the program sounds activates at once. */
        void childAddedOnEngineThread (std::int32_t index) override;
        /** Indices told again, names from the new ones, the duo rule. */
        void childrenAdded (std::int32_t index, std::int32_t count) override;
        /** While sounding, the track's voices stop and the patches deactivate; each is told it goes. */
        void childrenAboutToBeRemoved (std::int32_t index, std::int32_t count) override;
        /** Indices and names told again, the duo rule. */
        void childrenRemoved (std::int32_t index, std::int32_t count) override;
        /** Indices and names told again. */
        void childrenRearranged (const std::vector<std::int32_t>& newOrder) override;
        /** A patch's type changed: the duo rule. */
        void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild) override;

        /** The slot at an index, or null. */
        DynamicProgramPatch* getSlot (std::int32_t index) const { return dynamic_cast<DynamicProgramPatch*> (getChild (index)); }

        /** Tells every patch, in order, the track the program now plays on (null: none). */
        void notifyTrackChanged (Track* track);
        /** The sum of the patches' fixed costs (first amount, synthesis, mixer). */
        CostVector getFixedCosts() const;
        /** The patches that hold a patch slot or claim one, each counted once. */
        std::int32_t countPatchSlotHolders() const;

    private:
        void tellIndices();

        Program& program;
    };

    /** "Test Name" with every child at its default, for the product (may be null) and the track
        (null: detached). */
    Program (const char* name, ProductContext* product, Track* track);
    /** Detaches, clears the matrix and the modulators, then the children. */
    ~Program() override;

    //==============================================================================
    /** "Program". */
    const char* getTypeName() const override { return "Program"; }
    /** 2. */
    std::int32_t getTypeVersion() const override { return 2; }
    /** True. */
    bool isStorable() const override { return true; }
    /** While attached, the id of the track's program container; else its own. */
    std::int64_t getId() const override;
    /** Programs and performances (whose first instrument track gives a program). */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** Stamps the product's name on the information stored with the program's row. */
    void fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info) override;
    /** The product given at construction. */
    ProductContext* getProduct() const override { return product; }
    /** The program's own modulation context. */
    ModulationContext* getModulationContext() const override { return const_cast<Program*> (this); }
    /** The program itself. */
    ServerObject& getRootObject() const override { return const_cast<Program&> (*this); }
    /** 574. */
    std::int32_t getLastSourceId() const override { return 574; }
    /** The macros for 268..308, else the modulators. */
    ModulationSource* findOwnSource (std::int32_t id) const override;

    /** The stored form, in the order of its fields. */
    void writeToMessage (ZubiProtocolMessage::Program& message) override;
    /** Reads a stored program without undo. */
    void readFromMessage (const ZubiProtocolMessage::Program& message) override;

    /** A change of the voice assignment that frees or reassigns voices while sounding. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;

    //==============================================================================
    /** Trims the patches and insert effects to what the track's performance still allows, takes
        the performance's modulation context as parent and the track as owner. */
    void attachToTrack (Track* newTrack);
    /** Leaves the track: no parent context, no owner. */
    void detachFromTrack();
    /** Sets the parent pointer (the track, while the program is its current one) without
        making the program a child of it. */
    void setParentObject (Object* newParent) noexcept { Object::setParent (newParent); }
    /** The current program of a track's program container, or null. */
    static Program* findProgramOf (const Track* track);
    /** The object whose id the program answers while attached (its track's program container). */
    void setContainer (ServerObject* newContainer) noexcept { container = newContainer; }
    /** The track's performance, or null. */
    Performance* getPerformance() const;
    /** Every patch's engine-side initialisation, in order. */
    void initialisePatchesOnEngine (void* context, std::int32_t mode);
    /** Every patch is told it is about to be replaced. */
    void prepareAllPatchesForReplacement();
    /** The patches of every program of the track's performance (this one counted once). */
    std::int32_t countPerformancePatches() const;

    /** The track the program plays on, or null. */
    Track* getTrack() const noexcept { return track; }
    /** The track's "Octave Shift", 0 without a track or without such a child. */
    std::int32_t getTrackOctaveShift() const;
    /** The sound of the track while the program sounds, else null. */
    ProgramSoundingState* getSoundingState() const noexcept { return soundingState; }
    /** Sets the sounding state (engine side). */
    void setSoundingState (ProgramSoundingState* state) noexcept { soundingState = state; }

    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }
    /** "Voice Assign". */
    VoiceAssignmentSettings& getVoiceAssign() noexcept { return voiceAssign; }
    /** "Macro Modifiers". */
    ProgramMacroModifiers& getMacroModifiers() noexcept { return macroModifiers; }
    /** "Patches". */
    PatchList& getPatches() noexcept { return patches; }
    /** "Effect Rack". */
    TrackEffectRack& getEffectRack() noexcept { return effectRack; }
    /** "Scale List". */
    ScaleAndKeyList& getScaleList() noexcept { return scaleList; }
    /** "Scale". */
    ObjectIndex& getScale() noexcept { return scale; }
    /** "Transpose" in semitones. */
    IntParameter& getTranspose() noexcept { return transpose; }
    /** "Random Pitch Range" in tenths of a cent. */
    IntParameter& getRandomPitchRange() noexcept { return randomPitchRange; }
    /** "Volume" in tenths of a dB. */
    IntParameter& getVolume() noexcept { return volume; }
    /** "Mixer MIDI Control". */
    MixerMidiControl& getMixerMidiControl() noexcept { return mixerMidiControl; }

    /** The duo rule: "Mono Priority" offers "Duo" while some patch supports it. */
    void applyDuoRule();

    //==============================================================================
    // Engine side, while the track's sound plays the program. Everything here runs on the engine
    // thread, except the per-thread work, which runs on the synthesis thread of its index.

    /** Starts sounding: the sounding state, its macro sources, the modulators, every patch (with
        the mode) and the effect rack. */
    void activate (ProgramSoundingState& state, std::int32_t mode);
    /** Stops sounding: the patches, the effect rack, the modulators; no sounding state. */
    void deactivate();
    /** Once per block: the modulators, the sounding state's unison values and the macro sources. */
    void updateSubRate();
    /** The unison count, chord note count and chord flag that the next note-on expands with. */
    void getNoteOnPlan (VoiceSignature& plan);
    /** Expands a note-on into the start records of every taking part patch, multiplied by the
        unison voices and the chord notes: one request of the event per patch that wants voices,
        with the event's signature and counts; records come from `records`. True when at least one
        voice is planned. */
    bool prepareNoteOn (const MidiMessage& message, NoteEvent& event, VoiceStartInfoPool& records);
    /** The current voice-assignment signature: unison voices (1 when an active patch cannot do
        unison), chord note count and chord mode (0 when an active patch cannot take chords). */
    VoiceSignature getVoiceSignature();
    /** Whether every patch allows mono reuse (reuse level 1 or 2). */
    bool allowsMonoReuse() const;
    /** Whether every patch allows poly reuse (reuse level 2). */
    bool allowsPolyReuse() const;
    /** Whether every patch has a release mode (true without patches). */
    bool allPatchesHaveReleaseMode() const;
    /** Whether every patch has release mode 2 (true without patches). */
    bool allPatchesUseReleaseModeTwo() const;
    /** The fixed costs of the patches, the effect rack and the modulators. */
    CostVector getHeldCosts() const;
    /** Places every admitted patch (activating, active or deactivating) that holds a patch slot
        on a synthesis thread with its fixed synthesis cost; false when one of them holds no
        slot yet (it is skipped). */
    bool assignPatchThreads (LoadBalancer::PatchAccumulator& loads);
    /** The per-tick work of the patches bound to a synthesis thread. */
    void subRateTick (std::int32_t threadIndex);
    /** Every patch renders the thread's voice vectors (a paused one only finishes them). */
    void renderThread (std::int32_t threadIndex);
    /** The after-voices step of the patches bound to a synthesis thread. */
    void processAfterVoices (std::int32_t threadIndex);
    /** Once per tick: every active patch whose slot is not paused checks its voices. */
    void checkPatchVoices();
    /** Every patch lets go of the multisamples it plays before a sample bank goes, whatever its
        activation state: one still activating would otherwise start voices in the bank. */
    void detachSampleData();
    /** Every patch finds its multisamples again once the bank has gone. */
    void reattachSampleData();
    /** The performance's and the program's random pitch range, in semitones. */
    float getRandomPitchRangeSemitones() const;

private:
    void runOnEngine (const std::function<void()>& function);

    ProductContext* product;
    Track* track;
    ProgramSoundingState* soundingState = nullptr;
    ServerObject* container = nullptr;

    PatchList patches { *this };
    TrackEffectRack effectRack;
    ParameterBaseWithValue<std::string> nameParameter;
    VoiceAssignmentSettings voiceAssign;
    ProgramMacroModifiers macroModifiers;
    ScaleAndKeyList scaleList { false };
    ObjectIndex scale { "Scale", &scaleList };
    IntParameter transpose;
    IntParameter randomPitchRange;
    IntParameter volume;
    MixerMidiControl mixerMidiControl { "Mixer MIDI Control", true, true };

public:
    /** The state of the program's random generator (engine side). */
    std::uint32_t randomState;
};
} // namespace Corvane
