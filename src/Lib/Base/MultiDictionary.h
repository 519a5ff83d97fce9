#pragma once

#include <memory>
#include <unordered_map>

#include "platform/engine/Exceptions.h"

// A dictionary of dictionaries: keyed by T, then by M, holding N. Add creates an inner dictionary and
// Remove drops one that becomes empty, so an inner dictionary exists exactly while it holds an entry (as
// long as only Add and Remove change the contents). The base operations stay available; an outer entry
// they store without an inner dictionary counts as missing, except for TryGetDic. Not synchronised.
template <class T, class M, class N>
class MultiDictionary : public std::unordered_map<T, std::unique_ptr<std::unordered_map<M, N>>> {
public:
    using Inner = std::unordered_map<M, N>;

    MultiDictionary() = default;

    // The outer lookup: true with k pointing at the inner dictionary of t (null for an entry without one).
    bool TryGetDic(const T& t, Inner*& k) const {
        const auto found = this->find(t);
        if (found == this->end()) {
            k = nullptr;
            return false;
        }
        k = found->second.get();
        return true;
    }

    // n receives N's default first; false when t or m is missing.
    bool TryGetValue(const T& t, const M& m, N& n) const {
        n = N();
        const Inner* inner = InnerOf(t);
        if (inner == nullptr) return false;
        const auto found = inner->find(m);
        if (found == inner->end()) return false;
        n = found->second;
        return true;
    }

    // Throws engine::DuplicateKeyException, changing nothing, when t already maps m.
    void Add(const T& t, const M& m, const N& n) {
        Inner* inner = InnerOf(t);
        if (inner != nullptr) {
            if (inner->contains(m))
                throw engine::DuplicateKeyException("An item with the same key has already been added.");
            inner->emplace(m, n);
            return;
        }
        auto created = std::make_unique<Inner>();
        created->emplace(m, n);
        (*this)[t] = std::move(created);
    }

    // Removes m from t's inner dictionary and drops t once that is empty; false when there was nothing.
    bool Remove(const T& t, const M& m) {
        const auto found = this->find(t);
        if (found == this->end() || found->second == nullptr) return false;
        if (found->second->erase(m) == 0) return false;
        if (found->second->empty()) this->erase(found);
        return true;
    }

    bool ContainSubKey(const T& t, const M& m) const {
        const Inner* inner = InnerOf(t);
        return inner != nullptr && inner->contains(m);
    }

    // t maps m, and holds n under any of its keys.
    bool ContainValue(const T& t, const M& m, const N& n) const {
        const Inner* inner = InnerOf(t);
        if (inner == nullptr || !inner->contains(m)) return false;
        for (const auto& [key, value] : *inner) {
            if (value == n) return true;
        }
        return false;
    }

private:
    const Inner* InnerOf(const T& t) const {
        const auto found = this->find(t);
        return found == this->end() ? nullptr : found->second.get();
    }
    Inner* InnerOf(const T& t) {
        const auto found = this->find(t);
        return found == this->end() ? nullptr : found->second.get();
    }
};
