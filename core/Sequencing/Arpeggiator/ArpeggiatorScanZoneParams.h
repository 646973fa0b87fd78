#pragma once

#include "Object/ServerObject.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{
class Arpeggiator;

/** "Scan Zone": the keys and velocities that the arpeggiator takes; other keys pass on. */
class ArpeggiatorScanZoneParams : public ServerObject
{
public:
    /** The whole keyboard and every velocity, for `engine`. */
    explicit ArpeggiatorScanZoneParams (Arpeggiator& engine);

    /** "Key Bottom". */
    IntParameter& getKeyBottom() noexcept { return keyBottom; }
    /** "Key Top". */
    IntParameter& getKeyTop() noexcept { return keyTop; }
    /** "Velocity Bottom". */
    IntParameter& getVelocityBottom() noexcept { return velocityBottom; }
    /** "Velocity Top". */
    IntParameter& getVelocityTop() noexcept { return velocityTop; }
    /** The engine whose zone this is. */
    Arpeggiator& getEngine() noexcept { return engine; }

private:
    Arpeggiator& engine;
    IntParameter keyBottom;
    IntParameter keyTop;
    IntParameter velocityBottom;
    IntParameter velocityTop;
};
} // namespace Corvane
