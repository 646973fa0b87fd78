#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class ApplicationContext;
class SetListWindowManager;

/** The backup and restore page, which covers the pages while a backup or a restore runs.
    Stand-in: its item categories and its delegate; backup and restore complete it with the
    choice of categories, the workers and the "Message" line. */
class BackupRestoreComponent : public juce::Component
{
public:
    /** Hears the page open and close. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** The page was set up for a backup or a restore. */
        virtual void backupRestoreOpened() = 0;
        /** The page was closed while nothing ran. */
        virtual void backupRestoreClosed() = 0;
    };

    /** A page of numCategories item categories reporting to delegate. */
    BackupRestoreComponent (ApplicationContext& context, SetListWindowManager& setListWindowManager, Delegate& delegate,
                            int numCategories);
    ~BackupRestoreComponent() override;

    /** The number of item categories. */
    int getNumCategories() const noexcept { return numCategories; }
    /** The name of a category; empty here. */
    virtual juce::String getCategoryName (int index) const;
    /** Appends the database data types of a category; false (nothing appended) for none. */
    virtual bool getCategoryTypes (int index, juce::Array<int>& types) const;

    /** The delegate. */
    Delegate& getDelegate() const noexcept { return delegate; }

    /** Fills with the page colour. */
    void paint (juce::Graphics& g) override;

protected:
    /** The application context. */
    ApplicationContext& context;

private:
    SetListWindowManager& setListWindowManager;
    Delegate& delegate;
    const int numCategories;
};
} // namespace Corvane::Common
