#pragma once
// The editor tests' own operator new, which can be told to fail once: for
// the editor's handling of exhausted memory.

namespace editor_test {

// The allocation after the next `n` fails (as a failed malloc would: the
// new-handler runs, or std::bad_alloc is thrown); later ones succeed.
void fail_one_allocation_after(long n);
// True once the failure was delivered.
bool allocation_failed();

}  // namespace editor_test
