#pragma once
// Exhausted memory ends the program with run-time error 203, except where
// a caller is ready for it: within the lifetime of an AllocationFailuresThrow
// a failed allocation throws std::bad_alloc, for that caller to catch (the
// editor, which must not lose the user's text to it).

#include <new>

namespace platform {

class AllocationFailuresThrow {
  public:
    AllocationFailuresThrow() : previous_(std::set_new_handler(nullptr)) {}
    ~AllocationFailuresThrow() { std::set_new_handler(previous_); }
    AllocationFailuresThrow(const AllocationFailuresThrow&) = delete;
    AllocationFailuresThrow& operator=(const AllocationFailuresThrow&) = delete;

  private:
    std::new_handler previous_;
};

}  // namespace platform
