#pragma once

#include "Mixer/MixerSignalSelector.h"

namespace Corvane
{
class Track;

/** The selector of a track's output path or send: "None", the mixer's output buses ("Main Out"),
    the performance's buses, then the performance's aux tracks other than the owning track. */
class OutputBusSelector : public MixerSignalSelector
{
public:
    /** The performance's aux tracks, by their track-list indices; addressed by the mixer slot
        of the aux track's sound while it sounds. */
    class AuxTrackSourceGroup : public SourceGroup
    {
    public:
        /** The group of `owner`, empty until rebuilt. */
        explicit AuxTrackSourceGroup (OutputBusSelector& owner) : SourceGroup (1, 0), selector (owner) {}

        /** Kind 2 and the aux track's mixer slot while it sounds; kind 0 otherwise. */
        RoutingAddress getRoutingAddress (const Selection& selection) const override;
        /** The track's "Name", or "(Track n)" with its object name while that is empty. */
        std::string getDisplayName (const Selection& selection) const override;
        /** Type aux track with the track-list index. */
        void writeIdentifier (ZubiProtocolMessage::MixerSignalIdentifier& identifier, const Selection& selection) const override;
        /** Accepts type aux track with the index of a listed aux track. */
        bool readIdentifier (const ZubiProtocolMessage::MixerSignalIdentifier& identifier, Selection& selection) const override;

        /** Lists, in track-list order, every Aux slot whose track is not the owning track (none
            while detached). */
        void rebuild();
        /** The position of a track-list index in the list, or -1. */
        std::int32_t positionOf (std::int32_t trackIndex) const;
        /** The first position whose track index is at least `trackIndex`. */
        std::int32_t firstPositionFrom (std::int32_t trackIndex) const;

        /** The track-list indices of the listed aux tracks. */
        std::vector<std::int32_t> auxTracks;

    private:
        OutputBusSelector& selector;
    };

    /** The group index of the aux tracks. */
    static constexpr std::int32_t auxGroupIndex = 3;

    /** A selector named `parameterName` (not copied) of `owningTrack` (may be null), over the
        mixer of `product` (may be null), following `performance` when given; kind 1 makes the
        performance's routing follow it. */
    OutputBusSelector (const char* parameterName, ProductContext* product, Performance* performance, std::int32_t kind, const Track* owningTrack);

    /** Selects the first output bus ("Main Out"), as a direct change. */
    void selectDefaultOutput();
    /** Selects the aux track at a position of the list, as a direct change. */
    void selectAuxTrackAt (std::int32_t position);
    /** The owning track, or null. */
    const Track* getOwningTrack() const noexcept { return owningTrack; }
    /** The aux-track group. */
    const AuxTrackSourceGroup& getAuxGroup() const noexcept { return auxGroup; }

    /** The listed track index for an aux selection, else -1. */
    std::int32_t getSelectedTrackIndex (const Selection& selection) const override;
    /** True. */
    bool isTrackTypeDependent() const override { return true; }
    /** Moves an aux selection past inserted aux tracks. */
    void onTracksAdded (std::int32_t first, std::int32_t count) override;
    /** Moves an aux selection back past removed aux tracks; a removed one becomes nothing. */
    void onTracksRemoved (std::int32_t first, std::int32_t count) override;
    /** Follows the selected aux track to its new place. */
    void onTracksRearranged (const std::vector<std::int32_t>& order) override;
    /** Lists or drops the slot as it becomes or stops being Aux. */
    void onTrackTypeChanged (std::int32_t trackIndex) override;
    /** The bus group. */
    BusSourceGroup* getBusSourceGroup() override { return &busGroup; }
    /** 0. */
    std::int32_t getBusRoutingSubIndex() const override { return 0; }

private:
    const Track* owningTrack;
    PhysicalBusSourceGroup outputGroup;
    BusSourceGroup busGroup { *this, 2 };
    AuxTrackSourceGroup auxGroup { *this };
};
} // namespace Corvane
