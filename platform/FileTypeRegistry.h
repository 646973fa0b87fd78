#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace Corvane::Platform
{
/** The per-user registry of file types, standing in for the desktop registry of the original
    target: string default values of key paths ("HKEY_CURRENT_USER\Software\Classes\.ext\"),
    kept in "registry.xml" in a folder of the user's own. Writes that fail stay silent. */
class FileTypeRegistry
{
public:
    /** The registry kept in folder/registry.xml. */
    explicit FileTypeRegistry (const juce::File& folder);

    /** Sets the default value of the key at keyPath (a path ending in a backslash) to value;
        false when the file cannot be written. */
    bool setStringDefaultValue (const juce::String& keyPath, const juce::String& value);

    /** Sets the default values of several keys, {key path, value} each, writing the file once
        and only when a value changed; false when it cannot be written. */
    bool setStringDefaultValues (const std::vector<std::pair<juce::String, juce::String>>& values);

    /** The default value of the key, or an empty text when it is absent. */
    juce::String getStringDefaultValue (const juce::String& keyPath) const;

    /** Every key path held, in file order. */
    juce::StringArray getKeyPaths() const;

    /** The file that holds the keys. */
    const juce::File& getFile() const noexcept { return file; }

private:
    std::unique_ptr<juce::XmlElement> read() const;
    bool write (const juce::XmlElement& xml) const;

    juce::File file;
};
} // namespace Corvane::Platform
