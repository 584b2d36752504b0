#include "engines/cdg_player.h"

#include "platform/regular_file.h"

#include <new>
#include <utility>

namespace {

constexpr std::uint64_t kPacketsPerCentisecond = 3;  // 300 packets a second

}  // namespace

CDGPlayer::CDGPlayer(bool useVideoMP3G)
    : device_(useVideoMP3G), outputPixels_(kCDGPixelCount, 0)
{
}

CdgStream ReadCdgStream(const std::filesystem::path& path)
{
    CdgStream stream;
    const RegularFile file = OpenRegularFile(path);
    stream.opened = file.opened;
    // A pipe, a device or a stream too long for any song is left unplayed.
    if (!file.valid() || file.size > kCDGMaxFileBytes)
        return stream;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[file.size]);
    if (!buffer)
        return stream;
    // A file that shrank or failed while being read keeps what was read.
    stream.size = ReadUpTo(file.fd.get(), buffer.get(), static_cast<std::size_t>(file.size));
    stream.bytes = std::move(buffer);
    return stream;
}

void CDGPlayer::LoadFile(const std::filesystem::path& path)
{
    LoadStream(ReadCdgStream(path));
}

void CDGPlayer::LoadStream(CdgStream stream)
{
    if (!stream.opened)
        return;
    buffer_ = std::move(stream.bytes);
    size_ = buffer_ ? stream.size : 0;
    cursor_ = 0;
    packetsDone_ = 0;
}

void CDGPlayer::Update(unsigned t)
{
    if (!buffer_)
        return;
    const std::uint64_t due = kPacketsPerCentisecond * t;
    if (packetsDone_ >= due)
        return;
    // One more than due keeps the pump a packet ahead.
    const std::uint64_t wanted = due - packetsDone_ + 1;
    std::uint64_t decoded = 0;
    while (decoded < wanted && size_ - cursor_ >= kCDGPacketSize) {
        decoder_.DecodePacket(device_,
                              std::span<const std::uint8_t, kCDGPacketSize>(buffer_.get() + cursor_,
                                                                            kCDGPacketSize));
        cursor_ += kCDGPacketSize;
        ++decoded;
    }
    device_.Render(outputHeader_, 0, 0, outputPixels_);
    packetsDone_ += decoded;
}

std::uint32_t CDGPlayer::OutputPixel(int x, int y) const
{
    if (x < 0 || x >= kCDGWidth || y < 0 || y >= kCDGHeight)
        return 0;
    return CDGPictureRow(outputHeader_, outputPixels_.data(), y)[x];
}
