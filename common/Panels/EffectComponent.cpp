#include "common/Panels/EffectComponent.h"

#include "common/Parameter/EffectParameterModel.h"

#include "Catalogue/Tables/EffectTypeTable.h"

namespace Corvane::Common
{
EffectComponent::TypeSelector::TypeSelector (EffectParameterModel& section, DatabaseSaveLoadIncDecComponent* databaseRow)
    : EffectTypeSelector (section, databaseRow), lookAndFeel (std::make_unique<LookAndFeel>())
{
    setLookAndFeel (lookAndFeel.get());
}

EffectComponent::TypeSelector::~TypeSelector()
{
    setLookAndFeel (nullptr);
}

//==============================================================================
EffectComponent::EffectComponent (const char* title, DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, EffectParameterModel& effect)
    : CopyableComponentBase<ComponentWithEnableButtonBase> (&effect, manager, juce::String (title), effect.getConnection ("Enable")),
      editButton ("EDIT", juce::Colour (0xff626262), CommonLookAndFeel::getLightAccent(), juce::Colour (0xff000000), juce::Justification::centred),
      databaseRow (manager, popupOwner, effect, juce::Font (11.0f, juce::Font::plain), true, {}),
      typeSelector (effect, &databaseRow),
      wetDry (manager, effect.getConnection ("Wet/Dry"), {}),
      inputTrim (manager, effect.getConnection ("Input Trim"), {}),
      ampVolume (manager, effect.getConnection ("Volume"), "Amp Volume"),
      outputLevel (manager, effect.getConnection ("Output Level"), {}),
      gainAdjust (manager, effect.getConnection ("Gain Adjust"), {}),
      edit1 (manager, effect.getConnection ("Edit 1"), {}),
      edit2 (manager, effect.getConnection ("Edit 2"), {}),
      edit3 (manager, effect.getConnection ("Edit 3"), {}),
      parameterList (manager),
      model (effect)
{
    addMouseListener (this, true);

    addAndMakeVisible (editButton);
    editButton.addListener (this);

    for (juce::Component* child : std::initializer_list<juce::Component*> { &databaseRow, &typeSelector, &wetDry, &inputTrim, &outputLevel,
                                                                            &gainAdjust, &ampVolume, &edit1, &edit2, &edit3 })
        addAndMakeVisible (child);

    for (auto* knob : { &edit1, &edit2, &edit3 })
        if (auto* caption = knob->getCaption())
            caption->setMinimumHorizontalScale (0.0f);

    parameterList.setScrollBarsShown (true, false, false, false);
    addChildComponent (parameterList);

    model.getTypeConnection().addListener (this);
}

EffectComponent::~EffectComponent()
{
    model.getTypeConnection().removeListener (this);
    removeMouseListener (this);
}

KnobWithLabel& EffectComponent::getKnob (Knob knob) noexcept
{
    KnobWithLabel* knobs[] = { &wetDry, &inputTrim, &ampVolume, &outputLevel, &gainAdjust, &edit1, &edit2, &edit3 };
    return *knobs[knob];
}

void EffectComponent::buttonClicked (juce::Button* button)
{
    if (button != &editButton)
        return;

    editButton.setToggleState (! editButton.getToggleState(), juce::dontSendNotification);
    parameterList.setVisible (editButton.getToggleState());
    refreshParameterEditor();
}

void EffectComponent::refreshParameterEditor()
{
    ++refreshCount;
    auto& editor = parameterList.getEditor();
    editor.setParameters (model.getInternalParameters());

    const int n = editor.getNumRows();
    const int h = juce::jmax (parameterList.getHeight(), ParameterEditorComponent::rowHeight * n);

    if (editor.getHeight() == h)
        editor.resized();
    else
        editor.setBounds (editor.getX(), editor.getY(), parameterList.getWidth(), h);

    resized();
}

void EffectComponent::resized()
{
    ComponentWithEnableButtonBase::resized();

    const int W = juce::jmax (getWidth() - 10, 0);
    const int H = juce::jmax (getHeight() - 10, 0);

    // Header: type selector after the title, EDIT at the right end.
    const int h0 = juce::jmin (H, 18);
    const int t = juce::jmin (W, getTitleEnd());
    const int e = juce::jmin (30, W - t);
    editButton.setBounds (5 + W - e, 5, e, h0);
    typeSelector.setBounds (t + 5, 5, juce::jmax (0, W - t - e - 10), h0);

    int remaining = H - h0;
    const int rowGap = juce::jmin (5, remaining);
    remaining -= rowGap;
    const int rowY = 5 + h0 + rowGap;
    const int rowHeight = juce::jmin (18, remaining);
    databaseRow.setBounds (5, rowY, W, rowHeight);
    remaining -= rowHeight;

    const int pageGap = juce::jmin (10, remaining);
    remaining -= pageGap;
    const int pageY = rowY + rowHeight + pageGap;
    parameterList.setBounds (5, pageY, W, remaining);

    const bool listShown = parameterList.isVisible();

    for (auto* knob : { &edit1, &edit2, &edit3 })
        knob->setVisible (! listShown);

    if (listShown)
    {
        for (auto* knob : { &inputTrim, &ampVolume, &outputLevel, &gainAdjust, &wetDry })
            knob->setVisible (false);

        return;
    }

    const int c = W / 3;
    const int c1 = juce::jmin (W, c), c2 = juce::jmin (W - c1, c), c3 = juce::jmin (W - c1 - c2, c);
    const int x1 = 5, x2 = 5 + c1, x3 = 5 + c1 + c2;

    const int row1Height = juce::jmin (69, remaining);
    edit1.setBounds (x1, pageY, c1, row1Height);
    edit2.setBounds (x2, pageY, c2, row1Height);
    edit3.setBounds (x3, pageY, c3, row1Height);
    remaining -= row1Height;

    if (const auto typeName = model.getTypeConnection().getText (false); typeName.isNotEmpty())
    {
        getEffectTypeTable();
        const auto& labels = findEffectTypeByName (EffectTypeTable::getInstance(), typeName.toStdString());
        const char* texts[] = { labels.edit1, labels.edit2, labels.edit3 };
        KnobWithLabel* knobs[] = { &edit1, &edit2, &edit3 };

        for (int i = 0; i < 3; ++i)
            if (auto* caption = knobs[i]->getCaption())
                caption->setText (juce::String (i + 1) + ": " + texts[i], juce::dontSendNotification);
    }

    const int gap = juce::jmin (2, remaining);
    remaining -= gap;
    const int row2Y = pageY + row1Height + gap;
    const int row2Height = juce::jmin (69, remaining);

    for (auto* knob : { &inputTrim, &ampVolume })
        knob->setBounds (x1, row2Y, c1, row2Height);

    for (auto* knob : { &outputLevel, &gainAdjust })
        knob->setBounds (x2, row2Y, c2, row2Height);

    for (auto* knob : { &inputTrim, &ampVolume, &outputLevel, &gainAdjust })
        knob->setVisible (knob->getConnection() != nullptr && knob->getConnection()->getObject() != nullptr);

    wetDry.setBounds (x3, row2Y, c3, row2Height);
    wetDry.setVisible (true);
}

void EffectComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    for (auto* knob : { &edit1, &edit2, &edit3, &inputTrim, &ampVolume, &outputLevel, &gainAdjust, &wetDry })
        if (auto* connection = knob->getConnection())
            connections.addIfNotAlreadyThere (connection);
}

bool EffectComponent::canShowMenu (const juce::MouseEvent& event)
{
    // The database row's name label has a menu of its own.
    return event.eventComponent != &databaseRow.getLoadButton();
}

std::vector<ObjectReference<Object>> EffectComponent::editTargets()
{
    std::vector<ObjectReference<Object>> targets;

    for (auto* knob : { &edit1, &edit2, &edit3 })
        targets.push_back (knob->getConnection() != nullptr ? knob->getConnection()->getObject() : ObjectReference<Object>());

    return targets;
}

void EffectComponent::copy (const ObjectReference<Object>& target)
{
    CopyableComponentBase::copy (target);

    if (auto* clipboard = getClipboard())
        clipboard->copyWithModulations (editTargets());
}

void EffectComponent::paste (const ObjectReference<Object>& target)
{
    CopyableComponentBase::paste (target);

    if (auto* clipboard = getClipboard())
        clipboard->pasteWithModulations (editTargets());
}
} // namespace Corvane::Common
