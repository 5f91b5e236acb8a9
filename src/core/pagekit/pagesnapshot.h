#pragma once
// The parts of the image a page shows, declared once. Each part keeps two private copies: the
// baseline (taken when the page opens and after each save, compared when it closes) and the last
// synced copy (taken after every load and write-back of the page). A part that differs from its
// synced copy was changed by some other writer (another page, a reference repair), so the page
// reloads it when it syncs. A third copy holds the part as the user found it when the visit began
// (the page opened or was activated), for Cancel to put back. A watched part (a table a list is filled from)
// only syncs: it is some other page's to save, so it has no baseline. Parts compare field by field, so
// padding never counts.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CPageSnapshot {
public:
    // One record or block of the image; it must stay where it is while the page lives.
    template <class T> void Add(const T& live) { Add(live, std::equal_to<>()); }
    template <class T, size_t N> void Add(const T (&live)[N])
    {
        m_parts.push_back(std::make_unique<ArrayPart<T>>(live, N));
    }
    // A part whose change the page judges by its own rule (some fields never count).
    template <class T, class Same> void Add(const T& live, Same same)
    {
        m_parts.push_back(std::make_unique<PartWith<T, Same>>(live, std::move(same)));
    }
    // Only the first count elements of an array.
    template <class T> void AddSpan(const T* live, size_t count)
    {
        m_parts.push_back(std::make_unique<ArrayPart<T>>(live, count));
    }

    // A table the page only shows (the entries of a list): it reloads when that table changes,
    // and never counts as the page's change when it closes.
    template <class T, size_t N> void Watch(const T (&live)[N])
    {
        m_parts.push_back(std::make_unique<ArrayPart<T>>(live, N, true));
    }

    bool IsEmpty() const { return m_parts.empty(); }
    size_t Count() const { return m_parts.size(); }
    // For checks over every page: where a part lies, and the part overwritten with the object of
    // the same type at source (what another writer would do).
    const void* Address(size_t part) const { return m_parts[part]->Address(); }
    void Overwrite(size_t part, const void* source) const { m_parts[part]->Overwrite(source); }
    bool Holds(size_t part, const void* source) const { return m_parts[part]->Holds(source); }
    bool Watched(size_t part) const { return m_parts[part]->Watched(); }
    // True when a declared part lies, wholly or in part, in the bytes from begin.
    bool Shows(const void* begin, size_t bytes) const { return lies(begin, bytes, true); }
    // The same for the page's own parts, the tables it only watches left out.
    bool Owns(const void* begin, size_t bytes) const { return lies(begin, bytes, false); }
    // Copies every part of the image into the baseline again.
    void Take()
    {
        for (auto& part : m_parts)
            part->Take();
    }
    // True when any part of the image differs from its baseline.
    bool Differs() const
    {
        return std::any_of(m_parts.begin(), m_parts.end(), [](const auto& p) { return p->Differs(); });
    }
    // The image as the page now shows it, after a load or a write-back.
    void TakeSynced()
    {
        for (auto& part : m_parts)
            part->TakeSynced();
    }
    // True when another writer changed a part since the page last loaded or wrote back.
    bool ChangedSinceSync() const
    {
        return std::any_of(m_parts.begin(), m_parts.end(),
                           [](const auto& p) { return p->ChangedSinceSync(); });
    }
    // The image as the user finds it when a visit of the page begins.
    void TakeVisit()
    {
        for (auto& part : m_parts)
            part->TakeVisit();
    }
    // The page's own parts back as the visit found them; watched tables are other pages' to keep.
    void RestoreVisit()
    {
        for (auto& part : m_parts)
            part->RestoreVisit();
    }

private:
    bool lies(const void* begin, size_t bytes, bool watched) const
    {
        const auto* from = static_cast<const char*>(begin);
        return std::any_of(m_parts.begin(), m_parts.end(), [from, bytes, watched](const auto& p) {
            const auto [at, size] = p->Bytes();
            return (watched || !p->Watched()) && at < from + bytes && from < at + size;
        });
    }

    struct PartBase {
        virtual ~PartBase() = default;
        virtual void Take() = 0;
        virtual bool Differs() const = 0;
        virtual void TakeSynced() = 0;
        virtual bool ChangedSinceSync() const = 0;
        virtual void TakeVisit() = 0;
        virtual void RestoreVisit() = 0;
        virtual bool Watched() const { return false; }
        virtual const void* Address() const = 0;
        virtual void Overwrite(const void* source) = 0;
        virtual bool Holds(const void* source) const = 0;
        virtual std::pair<const char*, size_t> Bytes() const = 0;
    };
    template <class T, class Same> struct PartWith final : PartBase {
        PartWith(const T& live, Same same)
            : live(live), copy(live), synced(live), visit(live), same(std::move(same))
        {
        }
        void Take() override { copy = live; }
        bool Differs() const override { return !same(copy, live); }
        void TakeSynced() override { synced = live; }
        bool ChangedSinceSync() const override { return !same(synced, live); }
        void TakeVisit() override { visit = live; }
        void RestoreVisit() override { const_cast<T&>(live) = visit; }
        const void* Address() const override { return &live; }
        void Overwrite(const void* source) override { const_cast<T&>(live) = *static_cast<const T*>(source); }
        bool Holds(const void* source) const override { return same(*static_cast<const T*>(source), live); }
        std::pair<const char*, size_t> Bytes() const override
        {
            return {reinterpret_cast<const char*>(&live), sizeof(T)};
        }
        const T& live;
        T copy;
        T synced;
        T visit;
        Same same;
    };
    template <class T> struct ArrayPart final : PartBase {
        ArrayPart(const T* live, size_t count, bool watched = false)
            : live(live), count(count), watched(watched), synced(live, live + count)
        {
            if (!watched)
                copy = visit = synced;
        }
        void Take() override
        {
            if (!watched)
                std::copy(live, live + count, copy.begin());
        }
        bool Differs() const override { return !watched && !std::equal(copy.begin(), copy.end(), live); }
        void TakeSynced() override { std::copy(live, live + count, synced.begin()); }
        bool ChangedSinceSync() const override { return !std::equal(synced.begin(), synced.end(), live); }
        void TakeVisit() override
        {
            if (!watched)
                std::copy(live, live + count, visit.begin());
        }
        void RestoreVisit() override
        {
            if (!watched)
                std::copy(visit.begin(), visit.end(), const_cast<T*>(live));
        }
        bool Watched() const override { return watched; }
        const void* Address() const override { return live; }
        void Overwrite(const void* source) override
        {
            const T* from = static_cast<const T*>(source);
            std::copy(from, from + count, const_cast<T*>(live));
        }
        bool Holds(const void* source) const override
        {
            return std::equal(live, live + count, static_cast<const T*>(source));
        }
        std::pair<const char*, size_t> Bytes() const override
        {
            return {reinterpret_cast<const char*>(live), sizeof(T) * count};
        }
        const T* live;
        size_t count;
        bool watched;
        std::vector<T> copy;
        std::vector<T> synced;
        std::vector<T> visit;
    };

    std::vector<std::unique_ptr<PartBase>> m_parts;
};
