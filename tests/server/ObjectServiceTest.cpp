/*
 * Calls the object service through its client stub and checks every answer against the same
 * objects, reached directly in the test tree. A test that waits for a pushed change first asks for
 * the object's digest, which publishes it, then synchronises the notifications and only then makes
 * the change; without the digest nothing would be pushed. Wrong addresses, refused changes and
 * exceptions in a method come back as result codes in the response. Only a method that the server
 * does not implement shows as a thrown RPC error. Changes made around the service take the object
 * tree lock themselves.
 */
#include "ServiceTestTree.h"

#include "Object/RecursiveSharedMutex.h"

#include <algorithm>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

// Lists the names in child order, so one comparison checks both the number of children and that
// their names follow their positions.
std::vector<std::string> childNames (const Corvane::Object& parent)
{
    std::vector<std::string> names;

    for (std::int32_t i = 0; i < parent.getNumChildren(); ++i)
        names.emplace_back (parent.getChild (i)->getName());

    return names;
}
} // namespace

using ObjectServiceTest = ServiceTestFixture;

TEST_F (ObjectServiceTest, PathsResolveLikeTheTreeNamesThem)
{
    using namespace std::string_literals;
    // The path is a std::string, not a C string: the two last cases hold a NUL, and with a C
    // string they would shrink to paths that do or may resolve.
    struct Case
    {
        std::string path;
        const Corvane::Object* expected;
    };
    // Empty parts between separators are skipped, names are compared with their case, and ".."
    // goes to the parent. Every step has to exist: "Missing" fails although the ".." after it
    // would lead back, and so does going up from the root.
    const Case cases[] = {
        { "", &server() },
        { "|", &server() },
        { "|Performance|Cutoff", cutoff.get() },
        { "Performance||Cutoff", cutoff.get() },
        { "|Performance|Items|..|Cutoff", cutoff.get() },
        { "|performance|Cutoff", nullptr },
        { "|Missing|..|Performance", nullptr },
        { "|..", nullptr },
        // Whole names: a name followed by a NUL and more is another name.
        { "|Performance\0junk|Cutoff"s, nullptr },
        { "|Performance|Cutoff\0"s, nullptr },
    };

    for (const auto& c : cases)
    {
        GetIDRequest request;
        request.set_object_path (c.path);
        GetIDResponse response;
        objectService().GetID (request, &response, callDeadlineMs);

        if (c.expected != nullptr)
        {
            EXPECT_EQ (response.result(), RESULT_OK) << c.path;
            EXPECT_EQ (response.object_id(), c.expected->getId()) << c.path;
        }
        else
        {
            EXPECT_EQ (response.result(), RESULT_NO_OBJECT) << c.path;
            EXPECT_EQ (response.object_id(), 0) << c.path;
        }
    }

    // An address with neither an id nor a path names nothing.
    GetNameRequest unaddressed;
    GetNameResponse name;
    objectService().GetName (unaddressed, &name, callDeadlineMs);
    EXPECT_EQ (name.result(), RESULT_NO_OBJECT);
}

