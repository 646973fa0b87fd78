#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

#include <string>

namespace Corvane
{
class ModulationContext;

/** The values of a source selector: the source ids reachable from a context, named by their
    sources ("Unused" for an id that resolves to nothing), stored as the ids' stored types, and
    sectioned into five value groups. A descriptor with a kind of 0..4 accepts only Off and
    sources of that kind. It re-announces every change of the parent context's sources. */
class ModulationSourceParameterDescriptor : public IntParameterDescriptor, public ParameterDescriptor::Listener
{
public:
    /** The kind of the full descriptor, which accepts sources of every kind. */
    static constexpr std::int32_t anyKind = -1;

    /** A descriptor of the context's sources (of one kind when `kind` is 0..4); the name is
        copied. */
    ModulationSourceParameterDescriptor (ModulationContext& context, std::string name, std::int32_t kind = anyKind);
    /** Stops listening to the parent's descriptor. */
    ~ModulationSourceParameterDescriptor() override;

    /** 0. */
    std::int32_t getMinInt() const override;
    /** The context's last source id. */
    std::int32_t getMaxInt() const override;
    /** Ids that always exist (0..267, 309, 439..446) and ids that resolve (of the kind, when
        filtered: then only 0 and resolving ids of the kind). Non-int values are valid. */
    bool isValidValue (const Value& value) const override;
    /** The resolved source's object, or null. */
    Object* getModulationSourceObject (std::int32_t sourceId) const override;
    /** An id in digits, or the name of a source reachable from the context. */
    Value convertTextToValue (const std::string& text) const override;
    /** The source's name for the id, or "Unused". */
    std::string convertValueToText (const Value& value) const override;
    /** 32. */
    std::int32_t getMaxTextLength() const override;
    /** The value group of an id (see `valueGroupOf`). */
    std::int32_t getValueGroup (const Value& value) const override;
    /** 5. */
    std::int32_t getNumValueGroupNames() const override;
    /** "Main", "Macro Modifiers", "Utility", "CC +", "CC +/-". */
    const char* getValueGroupName (std::int32_t index) const override;
    /** The stored type of the id. */
    Value convertValueToStorage (const Value& value) const override;
    /** The id of a stored type with output 0; the caller adds the stored output. */
    Value convertValueFromStorage (const Value& stored) const override;

    /** Re-announces a change of the parent's sources. */
    void parameterDescriptorChanged (ParameterDescriptor& descriptor) override;

    /** Listens to `parent` (null: to nothing) instead of the descriptor listened to so far. */
    void listenTo (ParameterDescriptor* parent);
    /** Tells the listeners that the offered sources changed. */
    void announceChange();

    /** The kind filtered for, or `anyKind`. */
    std::int32_t getKind() const noexcept { return kind; }

    /** The menu section of an id: 1 macros, 0 the main controllers, 3 other unipolar CCs, 4 other
        bipolar CCs, 2 counts and tempo, 0 everything else. */
    static std::int32_t valueGroupOf (std::int32_t id) noexcept;

private:
    ModulationContext& context;
    const std::string nameText;
    const std::int32_t kind;
    ParameterDescriptor* listenedTo = nullptr;
};

} // namespace Corvane
