// Lists of owned nodes (animations, frames, parts, scenes, elements, table nodes) and the reordering
// operations their editors share.
#pragma once

#include <memory>
#include <vector>

template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;

// Moves the item at from to position to, the others keeping their order. Needs two items or more and
// two different valid positions; false otherwise (nothing changes).
template <class T>
bool OwnedMove(OwnedList<T>& v, int from, int to)
{
    int n = static_cast<int>(v.size());
    if (n < 2 || from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
    std::unique_ptr<T> item = std::move(v[from]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, std::move(item));
    return true;
}

template <class T>
bool OwnedDelete(OwnedList<T>& v, int index)
{
    if (index < 0 || index >= static_cast<int>(v.size())) return false;
    v.erase(v.begin() + index);
    return true;
}

// Takes the n listed items out and puts them, in list order, where the item at dest stood (at the end
// when dest is the count). Result: the new index of the first moved item; -1 unless 1 <= n <= count,
// the list is given, its indices are valid and distinct, and 0 <= dest <= count.
template <class T>
int OwnedMoveMany(OwnedList<T>& v, int n, const int* list, int dest)
{
    int count = static_cast<int>(v.size());
    if (n < 1 || n > count || !list || dest < 0 || dest > count) return -1;
    std::vector<char> moved(count, 0);
    for (int i = 0; i < n; ++i) {
        if (list[i] < 0 || list[i] >= count || moved[list[i]]) return -1;
        moved[list[i]] = 1;
    }
    int pos = 0;
    for (int i = 0; i < dest; ++i) pos += moved[i] ? 0 : 1;
    OwnedList<T> taken, rest;
    for (int i = 0; i < n; ++i) taken.push_back(std::move(v[list[i]]));
    for (int i = 0; i < count; ++i) {
        if (!moved[i]) rest.push_back(std::move(v[i]));
    }
    rest.insert(rest.begin() + pos, std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    v = std::move(rest);
    return pos;
}

// Inserts copies (made by clone) of the listed items, in list order, before dest (at the end when dest
// is the count). Result: the index of the first copy; -1 on the conditions of OwnedMoveMany (the list
// may name an item twice).
template <class T, class Clone>
int OwnedCopyMany(OwnedList<T>& v, int n, const int* list, int dest, Clone clone)
{
    int count = static_cast<int>(v.size());
    if (n < 1 || n > count || !list || dest < 0 || dest > count) return -1;
    OwnedList<T> copies;
    for (int i = 0; i < n; ++i) {
        if (list[i] < 0 || list[i] >= count || !v[list[i]]) return -1;
        copies.push_back(clone(*v[list[i]]));
    }
    v.insert(v.begin() + dest, std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    return dest;
}

// Re-indexes a reference for moving item from to position to (as a cut, an animation is moved).
inline int ReindexForMove(int value, int from, int to)
{
    if (value == from) return to;
    if (from > to && value >= to && value < from) return value + 1;
    if (from < to && value > from && value <= to) return value - 1;
    return value;
}
