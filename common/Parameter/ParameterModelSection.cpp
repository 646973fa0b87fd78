#include "common/Parameter/ParameterModelSection.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"
#include "common/Application/StartupProbe.h"
#include "common/Application/StartupTables.h"
#include "common/Parameter/ParameterConnection.h"

#include "API/Client/Client.h"
#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

ObjectReference<Object> nextObject (const std::vector<ObjectReference<Object>>& objects, size_t& index)
{
    const auto object = index < objects.size() ? objects[index] : ObjectReference<Object>();
    ++index;
    return object;
}
} // namespace

//==============================================================================
ParameterModelSection::ObjectGroupListener::ObjectGroupListener (ParameterModelSection* section) : owner (section)
{
}

void ParameterModelSection::ObjectGroupListener::objectChildAdded (Object*, std::int32_t, std::int32_t)
{
    owner->triggerAsyncUpdate();
}

void ParameterModelSection::ObjectGroupListener::objectChildRemoved (Object*, std::int32_t, std::int32_t)
{
    owner->triggerAsyncUpdate();
}

void ParameterModelSection::ObjectGroupListener::objectChildChanged (Object*, std::int32_t, Object*)
{
    owner->triggerAsyncUpdate();
}

//==============================================================================
ParameterModelSection::ParameterModelSection (ParameterModelSection* parentSection, const juce::String& sectionName,
                                              const juce::String& path)
    : name (sectionName), basePath (path.isNotEmpty() ? path : sectionName), helpSectionName (basePath), parent (parentSection)
{
}

ParameterModelSection::~ParameterModelSection()
{
    cancelPendingUpdate();
}

void ParameterModelSection::objectDeleted (Object*)
{
    setObject (nullptr, true);
}

void ParameterModelSection::objectDatabaseIdChanged (Object*)
{
    triggerAsyncUpdate();
}

void ParameterModelSection::objectChildChanged (Object*, std::int32_t, Object*)
{
    triggerAsyncUpdate();
}

void ParameterModelSection::objectChildAboutToChange (Object*, std::int32_t, Object*)
{
    listeners.call ([this] (Listener& l) { l.sectionChildAboutToChange (*this); });
}

std::int64_t ParameterModelSection::getSelectedDatabaseId()
{
    const Lock lock (mutex);

    if (target == nullptr)
        return 0;

    return target->getDatabaseId() != 0 ? target->getDatabaseId() : target->getLoadedRowId();
}

bool ParameterModelSection::selectDatabaseId (std::int64_t rowId)
{
    const Lock lock (mutex);

    if (target == nullptr)
        return false;

    if (rowId == 0)
        return true;

    const ActivityGuard guard (getContext());
    return target->copyFromDatabase (rowId, false);
}

ApplicationContext* ParameterModelSection::getContext()
{
    if (context != nullptr)
        return context;

    return parent != nullptr ? parent->getContext() : nullptr;
}

std::recursive_mutex& ParameterModelSection::getBindingMutex()
{
    return parent != nullptr ? parent->getBindingMutex() : getRootBindingMutex();
}

bool ParameterModelSection::getLayerIndex (int& index)
{
    return parent != nullptr && parent->getLayerIndex (index);
}

//==============================================================================
ParameterModelSection::ConnectionEntry ParameterModelSection::makeConnectionEntry (ParameterModelSection* section,
                                                                                 ParameterConnection* connection,
                                                                                 const juce::String& connectionName,
                                                                                 const juce::String& path)
{
    connection->setName (connectionName);
    connection->setSection (section);
    return { connection, juce::StringArray (path) };
}

void ParameterModelSection::addConnection (const ConnectionEntry& entry)
{
    connections.add (entry);
}

void ParameterModelSection::addSubsection (ParameterModelSection* child, const juce::String& relativePath)
{
    subsections.add ({ child, relativePath });
}

void ParameterModelSection::addFollowedGroup (ObjectGroupListener& listener, const juce::String& relativePath)
{
    followedGroups.add ({ &listener, relativePath });
}

ParameterConnection* ParameterModelSection::getConnection (const juce::String& nameOrPath)
{
    if (nameOrPath.containsChar ('|'))
        return getConnectionByPath (juce::StringArray::fromTokens (nameOrPath, "|", {}));

    for (const auto& entry : connections)
        if (entry.connection->getName() == nameOrPath)
            return entry.connection;

    return nullptr;
}

