/*
 * Cuts an accelerator's text at its plus signs, looks up each part before the last as a modifier
 * and the last one as a key, and joins them into one QKeySequence. A part that its lookup does not
 * know sends the whole text, not just the rest, to Qt's parser. Names must match exactly, capitals
 * included, so "ctrl+n" goes that way too.
 */
#include "app/AcceleratorKeys.h"

#include <QString>
#include <cstring>
#include <optional>
#include <string_view>

namespace {
std::optional<Qt::KeyboardModifier> Modifier(std::string_view name) {
  if (name == "Ctrl") return Qt::ControlModifier;
  if (name == "Shift") return Qt::ShiftModifier;
  if (name == "Alt") return Qt::AltModifier;
  if (name == "Meta") return Qt::MetaModifier;
  return std::nullopt;
}

std::optional<Qt::Key> Key(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
    return std::nullopt;
  }
  // A lone "F" was taken above as a letter. "F12" is read as 12 and becomes Key_F1 plus 11.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    // Qt numbers F1 to F35 without a gap, which the addition relies on; "F0" and "F36" are refused
    // here.
    if (number >= 1 && number <= 35) return static_cast<Qt::Key>(Qt::Key_F1 + (number - 1));
    return std::nullopt;
  }
  static constexpr std::pair<std::string_view, Qt::Key> kNames[] = {
      {"Insert", Qt::Key_Insert}, {"Delete", Qt::Key_Delete},       {"Return", Qt::Key_Return},
      {"Enter", Qt::Key_Enter},   {"Backspace", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},
      {"Esc", Qt::Key_Escape},    {"Home", Qt::Key_Home},           {"End", Qt::Key_End},
      {"PgUp", Qt::Key_PageUp},   {"PgDown", Qt::Key_PageDown},     {"Left", Qt::Key_Left},
      {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},               {"Down", Qt::Key_Down},
      {"Space", Qt::Key_Space},
  };
  for (const auto& [text, key] : kNames) {
    if (name == text) return key;
  }
  return std::nullopt;
}
}  // namespace

QKeySequence AcceleratorKeys(const char* text) {
  std::string_view rest(text);
  Qt::KeyboardModifiers modifiers;
  // A plus sign at the very start is no separator: "Ctrl++" leaves "+", which ends the loop and,
  // unknown to Key, goes to Qt's parser.
  for (std::size_t plus; (plus = rest.find('+')) != std::string_view::npos && plus > 0;) {
    const auto modifier = Modifier(rest.substr(0, plus));
    if (!modifier) return QKeySequence(QString::fromLatin1(text));
    modifiers |= *modifier;
    rest.remove_prefix(plus + 1);
  }
  const auto key = Key(rest);
  if (!key) return QKeySequence(QString::fromLatin1(text));
  return QKeySequence(QKeyCombination(modifiers, *key));
}
