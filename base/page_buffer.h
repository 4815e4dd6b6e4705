#pragma once
// A buffer of whole pages from the system allocator. It owns its pages, releases them once, and
// reads as null while absent, like the raw pointers it replaces.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "base/os.h"

namespace glimmora {

class PageBuffer {
public:
    PageBuffer() = default;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    PageBuffer(PageBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    PageBuffer& operator=(PageBuffer&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    ~PageBuffer() { release(); }

    // Zero-filled pages of `size` bytes; an absent buffer when size is 0 or the system refuses.
    static PageBuffer allocate(std::size_t size) {
        PageBuffer buffer;
        if (size == 0) return buffer;
        buffer.data_ = static_cast<std::uint8_t*>(os::allocatePages(size));
        if (buffer.data_) buffer.size_ = size;
        return buffer;
    }

    void release() {
        if (data_) os::releasePages(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }

    explicit operator bool() const { return data_ != nullptr; }
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::span<std::uint8_t> bytes() { return {data_, size_}; }
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace glimmora
