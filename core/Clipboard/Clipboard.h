#pragma once

#include "Object/ObjectReference.h"
#include "Parameter/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class Object;

/** The application-wide clipboard of instrument objects: copies one object, a run of list items,
    or an object with the modulation routings of its parameters, and pastes them back into objects
    of the same type, following siblings or new children as one undo transaction. */
class Clipboard
{
public:
    /** Values of a routing's children "Source", "Intensity" and "Intensity Mod Source". */
    struct ModulationState
    {
        Value source;
        Value intensity;
        Value intensityModSource;
    };

    /** A parameter's value and its routings. */
    struct ParameterState
    {
        Value value;
        std::vector<ModulationState> modulations;
    };

    /** What was copied. */
    struct Item
    {
        std::string typeName; ///< storable type name shared by every copied object
        std::string kind;     ///< category a paste must ask for
        std::string name;     ///< for display and transaction names
        std::vector<std::string> buffers; ///< one serialised message per copied object
        std::vector<ParameterState> parameterStates; ///< filled by copyWithModulations only
    };

    /** Waits (at most the given milliseconds) until the instrument has caught up with the changes
        sent so far, so that newly created children exist there before they are filled. */
    using Checkpoint = std::function<void (std::int32_t timeoutMs)>;

    /** An empty clipboard; checkpoint may be empty when objects are local. */
    explicit Clipboard (Checkpoint checkpoint = {});
    virtual ~Clipboard();

    Clipboard (const Clipboard&) = delete;
    Clipboard& operator= (const Clipboard&) = delete;

    /** Holds one object; false (and the held item unchanged) on failure. */
    bool copyFrom (const ObjectReference<Object>& object, const std::string& kind);
    /** Holds a run of objects of one type, named name or the type name + "s" when name is null. */
    bool copyChildren (const std::vector<ObjectReference<Object>>& objects, const char* name, const std::string& kind);
    /** Adds the values and routings of the parameters to a held single-object item. */
    bool copyWithModulations (const std::vector<ObjectReference<Object>>& parameters);
    /** Whether a paste of that kind onto the target would apply. */
    bool canPaste (const ObjectReference<Object>& target, const std::string& kind) const;
    /** Pastes onto the targets of the held type, then into following siblings (at most
        maxChildren children in their parent, 0 = no limit). */
    bool paste (const std::vector<ObjectReference<Object>>& targets, bool withUndo, const char* transactionName,
                std::int32_t maxChildren);
    /** Appends the held objects as new children of the target (at most maxChildren in all). */
    bool pasteAsChildren (const ObjectReference<Object>& target, bool withUndo, const char* transactionName,
                          std::int32_t maxChildren);
    /** Writes the captured values and routings back into the parameters, directly. */
    bool pasteWithModulations (const std::vector<ObjectReference<Object>>& parameters);

    /** canPaste under the name the editor panels use. */
    bool canPasteOnto (const ObjectReference<Object>& target, const std::string& kind) const { return canPaste (target, kind); }
    /** canPaste for the first of the targets, which decides a paste. */
    bool canPasteOnto (const std::vector<ObjectReference<Object>>& targets, const std::string& kind) const
    {
        return ! targets.empty() && canPaste (targets.front(), kind);
    }
    /** A one-target paste with undo. */
    bool pasteInto (const ObjectReference<Object>& target, const char* transactionName)
    {
        return paste ({ target }, true, transactionName, 0);
    }
    /** paste under the name the list editors use. */
    bool pasteChildren (const std::vector<ObjectReference<Object>>& targets, bool withUndo, const char* transactionName,
                        std::int32_t maxChildren)
    {
        return paste (targets, withUndo, transactionName, maxChildren);
    }
    /** pasteAsChildren under the name the list editors use. */
    bool appendChildren (const ObjectReference<Object>& target, bool withUndo, const char* transactionName, std::int32_t maxChildren)
    {
        return pasteAsChildren (target, withUndo, transactionName, maxChildren);
    }

    /** The held type name; empty when nothing is held. */
    std::string getHeldTypeName() const;
    /** "Paste <type> '<name>' to '<target name>'". */
    std::string getPasteMenuText (const ObjectReference<Object>& target) const;
    /** The nearest storable object at or above the given one. */
    Object* getStorableTarget (const ObjectReference<Object>& object) const;
    /** The held item, or null. */
    const Item* getHeldItem() const noexcept { return held.get(); }

private:
    std::unique_ptr<Item> makeItemFromObject (Object& object, const std::string& kind) const;
    std::unique_ptr<Item> makeItemFromObjects (const std::vector<ObjectReference<Object>>& objects, const char* name,
                                               const std::string& kind) const;
    void beginTransaction (Object& target, const char* transactionName) const;
    void waitForInstrument() const;

    Checkpoint checkpoint;
    std::unique_ptr<Item> held;
};
} // namespace Corvane
