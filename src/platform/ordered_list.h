// ordered_list: the one list type of the game (tiles on the board, vanishing tiles,
// pop-ups, a tile's neighbours, the group of a clear).
//
// Entries are handles (a raw pointer or a shared_ptr); identity is the object pointed at.
// A walk survives changes made while it runs:
//   - the entry just handed out may be removed;
//   - an entry removed before the walk reaches it is skipped;
//   - entries appended during the walk are reached in their turn.
// While a walk is open, a removal leaves an empty slot behind; the slots are squeezed out
// when the last walk closes. Sorting is not allowed during a walk.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace nedor {

namespace detail {
template <class T> T* raw(T* p) { return p; }
template <class T> T* raw(const std::shared_ptr<T>& p) { return p.get(); }
}  // namespace detail

template <class Handle>
class ordered_list {
public:
    using object = std::remove_pointer_t<decltype(detail::raw(std::declval<Handle>()))>;

    void append(Handle h) {
        slots_.push_back(std::move(h));
        ++count_;
    }

    // Removes the first entry holding obj; nothing happens when there is none.
    void remove(const object* obj) {
        for (auto& slot : slots_) {
            if (slot && detail::raw(slot) == obj) {
                if (open_walks_ > 0) {
                    slot = Handle{};
                } else {
                    slots_.erase(slots_.begin() + (&slot - slots_.data()));
                }
                --count_;
                return;
            }
        }
    }

    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }

    bool contains(const object* obj) const {
        for (const auto& slot : slots_)
            if (slot && detail::raw(slot) == obj) return true;
        return false;
    }

    void clear() {
        if (open_walks_ > 0) {
            for (auto& slot : slots_) slot = Handle{};
        } else {
            slots_.clear();
        }
        count_ = 0;
    }

    // The object of the entry just before obj's entry, or nullptr when obj is first
    // (or not in the list).
    object* before(const object* obj) const {
        object* previous = nullptr;
        for (const auto& slot : slots_) {
            if (!slot) continue;
            if (detail::raw(slot) == obj) return previous;
            previous = detail::raw(slot);
        }
        return nullptr;
    }

    object* first() const {
        for (const auto& slot : slots_)
            if (slot) return detail::raw(slot);
        return nullptr;
    }

    // Stable sort, ascending: an entry goes after another only when greater(a, b) says
    // that the first is the greater.
    template <class Greater>
    void sort(Greater greater) {
        assert(open_walks_ == 0 && "no sort while the list is walked");
        std::stable_sort(slots_.begin(), slots_.end(), [&](const Handle& a, const Handle& b) {
            return greater(*detail::raw(b), *detail::raw(a)) > 0;
        });
    }

    // Calls f(object&) for every entry in list order. The walk holds a copy of the current
    // handle, so a shared object stays alive while f runs even if f removes it.
    template <class F>
    void walk(F&& f) {
        ++open_walks_;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i]) continue;
            Handle current = slots_[i];
            f(*detail::raw(current));
        }
        if (--open_walks_ == 0 && count_ != slots_.size()) squeeze();
    }

    // Read-only walk; the list must not change while it runs.
    template <class F>
    void each(F&& f) const {
        for (const auto& slot : slots_)
            if (slot) f(*detail::raw(slot));
    }

    // The handle of obj's entry (for moving a shared object to another list).
    Handle handle_of(const object* obj) const {
        for (const auto& slot : slots_)
            if (slot && detail::raw(slot) == obj) return slot;
        return Handle{};
    }

    void reserve(std::size_t n) { slots_.reserve(n); }

private:
    void squeeze() {
        std::size_t kept = 0;
        for (auto& slot : slots_)
            if (slot) slots_[kept++] = std::move(slot);
        slots_.resize(kept);
    }

    std::vector<Handle> slots_;
    std::size_t count_ = 0;
    int open_walks_ = 0;
};

}  // namespace nedor
