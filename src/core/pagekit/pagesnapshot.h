#pragma once
// The parts of the image a page shows, declared once. Each part keeps two private copies: the
// baseline (taken when the page opens and after each save, compared when it closes) and the last
// synced copy (taken after every load and write-back of the page). A part that differs from its
// synced copy was changed by some other writer (another page, a reference repair), so the page
// reloads it when it is activated. Parts compare field by field, so padding never counts.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class CPageSnapshot {
public:
    // One record or block of the image; it must stay where it is while the page lives.
    template <class T> void Add(const T& live) { m_parts.push_back(std::make_unique<Part<T>>(live)); }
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

    bool IsEmpty() const { return m_parts.empty(); }
    // True when a declared part lies, wholly or in part, in the bytes from begin.
    bool Shows(const void* begin, size_t bytes) const
    {
        const auto* from = static_cast<const char*>(begin);
        return std::any_of(m_parts.begin(), m_parts.end(), [from, bytes](const auto& p) {
            const auto [at, size] = p->Bytes();
            return at < from + bytes && from < at + size;
        });
    }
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

private:
    struct PartBase {
        virtual ~PartBase() = default;
        virtual void Take() = 0;
        virtual bool Differs() const = 0;
        virtual void TakeSynced() = 0;
        virtual bool ChangedSinceSync() const = 0;
        virtual std::pair<const char*, size_t> Bytes() const = 0;
    };
    template <class T> struct Part final : PartBase {
        explicit Part(const T& live) : live(live), copy(live), synced(live) {}
        void Take() override { copy = live; }
        bool Differs() const override { return !(copy == live); }
        void TakeSynced() override { synced = live; }
        bool ChangedSinceSync() const override { return !(synced == live); }
        std::pair<const char*, size_t> Bytes() const override
        {
            return {reinterpret_cast<const char*>(&live), sizeof(T)};
        }
        const T& live;
        T copy;
        T synced;
    };
    template <class T, class Same> struct PartWith final : PartBase {
        PartWith(const T& live, Same same) : live(live), copy(live), synced(live), same(std::move(same)) {}
        void Take() override { copy = live; }
        bool Differs() const override { return !same(copy, live); }
        void TakeSynced() override { synced = live; }
        bool ChangedSinceSync() const override { return !same(synced, live); }
        std::pair<const char*, size_t> Bytes() const override
        {
            return {reinterpret_cast<const char*>(&live), sizeof(T)};
        }
        const T& live;
        T copy;
        T synced;
        Same same;
    };
    template <class T> struct ArrayPart final : PartBase {
        ArrayPart(const T* live, size_t count) : live(live), copy(live, live + count), synced(copy) {}
        void Take() override { std::copy(live, live + copy.size(), copy.begin()); }
        bool Differs() const override { return !std::equal(copy.begin(), copy.end(), live); }
        void TakeSynced() override { std::copy(live, live + synced.size(), synced.begin()); }
        bool ChangedSinceSync() const override { return !std::equal(synced.begin(), synced.end(), live); }
        std::pair<const char*, size_t> Bytes() const override
        {
            return {reinterpret_cast<const char*>(live), sizeof(T) * copy.size()};
        }
        const T* live;
        std::vector<T> copy;
        std::vector<T> synced;
    };

    std::vector<std::unique_ptr<PartBase>> m_parts;
};
