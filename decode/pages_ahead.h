#pragma once
// A fresh buffer's pages handed out by the system on a thread of their own while a decoder fills
// the buffer: the system clears every fresh page at its first write, which costs about as much as
// the decode, and here it takes another core instead of the decode's.
#include <cstddef>
#include <cstdint>
#include <thread>

namespace glimmora {

class PagesAhead {
public:
    // Starts on `data` (the start of a page), `size` bytes, from the buffer's end back towards its
    // start, the far side of the rows the decoder writes first; a buffer too small to be worth a
    // thread, or one so large that its decode goes on beside the window, is left alone.
    PagesAhead(std::uint8_t* data, std::size_t size);
    // Stops at the next stretch and waits for it: the buffer may go after this.
    ~PagesAhead() = default;
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

private:
    std::jthread thread_;
};

}  // namespace glimmora
