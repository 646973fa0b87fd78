#pragma once

#include "common/Modulation/ModulationMatrixRowComponent.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Widgets/SimpleTextButton.h"

#include <array>
#include <vector>

namespace Corvane::Common
{
class PerformanceParameterModel;

namespace SequencerModels
{
class LaneParameterModel;
}

/** Every modulation routing of one performance in one scrolling table, narrowed by three columns
    of filter buttons: a scope (all, performance only, one layer), a category and a destination or
    source type. The product supplies the type-id bases, the pitch section's name, the mod-knob
    types and its own destinations; the derived constructor calls initialise(). */
class ModulationMatrixComponent : public ComponentWithModulationsBase,
                                  public ParameterModelSection::Listener,
                                  public ParameterConnection::Listener,
                                  public juce::AsyncUpdater
{
public:
    /** A filter button that carries the type id and argument it selects. */
    class TypeButton : public SimpleTextButton
    {
    public:
        /** A button showing text that selects typeId with typeArgument. */
        TypeButton (const juce::String& text, int typeId, int typeArgument);

        /** The scope, category or type id. */
        const int typeId;
        /** The source id of a source type, else 0. */
        const int typeArgument;
    };

    /** A destination: its display name (or a prefix completed per row) and its connection. */
    struct DestinationEntry
    {
        juce::String name;
        ParameterConnection* connection = nullptr;
    };

    /** A type button's entry: its text, whether the performance level holds it, id and argument. */
    struct TypeEntry
    {
        juce::String name;
        bool performanceLevel = false;
        int typeId = 0;
        int typeArgument = 0;
    };

    /** The category indices. */
    enum Category
    {
        allCategories = 0,
        synthCategory,
        effectsCategory,
        controllersCategory,
        modKnobsCategory,
        generatorsCategory,
        ccsCategory,
        numCategories
    };

    /** The type id of source types. */
    static constexpr int sourceTypeId = 101;

    /** A matrix over performance with global lists for type ids below numGlobalTypes and layer
        lists for type ids 100 to 100 + numLayerTypes - 1. */
    ModulationMatrixComponent (ModulationManagerComponent* manager, PerformanceParameterModel& performance, int numGlobalTypes, int numLayerTypes);
    ~ModulationMatrixComponent() override;

    /** The header band's height above the columns. */
    virtual int getHeaderHeight() { return 36; }
    /** The height of a row. */
    virtual int getRowHeight() { return 40; }
    /** The outer margin and the gap below each row. */
    virtual int getMargin() { return 5; }
    /** The height of a filter button. */
    virtual int getButtonHeight() { return 20; }
    /** The gap between buttons and columns. */
    virtual int getSpacing() { return getScrollbarWidth(); }
    /** The small gap. */
    virtual int getSmallSpacing() { return 2; }
    /** The scope column's width. */
    virtual int getScopeColumnWidth() { return 60; }
    /** The category column's width. */
    virtual int getCategoryColumnWidth() { return 115; }
    /** The type column's width. */
    virtual int getTypeColumnWidth() { return 115; }
    /** The look-and-feel's default scrollbar width. */
    virtual int getScrollbarWidth();
    /** The component's own colour 30. */
    virtual juce::Colour getDividerColour();
    /** Whether the scope buttons offer a layer; all in the base. */
    virtual bool isLayerShown (int layer);
    /** The row of routed modulation index of destination. */
    virtual ModulationMatrixRowComponent* createModulationRow (const juce::String& name, ParameterConnection& destination, int index, bool sourceEditable);
    /** The row of a built-in modulation of destination. */
    virtual ModulationMatrixRowComponent* createBuiltInModulationRow (const juce::String& name, ParameterConnection& destination, int index,
                                                                      ParameterConnection* intensity, int sourceId, const juce::String& sourceName);
    /** The type id of the first envelope source type. */
    virtual int getGeneratorTypeBase() = 0;
    /** The type id of the first LFO source type. */
    virtual int getSourceTypeBase() = 0;
    /** The name of the patch's pitch subsection. */
    virtual juce::String getPitchSectionName() = 0;
    /** Rebuilds the scope buttons from what matches the rows. */
    virtual void updateScopeButtons();
    /** Rebuilds the category buttons from what matches the rows in the selected scope. */
    virtual void updateCategoryButtons();
    /** Places the type buttons in their container. */
    virtual void layoutTypeButtons();
    /** The envelope source types (category "Generators"). */
    virtual void addGeneratorTypes();
    /** The mod-knob types. */
    virtual void addModKnobTypes() = 0;
    /** The synth types. */
    virtual void addSynthTypes();
    /** The effect types. */
    virtual void addEffectTypes();
    /** The generator types, then the LFO, key-track, mod-processor, step-sequencer and common source types. */
    virtual void addSourceTypes();
    /** Type 1, the performance EQ, then the reverb. */
    virtual void addPerformanceDestinations();
    /** The layer's level, arpeggiator, filter, pitch, amp and effect destinations. */
    virtual void addLayerDestinations (int layer);
    /** The reverb's destinations (type 2). */
    virtual void addReverbDestinations();
    /** The layer's filter destinations (type 104). */
    virtual void addFilterDestinations (int layer);
    /** The layer's pitch destinations (type 105). */
    virtual void addPitchDestinations (int layer);
    /** The layer's amp and output destinations (type 106). */
    virtual void addAmpDestinations (int layer);
    /** A new type button. */
    virtual TypeButton* createTypeButton (const juce::String& text, int typeId, int typeArgument);
    /** Whether row belongs to a type beyond the destination lists; never in the base. */
    virtual bool matchesExtraType (ModulationMatrixRowComponent& row, int scope, int typeId, int typeArgument);

    /** Files connection under a layer's type id (102 and above); null is ignored. */
    void addLayerDestination (int layer, int typeId, const juce::String& name, ParameterConnection* connection);
    /** Files connection under a global type id (below 100); null is ignored. */
    void addGlobalDestination (int typeId, const juce::String& name, ParameterConnection* connection);
    /** Stops listening to a layer list's connections and empties it. */
    void clearLayerDestinations (int layer, int typeId);
    /** Deletes the rows now and rebuilds them on the next update, keeping the scroll position. */
    void scheduleRebuild();
    /** Shows the rows of type button index. */
    void selectType (int index);
    /** Rebuilds the type buttons, keeping the selected one by its text. */
    void updateTypeButtons();
    /** Whether row matches a type in a scope and category. */
    bool rowMatches (ModulationMatrixRowComponent& row, int scope, int category, int typeId, int typeArgument);
    /** Whether connection lies in a scope (0 all, 1 performance, 2 + n layer n). */
    bool isInScope (ParameterConnection* connection, int scope);

    /** Every row built, shown or not. */
    const juce::OwnedArray<ModulationMatrixRowComponent>& getRows() const noexcept { return rows; }
    /** The rows that pass the filter, in table order. */
    juce::Array<ModulationMatrixRowComponent*> getShownRows() const;
    /** The scope buttons. */
    const juce::OwnedArray<TypeButton>& getScopeButtons() const noexcept { return scopeButtons; }
    /** The category buttons. */
    const juce::OwnedArray<TypeButton>& getCategoryButtons() const noexcept { return categoryButtons; }
    /** The type buttons. */
    const juce::OwnedArray<TypeButton>& getTypeButtons() const noexcept { return typeButtons; }
    /** The global list of a type id. */
    const std::vector<DestinationEntry>& getGlobalDestinations (int typeId) const { return globalDestinations[(size_t) typeId]; }
    /** A layer's list of a type id (102 and above). */
    const std::vector<DestinationEntry>& getLayerDestinations (int layer, int typeId) const
    {
        return layerDestinations[(size_t) layer][(size_t) (typeId - 100)];
    }
    /** The viewport of the rows. */
    juce::Viewport& getRowViewport() noexcept { return *rowViewport; }
    /** The selected scope, category and type button index. */
    int getSelectedScope() const noexcept { return selectedScope; }
    int getSelectedCategory() const noexcept { return selectedCategory; }
    int getSelectedTypeIndex() const noexcept { return selectedTypeIndex; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void sectionObjectsChanged (ParameterModelSection&) override { scheduleRebuild(); }
    void connectionValueChanged (ParameterConnection& changed) override { effectTypeChanged (changed); }
    void connectionModulationSourceChanged (ParameterConnection&) override { scheduleRebuild(); }
    void connectionModulationsChanged (ParameterConnection&) override { scheduleRebuild(); }
    void connectionTargetChanged (ParameterConnection&) override { scheduleRebuild(); }
    void handleAsyncUpdate() override;

protected:
    /** Builds the viewports, listens to the model, fills the type and destination lists and
        schedules the first rebuild; the derived constructor calls it. */
    void initialise();
    /** The performance's EQ destinations (type 3). */
    void addPerformanceEqDestinations();
    /** The layer's level and unison destinations (type 102). */
    void addLayerLevelDestinations (int layer);
    /** The filter destinations of section under name + suffixes (type 104). */
    void addFilterSectionDestinations (int layer, const juce::String& name, ParameterModelSection* section);
    /** The edit knobs and effect parameters of the layer's effect slot name under typeId. */
    void addEffectDestinations (int layer, int typeId, const juce::String& name);
    /** The LFO section name's destinations under typeId. */
    void addLfoDestinations (int layer, int typeId, const juce::String& name);
    /** The envelope section name's destinations under typeId. */
    void addEnvelopeDestinations (int layer, int typeId, const juce::String& name);
    /** A lane's range destinations, named prefix + suffix. */
    void addLaneRangeDestinations (int layer, int typeId, const juce::String& prefix, ParameterModelSection* lane);
    /** A lane step's display suffix and the suffix of its step-list connection after the step's name. */
    using StepSuffix = std::pair<const char*, const char*>;
    /** A lane's range destinations, then for steps A1 to A16 one destination per suffix, named
        prefix + " " + step + display suffix. */
    void addLaneDestinations (int layer, int typeId, const juce::String& prefix, SequencerModels::LaneParameterModel* lane,
                              std::initializer_list<StepSuffix> steps);
    /** The timing lane's destinations (type 111). */
    void addTimingLaneDestinations (int layer, SequencerModels::LaneParameterModel* lane);
    /** The pitch lane's destinations (type 113). */
    void addPitchLaneDestinations (int layer, SequencerModels::LaneParameterModel* lane);
    /** The shape lane's destinations (type 114). */
    void addShapeLaneDestinations (int layer, SequencerModels::LaneParameterModel* lane);
    /** The step-sequencer lane's destinations under prefix (type 116). */
    void addStepSequencerLaneDestinations (int layer, const juce::String& prefix, SequencerModels::LaneParameterModel* lane);
    /** A layer section by path below the layer, or null. */
    ParameterModelSection* getLayerSection (int layer, const juce::StringArray& path);
    /** The performance model. */
    PerformanceParameterModel& getPerformanceModel() const noexcept { return *performanceModel; }
    /** The number of layers. */
    int getNumLayers() const noexcept { return numLayers; }
    /** The type entries of a category. */
    std::vector<TypeEntry>& getCategoryTypes (int category) { return categoryTypes[(size_t) category]; }

private:
    void rebuildRows();
    void addRowsForDestination (const DestinationEntry& entry);
    void effectTypeChanged (ParameterConnection& changed);
    void addEffectParameterDestinations (int layer, int typeId, const juce::String& name, ParameterModelSection* slot, bool skipWetDry);
    bool anyRowMatches (int scope, int category, const TypeEntry& entry);
    void forEachTypeSlot (const std::function<void (ParameterModelSection&)>& function);
    void finishButtons (juce::OwnedArray<TypeButton>& buttons, int& selected, std::function<void()> afterClick);
    void stopListeningIfUnlisted (ParameterConnection* connection);

    juce::OwnedArray<TypeButton> scopeButtons;
    juce::OwnedArray<TypeButton> categoryButtons;
    std::vector<std::vector<DestinationEntry>> globalDestinations;
    std::vector<std::vector<std::vector<DestinationEntry>>> layerDestinations;
    juce::OwnedArray<ModulationMatrixRowComponent> rows;
    std::unique_ptr<juce::Component> rowContainer;
    std::unique_ptr<juce::Viewport> rowViewport;
    juce::OwnedArray<TypeButton> typeButtons;
    std::unique_ptr<juce::Component> typeButtonContainer;
    std::unique_ptr<juce::Viewport> typeViewport;
    std::array<std::vector<TypeEntry>, numCategories> categoryTypes;
    int savedScrollY = 0;
    bool rebuildPending = false;
    int selectedScope = 0;
    int selectedCategory = 0;
    int selectedTypeIndex = 0;
    PerformanceParameterModel* performanceModel;
    int numLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrixComponent)
};
} // namespace Corvane::Common
