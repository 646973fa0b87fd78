/*
 * Checks how an index parameter that points at one child of a dynamic list behaves while that list
 * grows, shrinks, is reordered or disappears. The tests typically attach an index to a list,
 * change the list and read the index back through its value and its descriptor's range. The plain,
 * nullable and dynamically nullable kinds differ in their answer when there is no child to point
 * at: 0, -1, or -1 just while the list is empty.
 */
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Parameter/DynamicallyNullableObjectIndex.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;

namespace
{
class Item : public ServerObject
{
public:
    using ServerObject::ServerObject;
};

using List = DynamicSizeObjectGroup<Item, 0>;

std::unique_ptr<List> makeList (int size)
{
    // Holding the list by unique_ptr lets a test destroy it with reset() while an index still
    // refers to it.
    auto list = std::make_unique<List> ("List");
    if (size > 0)
        list->createChildren (0, size, ChangeType::direct);
    return list;
}

int valueOf (const ObjectIndex& index) { return index.getValue().toInt(); }

std::pair<int, int> rangeOf (const ObjectIndex& index)
{
    const auto* d = index.getParameterDescriptor();
    return { d->getMinInt(), d->getMaxInt() };
}
} // namespace

TEST (ObjectIndex, FollowsItsChildThroughInsertions)
{
    auto list = makeList (5);
    ObjectIndex index ("Scale", list.get());
    index.setValue (Value::makeInt (2), ChangeType::direct);

    // Two children inserted at 1 push child 2 to 4. The next insertion, at 5, lies behind it and
    // changes nothing, while the one at 4 takes its own place and pushes it to 5.
    list->createChildren (1, 2, ChangeType::direct);
    EXPECT_EQ (valueOf (index), 4);
    list->createChildren (5, 1, ChangeType::direct);
    EXPECT_EQ (valueOf (index), 4);
    list->createChildren (4, 1, ChangeType::direct);
    EXPECT_EQ (valueOf (index), 5);
    // 5 + 2 + 1 + 1 = 9 children, so the last valid index is 8.
    EXPECT_EQ (rangeOf (index), std::make_pair (0, 8));
}

TEST (ObjectIndex, FollowsItsChildThroughRemovalsAndClipsWhenItGoes)
{
    auto list = makeList (6);
    ObjectIndex index ("Scale", list.get());
    index.setValue (Value::makeInt (2), ChangeType::direct);

    // Removing children 0 and 1 moves child 2 down by two, to 0.
    list->deleteChildren (0, 2, ChangeType::direct);
    EXPECT_EQ (valueOf (index), 0);
    list->deleteChildren (2, 1, ChangeType::direct); // a later child: nothing
    EXPECT_EQ (valueOf (index), 0);

    auto three = makeList (3);
    // The list declared last is destroyed first, so the index also outlives its current list at
    // the end of this scope.
    index.setList (three.get());
    index.setValue (Value::makeInt (2), ChangeType::direct);
    three->deleteChildren (2, 1, ChangeType::direct);
    EXPECT_EQ (valueOf (index), 1); // its own child went: now the new last one
}

TEST (ObjectIndex, FollowsItsChildThroughRearrangement)
{
    auto list = makeList (3);
    ObjectIndex index ("Scale", list.get());
    index.setValue (Value::makeInt (1), ChangeType::direct);
    // The entry at a child's old index is its new index: child 1 moves to order[1] = 0. Read the
    // other way round, as old indices by new position, the result would be 2.
    list->rearrangeChildren ({ 2, 0, 1 });
    EXPECT_EQ (valueOf (index), 0);
}

