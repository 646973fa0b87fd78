#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/WidgetWithLabel.h"

#include <memory>
#include <vector>

namespace Corvane::Common
{
class ParameterModelSection;
class ParameterWidget;

/** A list with one captioned widget per parameter of a section whose parameters vary (an effect
    algorithm's), grouped under headings taken from the parameters' names. */
class ParameterEditorComponent : public ComponentWithModulationsBase
{
public:
    /** Height of one row. */
    static constexpr int rowHeight = 22;

    /** One row of the list: a parameter or a heading. */
    class ParameterRowComponent : public juce::Component
    {
    public:
        /** The row's parameter widget, or null for a heading. */
        virtual ParameterWidget* getWidget() = 0;
        /** Whether the row is a heading. */
        virtual bool isHeading() const = 0;
    };

    /** A heading over the parameters that share the part of their name before the last "|". */
    class TitleHeadingRowComponent : public ParameterRowComponent
    {
    public:
        /** A heading showing text. */
        explicit TitleHeadingRowComponent (const juce::String& text) : heading (text) {}

        ParameterWidget* getWidget() override { return nullptr; }
        bool isHeading() const override { return true; }
        void paint (juce::Graphics& g) override;

        /** The text shown. */
        const juce::String& getText() const noexcept { return heading; }

    private:
        int indentLevel = 0;
        juce::String heading;
    };

    /** A row holding one captioned widget of class W over its whole area. */
    template <typename W>
    class TypedParameterRowComponent : public ParameterRowComponent
    {
    public:
        /** Takes over the captioned widget and shows it. */
        explicit TypedParameterRowComponent (std::unique_ptr<WidgetWithLabel<W>> widgetToOwn) : captioned (std::move (widgetToOwn))
        {
            addAndMakeVisible (*captioned);
        }

        ParameterWidget* getWidget() override { return &captioned->getWidget(); }
        bool isHeading() const override { return false; }
        void resized() override { captioned->setBounds (getLocalBounds()); }

        /** The captioned widget. */
        WidgetWithLabel<W>& getCaptionedWidget() noexcept { return *captioned; }

    private:
        std::unique_ptr<WidgetWithLabel<W>> captioned;
    };

    /** An empty list whose widgets use manager. */
    explicit ParameterEditorComponent (ModulationManagerComponent* manager);
    ~ParameterEditorComponent() override;

    /** Replaces every row by those of the bound connections of source, read under its lock. */
    void setParameters (ParameterModelSection& source);

    /** The connection of every row that has a widget. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The number of rows. */
    int getNumRows() const noexcept { return (int) rows.size(); }
    /** A row. */
    ParameterRowComponent& getRow (int index) const { return *rows[(size_t) index]; }

private:
    void addParameterRow (ParameterConnection& connection);
    void addRow (std::unique_ptr<ParameterRowComponent> row);

    std::vector<std::unique_ptr<ParameterRowComponent>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterEditorComponent)
};
} // namespace Corvane::Common
