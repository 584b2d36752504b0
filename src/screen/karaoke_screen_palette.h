#pragma once

// The karaoke screen's fixed colours (COLORREF 0x00BBGGRR) and texts.

#include <QString>

#include <cstdint>

namespace screen_palette {

inline constexpr std::uint32_t kDarkOutline = 0x141414;  // RGB(20,20,20)
inline constexpr std::uint32_t kLight = 0xEEEEEE;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kPink = 0xCD20F2;    // RGB(242,32,205)
inline constexpr std::uint32_t kOrange = 0x148AFF;  // RGB(255,138,20)
inline constexpr std::uint32_t kBlue = 0xEE0000;    // RGB(0,0,238)
inline constexpr std::uint32_t kAmber = 0x00A6FA;   // RGB(250,166,0)
inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kQueueFill = 0xAC0008;     // RGB(8,0,172)
inline constexpr std::uint32_t kQueueOutline = 0xDCDCDC;

inline constexpr int kNumberGrowthEnd = 140;  // the number's reveal ends past this many pixels
inline constexpr int kTitleSlideEnd = 1200;   // the titles are gone past this slide

inline const QString kPrompt = QStringLiteral("Xin Chọn Bài Hát");
inline const QString kScoreCaption = QStringLiteral("Điểm Của Bạn");
inline const QString kNotFound = QStringLiteral("NOT FOUND");

}  // namespace screen_palette
