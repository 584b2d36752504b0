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
