#pragma once

#include "API/Message/QueryResult.pb.h"

#include <cstdio>
#include <exception>

namespace Corvane
{
/** Runs the work of one service method. An exception that escapes the work (the locks it took are
    released by then) is logged with the method's name and turns the response's result into
    RESULT_GENERIC_FAILURE; the fields written so far stay, and the caller still answers. */
template <typename Response, typename Work>
void guardServiceMethod (const char* serviceName, const char* methodName, Response& response, Work&& work) noexcept
{
    try
    {
        work();
        return;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "%s::%s failed: %s\n", serviceName, methodName, e.what());
    }
    catch (...)
    {
        std::fprintf (stderr, "%s::%s failed: unknown exception\n", serviceName, methodName);
    }

    response.set_result (ZubiProtocolMessage::RESULT_GENERIC_FAILURE);
}

/** Answers one service method exactly once: a response with RESULT_OK, filled by `work` under
    `guardServiceMethod`, sent through the reply handle whatever happened. */
template <typename Response, typename Reply, typename Work>
void answerGuarded (const char* serviceName, const char* methodName, Reply& reply, Work&& work)
{
    Response response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    guardServiceMethod (serviceName, methodName, response, [&] { work (response); });
    reply.send (response);
}
} // namespace Corvane
