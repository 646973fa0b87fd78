#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Parameter/ParameterConnection.h"

#include <memory>

namespace Corvane::Common
{
class CachedGlyphLabel;
class ModulationRowComponentBase;

/** The frame of a panel that lists the modulation routings of one parameter: a scrolled list of
    rows, or "Cannot modulate this parameter". It listens to the parameter's root connection and
    rebuilds all rows whenever its routings change or it is bound anew. */
class ModulationListComponentBase : public ComponentWithModulationsBase, public ParameterConnection::Listener
{
public:
    /** The scrolled content: the rows, the add button and "Cannot modulate by". */
    class ListComponentBase : public juce::Component
    {
    public:
        ListComponentBase();
        ~ListComponentBase() override;

        /** Hides the add button and names the refused source in its place while show is true. */
        virtual void showCannotModulateBy (bool show, int sourceId);
        /** A new row for routed modulation index of connection. */
        virtual ModulationRowComponentBase* createRow (ParameterConnection& connection, int index, bool sourceEditable) = 0;
        /** A new row for built-in modulation index of connection. */
        virtual ModulationRowComponentBase* createBuiltInRow (ParameterConnection& connection, int index, ParameterConnection* intensity,
                                                              int sourceId, const juce::String& name) = 0;

        /** Replaces all rows by those of root (null: none); a non-zero sourceFilter keeps only the
            routings of that source and drops the built-in ones. */
        void rebuildRows (ParameterConnection* root, int sourceFilter);
        /** Deletes all rows and forgets the connection. */
        void clearRows();
        /** Sets the manager handed to the rows made from now on. */
        void setModulationManager (ModulationManagerComponent* manager) noexcept { modulationManager = manager; }

        /** The rows in display order. */
        const juce::OwnedArray<ModulationRowComponentBase>& getRows() const noexcept { return rows; }
        /** The add button. */
        juce::Component* getAddButton() const noexcept { return addButton.get(); }
        /** The "Cannot modulate by" label. */
        CachedGlyphLabel& getCannotModulateByLabel() const noexcept { return *cannotModulateByLabel; }
        /** The listed root connection, or null. */
        ParameterConnection* getConnection() const noexcept { return connection; }
        /** 0, or the only source listed. */
        int getSourceFilter() const noexcept { return sourceFilter; }

    protected:
        juce::OwnedArray<ModulationRowComponentBase> rows;
        std::unique_ptr<CachedGlyphLabel> cannotModulateByLabel;
        std::unique_ptr<juce::Component> addButton;
        ParameterConnection* connection = nullptr;
        ModulationManagerComponent* modulationManager = nullptr;
        int sourceFilter = 0;
    };

    /** A panel registered with manager; its content gets the manager with setModulationManager. */
    explicit ModulationListComponentBase (ModulationManagerComponent* manager);
    /** Stops listening. */
    ~ModulationListComponentBase() override;

    /** Registers the panel and hands manager to the content and its future rows. */
    void setModulationManager (ModulationManagerComponent* manager) override;

    /** Shows the routings of c's root connection, or the cannot-modulate message; null empties it. */
    void setConnection (ParameterConnection* c);
    /** Scrolls to the end of the list and lets the content show or hide the refused source. */
    virtual void showCannotModulateBy (bool show, int sourceId);
    /** Shows or hides "Cannot modulate this parameter". */
    virtual void setCannotModulateMessageVisible (bool visible);
    /** The height of one row. */
    virtual int getRowHeight() = 0;
    /** The shown root connection (null: none) changed; nothing here. */
    virtual void connectionChanged (ParameterConnection* root);

    /** The connection last given to setConnection. */
    ParameterConnection* getConnection() const noexcept { return connection; }
    /** The viewport. */
    juce::Viewport& getViewport() const noexcept { return *viewport; }
    /** The scrolled content. */
    ListComponentBase& getList() const noexcept { return *list; }
    /** The "Cannot modulate this parameter" label. */
    CachedGlyphLabel& getCannotModulateLabel() const noexcept { return *cannotModulateLabel; }

    void resized() override;
    void connectionModulationsChanged (ParameterConnection&) override;
    void connectionTargetChanged (ParameterConnection&) override;
    void connectionGoingAway (ParameterConnection& going) override;

protected:
    /** Makes content the viewport's content (not owned by it). */
    void setList (std::unique_ptr<ListComponentBase> content);

private:
    static ParameterConnection* rootOf (ParameterConnection* c) { return c == nullptr || c->getParentConnection() == nullptr ? c : c->getParentConnection(); }

    ParameterConnection* connection = nullptr;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<ListComponentBase> list;
    std::unique_ptr<CachedGlyphLabel> cannotModulateLabel;
};
} // namespace Corvane::Common
