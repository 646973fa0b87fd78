#pragma once

#include "MIDI/MidiMessage.h"
#include "MIDI/RemoteDevice.h"
#include "Server/ServerListener.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace Corvane::Midi::MidiCi
{

/** The device's own MIDI-CI identity, MUID and device information, and the MIDI-CI devices met
    on the ports by MUID. Once the synthesizer runs it broadcasts a Discovery. Its state is locked;
    nothing is sent while the lock is held. */
class MIDI_CI_DeviceManager : public ServerListener
{
public:
    /** Sends one message on the device's MIDI output. */
    using SendFunction = std::function<void (const MidiMessage&)>;

    /** The broadcast MUID. */
    static constexpr std::uint32_t broadcastMuid = 0xFFFFFFF;

    /** The most devices kept, far more than a MIDI network holds; a device met beyond it makes the
        one met first be forgotten, so that a flood of MUIDs cannot fill the memory. */
    static constexpr std::size_t maxDevices = 256;

    /** An empty table and own information, no send function, and a freshly drawn MUID. */
    MIDI_CI_DeviceManager();

    /** Draws a new own MUID outside the reserved range and the table, and clears announced. */
    void generateMuid();

    /** The device's own MUID (28 bits). */
    std::uint32_t getMuid() const;
    /** Sets the device's own MUID and clears announced. */
    void setMuid (std::uint32_t muid);

    /** True once a Discovery or a Reply to Discovery went out under the current MUID. */
    bool isAnnounced() const;
    /** Marks that a Reply to Discovery went out. */
    void setAnnounced();

    /** The device's own identity and device information. */
    RemoteDevice getOwnDevice() const;
    /** Replaces the device's own identity and device information (at engine start). */
    void setDeviceInformation (const RemoteDevice& device);

    /** Sets the function that sends the manager's own messages (empty: none). */
    void setSendFunction (SendFunction function);

    /** Inserts a copy of the record unless the MUID is known, forgetting the device met first when
        the table is full; true when inserted. */
    bool addDevice (std::uint32_t muid, const RemoteDevice& device);
    /** Forgets a device; true when one was known. */
    bool removeDevice (std::uint32_t muid);
    /** True when the MUID is known. */
    bool hasDevice (std::uint32_t muid) const;
    /** The record of a device; an empty record (identity all 0) for an unknown MUID. */
    RemoteDevice getDevice (std::uint32_t muid) const;
    /** Stores the number of simultaneous property requests of a known device. */
    void setSimultaneousRequests (std::uint32_t muid, std::uint8_t count);

    /** The synthesizer runs: broadcasts a Discovery when a send function is set. */
    void serverSynthRunning() override;

    /** The 29-byte Discovery body (without F0 and F7) under the own MUID. */
    std::vector<std::uint8_t> makeDiscoveryBody() const;

private:
    std::uint32_t drawMuid() const;

    mutable std::mutex mutex;
    bool announced = false;
    std::uint32_t ownMuid = 0;
    RemoteDevice ownDevice;
    std::unordered_map<std::uint32_t, RemoteDevice> devices;
    std::deque<std::uint32_t> arrivalOrder; // the MUIDs of devices, the one met first in front
    SendFunction sendFunction;
};

} // namespace Corvane::Midi::MidiCi
