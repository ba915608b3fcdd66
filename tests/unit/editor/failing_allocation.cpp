/*
 * Replaces the global operator new and delete, so that a test can make one chosen allocation fail
 * inside code it only calls. Arming sets a countdown that allocate works down, and delivered
 * records that it ran out.
 */
#include "failing_allocation.hpp"

#include <cstdlib>
#include <new>

namespace {

long countdown = -1;  // allocations until the one that fails; -1: none fails
bool delivered = false;

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would pass for exhausted memory.
    if (size == 0) size = 1;
    for (;;) {
        void* p = nullptr;
        if (countdown == 0) {
            // Disarmed before the handler runs, so the retry goes to malloc. With n = 1 the first
            // call only counts down to 0 and the second fails.
            countdown = -1;
            delivered = true;
        } else {
            if (countdown > 0) --countdown;
            p = std::malloc(size);
        }
        if (p != nullptr) return p;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

namespace editor_test {

void fail_one_allocation_after(long n) {
    countdown = n;
    delivered = false;
}

bool allocation_failed() {
    return delivered;
}

}  // namespace editor_test

// The replacements: every pair allocates and frees with malloc and free.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
