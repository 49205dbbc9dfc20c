// One directory entry changed under the file properties dialog's rules, from the command line.
#include "cli/PropertyEdit.h"

#include "cli/Commands.h"
#include "cli/ImageChange.h"
#include "cli/Names.h"
#include "cli/Session.h"

namespace {
// A copy by value of what an edit may alter, so that the state before and after can be compared.
struct EntryFields {
  std::string name;
  std::uint8_t status = 0;
  std::array<std::uint8_t, 3> date{}, time{};
  bool operator==(const EntryFields&) const = default;
};

EntryFields FieldsOf(const CCARFile& file) { return {file.name, file.status, file.date, file.time}; }
}  // namespace

// Enabled boxes for bits 0 and 2 give the mask 0x05.
std::uint8_t EditableStatusBits(const FileProperties& properties) {
  std::uint8_t mask = 0;
  for (const StatusBox& box : properties.StatusBoxes()) {
    if (box.enabled) mask = static_cast<std::uint8_t>(mask | (1u << box.bit));
  }
  return mask;
}

// Needs the image as the first positional argument and, unless `severalFiles` is set, a file name
// as the second.
int RunPropertyChange(const ParsedArgs& args, CliHost& host, const PropertyChange& change, bool severalFiles) {
  const std::string& image = args.positional[0];
  ImageChange session(host, args, image);
  if (!session.Lock() || !session.Open()) return kExitFailure;
  CKRVImageDoc& doc = session.doc;

  std::vector<const CCARFile*> files;
  if (severalFiles) {
    const FileSelection selection = SelectFiles(doc.m_car, host, {args.positional.begin() + 1, args.positional.end()});
    if (selection.missing) {
      host.Note("nothing written");
      return kExitFailure;
    }
    files = selection.files;
  } else if (const CCARFile* file = FindFileOrFail(doc.m_car, host, args.positional[1])) {
    files.push_back(file);
  } else {
    return kExitFailure;
  }
  for (const CCARFile* file : files) {
    // Taken before the change, because `file` points at the document's own entry, which is altered
    // in place.
    const EntryFields old = FieldsOf(*file);
    FileProperties properties(doc.m_car, *file);
    // A refusal at any file returns before Finish, so edits already made to earlier files stay in
    // memory.
    if (!change(properties, *file, host) || properties.Accept(host) != FileProperties::OkResult::Accepted) {
      host.Note("nothing written");
      return kExitFailure;
    }
    const std::uint8_t editable = EditableStatusBits(properties);
    // Bits without an enabled box return to their old state: with mask 0x05, old status 0x82 and
    // new status 0x05, the result is 0x05 | 0x82 = 0x87.
    doc.m_car.SetStatus(*file, static_cast<std::uint8_t>((file->status & editable) | (old.status & ~editable)));
    // Compared after the status is restored, so an edit that ends where it began does not mark the
    // document.
    if (!(FieldsOf(*file) == old)) doc.SetModifiedFlag(true);
  }
  return session.Finish(false);
}
