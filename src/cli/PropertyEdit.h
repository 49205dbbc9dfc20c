#pragma once
// The commands that change one directory entry as the file properties dialog does (rename,
// attrib, touch): lock, open, find the file, apply the change under the dialog's rules, write.
#include <functional>

#include "cli/CliHost.h"
#include "cli/Options.h"
#include "document/FileProperties.h"

// Sets the dialog's fields; false (after saying why) refuses the change, nothing written.
using PropertyChange = std::function<bool(FileProperties& properties, const CCARFile& file, CliHost& host)>;

// Runs `change` on the file named by the second argument of the image named by the first (with
// `severalFiles`, on each file that the arguments from the second on name, patterns included),
// then stores it as OK does, "A file with the same name already exists !" included. Unlike OK it
// keeps every status bit the dialog does not edit: a script that renames or dates a file has
// no reason to touch the state bits. A refusal of any file, or a name that finds no file, writes
// nothing. Writes only when an entry changed. Returns the exit status.
int RunPropertyChange(const ParsedArgs& args, CliHost& host, const PropertyChange& change, bool severalFiles = false);

// The status bits the dialog lets the user set, as a mask (bits 0-2).
std::uint8_t EditableStatusBits(const FileProperties& properties);
