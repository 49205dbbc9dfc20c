// krvtool rename: a file of the image under a new name, as the file properties dialog renames.
#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/PropertyEdit.h"
#include "cli/Session.h"
#include "document/KRVImageDoc.h"

namespace {
int RunRename(const ParsedArgs& args, CliHost& host) {
  const std::string& newName = args.positional[2];
  // The directory name the argument stands for, made as insertion's --as makes it.
  const std::string stored = MakeRomName(InsertionName(newName));
  if (stored.find_first_not_of(' ') == std::string::npos) throw UsageError("the new name is empty");
  // The dialog's fields hold 8 and 3 characters; a longer name would be cut without a word.
  if (stored.size() > kDirectoryNameWidth) {
    throw UsageError(newName + ": a name has at most 8 characters and an extension of at most 3");
  }
  return RunPropertyChange(args, host, [&stored](FileProperties& properties, const CCARFile&, CliHost&) {
    properties.SetName(stored.substr(0, kNameBaseWidth));
    properties.SetExtension(stored.substr(kNameBaseWidth));
    return true;
  });
}
}  // namespace

Command RenameCommand() {
  return {{"rename", "IMAGE NAME NEWNAME", "rename a file",
           "Gives the file NAME the name NEWNAME, in PC form (menu2.com, made into the\n"
           "directory name as insert --as makes it) or as the exact 11 characters\n"
           "(\"MENU2   COM\"). A name that another file of the image has is refused with\n"
           "\"A file with the same name already exists !\", and nothing is written; so is\n"
           "an empty name, or one of more than 8 characters or an extension of more\n"
           "than 3. The file keeps its bytes, bank, date, time and status.",
           {OutputOption(), DryRunOption(), YesOption(), WaitOption()},
           3, 3},
          RunRename};
}
