#pragma once

#include "Mixer/MixerChannelRequest.h"
#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Performance/PerformanceSignalListListener.h"
#include "SubRate/Mixer/MixerSignalIdentifier.pb.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class Bus;
class Mixer;
class Performance;
class SignalUsers;

/** An int parameter whose value picks one signal of the mixer: nothing, a physical bus, one of
    the performance's buses or one of its aux tracks. The choices are source groups laid end to
    end (value 0 is always the off group's one item); the selection stays on the same signal when
    buses or tracks are added, removed, reordered or retyped, and falls back to nothing when its
    signal goes. It turns the selection into a routing address for the mixer slots and into a
    stored identifier, and registers with the bus or track slot it selects so that deleting that
    signal can be undone together with the selection.

    The selector is its own descriptor, a list of texts whose range follows the groups. While
    detached (no performance) the bus and aux-track groups are empty; a stored selection that
    needs them is kept until the selector is attached. */
class MixerSignalSelector : public IntParameter, public Object::Listener
{
public:
    /** A decoded value. */
    struct Selection
    {
        std::int32_t group = 0; ///< index into the groups
        std::int32_t item = 0;  ///< item of the group
        std::int32_t sub = 0;   ///< offset within the item's stride
    };

    /** One kind of signal the selector offers, occupying stride × count consecutive values. */
    class SourceGroup
    {
    public:
        /** A group of count items of stride values each. */
        SourceGroup (std::int32_t groupStride, std::int32_t groupCount) : stride (groupStride), count (groupCount) {}
        /** Destroys the group. */
        virtual ~SourceGroup() = default;

        /** The routing address of a selection in this group. */
        virtual RoutingAddress getRoutingAddress (const Selection& selection) const = 0;
        /** The text shown for a selection in this group. */
        virtual std::string getDisplayName (const Selection& selection) const = 0;
        /** Fills the stored identifier of a selection in this group. */
        virtual void writeIdentifier (ZubiProtocolMessage::MixerSignalIdentifier& identifier, const Selection& selection) const = 0;
        /** True (and the selection) when the group accepts the identifier. */
        virtual bool readIdentifier (const ZubiProtocolMessage::MixerSignalIdentifier& identifier, Selection& selection) const = 0;

        /** Values per item. */
        std::int32_t stride;
        /** Items. */
        std::int32_t count;
    };

    /** The single "nothing" item. */
    class OffSourceGroup : public SourceGroup
    {
    public:
        /** The group with the text of its item ("None"). */
        explicit OffSourceGroup (std::string offName) : SourceGroup (1, 1), name (std::move (offName)) {}

        /** Kind 0. */
        RoutingAddress getRoutingAddress (const Selection&) const override { return {}; }
        /** The group's name. */
        std::string getDisplayName (const Selection&) const override { return name; }
        /** Type off. */
        void writeIdentifier (ZubiProtocolMessage::MixerSignalIdentifier& identifier, const Selection&) const override;
        /** Accepts type off. */
        bool readIdentifier (const ZubiProtocolMessage::MixerSignalIdentifier& identifier, Selection& selection) const override;

    private:
        std::string name;
    };

    /** The mixer's output buses (routing kind 4, identifier type output) or input buses (kind 1,
        type input), counted when the group is built; stored by bus name. */
    class PhysicalBusSourceGroup : public SourceGroup
    {
    public:
        /** Which of the mixer's bus lists the group offers. */
        enum Direction
        {
            outputs,
            inputs
        };

        /** A group over the mixer's buses of one direction (none without a mixer), at groupIndex. */
        PhysicalBusSourceGroup (const Mixer* mixer, Direction direction, std::int32_t groupIndex);

        /** Kind 4 (outputs) or 1 (inputs), the bus's index. */
        RoutingAddress getRoutingAddress (const Selection& selection) const override;
        /** The bus's display name ("Main Out"). */
        std::string getDisplayName (const Selection& selection) const override;
        /** Type output or input with the bus's name ("Main"). */
        void writeIdentifier (ZubiProtocolMessage::MixerSignalIdentifier& identifier, const Selection& selection) const override;
        /** Accepts its type when the name (or an alias) finds a bus. */
        bool readIdentifier (const ZubiProtocolMessage::MixerSignalIdentifier& identifier, Selection& selection) const override;

    private:
        const Mixer* mixer;
        Direction direction;
        std::int32_t groupIndex;
    };

