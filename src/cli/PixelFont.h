#pragma once
// A 5 by 7 pixel font of our own for the labels of krvtool's pictures: digits, capital letters,
// "-" and the blank. Drawn without a font library, so the picture is the same on every machine.
#include <string_view>

#include "cli/PngWriter.h"

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Width in pixels of a line of text (no blank after its last character).
int TextWidth(std::string_view text);
// Draws the text with its top left corner at (left, top). Lower-case letters are drawn as
// capitals; characters the font lacks as blanks.
void DrawText(RgbPicture& picture, int left, int top, std::string_view text, MapColour colour);
