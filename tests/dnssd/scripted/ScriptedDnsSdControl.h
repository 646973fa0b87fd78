#pragma once

// What the scripted DNS-SD library records of each call, and the functions through which a test
// answers those calls. Plain C, so that the test finds them with dlsym.

#ifdef __cplusplus
extern "C"
{
#endif

enum ScriptedCallKind
{
    scriptedBrowseCall = 0,
    scriptedResolveCall = 1,
    scriptedRegisterCall = 2
};

struct ScriptedCall
{
    unsigned flags;
    unsigned interfaceIndex;
    char name[256];
    char type[256];
    char domain[256];
    int hostIsNull;
    unsigned short networkPort;
    unsigned short txtLength;
    int txtIsNull;
    int deallocated;
};

/** Forgets every recorded call, answer and hold. */
typedef void (*ScriptedResetFunction) (void);
/** The number of calls of one kind so far. */
typedef int (*ScriptedCallCountFunction) (int kind);
/** Copies the record of a call; 0 when there is one. */
typedef int (*ScriptedGetCallFunction) (int kind, int index, struct ScriptedCall* call);
/** Queues a browse reply on a browse reference; 0 when the reference is live. */
typedef int (*ScriptedBrowseReplyFunction) (int index, unsigned flags, unsigned interfaceIndex, int errorCode, const char* name,
                                            const char* type, const char* domain);
/** Queues a resolve reply on a resolve reference; 0 when the reference is live. */
typedef int (*ScriptedResolveReplyFunction) (int index, unsigned interfaceIndex, int errorCode, const char* host,
                                             unsigned short networkPort, unsigned short txtLength, const unsigned char* txt);
/** Queues a register reply on a register reference; 0 when the reference is live. */
typedef int (*ScriptedRegisterReplyFunction) (int index, int errorCode);
/** Makes every later resolve of this instance name answer at once with this reply. */
typedef void (*ScriptedSetResolveAnswerFunction) (const char* name, int errorCode, const char* host, unsigned short networkPort,
                                                  unsigned short txtLength, const unsigned char* txt);
/** While set, a reply waits inside DNSServiceProcessResult until it is let through. */
typedef void (*ScriptedHoldRepliesFunction) (int hold);
/** Waits until a reply is held; 0 when one is. */
typedef int (*ScriptedWaitUntilHeldFunction) (int timeoutMs);
/** Lets the held reply through. */
typedef void (*ScriptedLetThroughFunction) (void);
/** The number of references not yet deallocated. */
typedef int (*ScriptedLiveReferencesFunction) (void);

#ifdef __cplusplus
}
#endif
