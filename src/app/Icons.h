#pragma once
// The program's own pictures: toolbar buttons (16 x 15) and the About box picture (256 x 98),
// painted in code, and the application icon, from the icon files installed for the desktop.
#include <QIcon>
#include <QPixmap>

inline constexpr int kToolButtonWidth = 16;
inline constexpr int kToolButtonHeight = 15;
inline constexpr int kAboutPictureWidth = 256;
inline constexpr int kAboutPictureHeight = 98;

// The toolbar picture of a command; a null icon for commands without one.
QIcon CommandIcon(int id);
// The application icon at 16, 24, 32, 48 and 256 pixels, from resources/icons.
QIcon ApplicationIcon();
QPixmap AboutPicture();