    /** The performance's buses (none while detached); addressed by bus number. */
    class BusSourceGroup : public SourceGroup
    {
    public:
        /** A group of `owner` at groupIndex. */
        BusSourceGroup (MixerSignalSelector& owner, std::int32_t groupIndex) : SourceGroup (1, 0), selector (owner), groupIndex (groupIndex) {}

        /** Kind 3, the bus number, the selector's bus sub index. */
        RoutingAddress getRoutingAddress (const Selection& selection) const override;
        /** The bus's "Name", or "(Bus n)" with its object name while that is empty. */
        std::string getDisplayName (const Selection& selection) const override;
        /** Type bus with the item as index. */
        void writeIdentifier (ZubiProtocolMessage::MixerSignalIdentifier& identifier, const Selection& selection) const override;
        /** Accepts type bus with an index below the count. */
        bool readIdentifier (const ZubiProtocolMessage::MixerSignalIdentifier& identifier, Selection& selection) const override;

        /** The group's position among the selector's groups. */
        std::int32_t getGroupIndex() const noexcept { return groupIndex; }

    private:
        Bus* getBus (std::int32_t item) const;

        MixerSignalSelector& selector;
        std::int32_t groupIndex;
    };

    /** A selector at 0 with its own descriptor (named `descriptorName`, not copied), named
        `parameterName` (not copied), following `performance` when given; `kind` 1 makes the
        performance's routing listener follow the selector. The off group comes first. */
    MixerSignalSelector (const char* descriptorName, const char* parameterName, Performance* performance, std::int32_t kind, const char* offGroupName);

    /** Stops following the performance and leaves the routing target's list. */
    ~MixerSignalSelector() override;

    //==============================================================================
    /** Follows another performance (null: detached), keeping the selection where it can, and
        resolves a stored identifier kept while detached. */
    void setPerformance (Performance* newPerformance);
    /** The performance followed, or null. */
    Performance* getPerformance() const noexcept { return performance; }

    /** Selects what the first accepting group makes of the identifier (nothing when none
        accepts), as a direct change. */
    void selectByIdentifier (const ZubiProtocolMessage::MixerSignalIdentifier& identifier);
    /** Selects by identifier; while detached also keeps the identifier until attached. */
    void setFromIdentifier (const ZubiProtocolMessage::MixerSignalIdentifier& identifier);
    /** Fills the identifier of the current selection. */
    void writeToIdentifier (ZubiProtocolMessage::MixerSignalIdentifier& identifier) const;
    /** The routing address of the current selection. */
    RoutingAddress getRoutingAddress() const;
    /** The identifier kept while detached, or null. */
    const ZubiProtocolMessage::MixerSignalIdentifier* getPendingIdentifier() const noexcept { return pendingIdentifier.get(); }

    /** The value of a selection. */
    std::int32_t encode (std::int32_t group, std::int32_t item, std::int32_t sub) const;
    /** The selection of a value; anything outside 0..total − 1 is (0, 0, 0). */
    Selection decode (std::int32_t value) const;
    /** The number of values. */
    std::int32_t getTotal() const;
    /** The display name of a value. */
    std::string getDisplayNameForValue (std::int32_t value) const;

    /** Registers with the list of the bus or track slot now selected, leaving the previous one. */
    void updateRoutingTarget();
    /** The list the selector is registered in, or null. */
    SignalUsers* getRoutingTarget() const noexcept { return routingTarget; }
    /** Called by a signal that goes while the selector is registered with it. */
    void forgetRoutingTarget (SignalUsers& target) noexcept;

    //==============================================================================
    /** The track-list index a selection stands for, or -1. */
    virtual std::int32_t getSelectedTrackIndex (const Selection& selection) const = 0;
    /** True when a track type change must record the selector for undo. */
    virtual bool isTrackTypeDependent() const = 0;
    /** count track slots were inserted at first. */
    virtual void onTracksAdded (std::int32_t first, std::int32_t count) = 0;
    /** count track slots were removed from first. */
    virtual void onTracksRemoved (std::int32_t first, std::int32_t count) = 0;
    /** The track slots were reordered: order[i] is the new position of the slot that was at i. */
    virtual void onTracksRearranged (const std::vector<std::int32_t>& order) = 0;
    /** The "Type" of the track slot at an index changed; nothing in the base. */
    virtual void onTrackTypeChanged (std::int32_t trackIndex);
    /** The group of the performance's buses, or null. */
    virtual BusSourceGroup* getBusSourceGroup() = 0;
    /** The third byte of a bus routing address. */
    virtual std::int32_t getBusRoutingSubIndex() const = 0;

