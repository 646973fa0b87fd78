#pragma once

#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Parameter/ListenerList.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class Client;
}

namespace Corvane::Common
{
class ParameterConnection;

/** Groups the parameter connections of one section of the editor and binds them, with its
    subsections, to one subtree of the instrument's objects, in one bulk lookup for the whole tree.
    Paths are relative to the section's object: "|" between names, ".." for the parent. */
class ParameterModelSection : public DatabaseSelectableObject, public juce::AsyncUpdater
{
public:
    /** What panels and selectors hear of a section. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The section was bound again (or unbound). */
        virtual void sectionObjectsChanged (ParameterModelSection&) {}
        /** A child of the section's object is about to be replaced. */
        virtual void sectionChildAboutToChange (ParameterModelSection&) {}
    };

    /** A child section and its path relative to this section's object. */
    struct SubsectionEntry
    {
        ParameterModelSection* section = nullptr;
        juce::String relativePath;
    };

    /** A connection and its paths: the target first, then the linked targets. */
    struct ConnectionEntry
    {
        ParameterConnection* connection = nullptr;
        juce::StringArray paths;
    };

    /** Follows one object group of a section's tree and re-binds the section when its children change. */
    class ObjectGroupListener : public ClientObjectListener
    {
    public:
        /** No target until the owner points it at a group. */
        explicit ObjectGroupListener (ParameterModelSection* owner);
        void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
        void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;
        void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild) override;

