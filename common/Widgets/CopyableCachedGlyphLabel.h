#pragma once

#include "common/Widgets/CachedGlyphLabel.h"

#include "Object/Object.h"
#include "Object/ObjectReference.h"

#include <memory>

namespace Corvane::Common
{
class ParameterModelSection;

/** A label with a right-click menu that copies the section it names to the clipboard and pastes
    the clipboard onto it. */
class CopyableCachedGlyphLabel : public CachedGlyphLabel
{
public:
    /** Item ids of the menu. */
    enum MenuItemIds
    {
        copyItemId = 4100,
        pasteItemId = 4101
    };

    /** A label for section (not owned), showing text in font with the justification. */
    CopyableCachedGlyphLabel (ParameterModelSection* section, const juce::String& text, const juce::Font& font,
                              juce::Justification justification);
    /** Deletes an open menu. */
    ~CopyableCachedGlyphLabel() override;

    /** A right click opens the menu, unless one is open. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Whether event may open the menu; true. */
    virtual bool canShowMenu (const juce::MouseEvent& event);
    /** The menu: "Copy " + name, and "Paste " + name when the clipboard fits; null when unbound. */
    virtual std::unique_ptr<juce::PopupMenu> createMenu();
    /** Whether the clipboard's content can be pasted onto target under the section's name. */
    virtual bool canPaste (const ObjectReference<Object>& target);
    /** Copies target to the clipboard under the section's name. */
    virtual void copy (const ObjectReference<Object>& target);
    /** Pastes the clipboard onto target as one undoable action "Paste " + name. */
    virtual void paste (const ObjectReference<Object>& target);

    /** Whether a menu is open. */
    bool isMenuOpen() const noexcept { return menu != nullptr; }
    /** Acts on a menu result (0 when dismissed); the menu is always dropped, so another opens
        after a dismissal or a disconnection. */
    void menuResult (int result);

private:
    /** The section's target while it has one and the context reaches the instrument; else null. */
    ObjectReference<Object> getReachableTarget();

    ParameterModelSection* section = nullptr;
    std::unique_ptr<juce::PopupMenu> menu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopyableCachedGlyphLabel)
};
} // namespace Corvane::Common
