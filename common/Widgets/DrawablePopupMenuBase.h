#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class ParameterConnection;

/** Offers the values of a parameter as pictures in a pop-up menu, one drawable per value: the
    owner keeps the drawables and fills the menu; whoever shows it decides when. */
class DrawablePopupMenuBase
{
public:
    /** A menu item that draws a picture instead of text. */
    class DrawableCustomComponent : public juce::PopupMenu::CustomComponent
    {
    public:
        /** An item drawing drawable (not owned; nothing is drawn once it is gone). */
        explicit DrawableCustomComponent (juce::Component* drawable);

        /** The drawable fitted, centred, into the item; nothing without one. */
        void paint (juce::Graphics& g) override;
        /** 20 x 20. */
        void getIdealSize (int& idealWidth, int& idealHeight) override;

    private:
        juce::WeakReference<juce::Component> drawable;
        int width = 20, height = 20;
    };

    /** An owner of pictures for the values of connection (not owned, may be null). */
    explicit DrawablePopupMenuBase (ParameterConnection* connection);
    virtual ~DrawablePopupMenuBase();

    /** Appends the picture of the next value. */
    void addDrawable (std::unique_ptr<juce::Drawable> drawable);
    /** The picture of value index v, or null. */
    juce::Drawable* getDrawable (int v) const { return drawables[v]; }
    /** Clears menu, then one picture item per valid value v of the connection, with id v + 1. */
    void fillMenu (juce::PopupMenu& menu);

protected:
    /** The parameter whose values are offered. */
    ParameterConnection* connection = nullptr;

private:
    juce::OwnedArray<juce::Drawable> drawables;
};
} // namespace Corvane::Common
