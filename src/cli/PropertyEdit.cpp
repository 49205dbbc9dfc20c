// One directory entry changed under the file properties dialog's rules, from the command line.
#include "cli/PropertyEdit.h"

#include "cli/Commands.h"
#include "cli/ImageLocks.h"
#include "cli/Names.h"
#include "cli/Session.h"

namespace {
struct EntryFields {
  std::string name;
  std::uint8_t status = 0;
  std::array<std::uint8_t, 3> date{}, time{};
  bool operator==(const EntryFields&) const = default;
};

EntryFields FieldsOf(const CCARFile& file) { return {file.name, file.status, file.date, file.time}; }
}  // namespace

std::uint8_t EditableStatusBits(const FileProperties& properties) {
  std::uint8_t mask = 0;
  for (const StatusBox& box : properties.StatusBoxes()) {
    if (box.enabled) mask = static_cast<std::uint8_t>(mask | (1u << box.bit));
  }
  return mask;
}

int RunPropertyChange(const ParsedArgs& args, CliHost& host, const PropertyChange& change) {
  const std::string& image = args.positional[0];
  ImageLocks locks(host, args);
  if (!locks.ForChange(image, args.Value("output"), args.Has("dry-run"))) return kExitFailure;
  CKRVImageDoc doc(host);
  ApplySavePolicy(host, args);
  if (!OpenImage(doc, host, image)) return kExitFailure;
  const Snapshot before = TakeSnapshot(doc.m_car);

  CCARFile* file = FindByArgument(doc.m_car, args.positional[1]);
  if (!file) {
    host.Fail("no file " + args.positional[1] + " in the image");
    return kExitFailure;
  }
  const EntryFields old = FieldsOf(*file);
  FileProperties properties(doc.m_car, *file);
  if (!change(properties, *file, host) || properties.Accept(host) != FileProperties::OkResult::Accepted) {
    host.Note("nothing written");
    return kExitFailure;
  }
  const std::uint8_t editable = EditableStatusBits(properties);
  file->status = static_cast<std::uint8_t>((file->status & editable) | (old.status & ~editable));
  if (!(FieldsOf(*file) == old)) doc.SetModifiedFlag(true);
  return FinishChange(doc, host, TargetFrom(args, image), before, false);
}
