#pragma once

#include "common/Parameter/ClientObjectListener.h"

#include "Storage/ObjectInfo.pb.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Corvane::CommonProduct
{
class CommonProductClient;
}

namespace Corvane::Common
{
class ApplicationContext;
class ParameterConnection;

/** Something that names a stored sound for the librarian's selectors: a connection or a section
    whose selected object has a database id, can be selected with an undo transaction, carries
    stored metadata and can be saved. */
class DatabaseSelectableObject : public ClientObjectListener
{
public:
    /** Holds the client of the context still while a database load or selection write runs:
        asks the product client to prevent activity, and to stop preventing it afterwards. */
    class ActivityGuard
    {
    public:
        /** Starts preventing activity when the context's product client is connected. */
        explicit ActivityGuard (ApplicationContext* context);
        /** Stops preventing activity when the client is still connected. */
        ~ActivityGuard();

    private:
        CommonProduct::CommonProductClient* client = nullptr;
        std::uint64_t bracket = 0;
    };

    using ClientObjectListener::ClientObjectListener;

    /** The database row of the selected object; 0. */
    virtual std::int64_t getSelectedDatabaseId();
    /** Selects the stored sound of the row; false. */
    virtual bool selectDatabaseId (std::int64_t rowId);
    /** Begins the undo transaction "Select " + the type name on the target's undo manager. */
    virtual void beginSelection();
    /** Undoes the selection's transaction and drops the redo list. */
    virtual void cancelSelection();
    /** Copies the selected object's stored information; false without one. */
    virtual bool getSelectedObjectInfo (ZubiProtocolMessage::ObjectInfo& info);
    /** The sound database type of the selection; 0. */
    virtual int getDatabaseDataType();
    /** Additional-type names that restrict the stored sounds offered; none. */
    virtual juce::StringArray getSelectionFilters();
    /** The name of the selected type for menus and transactions; empty. */
    virtual juce::String getDisplayTypeName();
    /** Whether the selection can be saved; false. */
    virtual bool supportsSaving();
    /** The connection whose text names the selection; null. */
    virtual ParameterConnection* getSelectionConnection();
    /** The selected object: the target. */
    virtual ObjectReference<Object> getSelectedObject();
    /** The application context; null. */
    virtual ApplicationContext* getContext();

    /** Whether the selected object is stored and not write-protected. */
    bool canSave();
    /** Writes the properties into the selected object's information and stores it (as a new row
        when asked or when write-protected); true when the instrument stored it. */
    bool saveToDatabase (bool asNew, const juce::PropertySet& properties);
    /** After a save over the stored row failed: why, as the library tells it (the row is gone or
        write-protected), in a musician's words; empty when the library tells nothing. */
    juce::String describeFailedSave (bool asNew);
    /** Fills the metadata properties of the dialogs from the selected object. */
    void getMetadataProperties (juce::PropertySet& properties);
    /** Fills the metadata properties from a name and stored information, filtered and cut. */
    static void fillMetadataProperties (juce::PropertySet& properties, const juce::String& name,
                                        const ZubiProtocolMessage::ObjectInfo& info);
    /** The text with only the allowed metadata characters. */
    static juce::String filterMetadataText (const juce::String& text);
};
} // namespace Corvane::Common
