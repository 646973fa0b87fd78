#pragma once

#include "Undo/RecallActionBase.h"

namespace Corvane
{
/** Loads an object's default settings as one undoable step. */
class RecallDefaultSettingsAction : public RecallActionBase
{
public:
    /** A recall of the object's default settings. */
    explicit RecallDefaultSettingsAction (ServerObject& object);

    /** The object's `loadDefaultSettings`. */
    bool applyRecall (ServerObject& object) override;
};
} // namespace Corvane
