/*
 * Returns the stored value when present, even empty, else the default.
 */
#include "songs/zip_password.h"

std::string ReadZipPassword(std::optional<std::string_view> stored)
{
    return std::string(stored.value_or(kZipPasswordDefault));
}
