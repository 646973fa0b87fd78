#pragma once

#include "Thread/DeletedAtShutdown.h"

#include <cstdint>
#include <string>

namespace Corvane
{
/** The description of the processor the engine runs on: clock, type and the cycles of one audio
    period (64 frames at 48 kHz). All figures are 0 until `initialise`. */
class CpuInfo : public DeletedAtShutdown
{
public:
    /** The one instance, created on first use and deleted at shutdown. */
    static CpuInfo& getInstance();

    /** Clears the instance pointer. */
    ~CpuInfo() override;

    /** Sets the clock in MHz and the processor type and derives the per-cycle and per-period figures. */
    void initialise (double clockMegahertz, std::int32_t processorType);

    /** True once `initialise` has run. */
    bool isInitialised() const noexcept { return initialised; }
    /** The processor type given to `initialise`. */
    std::int32_t getProcessorType() const noexcept { return processorType; }
    /** The clock in MHz. */
    double getClockMegahertz() const noexcept { return clockMegahertz; }
    /** Seconds per processor cycle. */
    double getSecondsPerCycle() const noexcept { return secondsPerCycle; }
    /** Processor cycles in one audio period. */
    std::int64_t getCyclesPerPeriod() const noexcept { return cyclesPerPeriod; }
    /** A text that identifies the instrument; empty unless a platform sets it. */
    const std::string& getDescription() const noexcept { return description; }
    /** Replaces the identifying text. */
    void setDescription (std::string text) { description = std::move (text); }

    /** The length of one audio period in microseconds. */
    static constexpr double periodMicroseconds = 1333.3333333333333;

private:
    CpuInfo() = default;

    bool initialised = false;
    std::int32_t processorType = 0;
    double clockMegahertz = 0.0;
    double secondsPerCycle = 0.0;
    std::int64_t cyclesPerPeriod = 0;
    std::string description;
};
} // namespace Corvane
