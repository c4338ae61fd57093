// The doubly linked list: append and free.
#include "tool/parse/tool_list.h"

#include <cstdlib>
#include <new>

#include "tool/core/error_codes.h"

int tool_list_append(tool_list_node*& first, tool_list_node*& last, void* item)
{
    // Nothing is linked yet at this point, so on failure the list is unchanged and item still
    // belongs to the caller.
    auto* node = new (std::nothrow) tool_list_node;
    if (node == nullptr)
        return GENERIC_MEMORY_NOT_AVAILABLE;
    node->item = item;
    node->previous = last;
    // Numbering continues from the tail: three appends to an empty list give 0, 1 and 2.
    node->index = last != nullptr ? last->index + 1 : 0;
    if (last != nullptr)
        last->next = node;
    else
        first = node;
    last = node;
    return 0;
}

void tool_list_free(tool_list_node*& first, tool_list_node*& last, bool free_items)
{
    tool_list_node* node = first;
    while (node != nullptr) {
        // The link is read first because it is gone once the node is deleted.
        tool_list_node* next = node->next;
        if (free_items)
            std::free(node->item);
        delete node;
        node = next;
    }
    first = nullptr;
    last = nullptr;
}
