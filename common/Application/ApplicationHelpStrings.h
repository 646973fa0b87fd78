#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace Corvane::Common
{
class ApplicationContext;

/** The help and tooltip texts of the user interface, one embedded text file per help section and
    language, loaded on first use. A file maps keys to one text or to a list chosen by value index. */
class ApplicationHelpStrings
{
public:
    /** Shows the help of the component under the mouse, or of its nearest parent that has one,
        through the context's showHelpText. */
    class NonParameterMouseListener : public juce::MouseListener
    {
    public:
        /** A listener for the help section sectionName. */
        NonParameterMouseListener (ApplicationContext& context, const juce::String& sectionName);

        /** Shows the help of the component entered or of its nearest parent with a help key. */
        void mouseEnter (const juce::MouseEvent& event) override;
        /** Clears the help when the component whose help shows is left. */
        void mouseExit (const juce::MouseEvent& event) override;

    private:
        ApplicationContext& context;
        juce::String sectionName;
        juce::Component* shownComponent = nullptr;
    };

    /** The help strings of the context's product, in the language "En". */
    explicit ApplicationHelpStrings (ApplicationContext& context);
    virtual ~ApplicationHelpStrings();

    /** Loads the section's file; false when it is missing, empty or has no usable line. */
    bool loadHelpFile (const juce::String& sectionName);

    /** The text of key in the section: the entry at index when in range, else the first;
        defaultText when the section or the key is absent. */
    juce::String findHelpText (const juce::String& sectionName, const juce::String& key, int index,
                               const juce::String& defaultText);

    /** Shows the help key of component (and of its children) while the mouse is over it. */
    void registerNonParameterComponent (juce::Component& component, const juce::String& sectionName, const juce::String& helpKey);

    /** The base name of a section: its name without spaces, "/", "(", ")", "." and "-", then "_"
        and the language. */
    juce::String getBaseName (const juce::String& sectionName) const;

    /** Parses one help file into key -> texts, keeping the lines for productName or for no product. */
    static std::map<juce::String, juce::StringArray> parseHelpFile (const juce::String& content, const juce::String& productName);

protected:
    /** The text of the embedded resource of that name; empty when there is none. */
    virtual juce::String readHelpResource (const juce::String& resourceName) const;

private:
    std::map<juce::String, std::map<juce::String, juce::StringArray>> sections;
    std::map<juce::String, std::unique_ptr<NonParameterMouseListener>> mouseListeners;
    ApplicationContext& context;
    juce::String language { "En" };
};
} // namespace Corvane::Common