ParameterConnection* ParameterModelSection::getConnectionByPath (const juce::StringArray& path)
{
    if (path.isEmpty())
        return nullptr;

    if (path.size() == 1)
        return getConnection (path[0]);

    juce::StringArray sectionPath (path);
    sectionPath.remove (sectionPath.size() - 1);
    auto* section = getSubsectionByPath (sectionPath);
    return section != nullptr ? section->getConnection (path[path.size() - 1]) : nullptr;
}

ParameterModelSection* ParameterModelSection::getSubsection (const juce::String& sectionName)
{
    for (const auto& entry : subsections)
        if (entry.section->name == sectionName)
            return entry.section;

    return nullptr;
}

ParameterModelSection* ParameterModelSection::getSubsectionByPath (const juce::StringArray& path)
{
    auto* section = this;

    for (const auto& step : path)
        if ((section = section->getSubsection (step)) == nullptr)
            return nullptr;

    return path.isEmpty() ? nullptr : section;
}

void ParameterModelSection::collectModulatableConnections (juce::Array<ParameterConnection*>& result)
{
    for (const auto& entry : connections)
        if (entry.connection->isModulatable() || entry.connection->getParentConnection() != nullptr)
            result.add (entry.connection);

    for (const auto& entry : subsections)
        entry.section->collectModulatableConnections (result);
}

const juce::SparseSet<int>* ParameterModelSection::getAllowedModulationSources (ParameterConnection& connection)
{
    return parent != nullptr ? parent->getAllowedModulationSources (connection) : nullptr;
}

//==============================================================================
void ParameterModelSection::setContext (ApplicationContext* newContext)
{
    context = newContext;
    contextChanged (newContext);
}

void ParameterModelSection::contextChanged (ApplicationContext* newContext)
{
    for (const auto& entry : subsections)
        entry.section->contextChanged (newContext);
}

Client* ParameterModelSection::getClient()
{
    auto* owner = getContext();
    return owner != nullptr ? owner->getClient() : nullptr;
}

void ParameterModelSection::collectObjectPaths (const juce::String& base, std::vector<std::string>& paths)
{
    for (const auto& entry : connections)
        for (const auto& path : entry.paths)
            if (path.isNotEmpty())
                paths.push_back ((base + "|" + path).toStdString());

    for (const auto& entry : subsections)
    {
        const auto childBase = entry.relativePath == "." ? base : base + "|" + entry.relativePath;
        paths.push_back (childBase.toStdString());
        entry.section->collectObjectPaths (childBase, paths);
    }

    for (const auto& group : followedGroups)
        paths.push_back ((base + "|" + group.relativePath).toStdString());
}

void ParameterModelSection::bindObjects (ObjectReference<Object> root, const std::vector<ObjectReference<Object>>& objects,
                                         size_t& index, bool notify)
{
    setObject (std::move (root));

    for (const auto& entry : connections)
    {
        for (int j = 0; j < entry.paths.size(); ++j)
        {
            if (entry.paths[j].isEmpty())
                continue;

            auto object = nextObject (objects, index);

            if (j == 0)
            {
                entry.connection->clearLinkedTargets();
                entry.connection->setObject (std::move (object));
            }
            else
            {
                entry.connection->addLinkedTarget (std::move (object));
            }
        }
    }

    for (const auto& entry : subsections)
        entry.section->bindObjects (nextObject (objects, index), objects, index, notify);

    for (const auto& group : followedGroups)
        group.listener->setObject (nextObject (objects, index));

    if (notify)
        listeners.call ([this] (Listener& l) { l.sectionObjectsChanged (*this); });
}

void ParameterModelSection::rebindObjects (ObjectReference<Object> root)
{
    auto* owner = getContext();

    if (owner == nullptr || ! owner->hasClient() || ! owner->isConnected())
        return;

    if (auto* client = owner->getClient(); client != nullptr && ! client->isDisconnected())
        client->checkpoint (1000);

    if (parent == nullptr)
        StartupProbe::mark ("checkpoint-done");

    const Lock bindingLock (getBindingMutex());
    size_t index = 0;
    bindObjects (nullptr, {}, index, true);
    setObject (root);

    if (root == nullptr)
        return;

    std::vector<std::string> paths;
    collectObjectPaths (juce::String (root->getFullPath()), paths);
    auto* directory = owner->getObjectDirectory();

    if (directory == nullptr)
        return;

    std::vector<ObjectReference<Object>> objects;
    directory->findObjectsByPaths (paths, objects);

    if (parent == nullptr)
        StartupProbe::mark ("lookup-done");

    if (objects.size() != paths.size())
    {
        juce::Logger::writeToLog ("Section \"" + name + "\" stays unbound until its next update: the lookup of "
                                  + juce::String ((int) paths.size()) + " paths answered " + juce::String ((int) objects.size()));
        lookupFailed = true;
        return;
    }

    clearFailedLookups();
    index = 0;
    bindObjects (root, objects, index, true);
}

