#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Corvane::Common
{
/** What a tab of the editor's strips holds: its page, made the first time the tab shows it with
    its size (or the page is asked for) and then kept, filling the holder. */
class PageHolder : public juce::Component
{
public:
    /** Makes the page; called at most once. */
    using Factory = std::function<juce::Component*()>;

    /** A holder whose page makePage makes. */
    explicit PageHolder (Factory makePage);
    ~PageHolder() override;

    /** The page, made now when it was not yet. */
    juce::Component& getPage();
    /** Whether the page has been made. */
    bool hasPage() const noexcept { return page != nullptr; }

    /** Makes the page when the tab first shows it, once it has its size. */
    void visibilityChanged() override;
    /** The page fills the holder; made now when the tab shows it and it had no size before. */
    void resized() override;

private:
    void makePageOnceShownAndSized();

    Factory factory;
    std::unique_ptr<juce::Component> page;
};
} // namespace Corvane::Common
