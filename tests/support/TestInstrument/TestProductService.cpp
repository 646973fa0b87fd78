/*
 * Answers the product service's remote calls for the test instrument and keeps a record of them
 * that a test can inspect. A handler records its request, works out a response and sends it; three
 * of them first look for a prepared answer in a text file of the data folder. Live values come
 * from the server's object tree or from SoundingReport, while the selected layer is kept in the
 * service itself. The call list, the log file and the last animation poll share one mutex.
 */
#include "TestProductService.h"

#include "TestEffect.h"
#include "TestEffectTables.h"
#include "SoundingReport.h"

#include "File/FileSystem.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Object/EngineBase.h"
#include "Object/RecursiveSharedMutex.h"
#include "Server/ServerRoot.h"
#include "Server/Server.h"
#include "Server/ServiceMethodGuard.h"

#include <google/protobuf/text_format.h>

#include <fstream>

namespace Corvane::TestInstrument
{
namespace cp = ZubiProtocolMessage::CommonProduct;

namespace
{
constexpr const char* serviceName = "ProductService";
constexpr std::int32_t numLayers = SoundingReport::numLayers;

// Reads the value as it would be stored, and lets callers pass the result of a table lookup
// directly: a null parameter yields the fallback.
float storedFloat (const ParameterBase* parameter, float otherwise)
{
    return parameter != nullptr ? parameter->getValueForStorage().toFloat() : otherwise;
}

/** Answers RESULT_OK and nothing else. */
template <typename Response>
void answerOk (rpcz::reply<Response>& reply)
{
    Response response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    reply.send (response);
}
} // namespace

TestProductService::TestProductService (Server& owner) : server (owner), randomizer (owner)
{
    // FileSystem must have its root path before the service is made. Without one both paths stay
    // empty here, so calls are kept in memory only and no prepared answers are read.
    if (auto* fileSystem = FileSystem::getInstance(); fileSystem != nullptr && ! fileSystem->getRootPath().empty())
    {
        logPath = fileSystem->getRootPath() + "/" + callLogName;
        answersPath = fileSystem->getRootPath() + "/" + answersName;
        // Opening with trunc and closing at once leaves an empty log, so the calls of an earlier
        // run do not mix with those of this one.
        std::ofstream (logPath, std::ios::trunc);
    }
}

// Opens the file anew for each call, so a test can change the answers while the instrument runs.
// The first line that starts with the method name and a colon decides, even if its text does not
// parse; later lines for that method are not tried. For "GetSelectedLayer:" the prefix is 17
// characters long, and the text from position 17 on is parsed as the response. False tells the
// handler to work out its own answer.
bool TestProductService::readAnswer (const char* method, google::protobuf::Message& response) const
{
    if (answersPath.empty())
        return false;

    std::ifstream answers (answersPath);
    const std::string prefix = std::string (method) + ":";
    for (std::string line; std::getline (answers, line);)
        if (line.compare (0, prefix.size(), prefix) == 0)
            return google::protobuf::TextFormat::ParseFromString (line.substr (prefix.size()), &response);

    return false;
}

// Returns a copy made under the mutex, so the caller can walk it while further calls are being
// appended.
std::vector<TestProductService::Call> TestProductService::getCalls() const
{
    const std::lock_guard lock (callMutex);
    return calls;
}

void TestProductService::record (const char* method, const google::protobuf::Message& request)
{
    google::protobuf::TextFormat::Printer printer;
    printer.SetSingleLineMode (true);
    std::string text;
    printer.PrintToString (request, &text);
    // The single-line printer leaves a space at the end, which would otherwise get into each
    // comparison with the expected text.
    while (! text.empty() && text.back() == ' ')
        text.pop_back();

    // One lock covers both the list and the file, so their order agrees. The temporary stream
    // closes at the end of its statement, so the line is written out before the handler goes on to
    // reply.
    const std::lock_guard lock (callMutex);
    calls.push_back ({ method, text });
    if (! logPath.empty())
        std::ofstream (logPath, std::ios::app) << method << ": " << text << '\n';
}

// Copies the band settings out under the tree's read lock, so the coefficients can be computed
// after it is released. False means that the path holds no TestEffect or one that is not a
// parametric EQ; the bands are then left untouched.
bool TestProductService::readMasterEq (std::array<EqBandSettings, 4>& bands)
{
    RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());
    auto* eq = dynamic_cast<TestEffect*> (server.lookUpObjectByPath (masterEqPath));
    if (eq == nullptr || eq->getConfiguration().algorithm == nullptr || eq->getConfiguration().algorithm->getAlgorithmType() != parametricEqType)
        return false;