TEST (ObjectIndex, RangeAndTextsWithoutAList)
{
    auto list = makeList (4);
    ObjectIndex index ("Scale", list.get());
    index.setValue (Value::makeInt (3), ChangeType::direct);
    EXPECT_EQ (index.getTextForValue (Value::makeInt (3)), "3");

    list.reset();
    EXPECT_EQ (index.getList(), nullptr);
    EXPECT_EQ (rangeOf (index), std::make_pair (0, 0));
    // With no list the range is 0 to 0, so setting 2 is clipped to 0.
    index.setValue (Value::makeInt (2), ChangeType::direct);
    EXPECT_EQ (valueOf (index), 0);
    EXPECT_FALSE (index.getParameterDescriptor()->canModulate());

    NullableObjectIndex nullable ("Scale", nullptr);
    EXPECT_EQ (rangeOf (nullable), std::make_pair (-1, -1));
    EXPECT_EQ (valueOf (nullable), -1);
    EXPECT_EQ (nullable.getTextForValue (nullable.getValue()), "None");
}

TEST (ObjectIndex, TextToValue)
{
    ObjectIndex plain ("Index", nullptr);
    NullableObjectIndex nullable ("Index", nullptr);
    // Text that is not a whole number gives the kind's fallback, 0 or -1. Leading spaces, a sign
    // and a comma between digits are accepted, a leading comma or trailing letters are not. The
    // result is not clipped: 1000 comes back although neither index has a list to give it that
    // range.
    const struct { const char* text; int plain; int nullable; } cases[] = {
        { "abc", 0, -1 }, { "", 0, -1 }, { "1,000", 1000, 1000 }, { "  -3", -3, -3 },
        { "+7", 7, 7 }, { "12x", 0, -1 }, { ",5", 0, -1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (plain.getParameterDescriptor()->convertTextToValue (c.text).toInt(), c.plain) << c.text;
        EXPECT_EQ (nullable.getParameterDescriptor()->convertTextToValue (c.text).toInt(), c.nullable) << c.text;
    }
}

TEST (ObjectIndex, DynamicallyNullableIsNoneOnlyWhileTheListIsEmpty)
{
    auto list = makeList (0);
    DynamicallyNullableObjectIndex index ("Start Step", list.get());
    EXPECT_EQ (valueOf (index), -1);
    EXPECT_EQ (index.getTextForValue (index.getValue()), "None");
    EXPECT_EQ (rangeOf (index), std::make_pair (-1, -1));

    // The value leaves -1 without a setValue call, because the range is now 0 to 2; for the same
    // reason setting -1 below ends at 0.
    list->createChildren (0, 3, ChangeType::direct);
    EXPECT_EQ (valueOf (index), 0);
    EXPECT_EQ (rangeOf (index), std::make_pair (0, 2));
    index.setValue (Value::makeInt (-1), ChangeType::direct);
    EXPECT_EQ (valueOf (index), 0);

    list->deleteChildren (0, 3, ChangeType::direct);
    EXPECT_EQ (valueOf (index), -1);
    EXPECT_EQ (rangeOf (index), std::make_pair (-1, -1));

    auto full = makeList (2);
    DynamicallyNullableObjectIndex selected ("Start Step", full.get());
    EXPECT_EQ (valueOf (selected), 0);
    // Attaching to a list that is already empty must update the value at once, just as emptying
    // the current list does.
    selected.setList (list.get());
    EXPECT_EQ (valueOf (selected), -1);
}

TEST (ObjectIndex, ModulatableOnlyAfterAnIntensityDescriptorIsMade)
{
    auto list = makeList (5);
    ObjectIndex index ("Scale", list.get());
    EXPECT_EQ (index.createChildren (0, 1, ChangeType::direct), 0);

    index.createModulationIntensityDescriptor();
    ASSERT_TRUE (index.getParameterDescriptor()->canModulate());
    const auto* intensity = index.getParameterDescriptor()->getModulationIntensityDescriptor();
    const auto before = intensity->getMaxInt();
    // The pointer taken before the list grew is read again here, so the intensity descriptor has
    // to be updated in place and not replaced.
    list->createChildren (0, 4, ChangeType::direct);
    EXPECT_GT (intensity->getMaxInt(), before); // range refreshed with the list
    EXPECT_EQ (index.createChildren (0, 1, ChangeType::direct), 1);
}