TEST_F (ObjectServiceTest, DigestOfTheRootAndOfAParameterDeepDown)
{
    // The root has neither name, path, parents nor value, but the request still succeeds, so an
    // empty field here is an answer and not an error.
    const auto root = digestOf (pathOf ("|"));
    EXPECT_EQ (root.result(), RESULT_OK);
    EXPECT_EQ (root.object_id(), server().getId());
    EXPECT_EQ (root.name(), "");
    EXPECT_EQ (root.full_path(), "");
    EXPECT_EQ (root.parent_id_size(), 0);
    EXPECT_FALSE (root.has_value());
    EXPECT_EQ (root.value_descriptor_id(), 0);
    EXPECT_NE (root.undo_manager_id(), 0) << "the global undo manager has an id of its own";
    ASSERT_EQ (root.child_id_size(), server().getNumChildren());
    EXPECT_NE (std::find (root.child_id().begin(), root.child_id().end(), performance->getId()), root.child_id().end());

    auto* item = items->getChild (1);
    const auto digest = digestOf (pathOf ("|Performance|Items|1"));
    EXPECT_EQ (digest.object_id(), item->getId());
    EXPECT_EQ (digest.name(), "1");
    EXPECT_EQ (digest.full_path(), "|Performance|Items|1");
    // The parent ids run from the nearest upwards: Items, Performance, root.
    EXPECT_EQ (std::vector<std::int64_t> (digest.parent_id().begin(), digest.parent_id().end()),
               (std::vector<std::int64_t> { items->getId(), performance->getId(), server().getId() }));
    EXPECT_EQ (digest.value().int_value(), 0);
    EXPECT_EQ (digest.value_as_text(), "0");
    EXPECT_EQ (digest.value_descriptor_id(), itemDescriptor->getId());
    EXPECT_TRUE (digest.value_editable());
    // The item has no undo manager of its own; the digest gives that of the performance two levels
    // up, while the root answers with the global one.
    EXPECT_EQ (digest.undo_manager_id(), performance->undoManager.getId());
    EXPECT_NE (digest.undo_manager_id(), root.undo_manager_id());
    // Asking for the item's digest published it and its ancestors, so their changes reach the
    // client from now on.
    EXPECT_TRUE (item->isPublished());
    EXPECT_TRUE (performance->isPublished());

    // The meter has a value like any other parameter; only the editable flag tells the client that
    // it cannot set it.
    const auto readOnly = digestOf (pathOf (*meter));
    EXPECT_FALSE (readOnly.value_editable());
    EXPECT_EQ (readOnly.value().int_value(), 7);

    // A parameter without a value yet: no value, no descriptor, no text.
    const auto unsetDigest = digestOf (pathOf ("|Unset"));
    EXPECT_EQ (unsetDigest.result(), RESULT_OK);
    EXPECT_FALSE (unsetDigest.has_value());
    EXPECT_EQ (unsetDigest.value_descriptor_id(), 0);
    EXPECT_EQ (unsetDigest.value_as_text(), "");
    EXPECT_TRUE (unsetDigest.value_editable());
    // No digest taken here belongs to the choice parameter, so its descriptor has not been handed
    // out.
    EXPECT_FALSE (choiceDescriptor->isPublished());
}

TEST_F (ObjectServiceTest, DeepDigestIsInPreOrderAndMultipleDigestsKeepTheirPlaces)
{
    GetDeepDigestRequest deep;
    *deep.mutable_object_path() = pathOf (*performance);
    GetDeepDigestResponse subtree;
    objectService().GetDeepDigest (deep, &subtree, callDeadlineMs);

    std::vector<std::string> order;
    for (const auto& digest : subtree.digest())
        order.push_back (digest.full_path());

    EXPECT_EQ (subtree.result(), RESULT_OK);
    // Each object stands before its children, and a whole subtree comes before the next sibling:
    // the three items lie between Items and Meter.
    EXPECT_EQ (order, (std::vector<std::string> { "|Performance", "|Performance|Cutoff", "|Performance|Resonance",
                                                  "|Performance|Items", "|Performance|Items|0", "|Performance|Items|1",
                                                  "|Performance|Items|2", "|Performance|Meter" }));

    *deep.mutable_object_path() = pathOf (*cutoff);
    // A parameter without children is a subtree of one. The response is used again, so the count
    // of 1 after 8 also shows that an answer replaces the old contents.
    objectService().GetDeepDigest (deep, &subtree, callDeadlineMs);
    EXPECT_EQ (subtree.digest_size(), 1);

    deep.mutable_object_path()->set_id (999999999);
    objectService().GetDeepDigest (deep, &subtree, callDeadlineMs);
    EXPECT_EQ (subtree.result(), RESULT_NO_OBJECT);
    EXPECT_EQ (subtree.digest_size(), 0);

    GetMultipleDigestsRequest several;
    *several.add_object_path() = pathOf ("|Section|Level");
    *several.add_object_path() = pathOf ("|Section|Nothing");
    // An address left empty, to stand beside the path that names nothing.
    several.add_object_path();
    *several.add_object_path() = pathOf (*pan);
    GetMultipleDigestsResponse digests;
    objectService().GetMultipleDigests (several, &digests, callDeadlineMs);

    // The call as a whole succeeds although two of the four addresses fail. Each failure is told
    // in the digest at its own place, so a client can match digests to requests by index.
    EXPECT_EQ (digests.result(), RESULT_OK);
    ASSERT_EQ (digests.digest_size(), 4);
    EXPECT_EQ (digests.digest (0).object_id(), level->getId());
    EXPECT_EQ (digests.digest (1).result(), RESULT_NO_OBJECT);
    EXPECT_EQ (digests.digest (1).object_id(), 0);
    EXPECT_EQ (digests.digest (2).result(), RESULT_NO_OBJECT);
    EXPECT_EQ (digests.digest (3).object_id(), pan->getId());
    EXPECT_EQ (digests.digest (3).value_as_text(), "0");
}

