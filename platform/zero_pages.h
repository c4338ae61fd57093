// A block of zero bytes whose pages the system supplies on first touch: memory that a run may
// never use costs nothing until it is used, and clearing gives the pages back instead of
// writing them.
#pragma once

#include <cstddef>
#include <cstdint>

class zero_pages {
public:
    zero_pages() = default;
    ~zero_pages() { release(); }
    zero_pages(zero_pages&& other) noexcept;
    zero_pages& operator=(zero_pages&& other) noexcept;
    zero_pages(const zero_pages&) = delete;
    zero_pages& operator=(const zero_pages&) = delete;

    // Replaces the block by size zero bytes. Returns false without memory (the block is empty).
    [[nodiscard]] bool allocate(std::size_t size);
    // Makes every byte 0 again; the block stays where it is.
    void clear();

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    void release();
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
