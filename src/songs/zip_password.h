#pragma once

#include <optional>
#include <string>
#include <string_view>

// The password that song archives are opened with is a setting of section
// "Setup", not a built-in: the key and the value it has when nothing is stored.
inline constexpr char kZipPasswordSection[] = "Setup";
inline constexpr char kZipPasswordKey[] = "ZipPassword";
inline constexpr char kZipPasswordDefault[] = "qevi";

// The 8-bit password from the stored value of "ZipPassword" (nothing when the
// key is absent gives the default). An empty result opens archives without
// a password.
std::string ReadZipPassword(std::optional<std::string_view> stored);
