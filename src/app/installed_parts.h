#pragma once

#include <memory>
#include <utility>
#include <vector>

// The parts installed over the main frame's playback side that made no
// window (the transport, the number entry, Flash songs, the setup command):
// owned here alone, in the order they were installed, and released last
// installed first. A part's timers, QObject receivers and workers are its
// members, so they die with it, and Qt drops the timers and queued calls of
// an object that is gone: nothing of a released part runs later. No handler
// the part registers owns it (they hold it by reference), so releasing it
// here is its end.
class InstalledParts {
public:
    InstalledParts() = default;
    ~InstalledParts() { ReleaseAll(); }
    InstalledParts(const InstalledParts&) = delete;
    InstalledParts& operator=(const InstalledParts&) = delete;

    // Takes `part` over; the reference holds until ReleaseAll.
    template <typename Part>
    Part& Add(std::unique_ptr<Part> part)
    {
        Part& added = *part;
        parts_.emplace_back(part.release(), [](void* held) { delete static_cast<Part*>(held); });
        return added;
    }

    // Destroys every part, the last added first.
    void ReleaseAll()
    {
        while (!parts_.empty()) {
            // Out of the list before it goes, so its destructor sees the rest.
            auto last = std::move(parts_.back());
            parts_.pop_back();
        }
    }

    bool empty() const { return parts_.empty(); }

private:
    std::vector<std::unique_ptr<void, void (*)(void*)>> parts_;
};
