#pragma once
// The keys of an accelerator, from its text in the accelerator table ("Ctrl+N", "Shift+Insert",
// "Alt+Return", "F5"). Read by a small table of its own: Qt's own text parser asks for the
// translation of every key name, which cost the start-up more than building all the menus.
#include <QKeySequence>

// The same keys as QKeySequence(text); a text outside the table's vocabulary goes to Qt's parser.
QKeySequence AcceleratorKeys(const char* text);