TEST_F (ObjectServiceTest, SetValuePushesTheValueWithItsTextAndClipsToTheRange)
{
    // Publishes the pan; synchronising afterwards clears what was sent before, so the first value
    // change seen below belongs to this test.
    digestOf (pathOf (*pan));
    synchroniseNotifications();

    EXPECT_EQ (setValue (*pan, 12), RESULT_OK);
    auto changed = waitForValueChange (*pan);
    ASSERT_TRUE (changed);
    EXPECT_EQ (changed->object_value_changed().value().int_value(), 12);
    EXPECT_EQ (changed->object_value_changed().value_as_text(), "+12");

    // 1000 lies above the range and is stored as its upper end, 63. The call still answers OK, so
    // only the pushed notification tells the client which value was taken.
    EXPECT_EQ (setValue (*pan, 1000), RESULT_OK);
    changed = waitForValueChange (*pan);
    ASSERT_TRUE (changed);
    EXPECT_EQ (changed->object_value_changed().value().int_value(), 63);

    // A value that clips to the current one changes nothing, but the client learns the value
    // it should show.
    EXPECT_EQ (setValue (*pan, 2000), RESULT_OK);
    changed = waitForValueChange (*pan);
    ASSERT_TRUE (changed);
    EXPECT_EQ (changed->object_value_changed().value().int_value(), 63);

    // The same value again changes nothing, and is no failure.
    EXPECT_EQ (setValue (*pan, 63), RESULT_OK);
    EXPECT_EQ (pan->getValue().toInt(), 63);

    GetValueRequest get;
    *get.mutable_object_path() = pathOf (*pan);
    GetValueResponse value;
    objectService().GetValue (get, &value, callDeadlineMs);
    EXPECT_EQ (value.value().int_value(), 63);

    *get.mutable_object_path() = pathOf (*empty);
    // Asking an object without a value is no error: the answer is OK with a value marked as null.
    objectService().GetValue (get, &value, callDeadlineMs);
    EXPECT_EQ (value.result(), RESULT_OK);
    EXPECT_TRUE (value.value().has_null_value());
}

TEST_F (ObjectServiceTest, ObjectsNoClientAddressedChangeSilently)
{
    synchroniseNotifications();
    {
        // The change is made on the test's own thread and not through the service, so it has to
        // take the tree lock itself. The block gives it up before the wait.
        const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());
        resonance->setValue (Corvane::Value::makeInt (99), Corvane::ChangeType::direct);
    }
    // A silent change can be shown only by waiting, so a passing test spends the whole second
    // here; the short limit keeps that down.
    EXPECT_FALSE (waitForValueChange (*resonance, 1s));

    digestOf (pathOf (*resonance));
    {
        const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());
        // 98 and not 99 again, because setting the value it already has would change nothing and
        // push nothing.
        resonance->setValue (Corvane::Value::makeInt (98), Corvane::ChangeType::direct);
    }
    EXPECT_TRUE (waitForValueChange (*resonance));
}

