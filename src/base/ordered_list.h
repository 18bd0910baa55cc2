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
//
// Storage: a vector that grows (reserve it up front where a frame must not allocate), or,
// with an inline capacity, room for that many entries inside the list itself and no more
// (a neighbour list holds at most four). Nothing here allocates but the vector's growth;
// the sort is an insertion sort in place.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace nedor {

namespace detail {
template <class T> T* raw(T* p) { return p; }
template <class T> T* raw(const std::shared_ptr<T>& p) { return p.get(); }

// A vector's interface over room for N entries inside the object.
template <class T, std::size_t N> class fixed_slots {
public:
    std::size_t size() const { return size_; }
    bool full() const { return size_ == N; }
    T* data() { return items_; }
    const T* data() const { return items_; }
    T* begin() { return items_; }
    T* end() { return items_ + size_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    void push_back(T value) { items_[size_++] = std::move(value); }
    void erase(T* at) {
        for (T* p = at; p + 1 < end(); ++p) *p = std::move(p[1]);
        items_[--size_] = T{};
    }
    void clear() {
        for (std::size_t i = 0; i < size_; ++i) items_[i] = T{};
        size_ = 0;
    }
    void resize(std::size_t n) {  // shrinking only
        for (std::size_t i = n; i < size_; ++i) items_[i] = T{};
        size_ = n;
    }
    void reserve(std::size_t) {}

private:
    T items_[N] = {};
    std::size_t size_ = 0;
};

template <class T> bool room_for_one(const std::vector<T>&) { return true; }
template <class T, std::size_t N> bool room_for_one(const fixed_slots<T, N>& slots) { return !slots.full(); }
}  // namespace detail

template <class Handle, std::size_t InlineCapacity = 0> class ordered_list {
public:
    using object = std::remove_pointer_t<decltype(detail::raw(std::declval<Handle>()))>;

    // Appends at the end. A list with an inline capacity that is full takes nothing (its
    // users never fill it past what it holds).
    void append(Handle h) {
        if (!detail::room_for_one(slots_)) {
            assert(false && "inline capacity exceeded");
            return;
        }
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
    // that the first is the greater. Insertion sort: the game's lists are nearly sorted
    // when they are sorted, and it needs no storage.
    template <class Greater> void sort(Greater greater) {
        assert(open_walks_ == 0 && "no sort while the list is walked");
        for (std::size_t i = 1; i < slots_.size(); ++i) {
            if (!(greater(*detail::raw(slots_[i - 1]), *detail::raw(slots_[i])) > 0)) continue;
            Handle moving = std::move(slots_[i]);
            std::size_t j = i;
            while (j > 0 && greater(*detail::raw(slots_[j - 1]), *detail::raw(moving)) > 0) {
                slots_[j] = std::move(slots_[j - 1]);
                --j;
            }
            slots_[j] = std::move(moving);
        }
    }

    // Calls f(object&) for every entry in list order. The walk holds a copy of the current
    // handle, so a shared object stays alive while f runs even if f removes it.
    template <class F> void walk(F&& f) {
        ++open_walks_;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i]) continue;
            Handle current = slots_[i];
            f(*detail::raw(current));
        }
        if (--open_walks_ == 0 && count_ != slots_.size()) squeeze();
    }

    // Read-only walk; the list must not change while it runs.
    template <class F> void each(F&& f) const {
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

    using storage =
        std::conditional_t<InlineCapacity == 0, std::vector<Handle>, detail::fixed_slots<Handle, InlineCapacity>>;
    storage slots_;
    std::size_t count_ = 0;
    int open_walks_ = 0;
};

}  // namespace nedor
