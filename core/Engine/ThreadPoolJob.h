#pragma once

namespace Corvane
{
/** A job of a thread pool, polled over and over; owned by whoever adds it. */
class ThreadPoolJob
{
public:
    /** Nothing to release. */
    virtual ~ThreadPoolJob() = default;

    /** Does one piece of work; true when there was work to do. */
    virtual bool runJob() = 0;
};
} // namespace Corvane