TEST_F (ObjectServiceTest, ARefusedChangeIsReportedAndTheCurrentValuePushedAgain)
{
    digestOf (pathOf (*meter));
    synchroniseNotifications();

    // A read-only object of a sounding performance drops user changes.
    EXPECT_EQ (setValue (*meter, 50), RESULT_WRONG_PARAMETER);
    EXPECT_EQ (meter->getValue().toInt(), 7);
    const auto pushed = waitForValueChange (*meter);
    ASSERT_TRUE (pushed);
    EXPECT_EQ (pushed->object_value_changed().value().int_value(), 7);

    // An object without a value takes none.
    EXPECT_EQ (setValue (*empty, 1), RESULT_WRONG_PARAMETER);

    SetValueByRelativeStepsRequest steps;
    *steps.mutable_object_path() = pathOf (*cutoff);
    // The steps count from the current value: 10 and 5 steps give 15.
    steps.set_step (5);
    SetValueByRelativeStepsResponse stepped;
    objectService().SetValueByRelativeSteps (steps, &stepped, callDeadlineMs);
    EXPECT_EQ (stepped.result(), RESULT_OK);
    EXPECT_EQ (cutoff->getValue().toInt(), 15);

    // No step at all is accepted as well, and leaves the value at 15.
    steps.set_step (0);
    objectService().SetValueByRelativeSteps (steps, &stepped, callDeadlineMs);
    EXPECT_EQ (stepped.result(), RESULT_OK);
    EXPECT_EQ (cutoff->getValue().toInt(), 15);
}

TEST_F (ObjectServiceTest, ChildrenAreCreatedWhereAskedOrAppendedAndRenamedByPosition)
{
    // `usedIndex` is the place the server reports for the new children, which differs from
    // `startIndex` when they are appended.
    struct Case
    {
        std::int32_t startIndex;
        std::int32_t count;
        QueryResult result;
        std::int32_t usedIndex;
        std::int32_t created;
    };
    // The group starts with 3 children and holds at most 4.
    const Case cases[] = {
        { 0, 0, RESULT_MEMORY_ERROR, 0, 0 },
        { -1, 1, RESULT_OK, 3, 1 },
        { 0, 1, RESULT_MEMORY_ERROR, 0, 0 },
    };

    for (const auto& c : cases)
    {
        CreateChildRequest request;
        *request.mutable_object_path() = pathOf (*items);
        request.set_start_index (c.startIndex);
        request.set_num_objects (c.count);
        CreateChildResponse response;
        objectService().CreateChildObject (request, &response, callDeadlineMs);

        EXPECT_EQ (response.result(), c.result) << c.startIndex << " " << c.count;
        EXPECT_EQ (response.start_index(), c.usedIndex);
        ASSERT_EQ (response.child_object_id_size(), c.created);

        if (c.created > 0)
        {
            EXPECT_EQ (response.child_object_id (0), items->getChild (c.usedIndex)->getId());
        }
    }

    // Inserting in front moves the others up under the names of their new places.
    DeleteChildRequest remove;
    *remove.mutable_object_path() = pathOf (*items);
    // Takes away the child that the second case appended, so the group goes from 4 back to 3 and
    // has room for the next insertion.
    remove.set_start_index (3);
    remove.set_num_objects (1);
    DeleteChildResponse removed;
    objectService().DeleteChildObject (remove, &removed, callDeadlineMs);
    ASSERT_EQ (removed.result(), RESULT_OK);

    // The object is remembered, not its name: after the insertion the same object is found at
    // index 1, now under the name "1".
    const auto* formerFirst = items->getChild (0);
    CreateChildRequest request;
    *request.mutable_object_path() = pathOf (*items);
    request.set_start_index (0);
    request.set_num_objects (1);
    CreateChildResponse response;
    objectService().CreateChildObject (request, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_OK);
    EXPECT_EQ (response.start_index(), 0);
    EXPECT_EQ (items->getChild (1), formerFirst);
    EXPECT_EQ (childNames (*items), (std::vector<std::string> { "0", "1", "2", "3" }));

    CreateChildRequest fixed;
    *fixed.mutable_object_path() = pathOf (*section);
    // The section's children are fixed, so nothing can be added; the answer is the same code as
    // for a full group.
    fixed.set_num_objects (1);
    objectService().CreateChildObject (fixed, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_MEMORY_ERROR);
}

