/*
 * Decides which keys the key list shows and in what order. make_key_view collects the numbers of
 * the keys that pass the filter, in ring order, and then sorts them stably by a value computed for
 * each key, so ties stay in ring order. What it returns are key numbers from 1, not copies of
 * keys. The next_ functions step through the choices, and the label functions name them for
 * view_title. Trust and signatures come from keyring::details_of, ownership from on_secret_ring.
 */
#include "keys/key_view.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_set>

#include "codec/text.hpp"
#include "keys/own_key.hpp"
#include "screen/tag_list.hpp"

namespace keys {
namespace {

constexpr std::array<KeyOrder, 5> orders = {KeyOrder::ring, KeyOrder::name, KeyOrder::key_id,
                                            KeyOrder::created, KeyOrder::validity};
constexpr std::array<KeyFilter, 5> filters = {KeyFilter::all, KeyFilter::mine, KeyFilter::valid,
                                              KeyFilter::not_certified,
                                              KeyFilter::revoked_or_disabled};

// A value outside the cycle, like its last one, leads to the front: validity goes on to ring, ring
// to name.
template <class T, std::size_t N>
T next_in(const std::array<T, N>& cycle, T now) {
    const auto at = std::find(cycle.begin(), cycle.end(), now);
    return at == cycle.end() || at + 1 == cycle.end() ? cycle.front() : *(at + 1);
}

const keyring::TrustEntry* trust_of(const keyring::KeyRing& ring, int number) {
    return keyring::details_of(ring, number).trust;
}

// The name under which the trust table lists a signer: the user ID before
// its "<", without the blanks round it (its first 40 characters when that
// leaves nothing), as the parse keeps a signature's signer.
std::string_view signer_name_of(std::string_view user_id) {
    // Without a "<" find gives npos and the whole ID is taken. "Ann Lee <ann>" becomes "Ann Lee";
    // "<ann>" leaves nothing before the sign and comes back as "<ann>".
    std::string_view name = codec::trimmed_view(user_id.substr(0, user_id.find('<')));
    if (name.empty()) name = codec::trimmed_view(user_id.substr(0, 40));
    return name;
}

// The names of the user's own keys, as the trust table names their
// certifications.
std::unordered_set<std::string_view> own_signer_names(const keyring::KeyRing& ring, int count) {
    // The set holds views of the user IDs and not strings, so it may not outlive the ring or a
    // change to its key list.
    std::unordered_set<std::string_view> names;
    for (int i = 1; i <= count; ++i)
        if (on_secret_ring(ring, i))
            names.insert(signer_name_of(ring.key_list[static_cast<std::size_t>(i - 1)].user_id));
    return names;
}

bool certified_by(const keyring::KeyRing& ring, int number,
                  const std::unordered_set<std::string_view>& names) {
    // With no own key nothing counts as certified, so the not_certified filter then shows each
    // key.
    if (names.empty()) return false;
    for (const keyring::SignatureEntry* s : keyring::details_of(ring, number).signatures)
        if (names.contains(s->signer_name.view())) return true;
    return false;
}

// Lower ranks sort first: "complete" is 0, "untrusted" 4. A word outside the table gives 5, as the
// search then ends at ranks.end(), and so does a key without a trust entry.
int validity_rank(const keyring::KeyRing& ring, int number) {
    const keyring::TrustEntry* trust = trust_of(ring, number);
    if (trust == nullptr) return 5;
    constexpr std::array<std::string_view, 5> ranks = {"complete", "marginal", "unknown",
                                                       "undefined", "untrusted"};
    const auto at = std::find(ranks.begin(), ranks.end(), trust->validity.view());
    return static_cast<int>(at - ranks.begin());
}

std::string folded(std::string_view cells) {
    std::string out(cells);
    for (char& c : out)
        c = static_cast<char>(screen::folded_cell(static_cast<std::uint8_t>(c)));
    return out;
}

// Sorts the view by a key made for each of its keys; equal keys keep their
// order, which is the ring's.
template <class MakeKey>
void sort_by(std::vector<int>& view, MakeKey make_key) {
    using Key = decltype(make_key(1));
    // Each sort value is made once here and not at each comparison, which saves building the
    // folded strings again and again. decltype only takes the type of make_key(1) and does not
    // call it, so an empty ring is no special case.
    std::vector<std::pair<Key, int>> keyed;
    keyed.reserve(view.size());
    for (const int number : view)
        keyed.emplace_back(make_key(number), number);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < view.size(); ++i)
        view[i] = keyed[i].second;
}

}  // namespace