void ParameterModelSection::clearFailedLookups()
{
    lookupFailed = false;

    for (const auto& entry : subsections)
        entry.section->clearFailedLookups();
}

void ParameterModelSection::setSubsectionPath (ParameterModelSection* child, const juce::String& relativePath)
{
    const Lock bindingLock (getBindingMutex());

    for (auto& entry : subsections)
    {
        if (entry.section != child)
            continue;

        entry.relativePath = relativePath;
        const auto root = getObject();

        if (root != nullptr)
        {
            const auto childRoot = relativePath == "." ? root.get() : root->getObjectByPath (relativePath.toStdString());
            child->setObject (childRoot);
            child->triggerAsyncUpdate();
        }

        return;
    }
}

void ParameterModelSection::handleAsyncUpdate()
{
    // A section above whose lookup failed is bound again in place of this one, which it holds.
    ParameterModelSection* failed = nullptr;

    for (auto* section = this; section != nullptr; section = section->parent)
        if (section->lookupFailed)
            failed = section;

    auto* section = failed != nullptr ? failed : this;
    section->rebindObjects (section->getObject());
}

//==============================================================================
void ParameterModelSection::registerHelpSections()
{
    if (auto* owner = getContext())
        owner->getHelpStrings().loadHelpFile (helpSectionName);

    for (const auto& entry : subsections)
        entry.section->registerHelpSections();
}

juce::String ParameterModelSection::getHelpTextFor (const ParameterConnection& connection, int index)
{
    auto* owner = getContext();
    return owner != nullptr ? owner->getHelpStrings().findHelpText (helpSectionName, connection.getName(), index, {}) : juce::String();
}

juce::String ParameterModelSection::getHostParameterName (const juce::String& text)
{
    return parent != nullptr ? parent->getHostParameterName (text) : text;
}

juce::String ParameterModelSection::getHostParameterPrefix()
{
    juce::StringArray names;

    for (auto* section = this; section != nullptr; section = section->parent)
        names.insert (0, section->name);

    return getHostParameterName (names.joinIntoString (" ") + " ");
}

void ParameterModelSection::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    for (const auto& entry : subsections)
    {
        const auto& childName = entry.section->name;
        auto childPrefix = prefix.isEmpty() ? childName : prefix + childName;

        if (childName.isNotEmpty())
            childPrefix << " ";

        entry.section->createHostParameters (processor, getHostParameterName (childPrefix));
    }
}

void ParameterModelSection::createHostParameterBool (ParameterConnection& connection, juce::AudioProcessor& processor,
                                                     const juce::String& prefix, bool defaultValue)
{
    const auto id = prefix + connection.getName();
    connection.attachHostParameter (processor, new juce::AudioParameterBool (juce::ParameterID (id, 1), id, defaultValue));
}

void ParameterModelSection::createHostParameterFloat (ParameterConnection& connection, juce::AudioProcessor& processor,
                                                      const juce::String& prefix, float low, float high, float defaultValue)
{
    const auto id = prefix + connection.getName();
    connection.attachHostParameter (processor, new juce::AudioParameterFloat (juce::ParameterID (id, 1), id,
                                                                              juce::NormalisableRange<float> (low, high), defaultValue));
}

void ParameterModelSection::createHostParameterChoice (ParameterConnection& connection, juce::AudioProcessor& processor,
                                                       const juce::String& prefix, const juce::StringArray& items, int defaultIndex)
{
    const auto id = prefix + connection.getName();
    connection.attachHostParameter (processor, new juce::AudioParameterChoice (juce::ParameterID (id, 1), id, items, defaultIndex));
}

void ParameterModelSection::createHostParameterInt (ParameterConnection& connection, juce::AudioProcessor& processor,
                                                    const juce::String& prefix, int low, int high, int defaultValue)
{
    const auto id = prefix + connection.getName();
    connection.attachHostParameter (processor, new juce::AudioParameterInt (juce::ParameterID (id, 1), id, low, high, defaultValue));
}
} // namespace Corvane::Common