TEST_F (ObjectServiceTest, DeletionsThatWouldCutShortOrTouchFixedChildrenAreRefused)
{
    struct Case
    {
        const Corvane::Object* parent;
        std::int32_t startIndex;
        std::int32_t count;
        QueryResult result;
        std::int32_t childrenLeft;
    };
    // The five refusals come first and must leave all children in place. Two children from index 2
    // would reach index 3, past the last one; the request is refused as a whole and not cut down
    // to one. The last case removes the items 1 and 2 and leaves one.
    const Case cases[] = {
        { items.get(), 3, 1, RESULT_NO_OBJECT, 3 },
        { items.get(), 1, 0, RESULT_NO_OBJECT, 3 },
        { items.get(), 2, 2, RESULT_NO_OBJECT, 3 },
        { items.get(), -1, 1, RESULT_NO_OBJECT, 3 },
        { section.get(), 0, 1, RESULT_NO_OBJECT, 2 },
        { items.get(), 1, 2, RESULT_OK, 1 },
    };

    // Items is published before the deletions, as the removal is looked for in the notifications
    // afterwards.
    digestOf (pathOf (*items));
    synchroniseNotifications();

    for (const auto& c : cases)
    {
        DeleteChildRequest request;
        *request.mutable_object_path() = pathOf (*c.parent);
        request.set_start_index (c.startIndex);
        request.set_num_objects (c.count);
        DeleteChildResponse response;
        objectService().DeleteChildObject (request, &response, callDeadlineMs);

        EXPECT_EQ (response.result(), c.result) << c.parent->getName() << " " << c.startIndex << " " << c.count;
        EXPECT_EQ (c.parent->getNumChildren(), c.childrenLeft) << c.parent->getName() << " " << c.startIndex << " " << c.count;
    }

    // The first removal that the client sees for Items is the one that succeeded, start 1 and
    // count 2, so the refused requests before it pushed none.
    const auto removal = waitForNotification ([this] (const Notification& n) { return n.has_object_child_deleted() && n.object_id() == items->getId(); });
    ASSERT_TRUE (removal);
    EXPECT_EQ (removal->object_child_deleted().start_index(), 1);
    EXPECT_EQ (removal->object_child_deleted().num_objects(), 2);

    // The deletion went through the performance's undo manager.
    const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());
    // The undo is called on the manager directly, not through the service, which is why the lock
    // is taken here. One undo brings both children back, with their names.
    EXPECT_TRUE (performance->undoManager.undo());
    EXPECT_EQ (childNames (*items), (std::vector<std::string> { "0", "1", "2" }));
}

TEST_F (ObjectServiceTest, RearrangingAcceptsOnlyPermutationsOfDynamicChildren)
{
    // The objects are noted before the moves, since afterwards the names follow the new positions
    // and no longer tell which item is which.
    const auto* a = items->getChild (0);
    const auto* b = items->getChild (1);
    const auto* c = items->getChild (2);

    struct Case
    {
        const Corvane::Object* parent;
        std::vector<std::int32_t> order;
        QueryResult result;
    };
    // Refused are an index given twice, too few indices, an index past the end, and any reordering
    // of fixed children. In the last case the number at place i is the new position of child i: {
    // 2, 0, 1 } sends a to 2, b to 0 and c to 1, which gives b, c, a.
    const Case cases[] = {
        { items.get(), { 0, 0, 1 }, RESULT_WRONG_PARAMETER },
        { items.get(), { 1, 0 }, RESULT_WRONG_PARAMETER },
        { items.get(), { 0, 1, 3 }, RESULT_WRONG_PARAMETER },
        { section.get(), { 1, 0 }, RESULT_WRONG_PARAMETER },
        { items.get(), { 2, 0, 1 }, RESULT_OK },
    };

    for (const auto& testCase : cases)
    {
        RearrangeChildRequest request;
        *request.mutable_object_path() = pathOf (*testCase.parent);
        for (auto index : testCase.order)
            request.add_index (index);
        RearrangeChildResponse response;
        objectService().RearrangeChildObject (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), testCase.result) << testCase.parent->getName() << " " << testCase.order.size();
    }

    // The order asked for the section was a valid permutation, so it was refused only because its
    // children are fixed; they have not moved.
    EXPECT_EQ (section->getChild (0), level.get());
    EXPECT_EQ (items->getChild (0), b);
    EXPECT_EQ (items->getChild (1), c);
    EXPECT_EQ (items->getChild (2), a);
    EXPECT_EQ (childNames (*items), (std::vector<std::string> { "0", "1", "2" }));
}

