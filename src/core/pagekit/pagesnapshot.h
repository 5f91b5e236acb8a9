#pragma once
// A page's baseline: private copies of the parts of the image the page edits, taken when it opens
// and after each save, compared when it closes. Parts compare field by field, so padding never
// counts as a change.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

class CPageSnapshot {
public:
    // One record or block of the image; it must stay where it is while the page lives.
    template <class T> void Add(const T& live) { m_parts.push_back(std::make_unique<Part<T>>(live)); }
    template <class T, size_t N> void Add(const T (&live)[N])
    {
        m_parts.push_back(std::make_unique<ArrayPart<T>>(live, N));
    }
    // Only the first count elements of an array.
    template <class T> void AddSpan(const T* live, size_t count)
    {
        m_parts.push_back(std::make_unique<ArrayPart<T>>(live, count));
    }

    bool IsEmpty() const { return m_parts.empty(); }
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

private:
    struct PartBase {
        virtual ~PartBase() = default;
        virtual void Take() = 0;
        virtual bool Differs() const = 0;
    };
    template <class T> struct Part final : PartBase {
        explicit Part(const T& live) : live(live), copy(live) {}
        void Take() override { copy = live; }
        bool Differs() const override { return !(copy == live); }
        const T& live;
        T copy;
    };
    template <class T> struct ArrayPart final : PartBase {
        ArrayPart(const T* live, size_t count) : live(live), copy(live, live + count) {}
        void Take() override { std::copy(live, live + copy.size(), copy.begin()); }
        bool Differs() const override { return !std::equal(copy.begin(), copy.end(), live); }
        const T* live;
        std::vector<T> copy;
    };

    std::vector<std::unique_ptr<PartBase>> m_parts;
};