    auto& table = eq->getTable();
    const bool eqOn = eq->isEnabled();
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        // Paths count bands from 1: index 0 reads "Band 1|Enable", index 3 "Band 4|Enable".
        const auto band = "Band " + std::to_string (i + 1) + "|";
        auto& settings = bands[i];
        // A switched-off EQ turns all four bands off, whatever their own "Enable" says. A band
        // without that row counts as on.
        settings.enabled = eqOn && storedFloat (table.find (band + "Enable"), 1.0f) != 0.0f;
        settings.type = static_cast<std::int32_t> (storedFloat (table.find (band + "Type"), 0.0f));
        settings.frequency = storedFloat (table.find (band + "Frequency"), 1000.0f);
        settings.q = storedFloat (table.find (band + "Q"), 1.0f);
        settings.gainDb = storedFloat (table.find (band + "Gain"), 0.0f);
    }
    return true;
}

void TestProductService::ShowPopupMessage (const cp::ShowPopupMessageRequest& request, rpcz::reply<cp::ShowPopupMessageResponse> reply)
{
    record ("ShowPopupMessage", request);
    answerOk (reply);
}

void TestProductService::PreventActivity (const cp::PreventActivityRequest& request, rpcz::reply<cp::PreventActivityResponse> reply)
{
    record ("PreventActivity", request);
    answerOk (reply);
}

void TestProductService::Reboot (const cp::RebootRequest& request, rpcz::reply<cp::RebootResponse> reply)
{
    // A test instrument does not restart itself.
    record ("Reboot", request);
    answerOk (reply);
}

void TestProductService::GetMasterEQCoeffs (const cp::GetMasterEQCoeffsRequest& request, rpcz::reply<cp::GetMasterEQCoeffsResponse> reply)
{
    record ("GetMasterEQCoeffs", request);
    cp::GetMasterEQCoeffsResponse response;
    // A prepared answer is sent as it stands, result included, without looking at the object tree.
    if (readAnswer ("GetMasterEQCoeffs", response))
        return reply.send (response);
    guardServiceMethod (serviceName, "GetMasterEQCoeffs", response, [&]
    {
        std::array<EqBandSettings, 4> bands;
        if (! readMasterEq (bands))
        {
            response.set_result (ZubiProtocolMessage::RESULT_NO_OBJECT);
            return;
        }
        // Bands are added in order and carry no number of their own, so entry 0 of the response
        // has to be "Band 1".
        for (std::int32_t i = 0; i < 4; ++i)
        {
            const auto biquad = makeBandBiquad (i, bands[static_cast<std::size_t> (i)]);
            auto& band = *response.add_band();
            band.set_b0 (static_cast<float> (biquad.b0));
            band.set_b1 (static_cast<float> (biquad.b1));
            band.set_b2 (static_cast<float> (biquad.b2));
            band.set_a1 (static_cast<float> (biquad.a1));
            band.set_a2 (static_cast<float> (biquad.a2));
        }
        response.set_result (ZubiProtocolMessage::RESULT_OK);
    });
    reply.send (response);
}

void TestProductService::GetUserSampleBankMemory (const cp::GetUserSampleBankMemoryRequest& request,
                                                  rpcz::reply<cp::GetUserSampleBankMemoryResponse> reply)
{
    record ("GetUserSampleBankMemory", request);
    cp::GetUserSampleBankMemoryResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    // A fixed zero; no sample memory is measured.
    response.set_memory_bytes (0);
    reply.send (response);
}