TEST_F (ObjectServiceTest, SmallQuestionsAboutAnObject)
{
    auto service = objectService();

    GetChildRequest child;
    *child.mutable_object_path() = pathOf (*items);
    GetChildResponse childResponse;
    // The two indices just outside the valid range of 0 to 2.
    for (const auto index : { -1, 3 })
    {
        child.set_child_index (index);
        service.GetChildObject (child, &childResponse, callDeadlineMs);
        EXPECT_EQ (childResponse.result(), RESULT_NO_OBJECT) << index;
    }
    child.set_child_index (2);
    service.GetChildObject (child, &childResponse, callDeadlineMs);
    EXPECT_EQ (childResponse.object_id(), items->getChild (2)->getId());
    EXPECT_FALSE (items->getChild (2)->isPublished()) << "a child id alone does not publish the child";

    CanCreateTypeRequest type;
    *type.mutable_object_path() = pathOf (*items);
    CanCreateTypeResponse typeResponse;
    // Type names are compared with their case, so "item" is not a type that Items can create.
    for (const auto& [name, expected] : { std::pair { "Item", true }, std::pair { "item", false } })
    {
        type.set_storage_type_name (name);
        service.CanCreateType (type, &typeResponse, callDeadlineMs);
        EXPECT_EQ (typeResponse.can_create_type(), expected) << name;
    }

    CanCreateChildRequest canCreate;
    *canCreate.mutable_object_path() = pathOf (*items);
    CanCreateChildResponse canCreateResponse;
    service.CanCreateChildObject (canCreate, &canCreateResponse, callDeadlineMs);
    // Items holds 3 of at most 4 children, so there is room for one more.
    EXPECT_TRUE (canCreateResponse.can_create_child());

    HasDynamicChildrenRequest dynamic;
    *dynamic.mutable_object_path() = pathOf (*section);
    HasDynamicChildrenResponse dynamicResponse;
    service.HasDynamicChildren (dynamic, &dynamicResponse, callDeadlineMs);
    EXPECT_EQ (dynamicResponse.result(), RESULT_OK);
    EXPECT_FALSE (dynamicResponse.has_dynamic_children());

    GetParameterDescriptorRequest descriptor;
    *descriptor.mutable_object_path() = pathOf ("|");
    GetParameterDescriptorResponse descriptorResponse;
    service.GetParameterDescriptor (descriptor, &descriptorResponse, callDeadlineMs);
    // An object without a value has no descriptor; that is answered with OK and the id 0, not as
    // an error.
    EXPECT_EQ (descriptorResponse.result(), RESULT_OK);
    EXPECT_EQ (descriptorResponse.value_descriptor_id(), 0);

    *descriptor.mutable_object_path() = pathOf (*choice);
    service.GetParameterDescriptor (descriptor, &descriptorResponse, callDeadlineMs);
    EXPECT_EQ (descriptorResponse.value_descriptor_id(), choiceDescriptor->getId());
    // Asking for the descriptor's id hands it to the client, so unlike a child's id it publishes
    // what it names.
    EXPECT_TRUE (choiceDescriptor->isPublished());

    GetProgramFromPoolRequest pool;
    pool.set_pool_id (5);
    GetProgramFromPoolResponse poolResponse;
    service.GetProgramFromPool (pool, &poolResponse, callDeadlineMs);
    EXPECT_EQ (poolResponse.result(), RESULT_NO_OBJECT);
    EXPECT_EQ (poolResponse.object_id(), 0);
}

