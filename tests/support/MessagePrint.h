#pragma once
// How a failed assertion on a whole Message prints it: every field, the text quoted, so that
// the differing field is plain to see.
#include <ostream>

#include "image/Message.h"

inline void PrintTo(const Message& message, std::ostream* out) {
  *out << "{id " << static_cast<int>(message.id) << ", \"" << message.text << "\", icon "
       << static_cast<int>(message.icon) << ", buttons " << static_cast<int>(message.buttons) << ", default "
       << static_cast<int>(message.defaultButton) << "}";
}
