// Zero pages from anonymous private mappings.
#include "platform/zero_pages.h"

#include <sys/mman.h>

#include <cstring>
#include <utility>

// The exchanges leave other null and empty, so its destructor unmaps nothing.
zero_pages::zero_pages(zero_pages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

zero_pages& zero_pages::operator=(zero_pages&& other) noexcept
{
    if (this != &other) {
        // The old block goes first, or overwriting data_ would leak its mapping.
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool zero_pages::allocate(std::size_t size)
{
    release();
    // mmap refuses a length of 0, so an empty block needs no mapping.
    if (size == 0)
        return true;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    if (block == MAP_FAILED)
        return false;
    data_ = static_cast<std::uint8_t*>(block);
    size_ = size;
    return true;
}

void zero_pages::clear()
{
#ifdef __EMSCRIPTEN__
    // The browser build's madvise takes the advice and drops nothing: the pages are cleared.
    if (data_ != nullptr)
        std::memset(data_, 0, size_);
#else
    // A private anonymous mapping reads as zero again after its pages are dropped.
    if (data_ != nullptr && madvise(data_, size_, MADV_DONTNEED) != 0)
        std::memset(data_, 0, size_);
#endif
}

void zero_pages::release()
{
    if (data_ != nullptr)
        munmap(data_, size_);
    // Without this reset a later release() would unmap the same range twice.
    data_ = nullptr;
    size_ = 0;
}
