#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class ApplicationContext;

/** The LIBRARIAN page. Stand-in: an empty page named "Librarian"; the librarian completes it
    with the database list, its filters and the inspector. */
class LibrarianComponent : public juce::Component
{
public:
    /** An empty page; it takes keyboard focus for its database list. */
    explicit LibrarianComponent (ApplicationContext& context);
    ~LibrarianComponent() override;

    /** The database list, which gets keyboard focus when the page is chosen; the page itself for now. */
    juce::Component& getDatabaseListComponent() noexcept { return *this; }

    /** Fills with the page colour and names the page. */
    void paint (juce::Graphics& g) override;

protected:
    /** The application context. */
    ApplicationContext& context;
};
} // namespace Corvane::Common
