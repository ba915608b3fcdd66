/*
 * Whole copies of the cell grid and cursor are kept in a static array, where an empty optional
 * means that nothing is saved. The functions that take a slot number go through slot_at, which
 * gives null outside 1..10. A copy stays until it is replaced or discarded.
 */
#include "screen/snapshots.hpp"

#include <array>
#include <optional>

#include "platform/cells.hpp"
#include "platform/console.hpp"

namespace screen {
namespace {

struct Snapshot {
    platform::CellGrid cells;
    platform::CursorState cursor;
};

// Built on the first call, so it is ready however early that call comes.
std::array<std::optional<Snapshot>, snapshot_slots>& slots() {
    static std::array<std::optional<Snapshot>, snapshot_slots> instance;
    return instance;
}

std::optional<Snapshot>* slot_at(int slot) {
    if (slot < 1 || slot > snapshot_slots) return nullptr;
    return &slots()[static_cast<std::size_t>(slot - 1)];
}

}  // namespace

void save_screen(int slot) {
    if (auto* s = slot_at(slot)) *s = Snapshot{platform::cells_view(), platform::cursor()};
}

void restore_screen(int slot) {
    auto* s = slot_at(slot);
    if (s == nullptr || !s->has_value()) return;
    platform::cells() = (*s)->cells;
    platform::cursor() = (*s)->cursor;
}

void discard_screen(int slot) {
    if (auto* s = slot_at(slot)) s->reset();
}

bool screen_saved(int slot) {
    auto* s = slot_at(slot);
    return s != nullptr && s->has_value();
}

void discard_all_screens() {
    for (auto& s : slots())
        s.reset();
}

}  // namespace screen
