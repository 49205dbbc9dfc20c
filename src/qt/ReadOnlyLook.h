#pragma once
// A field that shows a value the user cannot change: read-only, and drawn on the window's colour
// instead of the white of an input, as the desktop draws its own read-only fields, so that
// nobody tries to type into it. Its text can still be selected and copied.
#include <QLineEdit>
#include <QPalette>

inline void ShowAsReadOnly(QLineEdit* edit) {
  edit->setReadOnly(true);
  QPalette colours = edit->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::Base, colours.color(group, QPalette::Window));
  }
  edit->setPalette(colours);
}
