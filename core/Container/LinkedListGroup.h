#pragma once

#include <cassert>
#include <cstdint>

/** The header of one intrusive list: its first and last element and its element count. */
template <typename T>
struct LinkedListHeader
{
    T* first = nullptr;      ///< the element that has been in the list longest
    T* last = nullptr;       ///< the element appended last
    std::int32_t count = 0;  ///< elements in the list
};

/** The node an element embeds for each list family it can be in. An element is in at most one
    list of a family at a time; `list` is null while it is in none. */
template <typename T>
struct LinkedListNode
{
    T* next = nullptr;                     ///< the element after it, or null
    T* previous = nullptr;                 ///< the element before it, or null
    T* owner = nullptr;                    ///< the element that embeds the node
    LinkedListHeader<T>* list = nullptr;   ///< the list it is in, or null

    /** Whether the node is in some list. */
    bool isLinked() const noexcept { return list != nullptr; }
};

/** N intrusive doubly linked lists over elements of type T, which embed the node the group
    reaches through its node function. Moving an element to a list appends it at the end, so the
    first element of a list is always the one that has been in it longest. Nothing here
    allocates; the key type only tells groups of the same element and count apart. */
template <typename T, int N, typename Key>
class LinkedListGroup
{
public:
    /** The node of an element for this group. */
    using NodeFunction = LinkedListNode<T>& (*) (T&);

    /** N empty lists over the nodes `nodeOf` gives. */
    explicit LinkedListGroup (NodeFunction nodeOf) noexcept : nodeOf (nodeOf) {}

    /** Nothing to release: the elements own their nodes. */
    virtual ~LinkedListGroup() = default;

    LinkedListGroup (const LinkedListGroup&) = delete;
    LinkedListGroup& operator= (const LinkedListGroup&) = delete;

    /** The number of lists. */
    static constexpr int numLists = N;

    /** Unlinks the element from whatever list it is in and appends it to list `index`. */
    void moveTo (T& element, int index) noexcept
    {
        auto& node = prepare (element);
        append (node, element, headers[index]);
    }

    /** Unlinks the element from whatever list it is in and puts it at the front of list `index`. */
    void moveToFront (T& element, int index) noexcept
    {
        auto& node = prepare (element);
        auto& header = headers[index];
        node.list = &header;
        node.previous = nullptr;
        node.next = header.first;
        if (header.first != nullptr)
            nodeOf (*header.first).previous = &element;
        else
            header.last = &element;
        header.first = &element;
        ++header.count;
    }

    /** Takes the element out of its list, if it is in one of this group's. */
    void remove (T& element) noexcept
    {
        auto& node = nodeOf (element);
        if (indexOfHeader (node.list) >= 0)
            unlink (node);
    }

    /** The list (0 .. N - 1) the element is in, or -1. */
    int listOf (T& element) const noexcept { return indexOfHeader (nodeOf (element).list); }

    /** Whether the element is in list `index`. */
    bool isIn (T& element, int index) const noexcept { return nodeOf (element).list == &headers[index]; }

    /** The first (oldest) element of a list, or null. */
    T* first (int index) const noexcept { return headers[index].first; }
    /** The last element of a list, or null. */
    T* last (int index) const noexcept { return headers[index].last; }
    /** The number of elements in a list. */
    std::int32_t size (int index) const noexcept { return headers[index].count; }
    /** Whether a list is empty. */
    bool isEmpty (int index) const noexcept { return headers[index].count == 0; }

    /** The element after this one in its list, or null. */
    T* next (T& element) const noexcept { return nodeOf (element).next; }
    /** The element before this one in its list, or null. */
    T* previous (T& element) const noexcept { return nodeOf (element).previous; }

    /** The header of a list. */
    const LinkedListHeader<T>& getHeader (int index) const noexcept { return headers[index]; }

private:
    LinkedListNode<T>& prepare (T& element) noexcept
    {
        auto& node = nodeOf (element);
        node.owner = &element;
        if (node.list != nullptr)
            unlink (node);
        return node;
    }

    void append (LinkedListNode<T>& node, T& element, LinkedListHeader<T>& header) noexcept
    {
        node.list = &header;
        node.next = nullptr;
        node.previous = header.last;
        if (header.last != nullptr)
            nodeOf (*header.last).next = &element;
        else
            header.first = &element;
        header.last = &element;
        ++header.count;
    }

    void unlink (LinkedListNode<T>& node) noexcept
    {
        auto& header = *node.list;
        if (node.previous != nullptr)
            nodeOf (*node.previous).next = node.next;
        else
            header.first = node.next;
        if (node.next != nullptr)
            nodeOf (*node.next).previous = node.previous;
        else
            header.last = node.previous;
        --header.count;
        node.next = node.previous = nullptr;
        node.list = nullptr;
    }

    int indexOfHeader (const LinkedListHeader<T>* header) const noexcept
    {
        const auto address = reinterpret_cast<std::uintptr_t> (header);
        const auto begin = reinterpret_cast<std::uintptr_t> (&headers[0]);
        if (header == nullptr || address < begin || address >= begin + sizeof (headers))
            return -1;
        return static_cast<int> ((address - begin) / sizeof (LinkedListHeader<T>));
    }

    NodeFunction nodeOf;
    LinkedListHeader<T> headers[N] {};
};
