#pragma once
// The bank selection dialog: a bank number, 255 for "None", or none when cancelled.
#include <cstdint>
#include <optional>

#include "platform/Host.h"

class QWidget;

std::optional<std::uint8_t> RunBankSelectDialog(QWidget* parent, MessageSink& messages, const CCAR& car,
                                                std::uint16_t requiredSize);
