#pragma once

// Sound with tone bursts at known times, as WAV bytes built in code, for
// timing what is heard against what is shown.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// A burst of `frequency` Hz starting `startMs` into the sound, `lengthMs` long.
struct ToneBurst {
    int startMs;
    int lengthMs;
    double frequency;
};

// 16-bit stereo PCM at `rate` Hz, `totalMs` long, silent but for the bursts
// (each with a 2 ms fade in and out so it starts sharply but cleanly).
inline std::string ToneBurstWav(const std::vector<ToneBurst>& bursts, int totalMs, int rate = 48000)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(static_cast<long long>(totalMs) * rate / 1000);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2, 0);
    const double fade = rate * 0.002;
    for (const ToneBurst& burst : bursts) {
        const long long first = static_cast<long long>(burst.startMs) * rate / 1000;
        const long long count = static_cast<long long>(burst.lengthMs) * rate / 1000;
        for (long long i = 0; i < count && first + i < frames; ++i) {
            double gain = 0.6;
            if (i < fade)
                gain *= i / fade;
            if (count - i < fade)
                gain *= (count - i) / fade;
            const double value = gain * std::sin(2.0 * M_PI * burst.frequency * i / rate);
            const auto sample = static_cast<std::int16_t>(value * 32767);
            samples[static_cast<std::size_t>(first + i) * 2] = sample;
            samples[static_cast<std::size_t>(first + i) * 2 + 1] = sample;
        }
    }
    auto le32 = [](std::string& out, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto le16 = [](std::string& out, std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const std::uint32_t dataBytes = frames * 4;
    std::string wav = "RIFF";
    le32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    le32(wav, 16);
    le16(wav, 1);
    le16(wav, 2);
    le32(wav, static_cast<std::uint32_t>(rate));
    le32(wav, static_cast<std::uint32_t>(rate) * 4);
    le16(wav, 4);
    le16(wav, 16);
    wav += "data";
    le32(wav, dataBytes);
    wav.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return wav;
}

// Launch line, for WriteMediaFile, that encodes the WAV file `wav` as an MP3.
inline std::string WavToMp3Description(const std::string& wav)
{
    return "filesrc location=\"" + wav + "\" ! wavparse ! audioconvert ! lamemp3enc ! xingmux ! "
           "filesink name=out";
}

// Launch line, for WriteMediaFile, that encodes the WAV file `wav` as a
// constant 128 kbit/s MP3 (48 kHz: 384-byte frames) with no header frame.
inline std::string WavToCbrMp3Description(const std::string& wav)
{
    return "filesrc location=\"" + wav + "\" ! wavparse ! audioconvert ! "
           "lamemp3enc target=bitrate bitrate=128 cbr=true ! filesink name=out";
}

// `mp3` (from WavToCbrMp3Description, `samples` frames of sound at 48 kHz)
// behind the header frame the LAME encoder writes itself: an "Info" frame
// with the LAME tag, which gives the encoder's delay (576) and padding so a
// decoder can trim them. lamemp3enc ! xingmux writes none, and then the
// sound decodes 1105 samples late.
inline std::string WithLameTag(const std::string& mp3, std::uint32_t samples)
{
    constexpr std::size_t kFrame = 384;
    constexpr std::uint32_t kDelay = 576;
    if (mp3.size() < 4 || mp3.size() % kFrame != 0 || static_cast<unsigned char>(mp3[0]) != 0xFF)
        return {};
    const auto frames = static_cast<std::uint32_t>(mp3.size() / kFrame);
    const std::uint32_t padding = frames * 1152 - kDelay - samples;
    std::string tag(kFrame, '\0');
    auto be32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            tag[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
    };
    // The first frame's header without its padding bit; no sound in it.
    tag.replace(0, 4, mp3, 0, 4);
    tag[2] = static_cast<char>(tag[2] & ~0x02);
    std::size_t at = 36;  // past MPEG-1 stereo side information
    tag.replace(at, 4, "Info");
    be32(at + 4, 0x0F);  // frames, bytes, table of contents, quality
    be32(at + 8, frames);
    be32(at + 12, static_cast<std::uint32_t>(mp3.size() + kFrame));
    for (int i = 0; i < 100; ++i)
        tag[at + 16 + i] = static_cast<char>(i * 256 / 100);
    be32(at + 116, 100);
    at += 120;
    tag.replace(at, 9, "LAME3.100");
    tag[at + 9] = 0x01;  // tag revision 0, constant bit rate
    tag[at + 20] = static_cast<char>(128);
    tag[at + 21] = static_cast<char>(kDelay >> 4);
    tag[at + 22] = static_cast<char>(((kDelay & 0x0F) << 4) | ((padding >> 8) & 0x0F));
    tag[at + 23] = static_cast<char>(padding & 0xFF);
    be32(at + 28, static_cast<std::uint32_t>(mp3.size() + kFrame));
    // The tag's CRC-16 (polynomial 0x8005, reflected) over the frame before it.
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < 190; ++i) {
        crc ^= static_cast<unsigned char>(tag[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    tag[190] = static_cast<char>(crc >> 8);
    tag[191] = static_cast<char>(crc & 0xFF);
    return tag + mp3;
}
