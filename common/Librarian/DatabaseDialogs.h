#pragma once

#include "common/Widgets/OverlayDialogComponent.h"

namespace Corvane::Common
{
class ApplicationContext;

/** A dialog of the sound database laid over the main content. Stand-in: the frame and title of
    the load, save and rename dialogs; the database browser completes each with its list and fields. */
class DatabaseDialog : public OverlayDialogComponent
{
public:
    /** A dialog with this title. */
    DatabaseDialog (ApplicationContext& context, const juce::String& title, const juce::Font& font,
                    juce::Justification justification);

protected:
    /** The application context. */
    ApplicationContext& context;
};

/** The dialog that loads a stored sound into the instrument. */
class DatabaseLoadDialog : public DatabaseDialog
{
public:
    /** "Load". */
    DatabaseLoadDialog (ApplicationContext& context, const juce::Font& font, juce::Justification justification)
        : DatabaseDialog (context, "Load", font, justification) {}
};

/** The dialog that stores the instrument's sound in the database. */
class DatabaseSaveDialog : public DatabaseDialog
{
public:
    /** "Save". */
    DatabaseSaveDialog (ApplicationContext& context, const juce::Font& font, juce::Justification justification)
        : DatabaseDialog (context, "Save", font, justification) {}
};

/** The dialog that renames a stored sound. */
class DatabaseRenameDialog : public DatabaseDialog
{
public:
    /** "Rename". */
    DatabaseRenameDialog (ApplicationContext& context, const juce::Font& font, juce::Justification justification)
        : DatabaseDialog (context, "Rename", font, justification) {}
};
} // namespace Corvane::Common