    /** Moves the selection past inserted buses and refreshes the bus group. */
    void onBusesAdded (std::int32_t first, std::int32_t count);
    /** Moves the selection back past removed buses; a removed selection becomes nothing. */
    void onBusesRemoved (std::int32_t first, std::int32_t count);
    /** Follows the selected bus to its new place. */
    void onBusesRearranged (const std::vector<std::int32_t>& order);

    //==============================================================================
    /** The display name of the value. */
    std::string getTextForValue (const Value& value) const override;
    /** The attached performance's product, else the parent's. */
    ProductContext* getProduct() const override;

    /** Own value: new routing target, stored identifier dropped; a bus or track name: the texts changed. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** Forgets a name parameter that goes. */
    void objectDeleted (Object* object) override;

protected:
    /** Sets the value as a reaction to the lists (direct change). */
    void setSelectionValue (std::int32_t value);
    /** Tells the descriptor's listeners that range and texts changed. */
    void notifyDescriptorChanged();
    /** Installs the groups in value order (the off group first). */
    void setGroups (std::vector<SourceGroup*> newGroups) { groups = std::move (newGroups); }
    /** The groups in value order. */
    const std::vector<SourceGroup*>& getGroups() const noexcept { return groups; }
    /** The off group. */
    OffSourceGroup& getOffGroup() noexcept { return offGroup; }

private:
    class SelectorDescriptor : public IntParameterDescriptor
    {
    public:
        SelectorDescriptor (const char* name, MixerSignalSelector& owner) : IntParameterDescriptor (name, nullptr, nullptr), selector (owner) {}
        std::int32_t getMaxInt() const override { return selector.getTotal() - 1; }
        ParameterType getType() const override { return STRING_LIST; }
        Value convertTextToValue (const std::string& text) const override;
        std::string convertValueToText (const Value& value) const override;

    private:
        MixerSignalSelector& selector;
    };

    class TrackListListener : public PerformanceSignalListListener
    {
    public:
        explicit TrackListListener (MixerSignalSelector& owner) : selector (owner) {}
        void signalsAdded (std::int32_t index, std::int32_t count) override;
        void signalsAboutToBeRemoved (std::int32_t index, std::int32_t count) override;
        void signalsRemoved (std::int32_t index, std::int32_t count) override { selector.onTracksRemoved (index, count); }
        void signalsRearranged (const std::vector<std::int32_t>& order) override { selector.onTracksRearranged (order); }

    private:
        MixerSignalSelector& selector;
    };

    class BusListListener : public PerformanceSignalListListener
    {
    public:
        explicit BusListListener (MixerSignalSelector& owner) : selector (owner) {}
        void signalsAdded (std::int32_t index, std::int32_t count) override;
        void signalsAboutToBeRemoved (std::int32_t index, std::int32_t count) override;
        void signalsRemoved (std::int32_t index, std::int32_t count) override { selector.onBusesRemoved (index, count); }
        void signalsRearranged (const std::vector<std::int32_t>& order) override { selector.onBusesRearranged (order); }

    private:
        MixerSignalSelector& selector;
    };

    class TrackTypeListener : public Object::Listener
    {
    public:
        explicit TrackTypeListener (MixerSignalSelector& owner) : selector (owner) {}
        void objectValueChanged (Object* object, std::int32_t changeType) override;
        void objectDeleted (Object* object) override;

    private:
        MixerSignalSelector& selector;
    };

    void startFollowing();
    void stopFollowing();
    void listenToTracks (std::int32_t first, std::int32_t count);
    void stopListeningToTracks (std::int32_t first, std::int32_t count);
    void listenToBuses (std::int32_t first, std::int32_t count);
    void stopListeningToBuses (std::int32_t first, std::int32_t count);
    void listenTo (Object& object, Object::Listener& listener, std::vector<Object*>& listened);
    static void stopListeningTo (Object& object, Object::Listener& listener, std::vector<Object*>& listened);

    std::vector<SourceGroup*> groups;
    std::int32_t kind;
    Performance* performance = nullptr;
    SelectorDescriptor descriptor;
    TrackListListener trackListListener { *this };
    BusListListener busListListener { *this };
    TrackTypeListener trackTypeListener { *this };
    OffSourceGroup offGroup;
    SignalUsers* routingTarget = nullptr;
    std::unique_ptr<ZubiProtocolMessage::MixerSignalIdentifier> pendingIdentifier;
    std::vector<Object*> listenedNames;
    std::vector<Object*> listenedTypes;
};
} // namespace Corvane
