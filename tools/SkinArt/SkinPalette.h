// The skin's colours: one accent for the primary action, neutral greys for everything else.
#pragma once

#include "ArtColor.h"

namespace SkinArt::Palette {

// The accent: the primary button, the progress fill, focus rings and menu highlights.
inline constexpr ArtColor kAccent = Rgb(0x2563EB);
// Every colour here is a compile-time constant built by Rgb from one packed number, and nothing is
// derived from kAccent, so changing the accent means changing these variants by hand too.
inline constexpr ArtColor kAccentHover = Rgb(0x1D4ED8);
inline constexpr ArtColor kAccentPressed = Rgb(0x1E40AF);
inline constexpr ArtColor kAccentDisabled = Rgb(0xB7C9F3);
inline constexpr ArtColor kAccentFocusRing = Rgb(0x0B1F4D);
inline constexpr ArtColor kAccentTint = Rgb(0xE8F0FE);
inline constexpr ArtColor kAccentTintPressed = Rgb(0xD2E3FC);
inline constexpr ArtColor kAccentSoft = Rgb(0x93B4F8);

// Surfaces.
inline constexpr ArtColor kWindow = Rgb(0xF3F5F8);
inline constexpr ArtColor kSurface = Rgb(0xFFFFFF);
inline constexpr ArtColor kSurfaceHover = Rgb(0xF1F4F8);
inline constexpr ArtColor kSurfacePressed = Rgb(0xE2E7EE);
inline constexpr ArtColor kSurfaceDisabled = Rgb(0xF5F6F8);
inline constexpr ArtColor kStatusBand = Rgb(0xE9EDF2);
// kHeaderTop holds the same value as kTextStrong, yet they are separate constants, so editing one
// leaves the other as it is.
inline constexpr ArtColor kHeaderTop = Rgb(0x111827);
inline constexpr ArtColor kHeaderBottom = Rgb(0x1E293B);
inline constexpr ArtColor kTrack = Rgb(0xE3E8EF);

// Lines.
inline constexpr ArtColor kBorder = Rgb(0xC5CCD6);
inline constexpr ArtColor kBorderHover = Rgb(0x9AA5B4);
inline constexpr ArtColor kBorderDisabled = Rgb(0xDDE2E8);
inline constexpr ArtColor kDivider = Rgb(0xE5E9EF);

// Text.
inline constexpr ArtColor kTextStrong = Rgb(0x111827);
// kText and kToolTip share one value but are separate constants.
inline constexpr ArtColor kText = Rgb(0x1F2937);
inline constexpr ArtColor kTextMuted = Rgb(0x4B5563);
inline constexpr ArtColor kTextDisabled = Rgb(0x9CA3AF);
inline constexpr ArtColor kTextOnAccent = Rgb(0xFFFFFF);
// kTextOnAccent and kTextOnDark share one value, yet each can be changed without touching the
// other.
inline constexpr ArtColor kTextOnDark = Rgb(0xFFFFFF);
inline constexpr ArtColor kTextOnDarkMuted = Rgb(0xCBD5E1);

// Scroll bars.
inline constexpr ArtColor kThumb = Rgb(0xC3CAD4);
inline constexpr ArtColor kThumbHover = Rgb(0xA9B2BF);
inline constexpr ArtColor kThumbPressed = Rgb(0x8E99A8);
inline constexpr ArtColor kThumbDisabled = Rgb(0xE1E5EA);
// kArrow holds the same value as kTextMuted.
inline constexpr ArtColor kArrow = Rgb(0x4B5563);

// Tool tips.
inline constexpr ArtColor kToolTip = Rgb(0x1F2937);

// The only colour here given as four components instead of through Rgb.
inline constexpr ArtColor kTransparent = {255, 255, 255, 0};

}  // namespace SkinArt::Palette
