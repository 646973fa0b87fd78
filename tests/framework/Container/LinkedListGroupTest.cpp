/*
 * Moves items between the three lists of a group and reads back their order. The links sit in a
 * node inside the item, and the function given to the group picks that node, so an item with two
 * nodes can be in two groups at once.
 */
#include "Container/LinkedListGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Item
{
    explicit Item (int itemId = 0) : id (itemId) {}
    int id;
    LinkedListNode<Item> node;
    LinkedListNode<Item> otherNode;
};

class Key
{
public:
    virtual ~Key() = default;
};

using Group = LinkedListGroup<Item, 3, Key>;

LinkedListNode<Item>& nodeOf (Item& item) noexcept { return item.node; }
LinkedListNode<Item>& otherNodeOf (Item& item) noexcept { return item.otherNode; }

// Follows the links in node, so it can only read a group built with nodeOf, not one built with
// otherNodeOf.
std::vector<int> idsOf (const Group& group, int list)
{
    std::vector<int> ids;
    for (auto* item = group.first (list); item != nullptr; item = item->node.next)
        ids.push_back (item->id);
    return ids;
}
} // namespace

TEST (LinkedListGroupTest, MovingAppendsSoTheFirstElementIsTheOldestAndAnElementIsInOneListOnly)
{
    Group group (&nodeOf);
    Item items[4] { Item (1), Item (2), Item (3), Item (4) };
    for (auto& item : items)
        group.moveTo (item, 0);
    EXPECT_EQ (idsOf (group, 0), (std::vector<int> { 1, 2, 3, 4 }));

    group.moveTo (items[0], 1); // from the front
    group.moveTo (items[2], 1); // from the middle
    group.moveTo (items[3], 2); // from the back
    group.moveTo (items[0], 1); // within the same list: to its end
    EXPECT_EQ (idsOf (group, 0), (std::vector<int> { 2 }));
    // Item 1 came first and item 3 joined behind it; the last move took item 1 out and appended it
    // again, hence 3, 1.
    EXPECT_EQ (idsOf (group, 1), (std::vector<int> { 3, 1 }));
    EXPECT_EQ (idsOf (group, 2), (std::vector<int> { 4 }));
    EXPECT_EQ (group.size (0) + group.size (1) + group.size (2), 4);
    EXPECT_EQ (group.last (1), &items[0]);
    EXPECT_EQ (group.listOf (items[2]), 1);
    EXPECT_TRUE (group.isIn (items[3], 2));

    group.moveToFront (items[1], 1);
    EXPECT_EQ (idsOf (group, 1), (std::vector<int> { 2, 3, 1 }));
    EXPECT_TRUE (group.isEmpty (0));
    EXPECT_EQ (group.first (0), nullptr);
    EXPECT_EQ (group.last (0), nullptr);

    group.remove (items[2]);
    // Lists are numbered 0 to 2, and -1 stands for an item that is in none.
    EXPECT_EQ (group.listOf (items[2]), -1);
    EXPECT_EQ (idsOf (group, 1), (std::vector<int> { 2, 1 }));
    group.remove (items[2]); // not in a list: nothing
    EXPECT_EQ (group.size (1), 2);
}

TEST (LinkedListGroupTest, GroupsOverDifferentNodesOfTheSameElementAreIndependent)
{
    Group first (&nodeOf);
    Group second (&otherNodeOf);
    Item item (7);
    first.moveTo (item, 2);
    second.moveTo (item, 0);
    EXPECT_EQ (first.listOf (item), 2);
    EXPECT_EQ (second.listOf (item), 0);
    second.remove (item);
    EXPECT_EQ (first.first (2), &item);
}
