#pragma once

#include <chrono>
#include <filesystem>
#include <string>

// Media for engine tests and benchmarks, made at run time from GStreamer's
// test sources.

// Runs `description` (a launch line ending in an element named "out" with a
// "location" property, e.g. "... ! filesink name=out") into `path` until the
// end of the stream. False on an error or after `timeout`.
bool WriteMediaFile(const std::string& description, const std::filesystem::path& path,
                    std::chrono::seconds timeout = std::chrono::seconds(60));

// Number of 1024-sample buffers for `seconds` of audio at 48 kHz.
int BuffersFor(double seconds);

// Launch line, for WriteMediaFile, of an MP3 of a 440 Hz stereo tone at 48 kHz
// lasting `seconds`.
std::string ToneMp3Description(double seconds);
