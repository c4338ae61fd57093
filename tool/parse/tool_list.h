// The tool library's doubly linked list.
#pragma once

#include <cstdint>

struct tool_list_node {
    void* item = nullptr;               // the element's heap block
    tool_list_node* next = nullptr;
    tool_list_node* previous = nullptr;
    std::int32_t index = 0;             // 0 for the first node, previous index + 1 after it
};

// Appends a node holding item; returns 0, or GENERIC_MEMORY_NOT_AVAILABLE (nothing appended).
int tool_list_append(tool_list_node*& first, tool_list_node*& last, void* item);

// Frees every node and, with free_items, every item through std::free; empties both pointers.
void tool_list_free(tool_list_node*& first, tool_list_node*& last, bool free_items);