KeyOrder next_order(KeyOrder order) {
    return next_in(orders, order);
}

KeyFilter next_filter(KeyFilter filter) {
    return next_in(filters, filter);
}

std::string_view order_label(KeyOrder order) {
    switch (order) {
        case KeyOrder::name:
            return "by name";
        case KeyOrder::key_id:
            return "by key ID";
        case KeyOrder::created:
            return "by date";
        case KeyOrder::validity:
            return "by validity";
        default:
            return "";
    }
}

std::string_view filter_label(KeyFilter filter) {
    switch (filter) {
        case KeyFilter::mine:
            return "my keys";
        case KeyFilter::valid:
            return "valid";
        case KeyFilter::not_certified:
            return "not certified by me";
        case KeyFilter::revoked_or_disabled:
            return "revoked/disabled";
        default:
            return "";
    }
}

// Ring order and the filter `all` have empty labels, which decide the shape: name with mine gives
// " by name, my keys ", ring with valid gives " valid ", and ring with all gives an empty title
// without the blanks.
std::string view_title(KeyOrder order, KeyFilter filter) {
    const std::string_view o = order_label(order);
    const std::string_view f = filter_label(filter);
    if (o.empty() && f.empty()) return {};
    std::string title = " ";
    title += o;
    if (!o.empty() && !f.empty()) title += ", ";
    title += f;
    return title + " ";
}

// A number outside the key list fails every filter, `all` included.
bool passes(const keyring::KeyRing& ring, int number, KeyFilter filter) {
    if (number < 1 || number > static_cast<int>(ring.key_list.size())) return false;
    const keyring::KeyEntry& key = ring.key_list[static_cast<std::size_t>(number - 1)];
    switch (filter) {
        case KeyFilter::mine:
            return on_secret_ring(ring, number);
        case KeyFilter::valid: {
            const keyring::TrustEntry* trust = trust_of(ring, number);
            return trust != nullptr && trust->validity == "complete";
        }
        // Gathers the own names anew on each call, walking the whole ring. make_key_view tests
        // this filter itself with names gathered once, as calling passes() for n keys would walk
        // the ring n times; the two tests have to agree.
        case KeyFilter::not_certified:
            return !certified_by(ring, number,
                                 own_signer_names(ring, static_cast<int>(ring.key_list.size())));
        case KeyFilter::revoked_or_disabled:
            return key.revoked || key.disabled;
        default:
            return true;
    }
}

std::vector<int> make_key_view(const keyring::KeyRing& ring, const UserIdList& list, KeyOrder order,
                               KeyFilter filter) {
    // The smaller count, because a number indexes both list.entry and key_list. A negative
    // list.count gives an empty view: reserve gets 0 and the loop does not run.
    const int count = std::min(list.count, static_cast<int>(ring.key_list.size()));
    std::vector<int> view;
    view.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // The own keys' names are gathered once for the whole ring.
    const std::unordered_set<std::string_view> own_names =
        filter == KeyFilter::not_certified ? own_signer_names(ring, count)
                                           : std::unordered_set<std::string_view>{};
    for (int i = 1; i <= count; ++i) {
        const bool shown = filter == KeyFilter::not_certified ? !certified_by(ring, i, own_names)
                                                              : passes(ring, i, filter);
        if (shown) view.push_back(i);
    }
    auto key_of = [&](int number) -> const keyring::KeyEntry& {
        return ring.key_list[static_cast<std::size_t>(number - 1)];
    };
    switch (order) {
        case KeyOrder::name:
            sort_by(view, [&](int n) {
                return folded(list.entry[static_cast<std::size_t>(n - 1)].view());
            });
            break;
        case KeyOrder::key_id:
            sort_by(view, [&](int n) { return folded(key_of(n).key_id.view()); });
            break;
        case KeyOrder::created:
            // A key without a date goes last.
            sort_by(view, [&](int n) {
                // Zero stands for no date and would sort first; as INT32_MAX it sorts last, so
                // dates 500, 0, 20 come out as 20, 500, 0.
                const std::int32_t date = key_of(n).created;
                return date == 0 ? INT32_MAX : date;
            });
            break;
        case KeyOrder::validity:
            sort_by(view, [&](int n) { return validity_rank(ring, n); });
            break;
        // Ring order needs no sort, since the loop above went through the numbers upwards.
        default:
            break;
    }
    return view;
}

}  // namespace keys