TEST_F (ObjectServiceTest, SuggestionsStorageQuestionsAndModulationTargets)
{
    auto service = objectService();
    // Published first, so that a value change would be pushed; otherwise the silence checked below
    // would prove nothing.
    digestOf (pathOf (*cutoff));
    synchroniseNotifications();

    SuggestValueRequest suggest;
    *suggest.mutable_object_path() = pathOf (*cutoff);
    suggest.mutable_value()->set_int_value (99);
    SuggestValueResponse suggested;
    service.SuggestValue (suggest, &suggested, callDeadlineMs);
    EXPECT_EQ (suggested.result(), RESULT_OK);
    // A suggestion is accepted but does not touch the value, which stays at 10, and so no change
    // is pushed either.
    EXPECT_EQ (cutoff->getValue().toInt(), 10);
    EXPECT_FALSE (waitForValueChange (*cutoff, 1s));

    HasDefaultSettingsRequest defaults;
    *defaults.mutable_object_path() = pathOf (*cutoff);
    HasDefaultSettingsResponse hasDefaults;
    service.HasDefaultSettings (defaults, &hasDefaults, callDeadlineMs);
    EXPECT_EQ (hasDefaults.result(), RESULT_OK);
    EXPECT_FALSE (hasDefaults.has_default_settings());

    DebugStringRequest debug;
    *debug.mutable_object_path() = pathOf (*empty);
    DebugStringResponse debugText;
    service.DebugString (debug, &debugText, callDeadlineMs);
    EXPECT_EQ (debugText.result(), RESULT_OK);
    EXPECT_EQ (debugText.debug_string(), "");

    // Targets below value-less children of the same context count too; "Items" holds none.
    CollectModulationTargetsRequest targets;
    *targets.mutable_object_path() = pathOf (*performance);
    CollectModulationTargetsResponse collected;
    service.CollectModulationTargets (targets, &collected, callDeadlineMs);
    EXPECT_EQ (collected.result(), RESULT_OK);
    // Of all the parameters below the performance only Resonance is listed, and its digest names
    // the descriptor that allows modulation. Cutoff and the items have values too, but are no
    // targets.
    ASSERT_EQ (collected.digest_size(), 1);
    EXPECT_EQ (collected.digest (0).object_id(), resonance->getId());
    EXPECT_EQ (collected.digest (0).value_descriptor_id(), modulatableDescriptor->getId());

    *targets.mutable_object_path() = pathOf (*cutoff);
    // A parameter that is no target and has nothing below it gives an empty list with OK.
    service.CollectModulationTargets (targets, &collected, callDeadlineMs);
    EXPECT_EQ (collected.result(), RESULT_OK);
    EXPECT_EQ (collected.digest_size(), 0);
}

TEST_F (ObjectServiceTest, HasValueIsLeftToTheGeneratedAnswer)
{
    HasValueRequest request;
    *request.mutable_object_path() = pathOf (*level);
    HasValueResponse response;

    try
    {
        objectService().HasValue (request, &response, callDeadlineMs);
        // Reached only if the call returns normally. FAIL records the failure and leaves the test;
        // it does not throw, so the handler below is not entered.
        FAIL() << "HasValue answered";
    }
    catch (const rpcz::rpc_error& error)
    {
        // The code and the text both come from the generated service's default method and travel
        // as an RPC error, not in the response's result field.
        EXPECT_EQ (error.get_application_error_code(), -5);
        EXPECT_EQ (error.get_error_message(), "Method HasValue() not implemented.");
    }
}

TEST_F (ObjectServiceTest, AnExceptionInAMethodAnswersGenericFailureAndTheServerGoesOn)
{
    GetValueRequest request;
    *request.mutable_object_path() = pathOf (*broken);
    GetValueResponse response;
    // Reading this object's value throws inside the server. The client still gets a normal
    // response, with the failure in its result, and the stub does not throw.
    objectService().GetValue (request, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_GENERIC_FAILURE);

    // The digest fails in the same way, but at the value, after the object's id was already filled
    // in.
    const auto digest = digestOf (pathOf (*broken));
    EXPECT_EQ (digest.result(), RESULT_GENERIC_FAILURE);
    EXPECT_EQ (digest.object_id(), broken->getId()) << "the fields written before the failure stay";

    // The tree lock was released: a change still gets through.
    EXPECT_EQ (setValue (*level, 3), RESULT_OK);
    // Read back from the object itself, so the check covers the change as well as the answer.
    EXPECT_EQ (level->getValue().toInt(), 3);
}
} // namespace CorvaneServerTest
