// ordered_list: the list behind tile_list, vanish_list, popup_list, neighbour lists and the
// group of a clear. Identity removal, the entry before another, the stable sort with a
// 1-or-0 "greater" comparison, and the walk rules the frame relies on (the current entry
// may go, entries removed ahead are skipped, appended ones are reached).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <pcg_random.hpp>

#include "base/ordered_list.h"

namespace nedor {
namespace {

struct item {
    int id = 0;
    int row = 0;
    int column = 0;
};

using raw_list = ordered_list<item*>;
using shared_list = ordered_list<std::shared_ptr<item>>;

template <class List> std::vector<int> ids(List& list) {
    std::vector<int> out;
    list.each([&](const item& it) { out.push_back(it.id); });
    return out;
}

// Ids in the order a walk hands them out, with `act` run on each.
template <class List, class Act> std::vector<int> walked(List& list, Act act) {
    std::vector<int> out;
    list.walk([&](item& it) {
        out.push_back(it.id);
        act(it);
    });
    return out;
}

class OrderedList : public testing::Test {
protected:
    OrderedList() {
        for (int i = 0; i < 6; ++i) items[i].id = i;
    }
    void fill(int n) {
        for (int i = 0; i < n; ++i) list.append(&items[i]);
    }
    item items[6];
    raw_list list;
};

TEST_F(OrderedList, StartsEmpty) {
    EXPECT_EQ(list.count(), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.before(&items[0]), nullptr);
    EXPECT_TRUE(walked(list, [](item&) {}).empty());
}

TEST_F(OrderedList, AppendKeepsOrderAndCounts) {
    fill(4);
    EXPECT_EQ(list.count(), 4u);
    EXPECT_FALSE(list.empty());
    EXPECT_EQ(ids(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.first(), &items[0]);
    EXPECT_TRUE(list.contains(&items[3]));
    EXPECT_FALSE(list.contains(&items[5]));
}

TEST_F(OrderedList, RemoveTakesOutTheFirstEntryHoldingTheObject) {
    fill(3);
    list.append(&items[1]);  // the same object a second time, at the end
    list.remove(&items[1]);
    EXPECT_EQ(ids(list), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(list.count(), 3u);
    EXPECT_TRUE(list.contains(&items[1]));

    // Identity, not equal contents: a copy of an entry's object is a different object.
    item lookalike = items[0];
    list.remove(&lookalike);
    EXPECT_EQ(ids(list), (std::vector<int>{0, 2, 1}));

    list.remove(&items[5]);  // absent: nothing happens
    list.remove(nullptr);
    EXPECT_EQ(ids(list), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(list.count(), 3u);
}

TEST_F(OrderedList, ClearEmptiesAndTheListStaysUsable) {
    fill(4);
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.first(), nullptr);
    list.append(&items[5]);
    EXPECT_EQ(ids(list), (std::vector<int>{5}));
}

TEST_F(OrderedList, BeforeTellsFirstAndGivesThePreviousObject) {
    fill(4);
    EXPECT_EQ(list.first(), &items[0]);
    EXPECT_EQ(list.before(&items[0]), nullptr);  // first entry
    EXPECT_EQ(list.before(&items[1]), &items[0]);
    EXPECT_EQ(list.before(&items[3]), &items[2]);
    EXPECT_EQ(list.before(&items[5]), nullptr);  // not in the list

    list.remove(&items[2]);
    EXPECT_EQ(list.before(&items[3]), &items[1]);
    list.remove(&items[0]);
    EXPECT_EQ(list.first(), &items[1]);
    EXPECT_EQ(list.before(&items[1]), nullptr);
}

// "Greater" comparisons in the game's style: 1 when the first argument is the greater.
int greater_row(const item& a, const item& b) { return a.row > b.row ? 1 : 0; }
int greater_column(const item& a, const item& b) { return a.column > b.column ? 1 : 0; }

TEST_F(OrderedList, SortIsAscendingAndStable) {
    const int rows[] = {2, 0, 2, 1, 0, 2};
    for (int i = 0; i < 6; ++i) items[i].row = rows[i];
    fill(6);
    list.sort(greater_row);
    // Equal rows keep the order they were appended in.
    EXPECT_EQ(ids(list), (std::vector<int>{1, 4, 3, 0, 2, 5}));
    EXPECT_EQ(list.count(), 6u);

    list.sort(greater_row);  // sorting a sorted list changes nothing
    EXPECT_EQ(ids(list), (std::vector<int>{1, 4, 3, 0, 2, 5}));
}

TEST_F(OrderedList, SortByRowThenByColumnGivesColumnThenRowOrder) {
    // (column, row) per item, appended in a jumbled order.
    const int cells[6][2] = {{3, 1}, {1, 2}, {3, 0}, {1, 0}, {2, 5}, {1, 1}};
    for (int i = 0; i < 6; ++i) {
        items[i].column = cells[i][0];
        items[i].row = cells[i][1];
    }
    fill(6);
    list.sort(greater_row);
    list.sort(greater_column);
    std::vector<std::pair<int, int>> order;
    list.each([&](const item& it) { order.emplace_back(it.column, it.row); });
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {2, 5}, {3, 0}, {3, 1}}));
}

TEST_F(OrderedList, SortWithAComparisonThatNeverSaysGreaterKeepsTheOrder) {
    fill(5);
    list.sort([](const item&, const item&) { return 0; });
    EXPECT_EQ(ids(list), (std::vector<int>{0, 1, 2, 3, 4}));
}

// The walk rules, as a table: what the callback does when it meets a given entry, and
// what the walk must have handed out and left behind.
struct walk_case {
    const char* name;
    int at;      // the id at which the callback acts
    int remove;  // id to remove there, or -1
    int append;  // id to append there, or -1
    std::vector<int> visited;
    std::vector<int> left;
};

class WalkRules : public OrderedList, public testing::WithParamInterface<walk_case> {};

TEST_P(WalkRules, VisitsAndLeaves) {
    const walk_case& c = GetParam();
    fill(5);
    bool acted = false;  // act once, even if the entry comes round again
    const std::vector<int> visited = walked(list, [&](item& it) {
        if (it.id != c.at || acted) return;
        acted = true;
        if (c.remove >= 0) list.remove(&items[c.remove]);
        if (c.append >= 0) list.append(&items[c.append]);
    });
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(ids(list), c.left);
    EXPECT_EQ(list.count(), c.left.size());
    // After the walk the list behaves like one that was never walked.
    EXPECT_EQ(list.first(), c.left.empty() ? nullptr : &items[c.left.front()]);
    for (std::size_t i = 1; i < c.left.size(); ++i) EXPECT_EQ(list.before(&items[c.left[i]]), &items[c.left[i - 1]]);
}

INSTANTIATE_TEST_SUITE_P(
    OrderedList, WalkRules,
    testing::Values(walk_case{"remove_current", 2, 2, -1, {0, 1, 2, 3, 4}, {0, 1, 3, 4}},
                    walk_case{"remove_current_first", 0, 0, -1, {0, 1, 2, 3, 4}, {1, 2, 3, 4}},
                    walk_case{"remove_current_last", 4, 4, -1, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
                    walk_case{"remove_ahead_is_skipped", 1, 3, -1, {0, 1, 2, 4}, {0, 1, 2, 4}},
                    walk_case{"remove_next_is_skipped", 1, 2, -1, {0, 1, 3, 4}, {0, 1, 3, 4}},
                    walk_case{"remove_behind", 3, 0, -1, {0, 1, 2, 3, 4}, {1, 2, 3, 4}},
                    walk_case{"append_is_visited", 1, -1, 5, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
                    walk_case{"append_on_the_last_is_visited", 4, -1, 5, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
                    walk_case{"remove_current_and_append_it_again", 1, 1, 1, {0, 1, 2, 3, 4, 1}, {0, 2, 3, 4, 1}}),
    [](const testing::TestParamInfo<walk_case>& info) { return std::string(info.param.name); });

TEST_F(OrderedList, EveryEntryMayRemoveItselfDuringAWalk) {
    // The vanishing pass: each tile may take itself out of the list it is walked in.
    fill(6);
    std::vector<std::size_t> counts;
    const std::vector<int> visited = walked(list, [&](item& it) {
        if (it.id % 2 == 0 || it.id == 5) list.remove(&it);
        counts.push_back(list.count());
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(counts, (std::vector<std::size_t>{5, 5, 4, 4, 3, 2}));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3}));
}

TEST_F(OrderedList, ClearDuringAWalkEndsIt) {
    fill(5);
    const std::vector<int> visited = walked(list, [&](item& it) {
        if (it.id == 1) list.clear();
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1}));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.first(), nullptr);
}

TEST_F(OrderedList, NestedWalksSeeEachOthersRemovals) {
    // An inner walk of the same list (a group collection inside a walk of the board)
    // removes entries; the outer walk skips those it has not reached yet.
    fill(6);
    std::vector<int> inner_visits;
    const std::vector<int> outer = walked(list, [&](item& it) {
        if (it.id != 1) return;
        inner_visits = walked(list, [&](item& inner) {
            if (inner.id == 0 || inner.id == 3 || inner.id == 4) list.remove(&inner);
            if (inner.id == 2) list.remove(&items[5]);
        });
    });
    EXPECT_EQ(inner_visits, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(outer, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.before(&items[2]), &items[1]);
}

TEST_F(OrderedList, AWalkAfterAWalkWithRemovalsIsClean) {
    fill(5);
    walked(list, [&](item& it) {
        if (it.id == 1 || it.id == 3) list.remove(&it);
    });
    EXPECT_EQ(walked(list, [](item&) {}), (std::vector<int>{0, 2, 4}));
    list.sort([](const item& a, const item& b) { return a.id < b.id ? 1 : 0; });  // descending
    EXPECT_EQ(ids(list), (std::vector<int>{4, 2, 0}));
}

TEST(OrderedListShared, AnEntryRemovedDuringItsCallbackLivesUntilTheCallbackReturns) {
    shared_list list;
    std::weak_ptr<item> watched;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_shared<item>();
        p->id = i;
        if (i == 1) watched = p;
        list.append(std::move(p));
    }
    bool alive_after_removal = false;
    int id_after_removal = -1;
    list.walk([&](item& it) {
        if (it.id != 1) return;
        list.remove(&it);  // the list held the only owning reference
        alive_after_removal = !watched.expired();
        id_after_removal = it.id;
    });
    EXPECT_TRUE(alive_after_removal);
    EXPECT_EQ(id_after_removal, 1);
    EXPECT_TRUE(watched.expired());  // gone once the walk let go of it
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.first()->id, 0);
}