void TestProductService::GetPatchSequencerLaneStatus (const cp::GetPatchSequencerLaneStatusRequest& request,
                                                      rpcz::reply<cp::GetPatchSequencerLaneStatusResponse> reply)
{
    record ("GetPatchSequencerLaneStatus", request);
    cp::GetPatchSequencerLaneStatusResponse response;
    guardServiceMethod (serviceName, "GetPatchSequencerLaneStatus", response, [&]
    {
        // Only a refusal sets the result here. When the fill succeeds, the response goes out as
        // fillLaneStatus left it.
        if (! SoundingReport::fillLaneStatus (server, request.layer_index(), request.find_newest(), response))
            response.set_result (ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
    });
    reply.send (response);
}

void TestProductService::GetOrreryPhysicsPosition (const cp::GetOrreryPhysicsPositionRequest& request,
                                                   rpcz::reply<cp::GetOrreryPhysicsPositionResponse> reply)
{
    record ("GetOrreryPhysicsPosition", request);
    cp::GetOrreryPhysicsPositionResponse response;
    guardServiceMethod (serviceName, "GetOrreryPhysicsPosition", response, [&] { SoundingReport::fillPhysicsPosition (server, response); });
    reply.send (response);
}

void TestProductService::SetOrreryPhysicsPosition (const cp::SetOrreryPhysicsPositionRequest& request,
                                                   rpcz::reply<cp::SetOrreryPhysicsPositionResponse> reply)
{
    record ("SetOrreryPhysicsPosition", request);
    cp::SetOrreryPhysicsPositionResponse response;
    guardServiceMethod (serviceName, "SetOrreryPhysicsPosition", response, [&]
    {
        const bool moved = SoundingReport::setPhysicsPosition (server, request.pad_pressed(), request.position_x(), request.position_y(),
                                                               request.velocity_x(), request.velocity_y());
        response.set_result (moved ? ZubiProtocolMessage::RESULT_OK : ZubiProtocolMessage::RESULT_NO_OBJECT);
    });
    reply.send (response);
}

void TestProductService::SelectLayer (const cp::SelectLayerRequest& request, rpcz::reply<cp::SelectLayerResponse> reply)
{
    record ("SelectLayer", request);
    cp::SelectLayerResponse response;
    // Valid indices run from 0 to numLayers - 1. A refused one, such as -1, leaves the earlier
    // selection in place, so GetSelectedLayer never reports an index that was turned down here.
    if (request.layer_index() < 0 || request.layer_index() >= numLayers)
    {
        response.set_result (ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
    }
    else
    {
        selectedLayer.store (request.layer_index());
        response.set_result (ZubiProtocolMessage::RESULT_OK);
    }
    reply.send (response);
}

void TestProductService::GetSelectedLayer (const cp::GetSelectedLayerRequest& request, rpcz::reply<cp::GetSelectedLayerResponse> reply)
{
    record ("GetSelectedLayer", request);
    cp::GetSelectedLayerResponse response;
    // A prepared answer hides the stored selection without changing it; once its line is gone from
    // the file, the layer last selected is reported again.
    if (! readAnswer ("GetSelectedLayer", response))
    {
        response.set_result (ZubiProtocolMessage::RESULT_OK);
        response.set_layer_index (selectedLayer.load());
    }
    reply.send (response);
}

void TestProductService::GetAnimationValues (const cp::GetAnimationValuesRequest& request, rpcz::reply<cp::GetAnimationValuesResponse> reply)
{
    // Clients repeat this request to follow the display, so a request is recorded only when its
    // bytes differ from the previous one. Polls A, A, B, A are recorded as A, B, A, and the
    // repeated one is still answered. Other methods called in between do not reset the comparison.
    bool newPoll = false;
    {
        auto poll = request.SerializeAsString();
        // The lock is confined to this block because record takes callMutex itself; calling it
        // with the mutex held would lock it twice on one thread.
        const std::lock_guard lock (callMutex);
        newPoll = poll != lastPoll;
        if (newPoll)
            lastPoll = std::move (poll);
    }
    if (newPoll)
        record ("GetAnimationValues", request);

    cp::GetAnimationValuesResponse response;
    if (readAnswer ("GetAnimationValues", response))
        return reply.send (response);
    guardServiceMethod (serviceName, "GetAnimationValues", response, [&]
    {
        if (! SoundingReport::fillAnimationValues (server, request, response))
            response.set_result (ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
    });
    reply.send (response);
}

void TestProductService::Randomize (const cp::RandomizeRequest& request, rpcz::reply<cp::RandomizeResponse> reply)
{
    record ("Randomize", request);
    cp::RandomizeResponse response;
    // The randomizer's return value is the whole answer: a request it turns down reaches the
    // client as a result code in a normal reply.
    guardServiceMethod (serviceName, "Randomize", response, [&] { response.set_result (randomizer.randomize (request)); });
    reply.send (response);
}
} // namespace Corvane::TestInstrument
