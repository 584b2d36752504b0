#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The Flash movie player (media kind 5), as the playback controller reaches
// it. The Flash player fills these (FlashSong); while `play` is empty a Flash
// song cannot play and the controller says so on the screen and moves on.
struct FlashHooks {
    // Opens and plays the movie in the video window; false when it cannot.
    std::function<bool(const QString& path)> play;
    // Stops the movie and closes its view.
    std::function<void()> stop;
    // Halts the movie on its frame / continues it; false without a movie.
    std::function<bool()> pause;
    std::function<bool()> resume;
    // Position and length of the movie in ms.
    std::function<long()> position;
    std::function<long()> duration;
    // Volume in hundredths of a decibel (-10000..0).
    std::function<void(long level)> setVolume;
    // The movie now open: its WM_FLASH_MOVIE_END carries this (0: none).
    std::function<std::uint64_t()> generation;
    // Whether the movie ended because its runtime could not play it.
    std::function<bool()> failed;
};