TEST(OrderedListShared, HandleOfGivesAnOwningHandleForMovingBetweenLists) {
    shared_list board, vanishing;
    auto p = std::make_shared<item>();
    std::weak_ptr<item> watched = p;
    board.append(std::move(p));
    vanishing.append(board.handle_of(board.first()));
    board.remove(vanishing.first());
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(board.count(), 0u);
    EXPECT_EQ(vanishing.count(), 1u);
    EXPECT_EQ(board.handle_of(vanishing.first()), nullptr);
    vanishing.clear();
    EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace nedor

namespace nedor {
namespace {

// The sort is an insertion sort in place; it must order exactly as a library stable sort
// with the same comparison does, on lists shuffled a little (as the game's are) or a lot.
TEST(OrderedListSort, OrdersAsTheLibrarysStableSortDoes) {
    pcg32 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int n = static_cast<int>(rng(130));
        std::vector<item> items(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) items[i] = {i, static_cast<int>(rng(14)), static_cast<int>(rng(10))};
        ordered_list<item*> list;
        std::vector<item*> expected;
        for (item& it : items) {
            list.append(&it);
            expected.push_back(&it);
        }
        auto by_row = [](const item& a, const item& b) { return a.row > b.row ? 1 : 0; };
        list.sort(by_row);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const item* a, const item* b) { return a->row < b->row; });
        std::vector<item*> got;
        list.each([&](item& it) { got.push_back(&it); });
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

// A list with room inside itself (a tile's neighbours) works as any other and holds
// what it was made for.
TEST(OrderedListInline, HoldsItsCapacityAndKeepsTheWalkRules) {
    item items[4];
    for (int i = 0; i < 4; ++i) items[i].id = i;
    ordered_list<item*, 4> list;
    for (item& it : items) list.append(&it);
    EXPECT_EQ(list.count(), 4u);
    list.remove(&items[1]);
    EXPECT_EQ(ids(list), (std::vector<int>{0, 2, 3}));
    std::vector<int> seen;
    list.walk([&](item& it) {
        seen.push_back(it.id);
        if (it.id == 0) list.remove(&items[2]);  // ahead of the walk: skipped
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 3}));
    EXPECT_EQ(ids(list), (std::vector<int>{0, 3}));
    list.append(&items[1]);
    EXPECT_EQ(list.before(&items[1]), &items[3]);
    list.clear();
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace nedor
