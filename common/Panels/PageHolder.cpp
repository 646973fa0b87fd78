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
    if (isVisible())
        getPage();
}

void PageHolder::resized()
{
    if (page != nullptr)
        page->setBounds (getLocalBounds());
}
} // namespace Corvane::Common
