// krvtool rename: a file of the image under a new name, as the file properties dialog renames.
#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/PropertyEdit.h"
#include "cli/Session.h"
#include "document/KRVImageDoc.h"

namespace {
int RunRename(const ParsedArgs& args, CliHost& host) {
  // What the dialog's two fields could hold, or a usage error that says why not.
  const std::string stored = NewEntryName(args.positional[2]);
  return RunPropertyChange(args, host, [&stored](FileProperties& properties, const CCARFile&, CliHost&) {
    properties.SetName(stored.substr(0, kNameBaseWidth));
    properties.SetExtension(stored.substr(kNameBaseWidth));
    return true;
  });
}
}  // namespace

Command RenameCommand() {
  return {{"rename", "IMAGE NAME NEWNAME", "rename a file",
           "Gives the file NAME the name NEWNAME: in PC form, NAME.EXT with a name of\n"
           "at most 8 characters and an extension of at most 3 (menu2.com), or as the\n"
           "exact 11 characters (\"MENU2   COM\"); letters become upper case, as the file\n"
           "properties dialog makes them. Anything else is refused (exit 2), saying why:\n"
           "an empty or longer name, a second dot, a blank in the PC form, a folder\n"
           "separator, a byte that is not printable ASCII. A name that another file of\n"
           "the image has is refused with \"A file with the same name already exists !\",\n"
           "and nothing is written. The file keeps its bytes, bank, date, time and\n"
           "status.",
           {OutputOption(), DryRunOption(), YesOption(), WaitOption()},
           3, 3},
          RunRename};
}
