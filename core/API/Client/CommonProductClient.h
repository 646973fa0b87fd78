#pragma once

#include "API/Client/QztClient.h"
#include "API/Client/RandomizerBase.h"
#include "Utility/Uuid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ZubiProtocolMessage::CommonProduct
{
class GetAnimationValuesRequest;
class GetAnimationValuesResponse;
class GetOrreryPhysicsPositionResponse;
class GetPatchSequencerLaneStatusResponse;
class ProductService_Stub;
} // namespace ZubiProtocolMessage::CommonProduct

namespace Corvane::CommonProduct
{
/** The client connection of the product family: adds the calls of the product service (pop-up
    messages, holding off activity, layers, lane status, the physics pad, master EQ, sample
    memory, randomizing). Every call blocks up to the ordinary deadline and answers its failure
    result on any error, also before the first connection. */
class CommonProductClient : public QztClient, public RandomizerBase
{
public:
    /** One lane's playback state. */
    struct LaneStatus
    {
        std::int32_t numSteps = 0;
        std::int32_t currentStep = 0;
        std::int32_t currentSequenceControlStep = 0;
        std::int32_t startStep = 0;
        std::int32_t endStep = 0;
        std::int32_t loopStartStep = 0;
        std::int32_t loopEndStep = 0;
        /** Only the master lane's: the master duration's percentage of completion. */
        float masterDurationPercentComplete = 0.0f;
        /** Left as it was by the conversion. */
        std::int32_t reserved = 0;
    };

    /** The lanes of one layer's wave sequence: value lanes 0 to 5, the master lane, the timing lane. */
    using SequencerLaneStatus = std::array<LaneStatus, 8>;

    /** The physics pad's state. */
    struct PhysicsPosition
    {
        bool physicsEnabled = false;
        float positionX = 0.0f;
        float positionY = 0.0f;
        /** Left as they were by the conversion. */
        float reservedX = 0.0f;
        float reservedY = 0.0f;
        float gravityPointX = 0.0f;
        float gravityPointY = 0.0f;
        float inverseGravityPointStrength = 0.0f;
    };

    /** One band of the master EQ: b0, b1, b2, a1, a2. */
    using EqBand = std::array<float, 5>;
    /** The four bands of the master EQ. */
    using MasterEqCoefficients = std::array<EqBand, 4>;

    /** A client that is not connected. */
    CommonProductClient();
    /** Deletes the product stub, then the connection. */
    ~CommonProductClient() override;

    /** Builds the product-service stub on the connection's channel. */
    void createProductStubs() override;
    /** Deletes the product-service stub. */
    void destroyProductStubs() override;

    /** The scope and scope index of a randomize target code. */
    virtual std::pair<std::int32_t, std::int32_t> getRandomizeScope (std::uint32_t targetCode) const;

    /** Shows a text on the instrument's display for `timeMs` (-1: until replaced). */
    void showPopupMessage (const std::string& text, std::int32_t timeMs);
    /** Holds off (or releases) the instrument's own activity during long transfers. */
    void preventActivity (bool prevent, bool alsoStealVoices);
    /** Opens an activity bracket: the first open one of this connection sends PreventActivity
        true (and shows `popupText` unless empty); a later one shows its own text and asks again
        with voice stealing when it needs it and the open ones did not. Answers the bracket's
        number, 0 when nothing was opened (not connected). */
    std::uint64_t openActivityBracket (const std::string& popupText, bool stealVoices);
    /** Closes a bracket that `openActivityBracket` answered: the last one to close takes the
        pop-up away and lets activity resume; an earlier one puts back the text of the newest
        bracket still open. A bracket of an earlier connection, or 0, does nothing. */
    void closeActivityBracket (std::uint64_t bracket);
    /** Forgets the brackets of an earlier connection and lifts what they left on the instrument:
        PreventActivity (false, true), then the empty pop-up. */
    void resetActivity();
    /** How many brackets are open on this connection. */
    std::size_t getNumOpenActivityBrackets() const;

    /** Restarts the instrument. */
    void reboot();
    /** Selects a layer; true when the instrument accepted it. */
    bool selectLayer (std::int32_t layerIndex);
    /** The selected layer; true when it was answered. */
    bool getSelectedLayer (std::int32_t& layerIndex);
    /** Free user sample-bank memory in bytes; 0 on failure. */
    std::int32_t getUserSampleBankMemory();
    /** Moves the physics pad; true when accepted. */
    bool setOrreryPhysicsPosition (bool padPressed, float x, float y, float velocityX, float velocityY);
    /** The physics pad's state; true when answered. */
    bool getOrreryPhysicsPosition (PhysicsPosition& position);
    /** The wave-sequence lanes of a layer; true when answered with six value lanes. */
    bool getPatchSequencerLaneStatus (SequencerLaneStatus& status, std::int32_t layerIndex, bool findNewest);
    /** One animation poll (modulated values, every asked layer's lane status, the physics pad);
        true when answered, whatever its result. */
    bool getAnimationValues (const ZubiProtocolMessage::CommonProduct::GetAnimationValuesRequest& request,
                             ZubiProtocolMessage::CommonProduct::GetAnimationValuesResponse& response);
    /** The master EQ's coefficients; false also when fewer than four bands come back. */
    bool getMasterEqCoefficients (MasterEqCoefficients& coefficients);
    /** Empties the user sample bank of this reserved UUID; true when the instrument did. */
    bool resetUserSampleBank (const Uuid& bank);
    /** Verifies and registers the user sample bank of this reserved UUID from the files in its
        folder; waits up to `installDeadlineMs`. True when the instrument installed it. */
    bool installUserSampleBank (const Uuid& bank);
    /** How long an install may take: an hour. */
    static constexpr std::int32_t installDeadlineMs = 3600000;

    /** Sends one randomize request; true when accepted. */
    bool sendRandomize (std::int32_t layerIndex, std::int32_t scope, std::int32_t scopeIndex, float fxModKnobValuesScalePercent,
                        float modulationIntensitiesScalePercent, bool randomizeFxEnables, float speedScalePercent);

    void randomize (std::uint32_t targetCode, std::int32_t layerIndex, float fxModKnobValuesScalePercent,
                    float modulationIntensitiesScalePercent, bool randomizeFxEnables, float speedScalePercent,
                    std::function<void()> completion) override;

    /** Fills the lane records; false unless the response holds exactly six value lanes. */
    static bool fromLaneStatusResponse (const ZubiProtocolMessage::CommonProduct::GetPatchSequencerLaneStatusResponse& response,
                                        SequencerLaneStatus& status);
    /** Fills the physics record. */
    static void fromPhysicsPositionResponse (const ZubiProtocolMessage::CommonProduct::GetOrreryPhysicsPositionResponse& response,
                                             PhysicsPosition& position);

    /** The product-service stub; null before the first connection. */
    ZubiProtocolMessage::CommonProduct::ProductService_Stub* getProductService() const noexcept { return productService.get(); }

private:
    struct ActivityBracket
    {
        std::uint64_t number;
        std::string popupText;
        bool stealVoices;
    };

    std::unique_ptr<ZubiProtocolMessage::CommonProduct::ProductService_Stub> productService;
    // Held across the calls so that the instrument sees the brackets' requests in their order.
    mutable std::mutex activityMutex;
    std::vector<ActivityBracket> openBrackets;
    std::uint64_t nextBracketNumber = 1;
};
} // namespace Corvane::CommonProduct
