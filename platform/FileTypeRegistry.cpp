#include "platform/FileTypeRegistry.h"

#include <cstdio>
#include <fstream>

namespace Corvane::Platform
{
namespace
{
const char* const rootTag = "REGISTRY";
const char* const keyTag = "KEY";
const char* const pathAttribute = "path";
const char* const valueAttribute = "value";
} // namespace

FileTypeRegistry::FileTypeRegistry (const juce::File& folder) : file (folder.getChildFile ("registry.xml"))
{
}

std::unique_ptr<juce::XmlElement> FileTypeRegistry::read() const
{
    auto xml = juce::parseXMLIfTagMatches (file, rootTag);
    return xml != nullptr ? std::move (xml) : std::make_unique<juce::XmlElement> (rootTag);
}

bool FileTypeRegistry::setStringDefaultValue (const juce::String& keyPath, const juce::String& value)
{
    return setStringDefaultValues ({ { keyPath, value } });
}

bool FileTypeRegistry::setStringDefaultValues (const std::vector<std::pair<juce::String, juce::String>>& values)
{
    auto xml = read();
    bool changed = false;

    for (const auto& [keyPath, value] : values)
    {
        auto* key = xml->getChildByAttribute (pathAttribute, keyPath);

        if (key != nullptr && key->getStringAttribute (valueAttribute) == value)
            continue;

        if (key == nullptr)
        {
            key = xml->createNewChildElement (keyTag);
            key->setAttribute (pathAttribute, keyPath);
        }

        key->setAttribute (valueAttribute, value);
        changed = true;
    }

    // Every start registers the same keys: unchanged values leave the file alone, and the others
    // cost one write.
    return ! changed || write (*xml);
}

bool FileTypeRegistry::write (const juce::XmlElement& xml) const
{
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // Replaced whole by a rename, never seen half written. The start does not wait for the disk:
    // a write lost in a crash is made again by the next start, which registers the same keys.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp");
    {
        std::ofstream stream (temporary.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        stream << xml.toString().toStdString();

        if (! stream.flush())
            return false;
    }

    return std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}

juce::String FileTypeRegistry::getStringDefaultValue (const juce::String& keyPath) const
{
    const auto xml = read();

    if (const auto* key = xml->getChildByAttribute (pathAttribute, keyPath))
        return key->getStringAttribute (valueAttribute);

    return {};
}

juce::StringArray FileTypeRegistry::getKeyPaths() const
{
    juce::StringArray paths;
    const auto xml = read();

    for (const auto* key : xml->getChildWithTagNameIterator (keyTag))
        paths.add (key->getStringAttribute (pathAttribute));

    return paths;
}
} // namespace Corvane::Platform
