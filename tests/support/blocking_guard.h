#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

// Helpers for showing that a reader never waits on what lies under a file's
// name, without ever letting a reader that does hang the test run.

// Makes a FIFO named `name` in `folder`, with no writer, and returns its path.
std::filesystem::path MakeFifo(const std::filesystem::path& folder, std::string_view name);

// Runs `call` on another thread; true when it returned within `limit`. A call
// still waiting after that is released by a writer that opens and closes the
// FIFO `fifo` until the call returns, so a failing test ends instead of
// hanging; the result is then false.
bool FinishesWithin(const std::function<void()>& call, const std::filesystem::path& fifo,
                    std::chrono::milliseconds limit = std::chrono::seconds(5));
