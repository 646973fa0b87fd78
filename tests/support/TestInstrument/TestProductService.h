#pragma once

#include "MasterEqCoefficients.h"
#include "TestRandomizer.h"

#include "Products/Common/MainLib/CommonProductMessages.rpcz.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class Server;
}

namespace Corvane::TestInstrument
{
/** The product service of the test instrument. It answers the editor's calls within their
    contract and records every call it receives (method and request) so that tests can read what
    the editor sent: in memory, and as one line per call ("Method: request as text") in the file
    `callLogName` of the data folder. The animation poll, which comes 30 times a second, is
    recorded when its request differs from the poll before.

    `GetMasterEQCoeffs` answers the standard biquads of the four bands of the current
    performance's "Parametric EQ" (the main output's pre-fader effect 1): a band that is off, or
    an EQ that is off, passes everything; without such an EQ the answer is `RESULT_NO_OBJECT`.
    `SelectLayer` keeps the layer `GetSelectedLayer` reports; `Randomize` is `TestRandomizer`'s. The
    animation poll, the lane status and the pad's position answer what the current performance
    sounds (`SoundingReport`); a touch on the pad moves the performance's pad. */
class TestProductService : public ZubiProtocolMessage::CommonProduct::ProductService
{
public:
    /** The file of the data folder that lists the calls. */
    static constexpr const char* callLogName = "ProductServiceCalls.log";
    /** A file of the data folder that a test writes to make the service answer what it names, out
        of range or not: one line per method, "Method: response in protobuf's text form". A method
        it names answers that response in place of its own; it is read at every call. */
    static constexpr const char* answersName = "ProductServiceAnswers.txt";
    /** The path of the EQ the coefficients come from. */
    static constexpr const char* masterEqPath = "|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|1|Object";

    /** One call as it arrived. */
    struct Call
    {
        std::string method;  ///< the method's name
        std::string request; ///< the request in protobuf's text form, on one line
    };

    /** A service of this server; the call list starts empty and the file anew. */
    explicit TestProductService (Server& server);

    /** Every call so far, oldest first. */
    std::vector<Call> getCalls() const;

    /** The four bands of the EQ object at `masterEqPath` of the server's tree; false when there is
        none. */
    bool readMasterEq (std::array<EqBandSettings, 4>& bands);

    void ShowPopupMessage (const ZubiProtocolMessage::CommonProduct::ShowPopupMessageRequest& request,
                           rpcz::reply<ZubiProtocolMessage::CommonProduct::ShowPopupMessageResponse> reply) override;
    void PreventActivity (const ZubiProtocolMessage::CommonProduct::PreventActivityRequest& request,
                          rpcz::reply<ZubiProtocolMessage::CommonProduct::PreventActivityResponse> reply) override;
    void Reboot (const ZubiProtocolMessage::CommonProduct::RebootRequest& request,
                 rpcz::reply<ZubiProtocolMessage::CommonProduct::RebootResponse> reply) override;
    void GetMasterEQCoeffs (const ZubiProtocolMessage::CommonProduct::GetMasterEQCoeffsRequest& request,
                            rpcz::reply<ZubiProtocolMessage::CommonProduct::GetMasterEQCoeffsResponse> reply) override;
    void GetUserSampleBankMemory (const ZubiProtocolMessage::CommonProduct::GetUserSampleBankMemoryRequest& request,
                                  rpcz::reply<ZubiProtocolMessage::CommonProduct::GetUserSampleBankMemoryResponse> reply) override;
    void GetPatchSequencerLaneStatus (const ZubiProtocolMessage::CommonProduct::GetPatchSequencerLaneStatusRequest& request,
                                      rpcz::reply<ZubiProtocolMessage::CommonProduct::GetPatchSequencerLaneStatusResponse> reply) override;
    void GetOrreryPhysicsPosition (const ZubiProtocolMessage::CommonProduct::GetOrreryPhysicsPositionRequest& request,
                                   rpcz::reply<ZubiProtocolMessage::CommonProduct::GetOrreryPhysicsPositionResponse> reply) override;
    void SetOrreryPhysicsPosition (const ZubiProtocolMessage::CommonProduct::SetOrreryPhysicsPositionRequest& request,
                                   rpcz::reply<ZubiProtocolMessage::CommonProduct::SetOrreryPhysicsPositionResponse> reply) override;
    void SelectLayer (const ZubiProtocolMessage::CommonProduct::SelectLayerRequest& request,
                      rpcz::reply<ZubiProtocolMessage::CommonProduct::SelectLayerResponse> reply) override;
    void GetSelectedLayer (const ZubiProtocolMessage::CommonProduct::GetSelectedLayerRequest& request,
                           rpcz::reply<ZubiProtocolMessage::CommonProduct::GetSelectedLayerResponse> reply) override;
    void GetAnimationValues (const ZubiProtocolMessage::CommonProduct::GetAnimationValuesRequest& request,
                             rpcz::reply<ZubiProtocolMessage::CommonProduct::GetAnimationValuesResponse> reply) override;
    void Randomize (const ZubiProtocolMessage::CommonProduct::RandomizeRequest& request,
                    rpcz::reply<ZubiProtocolMessage::CommonProduct::RandomizeResponse> reply) override;

    // The user sample bank (TestUserSampleBank.cpp): the reset deletes the bank's files, rows and
    // loaded bank; the install imports the metadata file in its folder through the sound library.
    void ResetUserSampleBank (const ZubiProtocolMessage::CommonProduct::ResetUserSampleBankRequest& request,
                              rpcz::reply<ZubiProtocolMessage::CommonProduct::ResetUserSampleBankResponse> reply) override;
    void InstallUserSampleBank (const ZubiProtocolMessage::CommonProduct::InstallUserSampleBankRequest& request,
                                rpcz::reply<ZubiProtocolMessage::CommonProduct::InstallUserSampleBankResponse> reply) override;

private:
    void record (const char* method, const google::protobuf::Message& request);
    /** Fills `response` from the answers file's line for `method`; false when it names none. */
    bool readAnswer (const char* method, google::protobuf::Message& response) const;

    Server& server;
    mutable std::mutex callMutex;
    std::vector<Call> calls;
    std::string logPath;
    std::string answersPath;
    std::string lastPoll;
    std::atomic<std::int32_t> selectedLayer { 0 };
    TestRandomizer randomizer;
};
} // namespace Corvane::TestInstrument
