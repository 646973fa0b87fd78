#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;
class CachedGlyphLabel;
class DatabaseListComponent;
class DividerComponent;

/** A titled, scrollable wrap of toggle buttons, one per tag that a database list can be filtered
    by; the toggled tags are handed to the list's model, and "Remove" clears them. Subclasses say
    which tags a kind of sound offers and which filter of the model they set. */
class DatabaseTagComponent : public juce::Component
{
public:
    /** The tag buttons, each at least 100 × 20 pixels, wrapped into rows. */
    class ButtonList : public juce::Component
    {
    public:
        /** An empty list whose clicks go to `owner`. */
        explicit ButtonList (DatabaseTagComponent& owner);
        ~ButtonList() override;

        /** Removes and deletes every button. */
        void clearButtons();
        /** Appends a toggle button named and labelled `tag`, on when `selected`. */
        void addTagButton (const juce::String& tag, bool selected);
        /** The button showing exactly this text; null when none does. */
        juce::TextButton* findButton (const juce::String& tag) const;
        /** The buttons in creation order. */
        const std::vector<std::unique_ptr<juce::TextButton>>& getButtons() const noexcept { return buttons; }
        /** Wraps the buttons into rows and takes the height of the last one's bottom edge. */
        void layOutButtons();
        /** Lays the buttons out again. */
        void resized() override;

    private:
        juce::FlexBox flexBox;
        std::vector<std::unique_ptr<juce::TextButton>> buttons;
        DatabaseTagComponent& owner;
    };

    /** The panel background. */
    static constexpr int backgroundColourId = 3;
    /** The tint of the "Remove" icon. */
    static constexpr int iconTintColourId = 36;
    /** The title text. */
    static constexpr int titleColourId = 38;

    /** A tag list named and titled `name` that filters `owner`'s model. */
    DatabaseTagComponent (ApplicationContext& context, DatabaseListComponent& owner, const juce::String& name, const juce::Font& titleFont);
    ~DatabaseTagComponent() override;

    /** The tags offered for one kind of sound. */
    virtual juce::StringArray getTags (int dataType, const juce::String& additionalType) = 0;
    /** Hands the toggled tags to the owner's model. */
    virtual void applySelection (const juce::StringArray& tags) = 0;
    /** Orders tags for display: natural order (digit runs as numbers, case and blanks ignored). */
    virtual void sortTags (juce::StringArray& tags);

    /** Adds buttons for the tags of a kind of sound that no button shows yet, toggled on when
        `selected` holds them; `clearFirst` removes every button before. */
    void refreshTags (int dataType, const juce::String& additionalType, const juce::StringArray& selected, bool clearFirst);
    /** Removes every button. */
    void clearButtons() { buttonList->clearButtons(); }
    /** Turns every button off and hands the model an empty selection. */
    void clearSelection();
    /** The toggled tags in button order. */
    juce::StringArray getToggledTags() const;

    /** The button list. */
    ButtonList& getButtonList() noexcept { return *buttonList; }
    /** The "Remove" button. */
    juce::Button& getRemoveButton() noexcept { return *removeButton; }
    /** The scrolling area of the buttons. */
    juce::Viewport& getViewport() noexcept { return *viewport; }

    /** Fills with the panel background. */
    void paint (juce::Graphics& g) override;
    /** Title row with "Remove" on the right, the divider, then the scrolling buttons. */
    void resized() override;

protected:
    /** The application context. */
    ApplicationContext& context;
    /** The list whose model gets the selection; null once it went. */
    juce::Component::SafePointer<DatabaseListComponent> owner;

private:
    friend class ButtonList;
    void tagClicked();

    std::unique_ptr<DividerComponent> divider;
    std::unique_ptr<juce::DrawableButton> removeButton;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<ButtonList> buttonList;
    std::unique_ptr<CachedGlyphLabel> titleLabel;

    JUCE_DECLARE_NON_COPYABLE (DatabaseTagComponent)
};
} // namespace Corvane::Common
