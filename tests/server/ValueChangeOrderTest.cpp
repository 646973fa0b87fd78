// A burst of value changes from one client, served by several workers, must end on the last one.
#include "ServiceTestTree.h"

#include "rpcz/rpc.h"

#include <memory>
#include <vector>

namespace CorvaneServerTest
{
using ValueChangeOrder = ServiceTestFixture;

TEST_F (ValueChangeOrder, BurstOfSetValuesEndsOnTheLastOneSent)
{
    constexpr int count = 1000;
    // The responses get their full size before the first call, because each pending call holds the
    // address of its own element and a reallocation would move it.
    std::vector<ZubiProtocolMessage::SetValueRequest> requests (count);
    std::vector<ZubiProtocolMessage::SetValueResponse> responses (count);
    std::vector<std::unique_ptr<rpcz::rpc>> calls;
    auto stub = objectService();
    std::int32_t last = 0;
    for (int i = 0; i < count; ++i)
    {
        *requests[i].mutable_object_path() = pathOf (*level);
        // Neighbouring values always differ, since 37 is no multiple of 127: the last two sent are
        // 96 and 6, so swapping them would show.
        last = (i * 37) % 127;
        requests[i].mutable_value()->set_int_value (last);
        calls.push_back (std::make_unique<rpcz::rpc>());
        calls.back()->set_deadline_ms (10000);
        stub.SetValue (requests[i], &responses[i], calls.back().get(), nullptr);
    }
    // All calls must finish first, or the final value could be read too early.
    for (auto& call : calls)
        call->wait();
    for (auto& call : calls)
        EXPECT_TRUE (call->ok());
    EXPECT_EQ (level->getValue().toInt(), last);
}
} // namespace CorvaneServerTest
