#include "common/Widgets/CopyableCachedGlyphLabel.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/ParameterModelSection.h"

#include "Clipboard/Clipboard.h"

namespace Corvane::Common
{
CopyableCachedGlyphLabel::CopyableCachedGlyphLabel (ParameterModelSection* owner, const juce::String& text,
                                                    const juce::Font& font, juce::Justification justification)
    : CachedGlyphLabel (text, font, justification), section (owner)
{
}

CopyableCachedGlyphLabel::~CopyableCachedGlyphLabel() = default;

ObjectReference<Object> CopyableCachedGlyphLabel::getReachableTarget()
{
    if (section == nullptr)
        return {};

    auto* context = section->getContext();

    if (context == nullptr || context->getObjectDirectory() == nullptr || context->getClipboard() == nullptr)
        return {};

    return section->getObject();
}

void CopyableCachedGlyphLabel::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu() || menu != nullptr || ! canShowMenu (event))
        return;

    menu = createMenu();

    if (menu == nullptr)
        return;

    juce::Component::SafePointer<CopyableCachedGlyphLabel> safeThis (this);
    menu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                         [safeThis] (int result)
                         {
                             if (safeThis != nullptr)
                                 safeThis->menuResult (result);
                         });
}

void CopyableCachedGlyphLabel::menuResult (int result)
{
    // Drop the menu before acting, so that a result after a disconnection leaves no stale menu.
    auto finished = std::move (menu);

    if (auto target = getReachableTarget())
    {
        if (result == copyItemId)
            copy (target);
        else if (result == pasteItemId)
            paste (target);
    }
}

bool CopyableCachedGlyphLabel::canShowMenu (const juce::MouseEvent&)
{
    return true;
}

std::unique_ptr<juce::PopupMenu> CopyableCachedGlyphLabel::createMenu()
{
    auto target = getReachableTarget();

    if (target == nullptr)
        return nullptr;

    auto result = std::make_unique<juce::PopupMenu>();
    result->addItem (copyItemId, "Copy " + section->getName(), true, false);

    if (canPaste (target))
        result->addItem (pasteItemId, "Paste " + section->getName());

    return result;
}

bool CopyableCachedGlyphLabel::canPaste (const ObjectReference<Object>& target)
{
    auto* clipboard = section->getContext()->getClipboard();
    return clipboard != nullptr && clipboard->canPaste (target, section->getName().toStdString());
}

void CopyableCachedGlyphLabel::copy (const ObjectReference<Object>& target)
{
    if (auto* clipboard = section->getContext()->getClipboard())
        clipboard->copyFrom (target, section->getName().toStdString());
}

void CopyableCachedGlyphLabel::paste (const ObjectReference<Object>& target)
{
    if (auto* clipboard = section->getContext()->getClipboard())
        clipboard->pasteInto (target, ("Paste " + section->getName()).toRawUTF8());
}
} // namespace Corvane::Common
