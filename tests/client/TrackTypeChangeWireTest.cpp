// A client changes a track's type on the current performance and undoes it: the send that pointed
// at the aux track goes to "None" and comes back with the undo.
#include "ClientTestFixture.h"

#include "API/Client/RemoteUndoManager.h"
#include "Mixer/AuxTrack.h"
#include "Mixer/DynamicTrack.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"

namespace CorvaneClientTest
{
using Corvane::Value;

TEST_F (ClientTestFixture, RetypingAnAuxTrackDropsTheSendToItAndUndoRestoresBoth)
{
    // Looks the slot up again on each call. The cast is unchecked, so the child at this index must
    // be a DynamicTrack.
    auto slot = [this] (std::int32_t index) -> Corvane::DynamicTrack& {
        return *static_cast<Corvane::DynamicTrack*> (context->getDefaultPerformance().getTracks().getChild (index));
    };
    changeTree ([&] {
        auto& tracks = context->getDefaultPerformance().getTracks();
        // Tops the list up to two slots: an empty list gets 2 at index 0, a list of one gets 1 at
        // index 1.
        tracks.createChildren (tracks.getNumChildren(), 2 - tracks.getNumChildren(), 2);
        // Both types are set before the send is made, because the sends belong to the typed object
        // of slot 1 and the bus needs an aux track in slot 0 to select.
        slot (0).getTypeParameter().setValue (Value::makeInt (Corvane::DynamicTrack::aux), 2);
        slot (1).getTypeParameter().setValue (Value::makeInt (Corvane::DynamicTrack::audio), 2);
        auto& sends = slot (1).getTypedObject()->getSends();
        sends.createChildren (0, 1, 2);
        sends.getSend (0)->getBus().selectAuxTrackAt (0);
    });
    context->getPerformanceSelect().selectPerformance (0);

    const std::string performancePath = "|Current Performance|Object|Tracks|";
    auto type = client->getObject (performancePath + slot (0).getName() + "|Type");
    auto send = client->getObject (performancePath + slot (1).getName() + "|Object|Sends|" + slot (1).getTypedObject()->getSends().getSend (0)->getName() + "|Bus");
    ASSERT_NE (type, nullptr);
    ASSERT_NE (send, nullptr);
    // Kept as the raw value, so the check after the undo compares the selection itself and not
    // just its text.
    const auto auxSelection = send->getValue();
    EXPECT_EQ (send->getTextForValue (auxSelection), "Aux Track 1");

    auto undo = type->getRemoteUndoManager();
    ASSERT_NE (undo, nullptr);
    // Opened before the type is set, so that the single undo below takes back the type change
    // together with the send's fall to "None".
    undo->beginNewTransaction ("Type");
    type->setValue (Value::makeInt (Corvane::DynamicTrack::instrument), Corvane::ChangeType::userAction);
    // Polls for both results, because the client may learn of them some time after setValue
    // returns. The undo below also relies on canUndo being true already.
    ASSERT_TRUE (eventually ([&] { return send->getValue() == Value::makeInt (0) && undo->canUndo(); }));
    EXPECT_EQ (send->getTextForValue (send->getValue()), "None");

    ASSERT_TRUE (undo->undo());
    ASSERT_TRUE (eventually ([&] { return send->getValue() == auxSelection && type->getValue() == Value::makeInt (Corvane::DynamicTrack::aux); }));
    EXPECT_EQ (send->getTextForValue (send->getValue()), "Aux Track 1");
    // Looks at the instrument's own tree as well: the client seeing the old type value would not
    // prove that slot 0 holds an AuxTrack object again.
    changeTree ([&] { EXPECT_NE (dynamic_cast<Corvane::AuxTrack*> (slot (0).getTypedObject()), nullptr); });
}
} // namespace CorvaneClientTest
