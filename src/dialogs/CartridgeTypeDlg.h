#pragma once
// The hardware type dialog: none when cancelled.
#include <optional>

#include "platform/Host.h"

class QWidget;

std::optional<HardwareChoice> RunCartridgeTypeDialog(QWidget* parent, int presetType);
