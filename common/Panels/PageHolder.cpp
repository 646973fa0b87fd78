#include "common/Panels/PageHolder.h"

namespace Corvane::Common
{
PageHolder::PageHolder (Factory makePage) : factory (std::move (makePage))
{
}

PageHolder::~PageHolder() = default;

juce::Component& PageHolder::getPage()
{
    if (page == nullptr)
    {
        page.reset (factory());
        page->setBounds (getLocalBounds());
        addAndMakeVisible (*page);
    }

    return *page;
}

void PageHolder::visibilityChanged()
{
    makePageOnceShownAndSized();
}

void PageHolder::resized()
{
    if (page != nullptr)
        page->setBounds (getLocalBounds());
    else
        makePageOnceShownAndSized();
}

void PageHolder::makePageOnceShownAndSized()
{
    // A tab shows its holder before giving it its size. Made at its size, the page is laid out
    // before it joins the window: laid out while showing, each widget would wait for a round trip
    // to the window system.
    if (isVisible() && ! getLocalBounds().isEmpty())
        getPage();
}
} // namespace Corvane::Common
