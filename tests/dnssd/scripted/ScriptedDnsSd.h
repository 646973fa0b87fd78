#pragma once

#include "ScriptedDnsSdControl.h"
#include "WaitFor.h"

#include <chrono>
#include <functional>
#include <string>

namespace CorvaneTest
{
/** Loads the scripted DNS-SD library through the program's own loader for one test and answers
    its calls. At the end it shuts the result-processing thread down (deleting what it still holds
    released), unloads the library and loads the system's again. */
class ScriptedDnsSd
{
public:
    /** The variants of the library. */
    enum class Variant
    {
        complete,
        withoutRegister
    };

    /** Loads the variant; `isLoaded` tells whether that worked. */
    explicit ScriptedDnsSd (Variant variant = Variant::complete);

    /** Shuts down the thread, unloads the library and loads the system's again. */
    ~ScriptedDnsSd();

    ScriptedDnsSd (const ScriptedDnsSd&) = delete;
    ScriptedDnsSd& operator= (const ScriptedDnsSd&) = delete;

    /** The file of a variant. */
    static std::string libraryPath (Variant variant);

    /** True when the library and its control functions were found. */
    bool isLoaded() const noexcept { return control != nullptr; }

    /** Forgets the calls, answers and holds so far. */
    void reset();

    /** The number of calls of one kind. */
    int callCount (ScriptedCallKind kind) const;
    /** The record of a call (zeroed when there is none). */
    ScriptedCall call (ScriptedCallKind kind, int index) const;

    /** Queues a browse reply on the index-th browse; false when that browse has ended. */
    bool browseReply (int index, unsigned flags, unsigned interfaceIndex, const std::string& name,
                      const std::string& type = "_zubi-synth._tcp.", const std::string& domain = "local.", int errorCode = 0);
    /** Queues a resolve reply on the index-th resolve. */
    bool resolveReply (int index, int errorCode, const std::string& host, std::uint16_t port, const std::string& txt = {});
    /** Queues a register reply on the index-th registration. */
    bool registerReply (int index, int errorCode);
    /** Every later resolve of `name` answers at once with this reply. */
    void setResolveAnswer (const std::string& name, int errorCode, const std::string& host, std::uint16_t port,
                           const std::string& txt = {});

    /** Holds the next reply inside DNSServiceProcessResult until `letThrough`. */
    void holdReplies();
    /** True once a reply is held (within the time). */
    bool waitUntilHeld (std::chrono::milliseconds timeout = CorvaneTest::eventDeadline);
    /** Lets a held reply through and stops holding. */
    void letThrough();

    /** The references not yet deallocated. */
    int liveReferences() const;

    /** Polls the condition until it holds or the time is up; its last answer. */
    static bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout = CorvaneTest::eventDeadline);

private:
    struct Control;
    Control* control = nullptr;
    void* handle = nullptr;
};
} // namespace CorvaneTest
