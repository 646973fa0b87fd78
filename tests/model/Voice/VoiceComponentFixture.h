#pragma once

// An owner whose modulation context has one source (ids 311..314) with a value that tests set,
// and voices that answer set velocities; the voice components are built below the owner.

#include "Modulation/ComputedModulationSource.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Object/ServerObject.h"
#include "Voice/SoundingVoiceVector.h"

#include <atomic>

namespace CorvaneTest
{
using namespace Corvane;

/** What the source answers: `value` on every lane, `companion` as its second output. */
struct ComponentSourceValues
{
    static inline std::array<float, 4> value {};
    static inline std::array<float, 4> companion {};
};

inline ModulationSource::Lanes componentSourceValue (const ModulationSourceData&, std::int32_t) { return ComponentSourceValues::value; }

/** A source whose companion output is set too. */
class PairSource : public ComputedModulationSource
{
public:
    PairSource() : ComputedModulationSource ("Test Source", &componentSourceValue, { " A", " B", " C", " D" }) {}
    ValuePair getValuePair (const ModulationSourceData& data, std::int32_t output) const override
    {
        return { getValue (data, output), ComponentSourceValues::companion };
    }
};

/** The owner of the components under test. */
class ComponentOwner : public ServerObject
{
public:
    /** Its context, which owns the test source at 311..314. */
    class Context : public ModulationContext
    {
    public:
        explicit Context (ComponentOwner& owner) : ModulationContext (owner, nullptr, "Modulation Source Performance") {}
        ServerObject& getRootObject() const override { return getOwner(); }
        std::int32_t getLastSourceId() const override { return 446; }
        ModulationSource* findOwnSource (std::int32_t id) const override { return id >= 311 && id <= 314 ? &source : nullptr; }
        mutable PairSource source;
    };

    ComponentOwner() : ServerObject ("Owner") {}
    ModulationContext* getModulationContext() const override { return &context; }

    mutable Context context { *this };
};

/** Voices with set note-on velocities. */
struct ComponentVoices : SoundingVoiceVector
{
    Performance* getPerformance() const override { return nullptr; }
    IntLanes getNoteOnVelocities() const override { return velocities; }
    IntLanes velocities { 127, 127, 127, 127 };
};

/** Points a selector at the test source without the choice list's check. */
inline void selectTestSource (ModulationSourceSelector& selector) { selector.storeValue (Value::makeInt (311)); }

inline void setInt (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }
} // namespace CorvaneTest
