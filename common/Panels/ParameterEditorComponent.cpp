/*
 * Builds a list of rows from a parameter section and paints the striped background behind them.
 * setParameters() drops the old rows, walks the section's entries in order and picks a widget for
 * each by the type in its descriptor. addRow() takes ownership and appends, so the order in rows
 * is also the order on screen, headings included. paint() and resized() both step through that
 * vector by rowHeight and must agree on it, or the stripes shift against the rows.
 */
#include "common/Panels/ParameterEditorComponent.h"

#include "common/Parameter/ParameterModelSection.h"

#include "Object/Object.h"
#include "Parameter/ParameterDescriptor.h"

#include <mutex>

namespace Corvane::Common
{
namespace
{
constexpr int captionWidth = 110;

template <typename W>
std::unique_ptr<ParameterEditorComponent::ParameterRowComponent> makeRow (std::unique_ptr<WidgetWithLabel<W>> captioned)
{
    if (auto* caption = captioned->getCaption())
        caption->setMinimumHorizontalScale (0.0f);

    return std::make_unique<ParameterEditorComponent::TypedParameterRowComponent<W>> (std::move (captioned));
}
} // namespace

void ParameterEditorComponent::TitleHeadingRowComponent::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (15.0f));
    g.setColour (juce::Colour (0xffd9d9d9));
    const int w = juce::jmax (getWidth() - 2, 0);
    const int indent = juce::jmin (w, indentLevel * 14);
    g.drawText (heading, indent + 1, 1, w - indent, juce::jmax (getHeight() - 2, 0), juce::Justification::centredLeft, true);
}

ParameterEditorComponent::ParameterEditorComponent (ModulationManagerComponent* manager) : ComponentWithModulationsBase (manager)
{
}

ParameterEditorComponent::~ParameterEditorComponent() = default;

void ParameterEditorComponent::setParameters (ParameterModelSection& source)
{
    // Held for the whole rebuild, so the entries are tested and used under one lock; the mutex is
    // recursive, so code called from here can take it again on this thread.
    const std::lock_guard<std::recursive_mutex> lock (source.getBindingMutex());

    // Deleting a row also removes it from this component, as a JUCE component leaves its parent
    // when destroyed.
    rows.clear();
    rows.shrink_to_fit();
    juce::String previousHeading;

    for (const auto& entry : source.getConnectionEntries())
    {
        if (entry.connection == nullptr || entry.connection->getObject() == nullptr)
            continue;

        const auto& name = entry.connection->getName();
        // "A|B|Gain" gives the heading "A|B", shown as "A: B", and the caption "Gain". The test
        // for "|" is needed because upToLastOccurrenceOf() returns the whole name when there is
        // none.
        const auto heading = name.containsChar ('|') ? name.upToLastOccurrenceOf ("|", false, false) : juce::String();

        if (heading != previousHeading && heading.isNotEmpty())
            addRow (std::make_unique<TitleHeadingRowComponent> (heading.replace ("|", ": ")));

        // Set for an empty heading too, so a group that resumes after an ungrouped parameter gets
        // its heading again.
        previousHeading = heading;
        addParameterRow (*entry.connection);
    }

    // The component's own size has not changed, so JUCE would not call this by itself and the new
    // rows would stay without bounds.
    resized();
    repaint();
}

void ParameterEditorComponent::addParameterRow (ParameterConnection& connection)
{
    auto* manager = getModulationManager();
    const auto caption = connection.getName().fromLastOccurrenceOf ("|", false, false);
    const auto target = connection.getObject();
    const auto* descriptor = target != nullptr ? target->getParameterDescriptor() : nullptr;
    // A parameter without a descriptor counts as NUMERIC_INT and so ends up with a slider in the
    // last branch.
    const auto type = descriptor != nullptr ? descriptor->getType() : ParameterDescriptor::NUMERIC_INT;

    if (type == ParameterDescriptor::TOGGLE)
    {
        addRow (makeRow (std::make_unique<WidgetWithLabel<SimpleParameterToggleButton>> (manager, &connection,
                                                                                         WidgetWithLabel<SimpleParameterToggleButton>::left, caption)));
    }
    else if (type == ParameterDescriptor::STRING_LIST)
    {
        const auto configure = [] (PopupMenuLabelBase& label)
        {
            label.setRefreshOnTargetChange (false);
            label.setWheelChangesValue (false);
        };

        // Only the part after the last "|" is searched, with case: "LFO|Trigger Source 2" matches,
        // "Trigger Source|Mode" does not.
        if (caption.contains ("Trigger Source"))
        {
            auto captioned = std::make_unique<WidgetWithLabel<PopupMenuLabelModSource>> (manager, &connection, 3, caption, captionWidth);
            configure (captioned->getWidget());
            addRow (makeRow (std::move (captioned)));
        }
        else
        {
            auto captioned = std::make_unique<WidgetWithLabel<PopupMenuLabel>> (manager, &connection, 3, caption, captionWidth);
            configure (captioned->getWidget());
            addRow (makeRow (std::move (captioned)));
        }
    }
    else
    {
        auto captioned = std::make_unique<WidgetWithLabel<ValueSlider>> (manager, &connection, 3, caption, captionWidth);
        captioned->getWidget().setWheelStepsValue (false);

        if (auto* valueEdit = captioned->getValueEdit())
            valueEdit->setWheelStepsValue (false);

        addRow (makeRow (std::move (captioned)));
    }
}

void ParameterEditorComponent::addRow (std::unique_ptr<ParameterRowComponent> row)
{
    // Must come before the move, which leaves row null.
    addAndMakeVisible (*row);
    rows.push_back (std::move (row));
}

void ParameterEditorComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    for (const auto& row : rows)
        if (auto* widget = row->getModulatableWidget())
            connections.add (widget->getConnection());
}

void ParameterEditorComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    int y = 0, remaining = getHeight();

    for (size_t i = 0; i < rows.size() && remaining > 0; ++i)
    {
        int band = rowHeight;

        if (rows[i]->startsGroup())
        {
            // The separator takes its pixel from the row's own 22: a heading at y = 44 gets the
            // line at 44 and a 21-px band from 45, so the next row still starts at 66.
            const int line = juce::jmin (1, remaining);
            g.setColour (juce::Colour (0xff505050));
            g.fillRect (0, y, w, line);
            y += line;
            remaining -= line;
            band = rowHeight - 1;
        }

        band = juce::jmin (band, remaining);
        g.setColour (juce::Colour (i % 2 == 1 ? 0xff2b2b2bu : 0xff252525u));
        g.fillRect (0, y, w, band);
        y += band;
        remaining -= band;
    }
}

void ParameterEditorComponent::resized()
{
    // The stripes span the full width, while the rows leave 8 px free at the right.
    const int w = juce::jmax (getWidth() - 8, 0);
    int y = 0, remaining = getHeight();

    for (auto& row : rows)
    {
        // Rows beyond the height shrink to nothing: a height of 50 gives 22, 22, 6 and then 0. To
        // show them all, the component must be getNumRows() * rowHeight high.
        const int h = juce::jmax (juce::jmin (remaining, rowHeight), 0);
        row->setBounds (0, y, w, h);
        y += h;
        remaining -= h;
    }
}
} // namespace Corvane::Common