    private:
        ParameterModelSection* owner;
    };

    /** A section named name below parent (null for the root); basePath defaults to the name. */
    ParameterModelSection (ParameterModelSection* parent, const juce::String& name, const juce::String& basePath = {});
    ~ParameterModelSection() override;

    //==============================================================================
    void objectDeleted (Object* object) override;
    void objectDatabaseIdChanged (Object* object) override;
    void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild) override;
    void objectChildAboutToChange (Object* parent, std::int32_t index, Object* child) override;

    /** The root object's database row (or loaded row). */
    std::int64_t getSelectedDatabaseId() override;
    /** Loads the stored sound of the row into the root object; true when a root exists and took it (always for row 0). */
    bool selectDatabaseId (std::int64_t rowId) override;
    /** The section's own context, else the parent's. */
    ApplicationContext* getContext() override;

    //==============================================================================
    /** The connection named t here, or at a "|"-separated path of subsections and a name. */
    virtual ParameterConnection* getConnection (const juce::String& nameOrPath);
    /** One pass over the tree: binds root and hands out objects from index on, in path order. */
    virtual void bindObjects (ObjectReference<Object> root, const std::vector<ObjectReference<Object>>& objects, size_t& index, bool notify);
    /** Called on this section and every subsection when the root's context changes. */
    virtual void contextChanged (ApplicationContext* context);
    /** The allowed modulation sources of a connection of this section: the parent's answer; null allows all. */
    virtual const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection);
    /** Creates the host parameters of the subsections (models add their own connections'). */
    virtual void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix);
    /** The host parameter name of a text: the parent's, unchanged at the root. */
    virtual juce::String getHostParameterName (const juce::String& text);
    /** Loads the help file of this section and of every subsection. */
    virtual void registerHelpSections();
    /** The binding mutex of the tree: the root's. */
    virtual std::recursive_mutex& getBindingMutex();
    /** Stores the index of the layer this section lies in and answers true; the parent's answer,
        false at the root. */
    virtual bool getLayerIndex (int& index);

    //==============================================================================
    /** Sets a connection's name and section, and makes its entry. */
    static ConnectionEntry makeConnectionEntry (ParameterModelSection* section, ParameterConnection* connection,
                                                const juce::String& name, const juce::String& path);
    /** Appends an entry. */
    void addConnection (const ConnectionEntry& entry);
    /** Appends entries. */
    template <typename... Entries>
    void addConnections (const Entries&... entries)
    {
        connections.ensureStorageAllocated (connections.size() + (int) sizeof...(entries));
        (addConnection (entries), ...);
    }
    /** Appends a child section at a path relative to this section's object ("." for the same object). */
    void addSubsection (ParameterModelSection* child, const juce::String& relativePath);
    /** Makes the listener follow the object group at relativePath below the section's object; the
        group is found by the section's bulk lookup, after its subsections, at every binding. */
    void addFollowedGroup (ObjectGroupListener& listener, const juce::String& relativePath);
    /** Sets the key of the section in the help strings. */
    void setHelpSectionName (const juce::String& sectionName) { helpSectionName = sectionName; }
    /** The key of the section in the help strings. */
    const juce::String& getHelpSectionName() const noexcept { return helpSectionName; }
    /** The section's name. */
    const juce::String& getName() const noexcept { return name; }
    /** Sets the text that names the section in its copy and paste menu entries. */
    void setTitle (const juce::String& newTitle) { title = newTitle; }
    /** The text that names the section in its copy and paste menu entries; the name unless set. */
    const juce::String& getTitle() const noexcept { return title.isNotEmpty() ? title : name; }
    /** The parent section, or null. */
    ParameterModelSection* getParent() const noexcept { return parent; }
    /** The connection entries. */
    const juce::Array<ConnectionEntry>& getConnectionEntries() const noexcept { return connections; }
    /** The subsection entries. */
    const juce::Array<SubsectionEntry>& getSubsectionEntries() const noexcept { return subsections; }

    /** The connection at a path of subsection names ending with a connection name. */
    ParameterConnection* getConnectionByPath (const juce::StringArray& path);
    /** The first subsection with that name. */
    ParameterModelSection* getSubsection (const juce::String& sectionName);
    /** The subsection at a path of subsection names. */
    ParameterModelSection* getSubsectionByPath (const juce::StringArray& path);
    /** Appends every modulatable or intensity connection of the tree, in entry order. */
    void collectModulatableConnections (juce::Array<ParameterConnection*>& result);
    /** The names from the root down to this section joined by " ", then " ". */
    juce::String getHostParameterPrefix();
    /** The help text of a connection for an index. */
    juce::String getHelpTextFor (const ParameterConnection& connection, int index);

    /** Sets the context of the tree (on the root). */
    void setContext (ApplicationContext* newContext);
    /** The client connection of the context. */
    Client* getClient();

    /** Binds the whole subtree to root: a checkpoint, an unbinding pass and, with a root, one bulk
        lookup of every path handed out in order. Nothing without a connected context. */
    void rebindObjects (ObjectReference<Object> root);
    /** Appends base + "|" + each path of the tree, in binding order: a section's connections, its
        subsections, then the groups it follows. */
    void collectObjectPaths (const juce::String& base, std::vector<std::string>& paths);
    /** Moves a child section to another relative path and re-binds it. */
    void setSubsectionPath (ParameterModelSection* child, const juce::String& relativePath);

    /** Adds a listener unless present. */
    void addListener (Listener* listener) { listeners.add (listener); }
    /** Removes a listener; safe inside a callback. */
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Creates a bool host parameter for the connection. */
    static void createHostParameterBool (ParameterConnection& connection, juce::AudioProcessor& processor, const juce::String& prefix,
                                         bool defaultValue);
    /** Creates a float host parameter for the connection. */
    static void createHostParameterFloat (ParameterConnection& connection, juce::AudioProcessor& processor, const juce::String& prefix,
                                          float low, float high, float defaultValue);
    /** Creates an int host parameter for the connection. */
    static void createHostParameterInt (ParameterConnection& connection, juce::AudioProcessor& processor, const juce::String& prefix,
                                        int low, int high, int defaultValue);
    /** Creates a choice host parameter over items for the connection. */
    static void createHostParameterChoice (ParameterConnection& connection, juce::AudioProcessor& processor, const juce::String& prefix,
                                           const juce::StringArray& items, int defaultIndex);

    /** Re-binds the section with its current root. */
    void handleAsyncUpdate() override;

protected:
    /** Clears the failed-lookup mark of this section and of every subsection. */
    void clearFailedLookups();

    /** A group the section follows and its path relative to the section's object. */
    struct FollowedGroup
    {
        ObjectGroupListener* listener = nullptr; ///< not owned
        juce::String relativePath;               ///< relative to the section's object
    };

    juce::Array<SubsectionEntry> subsections;
    juce::Array<ConnectionEntry> connections;
    juce::Array<FollowedGroup> followedGroups;
    juce::String name;
    juce::String title;
    juce::String basePath;
    juce::String helpSectionName;
    ParameterModelSection* parent = nullptr;
    ApplicationContext* context = nullptr;
    ListenerList<Listener> listeners;
    // The last bulk lookup of this section answered a list of the wrong length: the next update
    // of this section or of any section below it binds this section again.
    bool lookupFailed = false;
};
} // namespace Corvane::Common
