#pragma once

#include "Undo/TypeChangeAction.h"

#include <functional>
#include <vector>

namespace Corvane
{
/** A type change of a dynamic common modulator that also remembers which modulation source
    selectors select the modulator, and points them at it again on undo. */
class DynamicModulatorTypeChangeAction : public TypeChangeAction
{
public:
    /** The selectors that selected the modulator when the type changed. */
    struct SelectorRecord
    {
        /** The product context the selectors live in. */
        ProductContext* product = nullptr;
        /** The modulation source id the selectors selected. */
        std::int32_t sourceId = 0;
        /** The full path of every such selector. */
        std::vector<std::string> selectorPaths;
    };

    /** A typed object that can record the selectors that select it. */
    class SelectorRecordSource
    {
    public:
        virtual ~SelectorRecordSource() = default;
        /** The record of the selectors that select the object now; null when none does. */
        virtual std::unique_ptr<SelectorRecord> makeSelectorRecord() const = 0;
    };

    /** Asks the typed object's modulator for a record of its selectors; null when none selects it. */
    using RecordMaker = std::function<std::unique_ptr<SelectorRecord> (ServerObject& typedObject)>;

    /** A type change of the modulator's type parameter that records its selectors through `makeRecord`. */
    DynamicModulatorTypeChangeAction (ServerObject& typeParameter, ServerObject& typedObject, const Value& newType,
                                      RecordMaker makeRecord);
    /** A type change that records the selectors of a typed object that is a `SelectorRecordSource`. */
    DynamicModulatorTypeChangeAction (ServerObject& typeParameter, ServerObject& typedObject, const Value& newType);

    /** Records the selectors (when not yet recorded), then changes the type. */
    bool perform() override;
    /** Undoes the type change, then sets every recorded selector back (change type 1); false when
        the type change fails or a selector is gone. The record is then dropped. */
    bool undo() override;

    /** The record, or null. */
    const SelectorRecord* getSelectorRecord() const noexcept { return selectorRecord.get(); }

private:
    RecordMaker recordMaker;
    std::unique_ptr<SelectorRecord> selectorRecord;
};
} // namespace Corvane
