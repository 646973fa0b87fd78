#pragma once

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/ParameterModelSection.h"

#include "Clipboard/Clipboard.h"
#include "Object/Object.h"
#include "Object/ObjectReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace Corvane::Common
{
/** Adds to a component class Base a right-click menu that copies the whole section it edits to the
    clipboard ("Copy <kind>") and pastes a section of the same kind onto it ("Paste <kind>"). */
template <class Base>
class CopyableComponentBase : public Base
{
public:
    /** Item ids of the menu. */
    enum MenuItemIds
    {
        copyItemId = 4100,
        pasteItemId = 4101
    };

    /** Base built from baseArguments, copying and pasting section (not owned, may be null). */
    template <typename... BaseArguments>
    explicit CopyableComponentBase (ParameterModelSection* sectionModel, BaseArguments&&... baseArguments)
        : Base (std::forward<BaseArguments> (baseArguments)...), section (sectionModel)
    {
    }

    /** Deletes an open menu. */
    ~CopyableComponentBase() override = default;

    /** A right click opens the menu unless one is open; other clicks are Base's. */
    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
        {
            Base::mouseDown (event);
            return;
        }

        if (menu != nullptr || ! canShowMenu (event))
            return;

        menu = createMenu();

        if (menu == nullptr)
            return;

        juce::Component::SafePointer<CopyableComponentBase> safeThis (this);
        menu->showMenuAsync (juce::PopupMenu::Options(),
                             [safeThis] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->menuResult (result);
                             });
    }

    /** Whether event may open the menu; true unless a panel narrows it. */
    virtual bool canShowMenu (const juce::MouseEvent&) { return true; }

    /** "Copy <kind>", and "Paste <kind>" when the clipboard fits; null when unbound or disconnected. */
    virtual std::unique_ptr<juce::PopupMenu> createMenu()
    {
        auto target = getReachableTarget();

        if (target == nullptr)
            return nullptr;

        auto result = std::make_unique<juce::PopupMenu>();
        result->addItem (copyItemId, "Copy " + getKindName(), true, false);

        if (canPaste (target))
            result->addItem (pasteItemId, "Paste " + getKindName(), true, false);

        return result;
    }

    /** Whether the clipboard holds a section of this kind that target accepts. */
    virtual bool canPaste (const ObjectReference<Object>& target)
    {
        auto* clipboard = getClipboard();
        return clipboard != nullptr && clipboard->canPasteOnto (target, getKindName().toStdString());
    }

    /** Copies target to the clipboard under the kind name. */
    virtual void copy (const ObjectReference<Object>& target)
    {
        if (auto* clipboard = getClipboard())
            clipboard->copyFrom (target, getKindName().toStdString());
    }

    /** Pastes the clipboard onto target as one undoable step "Paste <kind>". */
    virtual void paste (const ObjectReference<Object>& target)
    {
        if (auto* clipboard = getClipboard())
            clipboard->pasteInto (target, ("Paste " + getKindName()).toRawUTF8());
    }

    /** Whether a menu is open. */
    bool isMenuOpen() const noexcept { return menu != nullptr; }

    /** Acts on a menu result (0 when dismissed). The menu is always released first, so that a
        result arriving while unbound or disconnected never blocks the next menu. */
    void menuResult (int result)
    {
        auto finished = std::move (menu);

        if (auto target = getReachableTarget())
        {
            if (result == copyItemId)
                copy (target);
            else if (result == pasteItemId)
                paste (target);
        }
    }

    /** The section copied and pasted. */
    ParameterModelSection* getSectionModel() const noexcept { return section; }

protected:
    /** The name of the section's kind in the menu and on the clipboard. */
    juce::String getKindName() const { return section != nullptr ? section->getTitle() : juce::String(); }

    /** The context's clipboard, or null. */
    Clipboard* getClipboard() const
    {
        auto* context = section != nullptr ? section->getContext() : nullptr;
        return context != nullptr ? context->getClipboard() : nullptr;
    }

    /** The section's target while there is one and the editor is connected; else null. */
    ObjectReference<Object> getReachableTarget() const
    {
        if (section == nullptr)
            return {};

        auto* context = section->getContext();

        if (context == nullptr || ! context->hasClient() || ! context->isConnected())
            return {};

        return section->getObject();
    }

private:
    ParameterModelSection* section = nullptr;
    std::unique_ptr<juce::PopupMenu> menu;
};
} // namespace Corvane::Common
