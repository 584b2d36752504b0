#pragma once

#include <minizip/ioapi.h>

// minizip's file callbacks for song archives.

// minizip's own stdio callbacks, but the archive is opened as every song file
// is (OpenRegularFile): a FIFO or a device under its name is refused at once.
zlib_filefunc64_def RegularFileFunctions();
// Callbacks over a ZipMemoryStream (zip_archive.h), handed to unzOpen2_64 as
// the "path".
zlib_filefunc64_def MemoryFunctions();
