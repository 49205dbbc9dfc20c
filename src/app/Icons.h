#pragma once
// The program's own pictures, painted in code: toolbar buttons (16 x 15), the application icon
// and the About box picture (256 x 98).
#include <QIcon>
#include <QPixmap>

inline constexpr int kToolButtonWidth = 16;
inline constexpr int kToolButtonHeight = 15;
inline constexpr int kAboutPictureWidth = 256;
inline constexpr int kAboutPictureHeight = 98;

// The toolbar picture of a command; a null icon for commands without one.
QIcon CommandIcon(int id);
QIcon ApplicationIcon();
QPixmap AboutPicture();
