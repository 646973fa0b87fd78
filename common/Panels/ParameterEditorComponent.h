#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/ParameterConnection.h"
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
        /** The row's control whose connection takes part in the modulation animation, or null. */
        virtual ParameterWidget* getModulatableWidget() = 0;
        /** Whether the panel draws a separator line above the row. */
        virtual bool startsGroup() = 0;
    };

    /** A heading over the parameters that share the part of their name before the last "|". */
    class TitleHeadingRowComponent : public ParameterRowComponent
    {
    public:
        /** A heading showing text. */
        explicit TitleHeadingRowComponent (const juce::String& text) : heading (text) {}

        ParameterWidget* getWidget() override { return nullptr; }
        /** None: a heading is never polled. */
        ParameterWidget* getModulatableWidget() override { return nullptr; }
        /** Always: a heading opens a group. */
        bool startsGroup() override { return true; }
        void paint (juce::Graphics& g) override;

        /** The text shown. */
        const juce::String& getText() const noexcept { return heading; }

    private:
        int indentLevel = 0;
        juce::String heading;
    };

    /** A row holding one captioned widget of class W, shifted right by its indent level. */
    template <typename W>
    class TypedParameterRowComponent : public ParameterRowComponent
    {
    public:
        /** The pixels one indent level shifts the widget. */
        static constexpr int indentStep = 15;

        /** Takes over the captioned widget and shows it, at indent level `indent`. */
        explicit TypedParameterRowComponent (std::unique_ptr<WidgetWithLabel<W>> widgetToOwn, int indent = 0)
            : indentLevel (indent), captioned (std::move (widgetToOwn))
        {
            addAndMakeVisible (*captioned);
        }

        ParameterWidget* getWidget() override { return &captioned->getWidget(); }

        /** The control when its connection is modulatable or the intensity of a routing (it has a
            parent connection); null otherwise. */
        ParameterWidget* getModulatableWidget() override
        {
            auto* connection = captioned->getWidget().getConnection();
            const bool animated = connection != nullptr && (connection->isModulatable() || connection->getParentConnection() != nullptr);
            return animated ? &captioned->getWidget() : nullptr;
        }

        /** Never: only headings open groups. */
        bool startsGroup() override { return false; }

        /** The widget inside a 1-pixel border, shifted by the indent. */
        void resized() override
        {
            const int inner = juce::jmax (0, getWidth() - 2);
            const int indent = juce::jmin (inner, indentLevel * indentStep);
            captioned->setBounds (1 + indent, 1, inner - indent, juce::jmax (0, getHeight() - 2));
        }

        /** The captioned widget. */
        WidgetWithLabel<W>& getCaptionedWidget() noexcept { return *captioned; }
        /** The indent level. */
        int getIndentLevel() const noexcept { return indentLevel; }

    private:
        int indentLevel = 0;
        std::unique_ptr<WidgetWithLabel<W>> captioned;
    };

    /** An empty list whose widgets use manager. */
    explicit ParameterEditorComponent (ModulationManagerComponent* manager);
    ~ParameterEditorComponent() override;

    /** Replaces every row by those of the bound connections of source, read under its lock. */
    void setParameters (ParameterModelSection& source);

    /** The connection of every row's modulatable widget. */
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
