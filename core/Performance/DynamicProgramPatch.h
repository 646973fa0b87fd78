#pragma once

#include "Object/NamedDynamicTypedObject.h"
#include "Performance/ProgramPatchBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/VoiceModels/VoiceModelPatch.pb.h"
#include "Undo/TypeChangeAction.h"
#include "Utility/Uuid.h"

#include <string>

namespace Corvane
{
class Program;

/** The typed slot of one patch of a program: "Name", "Type" (a voice model of the registry) and
    the patch the model created, "Object". It stores the patch as its model's type UUID and the
    patch's own data, and moves the patch's engine activation along when the type changes.
    A patch read with a type UUID that no registered model has plays as "Off" but keeps that UUID
    and its data, and writes them back unchanged until its type is changed. */
class DynamicProgramPatch
    : public StorableServerObject<ZubiProtocolMessage::VoiceModelPatch, NamedDynamicTypedObject<ProgramPatchBase, std::int32_t, TypeChangeAction>, 1>
{
public:
    /** The slot at `index` of `program`'s patches, with an off patch named "Patch " and index + 1. */
    DynamicProgramPatch (const char* name, Program* program, std::int32_t index);
    /** Deactivates the patch first when it is active. */
    ~DynamicProgramPatch() override;

    /** "VoiceModelPatch". */
    const char* getTypeName() const override { return "VoiceModelPatch"; }
    /** The registry's model of that index creates the patch for the program. */
    ProgramPatchBase* createTypedObject (std::int32_t type) override;
    /** The old patch's voices stop and it deactivates on the engine; then it is told it goes. */
    void aboutToReplaceTypedObject (ProgramPatchBase* oldPatch) override;
    /** The new patch activates on the engine when the slot is active. */
    void typedObjectSet (ProgramPatchBase* newPatch) override;
    /** "Patch " and the index + 1. */
    std::string getDefaultName() const override;
    /** A change of "Type" forgets a kept unknown type. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Stores the index, hands it to the patch and re-applies the default name. */
    void setPatchIndex (std::int32_t index);
    /** The position in the program's patch list. */
    std::int32_t getPatchIndex() const noexcept { return patchIndex; }
    /** Activates the patch on the engine (delayed while the slot is paused). */
    void activate (std::int32_t mode);
    /** Deactivates the patch on the engine. */
    void deactivate();
    /** Whether the patch is activated. */
    bool isActive() const noexcept { return active; }
    /** The patch. */
    ProgramPatchBase* getPatch() const noexcept { return getTypedObject(); }

    /** Name, the model's type UUID and the patch's data. */
    void writeToMessage (ZubiProtocolMessage::VoiceModelPatch& message) override;
    /** The type (from `type_uuid`, or the older layout's field), the name, then the patch's data. */
    void readFromMessage (const ZubiProtocolMessage::VoiceModelPatch& message) override;

private:
    void runOnEngine (const std::function<void()>& function);

    Program* program;
    std::int32_t patchIndex;
    bool active = false;
    bool keepsUnknownType = false;
    Uuid unknownTypeUuid;
    std::string unknownData;
};
} // namespace Corvane
